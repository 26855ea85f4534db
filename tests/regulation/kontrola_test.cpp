// Supervision: thermocouple evaluation and calibration, alarm band, emergency
// temperature, and the check that a powered heater heats.
#include <gtest/gtest.h>

#include "regulation/kontrola_alarmu.h"
#include "regulation/kontrola_cidla.h"
#include "regulation/kontrola_telesa.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

TEST(KontrolaCidla, MezeSurovehoCteni) {
    struct {
        double R;
        int stav;
    } pripady[] = {
        {1500, CIDLO_PREPOLOVANE},  // exactly the limit falls to "reversed"
        {1500.5, CIDLO_PRERUSENE},
        {1499.9, CIDLO_PLATNE},
        {-10, CIDLO_PREPOLOVANE},
        {-9.5, CIDLO_PLATNE},
        {-300, CIDLO_PREPOLOVANE},
        {20, CIDLO_PLATNE},
        {1e9, CIDLO_PRERUSENE},
    };
    for (const auto& p : pripady) {
        regulatory z;
        z.ZESILENI = 1;
        z.T_surova = p.R;
        EXPECT_EQ(vyhodnot_termoclanek(z), p.stav) << "R " << p.R;
        EXPECT_EQ(z.T_skutecna, p.R);
    }
}

TEST(KontrolaCidla, KalibraceSeTridiPodleSurovehoCteni) {
    regulatory z;
    z.ZESILENI = 1.02;
    z.OFFSET = -3;
    z.T_surova = 200;
    EXPECT_EQ(vyhodnot_termoclanek(z), CIDLO_PLATNE);
    EXPECT_DOUBLE_EQ(z.T_skutecna, 201);

    // A calibration beyond the limit does not change the class of the raw reading.
    z.ZESILENI = 2;
    z.OFFSET = 0;
    z.T_surova = 1000;
    EXPECT_EQ(vyhodnot_termoclanek(z), CIDLO_PLATNE);
    EXPECT_DOUBLE_EQ(z.T_skutecna, 2000);
}

TEST(KontrolaAlarmu, OkrajePasmaPatriDoPasma) {
    struct {
        double T;
        int stav;
    } pripady[] = {{205, ALARM_V_PASMU}, {205.1, ALARM_NAD}, {195, ALARM_V_PASMU},
                   {194.9, ALARM_POD},   {200, ALARM_V_PASMU}};
    TAplikace a;
    a.Ts = 1.0;
    for (const auto& p : pripady) {
        regulatory z;
        z.SP_aktualni = 200;
        z.AL_dif_plus = 5;
        z.AL_dif_minus = 5;
        z.Havarijni_eplota = 300;
        z.T_skutecna = p.T;
        EXPECT_EQ(kontrola_alarmu(z, a), p.stav) << "T " << p.T;
    }
}

TEST(KontrolaAlarmu, BezpecnostniCasPoSekundach) {
    TAplikace a;
    a.Ts = 1.0;
    regulatory z;
    z.SP_aktualni = 250;
    z.AL_dif_plus = 5;
    z.AL_dif_minus = 5;
    z.Havarijni_eplota = 300;
    z.Bezpecnostni_cas_ALL = 1;
    struct {
        double T;
        int stav;
        bool havarie;
        double cas;
    } sekundy[] = {
        {300, ALARM_HAVARIJNI_TEPLOTA, false, 1},
        {299.99, ALARM_NAD, false, 0},  // a second below restarts the count
        {301, ALARM_HAVARIJNI_TEPLOTA, false, 1},
    };
    for (const auto& s : sekundy) {
        z.T_skutecna = s.T;
        EXPECT_EQ(kontrola_alarmu(z, a), s.stav);
        EXPECT_EQ(z.havarie, s.havarie);
        EXPECT_EQ(z.cas_nad_havarijni, s.cas);
    }
    for (int s = 2; s <= 60; ++s) ASSERT_EQ(kontrola_alarmu(z, a), ALARM_HAVARIJNI_TEPLOTA) << s;
    EXPECT_FALSE(a.prekrocen_cas_havarie);
    EXPECT_EQ(kontrola_alarmu(z, a), ALARM_HAVARIJNI_CAS);
    EXPECT_TRUE(z.havarie);
    EXPECT_TRUE(a.prekrocen_cas_havarie);
}

// A zone at full power in RUČNĚ that stays at 50 °C with set point 200.
struct KontrolaTelesa : test::ZonaPodTestem {
    regulatory& z = zona();
    KontrolaTelesa() {
        z.REZIM = RUCNE;
        z.SP_ruc = 200;
        z.T_surova = 50;
    }
    static constexpr const char* PORUCHA = " <<Porucha telesa, nebo termoclanku regulatoru c:1";
};

TEST_F(KontrolaTelesa, PoruchaPoCtyrechIntervalechBezNarustu) {
    sekunda();  // arming second
    ASSERT_TRUE(z.kontrola_bezi);
    EXPECT_EQ(z.cas_kontroly, 0);
    EXPECT_EQ(z.interval_kontroly, 3);
    EXPECT_EQ(z.P_vystup, 100);

    struct {
        int po_sekunde;
        int pocet_kontrol;
        bool porucha;
    } radky[] = {{180, 0, false}, {181, 1, false}, {362, 2, false}, {543, 3, false}, {723, 3, false}, {724, 4, true}};
    int s = 0;
    for (const auto& r : radky) {
        while (s < r.po_sekunde) {
            sekunda();
            ++s;
        }
        EXPECT_EQ(z.pocet_kontrol, r.pocet_kontrol) << "second " << s << " after arming";
        EXPECT_EQ(z.porucha_telesa, r.porucha) << "second " << s << " after arming";
        EXPECT_EQ(a.stavovy_text, r.porucha ? PORUCHA : "") << "second " << s << " after arming";
    }
    // The fault is reported only; the zone keeps heating.
    EXPECT_EQ(z.P_vystup, 100);

    // An interval with a rise of more than 1 K clears the fault.
    z.T_surova = 51.5;
    for (int i = 0; i < 181; ++i) sekunda();
    EXPECT_EQ(z.pocet_kontrol, 0);
    EXPECT_FALSE(z.porucha_telesa);
    EXPECT_EQ(a.stavovy_text, "");
}

TEST_F(KontrolaTelesa, NarustJedenAPulKelvinuNulujePocet) {
    sekunda();
    for (int i = 0; i < 3 * 181; ++i) sekunda();
    ASSERT_EQ(z.pocet_kontrol, 3);
    z.T_surova = 51.5;
    for (int i = 0; i < 181; ++i) sekunda();
    EXPECT_EQ(z.pocet_kontrol, 0);
    EXPECT_FALSE(z.porucha_telesa);
    // A rise of exactly 1 K does not count as heating.
    z.T_surova = 52.5;
    for (int i = 0; i < 181; ++i) sekunda();
    EXPECT_EQ(z.pocet_kontrol, 1);
}

TEST_F(KontrolaTelesa, KonecPodminekKontroluZastavi) {
    struct {
        const char* pripad;
        void (*zmen)(regulatory&);
    } pripady[] = {
        {"zone near its target", [](regulatory& z) { z.T_surova = 196; }},
        {"power below the drying limit", [](regulatory& z) { z.P_Gain = 0.1; }},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        z.T_surova = 50;
        z.P_Gain = 2;
        z.pocet_kontrol = 4;
        z.porucha_telesa = true;
        z.kontrola_bezi = true;
        z.cas_kontroly = 10;
        p.zmen(z);
        sekunda();
        EXPECT_FALSE(z.kontrola_bezi);
        EXPECT_FALSE(z.porucha_telesa);
        EXPECT_EQ(z.pocet_kontrol, 0);
        EXPECT_EQ(z.cas_kontroly, 0);
    }
}

TEST_F(KontrolaTelesa, VypnutaZonaKontroluMaze) {
    z.pocet_kontrol = 4;
    z.porucha_telesa = true;
    z.kontrola_bezi = true;
    z.REZIM = VYPNUTO;
    sekunda();
    EXPECT_FALSE(z.porucha_telesa);
    EXPECT_FALSE(z.kontrola_bezi);
    EXPECT_EQ(a.stavovy_text, "");
}

}  // namespace
}  // namespace stanice
