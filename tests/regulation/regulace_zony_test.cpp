// One second of a zone: mode recomputation, mode steps, the emergency cut and the
// zones of a card that stopped answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "regulation/kontrola_cidla.h"
#include "regulation/regulace_zony.h"
#include "regulation/test_telesa.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

using Regulace = test::ZonaPodTestem;

TEST_F(Regulace, PrepocetRezimu) {
    struct {
        int32_t pred;
        bool povoleno, blokovano;
        int32_t po;
    } pripady[] = {
        {VYPNUTO, true, false, AUTOMATICKY},  // the machine switches the zone on
        {VYPNUTO, false, false, VYPNUTO},
        {AUTOMATICKY, true, true, VYPNUTO},  // blocked by the machine
        {AUTOMATICKY, false, false, VYPNUTO},
        {AUTOMATICKY, true, false, AUTOMATICKY},
        {RUCNE, false, false, RUCNE},
        {RUCNE, true, false, RUCNE},
        {RUCNE, true, true, RUCNE},
        {TEST_TELES, true, false, TEST_TELES},
        {TEST_TELES, false, true, TEST_TELES},
        {AUTOLADENI_REZIM, true, false, AUTOLADENI_REZIM},
        {AUTOLADENI_REZIM, false, false, AUTOLADENI_REZIM},
        {1, true, false, AUTOMATICKY},  // no other value survives
        {7, false, false, VYPNUTO},
        {-1, true, false, AUTOMATICKY},
    };
    for (const auto& p : pripady) {
        regulatory& z = zona();
        z.REZIM = p.pred;
        z.povoleno_strojem = p.povoleno;
        z.blokovano = p.blokovano;
        sekunda();
        EXPECT_EQ(z.REZIM, p.po) << "mode " << p.pred << " enabled " << p.povoleno << " blocked " << p.blokovano;
    }
}

TEST_F(Regulace, VypnutoNulujeVystupAZadanou) {
    regulatory& z = zona();
    z.REZIM = RUCNE;
    z.SP_ruc = 200;
    z.faze_provoz = true;
    sekunda();
    ASSERT_GT(z.P_vystup, 0);
    z.REZIM = VYPNUTO;
    sekunda();
    EXPECT_EQ(z.P_vystup, 0);
    EXPECT_EQ(z.SP_cilova, 0);
    EXPECT_EQ(z.SP_aktualni, 0);
    EXPECT_TRUE(z.faze_rampa);
    EXPECT_FALSE(a.nejaka_zona_zapnuta);
    EXPECT_TRUE(a.vse_v_toleranci);
}

TEST_F(Regulace, AutomatRegulujeNaZadanouStrojeAVypinaKonstantniVykon) {
    regulatory& z = zona();
    z.povoleno_strojem = true;
    z.SP_automat = 180;
    z.SP_automat_standby = 120;
    z.T_surova = 170;
    z.konstantni_vykon = true;
    sekunda();
    EXPECT_EQ(z.REZIM, AUTOMATICKY);
    EXPECT_FALSE(z.konstantni_vykon);
    EXPECT_EQ(z.SP_cilova, 180);
    EXPECT_EQ(z.P_vystup, 20);  // 2 x 10 K
    z.standby = true;
    sekunda();
    EXPECT_EQ(z.SP_cilova, 120);
    EXPECT_EQ(z.P_vystup, 0);
}

TEST_F(Regulace, KonstantniVykonDrziIBezPlatnehoCidla) {
    struct {
        const char* pripad;
        double T_surova;
        bool karta_cte;
        int32_t Poz_P;
        int32_t P_vystup;
        int32_t stav_cidla;
    } pripady[] = {
        {"valid", 150, true, 30, 30, CIDLO_PLATNE},
        {"interrupted", 2000, true, 30, 30, CIDLO_PRERUSENE},
        {"reversed", -50, true, 30, 30, CIDLO_PREPOLOVANE},
        {"card silent", 150, false, 30, 30, CIDLO_NEVYHODNOCENO},
        {"power above the table", 150, true, 150, 100, CIDLO_PLATNE},
        {"negative power", 150, true, -5, 0, CIDLO_PLATNE},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        regulatory& z = zona();
        z.REZIM = RUCNE;
        z.SP_ruc = 200;
        z.AL_dif_minus = 100;
        z.konstantni_vykon = true;
        z.Poz_P = p.Poz_P;
        z.T_surova = p.T_surova;
        m.karty[0].precteno = p.karta_cte;
        sekunda(1, p.karta_cte);
        EXPECT_EQ(z.stav_cidla, p.stav_cidla);
        EXPECT_EQ(z.P_vystup, p.P_vystup);
        EXPECT_TRUE(a.vse_v_toleranci);
        EXPECT_TRUE(z.konstantni_vykon);
    }
}

TEST_F(Regulace, NeplatneCidloBezKonstantnihoVykonuVypinaTopeni) {
    for (int32_t rezim : {RUCNE, AUTOMATICKY}) {
        regulatory& z = zona();
        z.REZIM = rezim;
        z.povoleno_strojem = true;
        z.SP_ruc = 200;
        z.SP_automat = 200;
        z.T_surova = 100;
        sekunda();
        ASSERT_GT(z.P_vystup, 0);
        z.T_surova = 1600;
        z.havarie = true;
        sekunda();
        EXPECT_EQ(z.P_vystup, 0) << "mode " << rezim;
        EXPECT_FALSE(z.havarie);
        EXPECT_FALSE(a.vse_v_toleranci);
        z.T_surova = 100;
    }
}

TEST_F(Regulace, TolerancePasmaVRucnimAAutomatu) {
    struct {
        int32_t rezim;
        bool konstantni;
        double T;
        bool v_toleranci;
    } pripady[] = {
        {RUCNE, false, 198, true},
        {RUCNE, false, 190, false},
        {RUCNE, true, 190, true},  // open-loop power has no band to keep
        {AUTOMATICKY, false, 204, true},
        {AUTOMATICKY, false, 210, false},
        {VYPNUTO, false, 20, true},
    };
    for (const auto& p : pripady) {
        regulatory& z = zona();
        z.REZIM = p.rezim;
        z.povoleno_strojem = p.rezim == AUTOMATICKY;
        z.SP_ruc = 200;
        z.SP_automat = 200;
        z.konstantni_vykon = p.konstantni;
        z.T_surova = p.T;
        sekunda();
        EXPECT_EQ(a.vse_v_toleranci, p.v_toleranci) << "mode " << p.rezim << " T " << p.T;
    }
}

// Emergency temperature 300 °C with a safety time of 1 minute, a zone that the
// PID would drive at full power.
struct Havarie : test::ZonaPodTestem {
    regulatory& z = zona();
    Havarie() {
        z.REZIM = RUCNE;
        z.SP_ruc = 400;
        z.faze_provoz = true;
        z.Max_P_aktualni = 100;
        z.T_surova = 290;
    }
};

TEST_F(Havarie, OdpojeniHnedStavPetPoBezpecnostnimCaseZruseniSekundouPod) {
    sekunda();
    ASSERT_EQ(z.P_vystup, 100);

    z.T_surova = 300;
    for (int s = 1; s <= 60; ++s) {
        sekunda();
        ASSERT_EQ(z.stav_alarmu, ALARM_HAVARIJNI_TEPLOTA) << "second " << s;
        ASSERT_EQ(z.P_vystup, 0);
        ASSERT_FALSE(z.havarie);
        ASSERT_FALSE(a.prekrocen_cas_havarie);
    }
    EXPECT_EQ(z.displej_text, "Havarijni teplota prekrocena 300");

    sekunda();  // second 61
    EXPECT_EQ(z.stav_alarmu, ALARM_HAVARIJNI_CAS);
    EXPECT_TRUE(z.havarie);
    EXPECT_TRUE(a.prekrocen_cas_havarie);
    EXPECT_EQ(z.P_vystup, 0);
    EXPECT_EQ(a.stavovy_text, " <<Prekrocen bezpecnostni casovy limit pretopeni regulatoru c: 1");
    EXPECT_EQ(z.displej_text, "Havarijni cas pretopeni prekrocen 300");

    z.T_surova = 299.9;
    sekunda();
    EXPECT_EQ(z.stav_alarmu, ALARM_POD);
    EXPECT_FALSE(z.havarie);
    EXPECT_FALSE(a.prekrocen_cas_havarie);
    EXPECT_EQ(z.cas_nad_havarijni, 0);
    EXPECT_EQ(a.stavovy_text, "");
    EXPECT_GT(z.P_vystup, 0);
}

TEST_F(Havarie, VypnutaZonaHlidaHavariiAUkazujeOff) {
    z.REZIM = VYPNUTO;
    z.T_surova = 305;
    for (int s = 0; s < 61; ++s) sekunda();
    EXPECT_TRUE(z.havarie);
    EXPECT_EQ(z.displej_text, "OFF");
    EXPECT_EQ(a.stavovy_text, " <<Prekrocen bezpecnostni casovy limit pretopeni regulatoru c: 1");
}

TEST_F(Havarie, NulovyBezpecnostniCasDavaPetHnedPrvniSekundu) {
    z.Bezpecnostni_cas_ALL = 0;
    z.T_surova = 300;
    sekunda();
    EXPECT_EQ(z.stav_alarmu, ALARM_HAVARIJNI_CAS);
    EXPECT_TRUE(z.havarie);
}

TEST_F(Havarie, OdpojeniPlatiVKazdemRezimu) {
    struct {
        const char* pripad;
        int32_t rezim;
        bool konstantni;
        bool havarie;
        int32_t stav_alarmu;
    } pripady[] = {
        {"manual at constant power, emergency temperature", RUCNE, true, false, ALARM_HAVARIJNI_TEPLOTA},
        {"automatic, safety time exceeded", AUTOMATICKY, false, true, ALARM_HAVARIJNI_CAS},
        {"heater test, zone under test", TEST_TELES, false, false, ALARM_HAVARIJNI_TEPLOTA},
        {"heater test, safety time exceeded", TEST_TELES, false, true, ALARM_HAVARIJNI_CAS},
        {"auto-tuning", AUTOLADENI_REZIM, false, true, ALARM_HAVARIJNI_CAS},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        z.REZIM = p.rezim;
        z.povoleno_strojem = true;
        z.SP_automat = 400;
        z.konstantni_vykon = p.konstantni;
        z.Poz_P = 40;
        a.testovana_zona = 1;
        z.test_citac = 0;
        // The states of an earlier second, which this second's check confirms:
        // every mode checks the alarm, the heater test and auto-tuning included.
        z.havarie = p.havarie;
        z.stav_alarmu = p.stav_alarmu;
        z.cas_nad_havarijni = p.havarie ? 100 : 1;
        z.T_surova = 310;
        sekunda();
        EXPECT_EQ(z.P_vystup, 0);
        EXPECT_FALSE(z.konstantni_vykon);
    }
}

// The card thread samples P_vystup at any moment: a zone at its emergency
// temperature must never show it a power, not even for the instant between a step
// that computes one and the cut that takes it back. A second thread samples as a
// card thread would; the heater test's result line, reported in the middle of the
// zone's step, looks as well.
TEST_F(Havarie, ZonaNaHavarijniTeploteNikdyNeukazeVykon) {
    struct {
        const char* pripad;
        int32_t rezim;
        bool konstantni;
    } pripady[] = {
        {"manual, PID", RUCNE, false},
        {"manual, constant power", RUCNE, true},
        {"automatic", AUTOMATICKY, false},
        {"heater test, zone under test", TEST_TELES, false},
        {"auto-tuning, relay on", AUTOLADENI_REZIM, false},
    };
    a.ZONA_FAZE[1] = 1;
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        z.REZIM = p.rezim;
        z.povoleno_strojem = true;
        z.SP_automat = 400;
        z.Poz_P = 40;
        z.T_surova = 305;
        z.havarie = false;
        z.cas_nad_havarijni = 0;
        int32_t pri_hlaseni = 0;
        int hlaseni = 0;
        a.vysledky_testu_teles = [&](const std::string&) {
            pri_hlaseni = std::max<int32_t>(pri_hlaseni, z.P_vystup);
            ++hlaseni;
        };

        std::atomic<bool> konec{false};
        std::atomic<bool> vzorkuje{false};
        int32_t nejvyssi = 0;
        std::thread karta([&] {
            vzorkuje = true;
            while (!konec.load()) nejvyssi = std::max<int32_t>(nejvyssi, z.P_vystup);
        });
        while (!vzorkuje.load()) std::this_thread::yield();
        for (int s = 0; s < 50000; ++s) {
            z.konstantni_vykon = p.konstantni;  // the cut clears it every second
            z.autoladeni_citac = 0;             // the experiment stays within its time
            if (a.testovana_zona != 1) {
                a.testovana_zona = 1;
                z.test_citac = 0;
            }
            sekunda();
        }
        konec = true;
        karta.join();
        EXPECT_EQ(nejvyssi, 0);
        EXPECT_EQ(pri_hlaseni, 0);
        if (p.rezim == TEST_TELES) {
            EXPECT_GT(hlaseni, 0);
        }
        EXPECT_EQ(z.REZIM, p.rezim);
    }
}

// Every override that forces a zone's output acts on the power of the pass: each
// zone's P_vystup is stored exactly once per pass, with the power the whole pass
// decided. In every case zones 1 and 2 have a controller that would drive another
// power than the override's; the other zones are off.
struct VynucenyVykon {
    const char* pripad;
    void (*priprav)(model& m);
    int32_t P1, P2;  // the stored powers of zones 1 and 2
};

void horka(regulatory& z) {  // the PID gives 0 %
    z.REZIM = RUCNE;
    z.SP_ruc = 200;
    z.T_surova = 250;
}

void studena(regulatory& z) {  // the PID gives 100 %
    z.REZIM = RUCNE;
    z.SP_ruc = 280;
    z.T_surova = 150;
}

// 200 V on phase 1, zones 1 and 2 on it; zone 2's PID gives 40 % at 230 V
// (P 2 %/K, 20 K below its set point), which the compensation makes 50 %.
void niska_sit(model& m) {
    m.aplikace.napeti[1] = 200;
    m.aplikace.ZONA_FAZE[1] = 1;
    m.aplikace.ZONA_FAZE[2] = 1;
    regulatory& z = m.zona(2);
    z.REZIM = RUCNE;
    z.SP_ruc = 40;
    z.T_surova = 20;
}

void krok_mereni_zony_1(model& m) {
    m.aplikace.mereni_bezi = true;
    m.aplikace.mereni.bezi = true;
    m.aplikace.mereni.krok = 1;
    m.aplikace.mereni.krok_zony[1] = 1;
}

const VynucenyVykon vynucene_vykony[] = {
    {"emergency cut of the PID", [](model& m) {
         studena(m.zona(1));
         m.zona(1).T_surova = 305;
         studena(m.zona(2));
     }, 0, 100},
    {"emergency cut of constant power", [](model& m) {
         horka(m.zona(1));
         m.zona(1).T_surova = 305;
         m.zona(1).konstantni_vykon = true;
         m.zona(1).Poz_P = 40;
         // The thermocouple broke at the emergency temperature: its alarm state stays.
         horka(m.zona(2));
         m.zona(2).T_surova = 2000;
         m.zona(2).stav_alarmu = ALARM_HAVARIJNI_TEPLOTA;
         m.zona(2).konstantni_vykon = true;
         m.zona(2).Poz_P = 40;
     }, 0, 0},
    {"main-card hold", [](model& m) {
         m.aplikace.porucha_hlavni_karty = true;
         studena(m.zona(1));
         horka(m.zona(2));
         m.zona(2).konstantni_vykon = true;
         m.zona(2).Poz_P = 40;
     }, 0, 0},
    {"current measurement", [](model& m) {
         krok_mereni_zony_1(m);
         horka(m.zona(1));
         studena(m.zona(2));
     }, 100, 0},
    {"current measurement of a zone at its emergency temperature", [](model& m) {
         krok_mereni_zony_1(m);
         horka(m.zona(1));
         m.zona(1).T_surova = 305;
         studena(m.zona(2));
     }, 0, 0},
    {"current measurement under the main-card hold", [](model& m) {
         krok_mereni_zony_1(m);
         m.aplikace.porucha_hlavni_karty = true;
         horka(m.zona(1));
     }, 0, 0},
    {"heater test", [](model& m) {
         spust_test_teles(m);
         m.aplikace.ZONA_FAZE[1] = 1;
         m.aplikace.ZONA_FAZE[2] = 1;
     }, 100, 0},
    {"heater test at the emergency temperature", [](model& m) {
         spust_test_teles(m);
         m.aplikace.ZONA_FAZE[1] = 1;
         m.zona(1).T_surova = 305;
     }, 0, 0},
    {"heater test under the main-card hold", [](model& m) {
         spust_test_teles(m);
         m.aplikace.ZONA_FAZE[1] = 1;
         m.aplikace.porucha_hlavni_karty = true;
     }, 0, 0},
    {"constant power", [](model& m) {
         horka(m.zona(1));
         m.zona(1).konstantni_vykon = true;
         m.zona(1).Poz_P = 40;
         studena(m.zona(2));
         m.zona(2).T_surova = 2000;  // open loop holds without a thermocouple
         m.zona(2).konstantni_vykon = true;
         m.zona(2).Poz_P = 60;
     }, 40, 60},
    {"substitute power and a broken loop", [](model& m) {
         horka(m.zona(1));
         m.zona(1).T_surova = 2000;
         m.zona(1).NAHRADNI_VYKON = true;
         m.zona(1).nahradni_vykon_bezi = true;
         m.zona(1).nahradni_P = 35;
         studena(m.zona(2));
         m.zona(2).smycka_prerusena = true;
     }, 35, 0},
    {"substitute power under the main-card hold", [](model& m) {
         m.aplikace.porucha_hlavni_karty = true;
         horka(m.zona(1));
         m.zona(1).T_surova = 2000;
         m.zona(1).NAHRADNI_VYKON = true;
         m.zona(1).nahradni_vykon_bezi = true;
         m.zona(1).nahradni_P = 35;
     }, 0, 0},
    {"constant power on a low mains: as set; the PID beside it compensated", [](model& m) {
         niska_sit(m);
         horka(m.zona(1));
         m.zona(1).konstantni_vykon = true;
         m.zona(1).Poz_P = 40;
     }, 40, 50},
    {"substitute power on a low mains: 35 % of heat at 230 V is 43.75 %", [](model& m) {
         niska_sit(m);
         horka(m.zona(1));
         m.zona(1).T_surova = 2000;
         m.zona(1).NAHRADNI_VYKON = true;
         m.zona(1).nahradni_vykon_bezi = true;
         m.zona(1).nahradni_P = 35;
     }, 44, 50},
    {"zone 2 held back by the even heat-up", [](model& m) {
         studena(m.zona(1));
         studena(m.zona(2));
         m.zona(2).nabeh_ucast = true;
         m.zona(2).nabeh_SP = 170;  // 20 K above it: 40 % instead of 100 %
     }, 100, 40},
    {"zone 2 follows zone 1", [](model& m) {
         studena(m.zona(1));
         horka(m.zona(2));
         m.zona(2).REFERENCNI_ZONA = 1;
     }, 100, 100},
    {"a follower at its emergency temperature", [](model& m) {
         studena(m.zona(1));
         horka(m.zona(2));
         m.zona(2).T_surova = 305;
         m.zona(2).REFERENCNI_ZONA = 1;
     }, 100, 0},
    {"measuring zone", [](model& m) {
         studena(m.zona(1));
         m.zona(1).JEN_MERENI = true;
         studena(m.zona(2));
     }, 0, 100},
};

void PrintTo(const VynucenyVykon& p, std::ostream* os) { *os << p.pripad; }

struct JedenZapis : test::ZonaPodTestem, ::testing::WithParamInterface<VynucenyVykon> {};

TEST_P(JedenZapis, KazdaZonaUlozeVykonJednouZaPruchod) {
    const VynucenyVykon& p = GetParam();
    p.priprav(m);
    for (int s = 1; s <= 2; ++s) {
        SCOPED_TRACE(testing::Message() << "pass " << s);
        const auto pred = zapisy_vykonu();
        sekunda_vsech();
        const auto po = zapisy_vykonu();
        for (int c = 1; c <= POCET_ZON; ++c) {
            EXPECT_EQ(po[c] - pred[c], 1u) << "stores of zone " << c;
            EXPECT_EQ(zona(c).P_vystup, c == 1 ? p.P1 : c == 2 ? p.P2 : 0) << "zone " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Vynuceni, JedenZapis, ::testing::ValuesIn(vynucene_vykony),
                         [](const auto& info) { return std::to_string(info.index); });

// The ready output follows vse_v_toleranci: no "ready" while the station, not
// the zones' controllers, decides the powers, even with every zone in its band.
TEST_F(Regulace, PripravenostJenKdyzZonyReguluji) {
    struct {
        const char* pripad;
        void (*priprav)(model& m);
        bool v_toleranci;
    } pripady[] = {
        {"zones 1 and 2 in their band", [](model&) {}, true},
        {"heater test running", [](model& m) {
             spust_test_teles(m);
             m.aplikace.testovana_zona = 2;
         }, false},
        {"heater test over, zones still in mode 4", [](model& m) {
             m.zona(2).REZIM = TEST_TELES;
             m.aplikace.testovana_zona = POCET_ZON + 1;
         }, false},
        {"zone 2 auto-tuning", [](model& m) { m.zona(2).REZIM = AUTOLADENI_REZIM; }, false},
        {"current measurement", krok_mereni_zony_1, false},
        {"main-card hold", [](model& m) { m.aplikace.porucha_hlavni_karty = true; }, false},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        for (int c : {1, 2}) {
            zona(c).REZIM = RUCNE;
            zona(c).SP_ruc = 200;
            zona(c).T_surova = 200;
        }
        a.mereni = {};
        a.mereni_bezi = false;
        a.porucha_hlavni_karty = false;
        a.testovana_zona = 0;
        p.priprav(m);
        sekunda_vsech();
        EXPECT_EQ(a.vse_v_toleranci, p.v_toleranci);
    }
}

TEST_F(Havarie, NeplatneCidloNechavaPosledniStavAlarmuAOdpojeni) {
    z.T_surova = 300;
    sekunda();
    ASSERT_EQ(z.stav_alarmu, ALARM_HAVARIJNI_TEPLOTA);
    z.T_surova = 1600;  // the thermocouple breaks while the zone is too hot
    z.konstantni_vykon = true;
    z.Poz_P = 50;
    sekunda();
    EXPECT_EQ(z.stav_alarmu, ALARM_HAVARIJNI_TEPLOTA);
    EXPECT_EQ(z.P_vystup, 0);
}

// A group of eight zones is evaluated only while its card delivers readings.
TEST_F(Regulace, CerstvostKarty) {
    struct {
        const char* pripad;
        bool sbernice_bezi;
        bool precteno;
        int32_t stari_ms;  // negative: read just after the tick of this second
        bool cerstva;
    } pripady[] = {
        {"read now", true, true, 0, true},
        {"read 5000 ms ago", true, true, 5000, true},
        {"read 5001 ms ago", true, true, 5001, false},
        {"read an hour ago", true, true, 3600000, false},
        {"read after the tick", true, true, -20, true},
        {"no read since the bus started", true, false, 0, false},
        {"no bus", false, true, 0, false},
    };
    for (const auto& p : pripady) {
        for (uint32_t zaklad : {1000000u, 0u, 0xFFFFF000u}) {  // also across the wrap of the tick
            const uint32_t t = zaklad + 2000;
            m.sbernice_bezi = p.sbernice_bezi;
            m.karty[3].precteno = p.precteno;
            m.karty[3].cas_cteni = t - static_cast<uint32_t>(p.stari_ms);
            EXPECT_EQ(karta_cerstva(m, 3, t), p.cerstva) << p.pripad << " at tick " << t;
        }
    }
    EXPECT_FALSE(karta_cerstva(m, 7, ted));
    EXPECT_FALSE(karta_cerstva(m, -1, ted));
}

// A card that fell silent stays silent for the controller when the 32-bit tick
// wraps round to its last read again, 49.7 days later; a new read revives it.
TEST_F(Regulace, ZastaralaKartaZustavaZastaralaPresPretoceniTiku) {
    m.sbernice_bezi = true;
    m.karty[2].precteno = true;
    m.karty[2].cas_cteni = 1000;
    EXPECT_TRUE(karta_cerstva(m, 2, 1000));
    EXPECT_FALSE(karta_cerstva(m, 2, 1000 + 6000));
    EXPECT_FALSE(karta_cerstva(m, 2, 1000 - 2000)) << "the tick has come round to just before the old read";
    EXPECT_FALSE(karta_cerstva(m, 2, 1000 + 100));
    m.karty[2].cas_cteni = 1100;
    EXPECT_TRUE(karta_cerstva(m, 2, 1100));
}

TEST_F(Regulace, ZonyMlceKartyNetopiANaZmrazleTeplote) {
    // Zones 8 (card 0) and 9 (card 1), both heating in AUTOMATICKY.
    for (int c : {8, 9}) {
        zona(c).povoleno_strojem = true;
        zona(c).SP_automat = 200;
        zona(c).T_surova = 150;
    }
    zona(8).AL_dif_minus = 100;
    for (int s = 0; s < 3; ++s) {
        sekunda(8);
        regulace_zony(m, 9, ted);
    }
    ASSERT_GT(zona(8).P_vystup, 0);
    ASSERT_GT(zona(9).P_vystup, 0);

    // Card 1 falls silent: its last reading stays at the last tick.
    const uint32_t posledni_cteni = ted;
    for (int s = 1; s <= 8; ++s) {
        ted += 1000;
        m.karty[0].cas_cteni = ted;
        const bool cerstva = ted - posledni_cteni <= 5000;
        // A stale card's last value in T_surova must not be regulated on.
        zona(9).T_surova = cerstva ? 20 : 999;
        zacni_pruchod();
        regulace_zony(m, 8, ted);
        regulace_zony(m, 9, ted);
        SCOPED_TRACE(testing::Message() << "second " << s);
        EXPECT_EQ(zona(8).stav_cidla, CIDLO_PLATNE);
        EXPECT_GT(zona(8).P_vystup, 0);
        EXPECT_EQ(zona(9).stav_cidla, cerstva ? CIDLO_PLATNE : CIDLO_NEVYHODNOCENO);
        if (!cerstva) {
            EXPECT_EQ(zona(9).P_vystup, 0);
            EXPECT_EQ(zona(9).T_skutecna, 20);  // the last evaluated value
            EXPECT_EQ(zona(9).displej_text, " <<  ");
            EXPECT_EQ(zona(9).barva_displeje, CERVENA);
            EXPECT_TRUE(zona(9).posun_displeje);
            EXPECT_EQ(a.stavovy_text, "");
            EXPECT_FALSE(a.vse_v_toleranci);
        }
    }

    // The card answers again: the zone regulates on its fresh reading.
    zona(9).T_surova = 190;
    m.karty[1].cas_cteni = ted;
    zacni_pruchod();
    regulace_zony(m, 9, ted);
    EXPECT_EQ(zona(9).stav_cidla, CIDLO_PLATNE);
    EXPECT_EQ(zona(9).T_skutecna, 190);
    EXPECT_EQ(zona(9).P_vystup, 20);
}

// A card's zones count only with a junction to compensate them: its own, or card
// 0's lent to it. A faulty own junction is reported while the card delivers reads.
TEST_F(Regulace, ChybnaSrovnavaciTeplotaKarty) {
    for (int c : {9, 17}) {
        zona(c).povoleno_strojem = true;
        zona(c).SP_automat = 200;
        zona(c).T_surova = 150;
    }
    ted += 1000;
    oznac_karty_ctene(m, ted);
    m.karty[1].studeny_konec_chybny = true;  // card 2: nothing to borrow either
    m.karty[1].bez_srovnavaci_teploty = true;
    m.karty[2].studeny_konec_chybny = true;  // card 3: borrows card 1's
    zacni_pruchod();
    a.stavovy_text += zpravy_srovnavacich_teplot(m, ted);
    for (int c : {9, 17}) regulace_zony(m, c, ted);
    EXPECT_EQ(zona(9).stav_cidla, CIDLO_NEVYHODNOCENO);
    EXPECT_EQ(zona(9).P_vystup, 0);
    EXPECT_EQ(zona(17).stav_cidla, CIDLO_PLATNE);
    EXPECT_GT(zona(17).P_vystup, 0);
    EXPECT_EQ(a.stavovy_text, " <<Chybna srovnavaci teplota karty c:2 <<Chybna srovnavaci teplota karty c:3");

    // A card gone silent says nothing about its junction any more.
    ted += KARTA_CERSTVA_MS + 1;
    m.karty[1].cas_cteni = ted;
    EXPECT_EQ(zpravy_srovnavacich_teplot(m, ted), " <<Chybna srovnavaci teplota karty c:2");
}

TEST_F(Regulace, BezSberniceJsouVsechnyZonyNevyhodnocene) {
    m.sbernice_bezi = false;
    for (int c = 1; c <= POCET_ZON; ++c) {
        zona(c).povoleno_strojem = true;
        zona(c).SP_automat = 200;
    }
    ted += 1000;
    zacni_pruchod();
    for (int c = 1; c <= POCET_ZON; ++c) regulace_zony(m, c, ted);
    for (int c = 1; c <= POCET_ZON; ++c) {
        EXPECT_EQ(zona(c).stav_cidla, CIDLO_NEVYHODNOCENO) << "zone " << c;
        EXPECT_EQ(zona(c).P_vystup, 0) << "zone " << c;
    }
    EXPECT_TRUE(a.nejaka_zona_zapnuta);
}

TEST_F(Regulace, AutoladeniDrziVykonNulaAZustava) {
    regulatory& z = zona();
    z.REZIM = AUTOLADENI_REZIM;
    z.T_surova = 20;
    for (int s = 0; s < 30; ++s) {
        sekunda();
        ASSERT_EQ(z.P_vystup, 0);
    }
    EXPECT_EQ(z.REZIM, AUTOLADENI_REZIM);
}

// While the station forces a zone's power the integral stays where it was, so the
// zone resumes as before; the same zone left alone winds its integral on.
TEST_F(Regulace, IntegralStojiPokudStaniceVynucujeVykon) {
    struct {
        const char* pripad;
        void (*vynut)(TAplikace&, regulatory&);
    } pripady[] = {
        {"current measurement", [](TAplikace& a, regulatory&) { a.mereni.bezi = true; }},
        {"main card silent", [](TAplikace& a, regulatory&) { a.porucha_hlavni_karty = true; }},
        {"emergency temperature", [](TAplikace&, regulatory& z) { z.Havarijni_eplota = 150; }},
    };
    for (const auto& p : pripady) {
        a.mereni.bezi = false;
        a.porucha_hlavni_karty = false;
        regulatory& z = zona();
        z.Havarijni_eplota = 300;
        z.REZIM = RUCNE;
        z.SP_ruc = 200;
        z.T_surova = 190;
        z.P_Gain = 1;
        z.I_zap = true;
        z.I_Time = 10;
        z.I_suma = 40;
        a.preskocit_suseni = true;
        sekunda();
        ASSERT_DOUBLE_EQ(z.I_suma, 41) << p.pripad;  // 10 K below, nothing held: one increment
        p.vynut(a, z);
        for (int s = 0; s < 5; ++s) sekunda();
        EXPECT_DOUBLE_EQ(z.I_suma, 41) << p.pripad;
    }
}

// RUČNĚ at constant power, then back to the PID: the first PID power is the
// constant power, not the old integral's.
TEST_F(Regulace, PrechodZKonstantnihoVykonuNaPidJeBezRazu) {
    regulatory& z = zona();
    z.REZIM = RUCNE;
    z.SP_ruc = 200;
    z.T_surova = 195;
    z.P_Gain = 2;
    z.I_zap = true;
    z.I_Time = 100;
    z.I_suma = 90;
    a.preskocit_suseni = true;
    z.faze_provoz = true;
    sekunda();
    z.konstantni_vykon = true;
    z.Poz_P = 35;
    for (int s = 0; s < 3; ++s) {
        sekunda();
        ASSERT_EQ(z.P_vystup, 35);
    }
    z.konstantni_vykon = false;
    sekunda();
    EXPECT_NEAR(z.P_vystup, 35, 1);
}

}  // namespace
}  // namespace stanice
