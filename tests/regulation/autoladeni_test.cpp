// Auto-tuning in mode 5: drying first, the relay around SP_ruc, Ku and Tu from
// the finished oscillation, and the ways an experiment ends unfinished.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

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

    // The minute of observation before the relay: the zone held quietly on its set
    // point at the PID's power (0 here: no integral yet, no error), so the relay
    // that follows has the levels min(100, Max_P_provoz) and 0 and the smallest
    // hysteresis.
    void klidna_minuta(double T = 200) {
        for (int s = 0; s < AUTOLADENI_POZOROVANI_S; ++s) {
            z.T_surova = T;
            sekunda();
            ASSERT_FALSE(z.autoladeni_bezi) << "second " << s;
        }
    }

    // A swing of ±5 K around 200 °C with a period of 20 s: upper half-cycle in
    // seconds 0..9 of each period (the peak 205 at 4), lower in 10..19 (195 at 14).
    static double vlna(int t) {
        static const double odchylka[20] = {1, 2, 3, 4, 5, 4, 3, 2, 1, 0.5, -1, -2, -3, -4, -5, -4, -3, -2, -1, -0.5};
        return 200 + odchylka[t % 20];
    }
};

TEST_F(Autoladeni, ReleKmitaAKonciPoDesitiPrepnutichSKonstantami) {
    klidna_minuta();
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
    // The relay's output amplitude is half its step of 80 %; the quiet minute gave
    // the smallest hysteresis, which the describing function takes in.
    EXPECT_DOUBLE_EQ(z.autoladeni_hystereze, AUTOLADENI_HYSTEREZE_MIN_K);
    const double Ku = 4 * 40 / (3.14 * std::sqrt(5 * 5 - 0.3 * 0.3));
    EXPECT_NEAR(z.autoladeni_zisk, Ku, 1e-9);
    // From the crossing at 90 to the one at 110, both seconds counted.
    EXPECT_EQ(z.autoladeni_perioda, 21);
    EXPECT_NEAR(z.P_Gain, 0.4 * Ku, 1e-9);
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
    klidna_minuta();
    for (int t = 0; t < 200 && z.REZIM == AUTOLADENI_REZIM; ++t) {
        z.T_surova = vlna(t);
        sekunda();
    }
    EXPECT_NEAR(z.autoladeni_zisk, 10 * 4 * 40 / (3.14 * std::sqrt(5 * 5 - 0.3 * 0.3)), 1e-9);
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
    // Past the drying threshold the PID holds the zone for the observation minute,
    // then the relay takes over: far below its band, with the full levels.
    klidna_minuta(150);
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
        // Open loop would hold 55 % both above and below; the PID heats only below
        // (how much depends on the constants the experiment left).
        z.T_surova = 150;
        sekunda();
        EXPECT_GT(z.P_vystup, 0) << "50 K below SP_ruc";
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
    EXPECT_GT(z.P_vystup, 0);
}

TEST_F(Autoladeni, JinyRezimPokusUkonciANovyZacneZnovu) {
    klidna_minuta();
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
    EXPECT_FALSE(z.autoladeni_bezi);  // a new observation minute
    EXPECT_EQ(z.autoladeni_pozorovani, 1);
    EXPECT_EQ(z.autoladeni_citac, 1);
}

// The relay's levels and hysteresis from the observation minute: around the
// holding power when the zone stayed within its band, as far as 0 and
// min(100, Max_P_provoz) = 80 allow; the full levels otherwise; the hysteresis
// three times the noise, at least 0.3 K.
TEST_F(Autoladeni, ReleZMinutyPozorovani) {
    struct {
        const char* pripad;
        double I_suma;   // the PID's power on its set point, %
        double dT;       // temperature alternating 200 ± dT
        double mimo_s;   // seconds of the minute outside the band (T 170)
        double skok;     // a step within the band in the minute's last seconds, K
        double zap, vyp, hystereze;
    } pripady[] = {
        {"quiet, holding 30 %", 30, 0, 0, 0, 60, 0, 0.3},
        {"quiet, holding 60 %", 60, 0, 0, 0, 80, 40, 0.3},
        {"holding 0 %: nothing to swing", 0, 0, 0, 0, 80, 0, 0.3},
        {"out of the band for a second", 30, 0, 1, 0, 80, 0, 0.3},
        // A step is no noise: the quieter windows before it count.
        {"a step of 3 K late in the minute", 30, 0, 0, 3, 60, 0, 0.3},
        // Alternating ±0.2 K: second differences ±0.8 K, sigma 0.8 / sqrt(6).
        {"noisy, holding 30 %", 30, 0.2, 0, 0, 60, 0, 3 * 0.8 / std::sqrt(6.0)},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        tlacitko_autoladeni(z);
        z.faze_provoz = true;
        z.Max_P_aktualni = 80;
        z.P_Gain = 0.001;  // the minute's power is the integral's
        z.I_suma = p.I_suma;
        for (int s = 0; s < AUTOLADENI_POZOROVANI_S; ++s) {
            z.T_surova = s < p.mimo_s ? 170 : 200 + (s % 2 ? p.dT : -p.dT) + (s >= 55 ? p.skok : 0);
            sekunda();
            ASSERT_FALSE(z.autoladeni_bezi) << "second " << s;
        }
        z.T_surova = 205;
        sekunda();
        ASSERT_TRUE(z.autoladeni_bezi);
        EXPECT_DOUBLE_EQ(z.rele_zap, p.zap);
        EXPECT_DOUBLE_EQ(z.rele_vyp, p.vyp);
        EXPECT_NEAR(z.autoladeni_hystereze, p.hystereze, 1e-3);
        EXPECT_EQ(z.P_vystup, p.vyp);  // at 205 °C the relay is off
    }
}

// Noise at the switching temperature smaller than the hysteresis is no switching.
TEST_F(Autoladeni, SumUZadaneNeprepina) {
    klidna_minuta();
    for (int t = 0; t < 200; ++t) {
        z.T_surova = 200 + (t % 3 == 0 ? 0.25 : -0.25);
        sekunda();
    }
    EXPECT_TRUE(z.autoladeni_bezi);
    EXPECT_EQ(z.autoladeni_prepnuti, 0);
}

// A run that chatters (swings past the hysteresis, but small and irregular, as a
// noisy thermocouple makes them) and a clean oscillation whose last two periods or
// amplitudes disagree end unfinished, the constants unchanged and the zone named.
TEST_F(Autoladeni, NeverohodnyBehSkonciNedokoncen) {
    struct {
        const char* pripad;
        double (*T)(int t);
    } pripady[] = {
        {"chatter of ±0.4 K", [](int t) { return 200 + (t % 4 < 2 ? 0.4 : -0.4); }},
        // Downward crossings at 10, 30, 60, 80, ...: periods of 20 s and 30 s.
        {"periods 20 s and 30 s",
         [](int t) {
             const int v = t % 50;
             return v < 10 ? 205.0 : v < 20 ? 195.0 : v < 30 ? 205.0 : 195.0;
         }},
        // Swings of 205/195 and 202/195: amplitudes of 5 K and 3.5 K.
        {"amplitudes 5 K and 3.5 K",
         [](int t) {
             const int v = t % 40;
             return v < 10 ? 205.0 : v < 20 ? 195.0 : v < 30 ? 202.0 : 195.0;
         }},
        {"period of 2 s",
         [](int t) { return t % 2 ? 195.0 : 205.0; }},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        tlacitko_autoladeni(z);
        z.P_Gain = 1.5;
        z.I_Time = 33;
        klidna_minuta();
        int t = 0;
        for (; t < 1000 && z.REZIM == AUTOLADENI_REZIM; ++t) {
            z.T_surova = p.T(t);
            sekunda();
        }
        EXPECT_LT(t, 1000);
        EXPECT_EQ(z.REZIM, RUCNE);
        EXPECT_EQ(z.P_Gain, 1.5);
        EXPECT_EQ(z.I_Time, 33);
        EXPECT_NE(a.stavovy_text.find(" <<Autoladeni nedokonceno regulatoru c:1"), std::string::npos);
    }
}

// A known plant: three equal lags of 200 s (which smooth the relay's square wave
// into nearly a sine, the describing function's premise), 4 K per %, thermocouple
// noise 0.05 K, held on 200 °C. The relay experiment finds the critical gain and
// period that the plant's frequency response gives (Ku 2 %/K, Tu 726 s), within 10 %.
TEST_F(Autoladeni, NajdeKritickyZisakAPeriodu) {
    const double tau[3] = {200, 200, 200};
    const double K = 4;
    // The frequency at which the three lags turn the phase by 180 degrees.
    auto faze = [&](double w) { return std::atan(w * tau[0]) + std::atan(w * tau[1]) + std::atan(w * tau[2]); };
    double od = 1e-5, po = 1;
    for (int i = 0; i < 100; ++i) (faze((od + po) / 2) < M_PI ? od : po) = (od + po) / 2;
    const double w = od;
    double Ku = 1 / K;
    for (double t : tau) Ku *= std::sqrt(1 + w * w * t * t);
    const double Tu = 2 * M_PI / w;

    const double okoli = 25;
    const double drzeni = (200 - okoli) / K;  // 43.75 %
    double stav[3] = {200, 200, 200};
    std::mt19937 nahoda(3);
    std::normal_distribution<double> sum(0, 0.05);
    z.Max_P_provoz = 100;
    z.Max_P_aktualni = 100;
    z.faze_provoz = true;
    z.P_Gain = 1;
    z.I_Time = 600;
    z.I_suma = drzeni;
    int t = 0;
    for (; t < AUTOLADENI_LIMIT_S && z.REZIM == AUTOLADENI_REZIM; ++t) {
        z.T_surova = stav[2] + sum(nahoda);
        sekunda();
        const double P = z.P_vystup;
        for (int k = 0; k < 10; ++k) {
            stav[0] += 0.1 * (okoli + K * P - stav[0]) / tau[0];
            stav[1] += 0.1 * (stav[0] - stav[1]) / tau[1];
            stav[2] += 0.1 * (stav[1] - stav[2]) / tau[2];
        }
    }
    ASSERT_EQ(z.REZIM, RUCNE);
    ASSERT_EQ(z.autoladeni_hlaseni, 0) << "given up";
    // Levels around the holding power: 44 ± 44 %.
    EXPECT_EQ(z.rele_zap, 88);
    EXPECT_EQ(z.rele_vyp, 0);
    EXPECT_NEAR(z.autoladeni_zisk, Ku, 0.1 * Ku);
    EXPECT_NEAR(z.autoladeni_perioda, Tu, 0.1 * Tu);
}

}  // namespace
}  // namespace stanice
