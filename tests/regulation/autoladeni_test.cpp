// Auto-tuning in mode 5: drying first, the relay around SP_ruc, Ku and Tu from
// the finished oscillation, and the ways an experiment ends unfinished.
#include <gtest/gtest.h>

#include "app/obsluha.h"
#include "regulation/autoladeni.h"
#include "regulation/kontrola_cidla.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

// A PI zone on 200 °C, past its drying, entering mode 5.
struct Autoladeni : test::ZonaPodTestem {
    regulatory& z = zona();
    Autoladeni() {
        z.SP_ruc = 200;
        z.SP_sus = 100;
        z.T_prah_dif = 10;
        z.Rampa = 60;
        z.TIME_VYDRZE = 1;
        z.Max_P_provoz = 80;
        z.I_zap = true;
        z.P_Gain = 1.5;
        z.I_Time = 33;
        z.AL_dif_plus = 20;
        z.AL_dif_minus = 20;
        z.T_surova = 201;
        tlacitko_autoladeni(z);
    }

    // A swing of ±5 K around 200 °C with a period of 20 s: upper half-cycle in
    // seconds 0..9 of each period (the peak 205 at 4), lower in 10..19 (195 at 14).
    static double vlna(int t) {
        static const double odchylka[20] = {1, 2, 3, 4, 5, 4, 3, 2, 1, 0.5, -1, -2, -3, -4, -5, -4, -3, -2, -1, -0.5};
        return 200 + odchylka[t % 20];
    }
};

TEST_F(Autoladeni, ReleKmitaAKonciPoDesitiPrepnutichSKonstantami) {
    int t = 0;
    for (; t < 200 && z.REZIM == AUTOLADENI_REZIM; ++t) {
        z.T_surova = vlna(t);
        sekunda();
        if (z.REZIM != AUTOLADENI_REZIM) break;
        // Off at or above the switching temperature, min(100, Max_P_provoz) below.
        ASSERT_EQ(z.P_vystup, vlna(t) >= 200 ? 0 : 80) << "second " << t;
    }
    // Switchings at 10, 20, 30, ... 100 make ten; the downward crossing at 110
    // ends the experiment.
    EXPECT_EQ(t, 110);
    EXPECT_EQ(z.REZIM, RUCNE);
    EXPECT_EQ(z.T_autoladeni, 200);
    // The relay's output amplitude is half its step of 80 %.
    EXPECT_NEAR(z.autoladeni_zisk, 4 * 40 / (3.14 * 5), 1e-9);
    // From the crossing at 90 to the one at 110, both seconds counted.
    EXPECT_EQ(z.autoladeni_perioda, 21);
    EXPECT_NEAR(z.P_Gain, 0.4 * 4 * 40 / (3.14 * 5), 1e-9);
    EXPECT_DOUBLE_EQ(z.I_Time, 0.8 * 21);
    EXPECT_EQ(a.stavovy_text, "");

    // From now on the zone regulates in RUČNĚ with the new constants.
    z.T_surova = 190;
    sekunda();
    EXPECT_EQ(z.REZIM, RUCNE);
    EXPECT_EQ(z.SP_aktualni, 200);
    EXPECT_GT(z.P_vystup, 0);
}

// The gain the PID takes is in its own units: PID_max_hodnota of them make 100 %.
TEST_F(Autoladeni, ZiskVJednotkachPid) {
    z.PID_max_hodnota = 1000;
    for (int t = 0; t < 200 && z.REZIM == AUTOLADENI_REZIM; ++t) {
        z.T_surova = vlna(t);
        sekunda();
    }
    EXPECT_NEAR(z.autoladeni_zisk, 10 * 4 * 40 / (3.14 * 5), 1e-9);
}

TEST_F(Autoladeni, StudenaZonaNejdrivSusi) {
    z.T_surova = 20;
    for (int s = 0; s < 30; ++s) {
        sekunda();
        ASSERT_TRUE(z.faze_rampa);
        ASSERT_FALSE(z.autoladeni_bezi);
        ASSERT_LE(z.P_vystup, z.Max_P_rampa);  // the drying limit, not the relay's level
    }
    EXPECT_EQ(z.REZIM, AUTOLADENI_REZIM);
    // Past the drying threshold the relay takes over in the same second.
    z.T_surova = 150;
    sekunda();
    EXPECT_TRUE(z.autoladeni_bezi);
    EXPECT_EQ(z.P_vystup, 80);
}

TEST_F(Autoladeni, NedokoncenePokusySkonciVRucnimBezZmenyKonstant) {
    struct {
        const char* pripad;
        int sekund;        // seconds until the end
        double T_konec;    // temperature from the last of them on
    } pripady[] = {
        {"two hours without ten switchings", AUTOLADENI_LIMIT_S + 1, 190},
        {"thermocouple interrupted", 5, 1600},
        {"thermocouple reversed", 5, -20},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        tlacitko_autoladeni(z);
        z.P_Gain = 1.5;
        z.I_Time = 33;
        z.T_surova = 190;
        for (int s = 1; s < p.sekund; ++s) {
            sekunda();
            ASSERT_EQ(z.REZIM, AUTOLADENI_REZIM) << "second " << s;
        }
        z.T_surova = p.T_konec;
        sekunda();
        EXPECT_EQ(z.REZIM, RUCNE);
        EXPECT_EQ(z.P_Gain, 1.5);
        EXPECT_EQ(z.I_Time, 33);
        const std::string zprava = " <<Autoladeni nedokonceno regulatoru c:1";
        EXPECT_NE(a.stavovy_text.find(zprava), std::string::npos) << a.stavovy_text;
        for (int s = 2; s <= 60; ++s) {
            sekunda();
            ASSERT_NE(a.stavovy_text.find(zprava), std::string::npos) << "second " << s;
        }
        sekunda();
        EXPECT_EQ(a.stavovy_text.find(zprava), std::string::npos);
        z.T_surova = 190;
    }
}

// A zone tuned from RUČNĚ at constant power ends under its PID on SP_ruc: the
// open-loop power it had before neither returns after the experiment nor heats it
// blind when its thermocouple fails.
TEST_F(Autoladeni, PoPokusuRegulujeVRucnimNaSpRuc) {
    struct {
        const char* pripad;
        int sekund;      // seconds of the wave before the end is forced
        double T_konec;  // the temperature that ends it (0: the wave ends it)
    } pripady[] = {
        {"finished", 200, 0},
        {"two hours without ten switchings", AUTOLADENI_LIMIT_S + 1, 190},
        {"thermocouple interrupted", 5, 1600},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        tlacitko_rucne(z);
        nastav_konstantni_vykon(z, true);
        z.Poz_P = 55;
        tlacitko_autoladeni(z);
        int t = 0;
        for (; t < p.sekund - 1 && z.REZIM == AUTOLADENI_REZIM; ++t) {
            z.T_surova = p.T_konec == 0 ? vlna(t) : 190;
            sekunda();
            if (t == 0) {
                EXPECT_FALSE(z.konstantni_vykon) << "the experiment's first second";
            }
        }
        if (p.T_konec != 0) {
            z.T_surova = p.T_konec;
            sekunda();
        }
        ASSERT_EQ(z.REZIM, RUCNE);
        EXPECT_FALSE(z.konstantni_vykon);
        if (p.T_konec > CIDLO_MAX) {
            for (int s = 1; s <= 3; ++s) {
                sekunda();
                EXPECT_EQ(z.P_vystup, 0) << "no thermocouple, second " << s;
            }
            z.T_surova = 190;  // the thermocouple is mended
        }
        z.T_surova = 260;
        sekunda();
        EXPECT_EQ(z.SP_aktualni, 200);
        EXPECT_EQ(z.P_vystup, 0) << "60 K above SP_ruc";
        z.T_surova = 150;
        sekunda();
        EXPECT_GT(z.P_vystup, 55) << "50 K below SP_ruc";
    }
}

TEST_F(Autoladeni, HavarijniTeplotaVypinaIVRezimuPet) {
    z.SP_ruc = 320;  // the relay would heat on
    z.T_surova = 300;
    sekunda();
    EXPECT_EQ(z.stav_alarmu, ALARM_HAVARIJNI_TEPLOTA);
    EXPECT_EQ(z.P_vystup, 0);
    // Past the safety time: state 5, the safety-time message, still no power.
    for (int s = 0; s < 60; ++s) sekunda();
    EXPECT_TRUE(z.havarie);
    EXPECT_TRUE(a.prekrocen_cas_havarie);
    EXPECT_EQ(z.P_vystup, 0);
    z.T_surova = 250;
    sekunda();
    EXPECT_EQ(z.P_vystup, 80);
}

TEST_F(Autoladeni, JinyRezimPokusUkonciANovyZacneZnovu) {
    for (int t = 0; t < 35; ++t) {
        z.T_surova = vlna(t);
        sekunda();
    }
    ASSERT_EQ(z.autoladeni_prepnuti, 3);
    tlacitko_rucne(z);
    sekunda();
    EXPECT_FALSE(z.autoladeni_bezi);
    z.REZIM = AUTOLADENI_REZIM;  // as a parameter file may set it
    z.T_surova = vlna(0);
    sekunda();
    EXPECT_TRUE(z.autoladeni_bezi);
    EXPECT_EQ(z.autoladeni_prepnuti, 0);
    EXPECT_EQ(z.autoladeni_citac, 1);
}

}  // namespace
}  // namespace stanice
