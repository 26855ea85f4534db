// The PID law: shares, rounding, limits, the integral clamp and the derivative filter.
#include <gtest/gtest.h>

#include <cmath>

#include "regulation/pid.h"
#include "regulation/regulace_zony.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

regulatory zona_v_provozu() {
    regulatory z;
    z.P_zap = true;
    z.PID_max_hodnota = 100;
    z.faze_provoz = true;
    z.Max_P_rampa = 100;
    z.Max_P_aktualni = 100;
    return z;
}

struct PripadP {
    double SP, T, P_Gain, M;
    int32_t Max_P_aktualni;
    int32_t P_vystup;
    double PID_vystup;
};

TEST(Pid, ProporcionalniPodilZaokrouhleniALimit) {
    const PripadP pripady[] = {
        // SP     T      gain   M    limit  P   u
        {200, 180, 2, 100, 100, 40, 40},
        {200, 210, 2, 100, 100, 0, 0},          // above the set point: never negative
        {200, 115, 0.5, 100, 100, 42, 42.5},    // exact half to even: down
        {200, 113, 0.5, 100, 100, 44, 43.5},    // and up
        {200, 117, 0.5, 100, 100, 42, 41.5},
        {200, 115, 1, 200, 100, 42, 85},        // 42.5 % of a larger M
        {200, 150, 10, 100, 100, 100, 100},     // share capped at M
        {200, 180, 2, 0, 100, 40, 40},          // M not positive: 100
        {200, 180, 2, -5, 100, 40, 40},
        {200, 180, 2, 100, 30, 30, 40},         // power limit of operation
        {200, 180, 2, 100, 250, 40, 40},        // limit beyond the table is bounded
        {200, 100, 2, 100, 250, 100, 100},
        {200, 180, 2, 100, -5, 0, 40},
    };
    for (const PripadP& p : pripady) {
        regulatory z = zona_v_provozu();
        z.SP_aktualni = p.SP;
        z.T_skutecna = p.T;
        z.P_Gain = p.P_Gain;
        z.PID_max_hodnota = p.M;
        z.Max_P_aktualni = p.Max_P_aktualni;
        const int32_t vykon = vypocet_PID(z, 1.0);
        SCOPED_TRACE(testing::Message() << "SP " << p.SP << " T " << p.T << " gain " << p.P_Gain << " M " << p.M
                                        << " limit " << p.Max_P_aktualni);
        EXPECT_EQ(vykon, p.P_vystup);
        EXPECT_DOUBLE_EQ(z.PID_vystup, p.PID_vystup);
        EXPECT_DOUBLE_EQ(z.PID_chyba, p.SP - p.T);
    }
}

TEST(Pid, VSuseniPlatiLimitRampy) {
    regulatory z = zona_v_provozu();
    z.faze_provoz = false;
    z.faze_vydrz = true;
    z.Max_P_rampa = 25;
    z.Max_P_aktualni = 90;
    z.SP_aktualni = 200;
    z.T_skutecna = 100;
    z.P_Gain = 2;
    EXPECT_EQ(vypocet_PID(z, 1.0), 25);
}

TEST(Pid, VypnutyProporcionalniClenNedavaNic) {
    regulatory z = zona_v_provozu();
    z.P_zap = false;
    z.P_Gain = 2;
    z.SP_aktualni = 200;
    z.T_skutecna = 100;
    EXPECT_EQ(vypocet_PID(z, 1.0), 0);
    EXPECT_EQ(z.PID_P, 0);
}

TEST(Pid, NulovyIntegracniCasSeNahradiJednouSekundou) {
    regulatory z = zona_v_provozu();
    z.I_zap = true;
    z.I_Time = 0;
    z.P_Gain = 1;
    z.SP_aktualni = 200;
    z.T_skutecna = 190;
    vypocet_PID(z, 1.0);
    EXPECT_EQ(z.I_Time, 1.0);
    EXPECT_DOUBLE_EQ(z.I_suma, 10);

    regulatory bez_integralu = zona_v_provozu();
    bez_integralu.I_Time = 0;
    bez_integralu.I_suma = 55;
    vypocet_PID(bez_integralu, 1.0);
    EXPECT_EQ(bez_integralu.I_Time, 0);
    EXPECT_EQ(bez_integralu.I_suma, 0);
}

// The clamp into [0, M] itself, seen with the integral of the law as first built,
// which still advances at a limit.
TEST(Pid, IntegralSeOmezujePredPrirustkem) {
    struct {
        double predchozi, e, vysledek;
    } pripady[] = {
        {150, 10, 101},   // clamped to M, then one increment above it
        {100, 10, 101},
        {-20, -10, -1},   // clamped to 0, then one increment below it
        {50, 10, 51},
        {50, -10, 49},
        {NAN, 10, 1},     // a non-number does not stick
    };
    for (const auto& p : pripady) {
        regulatory z = zona_v_provozu();
        z.P_zap = false;
        z.I_zap = true;
        z.I_Time = 10;
        z.P_Gain = 1;
        z.I_suma = p.predchozi;
        z.SP_aktualni = 200;
        z.T_skutecna = 200 - p.e;
        vypocet_PID(z, 1.0, vystup_PID::regulace, true);
        EXPECT_DOUBLE_EQ(z.I_suma, p.vysledek) << "previous " << p.predchozi << " e " << p.e;
        EXPECT_DOUBLE_EQ(z.PID_I, z.I_suma);
    }
}

// The integral advances only while the output is not held at a limit in the
// direction of the error, stays while the station forces the power, and follows
// the operator's constant power. P 1 %/K, I 10 s: an increment is e / 10.
TEST(Pid, IntegralStojiNaMeziAPodVynucenymVystupem) {
    struct {
        const char* pripad;
        vystup_PID vystup;
        bool P_zap;
        double I_pred, e;
        int32_t limit;  // Max_P_aktualni in operation, Max_P_rampa while drying
        bool suseni;
        int32_t Poz_P;
        double I_po;
    } pripady[] = {
        {"below the limit", vystup_PID::regulace, true, 50, 10, 100, false, 0, 51},
        {"at the limit in force, error up", vystup_PID::regulace, true, 35, 10, 40, false, 0, 35},
        {"at the limit, error down: leaves it", vystup_PID::regulace, true, 35, -10, 40, false, 0, 34},
        {"at 100 %, error up", vystup_PID::regulace, true, 95, 10, 100, false, 0, 95},
        {"at 0 %, error down", vystup_PID::regulace, true, 5, -10, 100, false, 0, 5},
        {"at 0 %, error up", vystup_PID::regulace, false, 0, 10, 100, false, 0, 1},
        {"drying: the ramp's limit", vystup_PID::regulace, true, 25, 10, 30, true, 0, 25},
        {"forced, error up", vystup_PID::vynucen, true, 50, 10, 100, false, 0, 50},
        {"forced, error down", vystup_PID::vynucen, true, 50, -10, 100, false, 0, 50},
        {"constant power: tracks it", vystup_PID::konstantni, true, 70, 10, 100, false, 30, 20},
        {"constant power below the P share", vystup_PID::konstantni, true, 70, 10, 100, false, 5, 0},
    };
    for (const auto& p : pripady) {
        regulatory z = zona_v_provozu();
        z.P_zap = p.P_zap;
        z.P_Gain = 1;
        z.I_zap = true;
        z.I_Time = 10;
        z.I_suma = p.I_pred;
        z.Poz_P = p.Poz_P;
        z.faze_provoz = !p.suseni;
        z.faze_rampa = p.suseni;
        z.Max_P_rampa = p.limit;
        z.Max_P_aktualni = p.limit;
        z.SP_aktualni = 200;
        z.T_skutecna = 200 - p.e;
        vypocet_PID(z, 1.0, p.vystup);
        EXPECT_DOUBLE_EQ(z.I_suma, p.I_po) << p.pripad;
    }
}

TEST(Pid, DerivaceSkokuJeKladnaAOdeznivaPodleFiltru) {
    regulatory z = zona_v_provozu();
    z.P_zap = false;
    z.D_zap = true;
    z.D_Time = 10;
    z.P_Gain = 1;
    z.SP_aktualni = 200;
    z.T_skutecna = 200;
    vypocet_PID(z, 1.0);
    EXPECT_EQ(z.PID_D, 0);

    const double a = std::exp(-1.0 * filtr_D / 10);
    const double koeficient = (1 - a) * 10;
    z.T_skutecna = 190;  // error steps to 10
    double predchozi = 0;
    for (int s = 1; s <= 6; ++s) {
        vypocet_PID(z, 1.0);
        const double ocekavano = 10 * koeficient * std::pow(a, s - 1);
        EXPECT_NEAR(z.PID_D, ocekavano, 1e-9) << "second " << s;
        EXPECT_GT(z.PID_D, 0);
        if (s > 1) {
            EXPECT_LT(z.PID_D, predchozi);
        }
        predchozi = z.PID_D;
    }
    EXPECT_DOUBLE_EQ(z.D_koeficient, koeficient);
    // The first share is bounded by about N times the proportional share.
    regulatory prvni = zona_v_provozu();
    prvni.D_zap = true;
    prvni.D_Time = 1000;
    prvni.P_Gain = 1;
    prvni.SP_aktualni = 10;
    vypocet_PID(prvni, 1.0);
    EXPECT_NEAR(prvni.PID_D, filtr_D * 10, 0.1 * filtr_D * 10);
}

TEST(Pid, NekladnyDerivacniCasNedeliNulou) {
    for (double D_Time : {0.0, -3.0}) {
        regulatory z = zona_v_provozu();
        z.D_zap = true;
        z.D_Time = D_Time;
        z.P_Gain = 2;
        z.SP_aktualni = 200;
        z.T_skutecna = 180;
        vypocet_PID(z, 1.0);
        EXPECT_EQ(vypocet_PID(z, 1.0), 40);
        EXPECT_EQ(z.D_koeficient, 0);
        EXPECT_EQ(z.PID_D, 0);
        EXPECT_TRUE(std::isfinite(z.PID_vystup));
    }
}

TEST(Pid, VypnutaDerivaceNulujeStav) {
    regulatory z = zona_v_provozu();
    z.D_stav = 77;
    z.D_Time = 10;
    z.SP_aktualni = 200;
    z.T_skutecna = 190;
    vypocet_PID(z, 1.0);
    EXPECT_EQ(z.D_stav, 0);
    EXPECT_EQ(z.PID_D, 0);
}

TEST(Pid, OmezeniProcent) {
    EXPECT_EQ(omez_procenta(-0.5), 0);
    EXPECT_EQ(omez_procenta(NAN), 0);
    EXPECT_EQ(omez_procenta(INFINITY), 100);
    EXPECT_EQ(omez_procenta(1e300), 100);
    EXPECT_EQ(omez_procenta(57.0), 57);
    EXPECT_EQ(omez_procenta(int32_t{-7}), 0);
    EXPECT_EQ(omez_procenta(int32_t{170}), 100);
}

using IntegralPresVypnuti = test::ZonaPodTestem;

TEST_F(IntegralPresVypnuti, VypnutaZonaPokracujeSIntegralemOmezenymDoRozsahu) {
    regulatory& z = zona();
    z.REZIM = RUCNE;
    z.SP_ruc = 200;
    z.T_surova = 190;
    z.P_zap = false;
    z.I_zap = true;
    z.I_Time = 10;
    z.P_Gain = 1;
    z.Max_P_aktualni = 100;
    z.Max_P_rampa = 100;
    for (int s = 0; s < 5; ++s) sekunda();
    EXPECT_DOUBLE_EQ(z.I_suma, 5);

    z.REZIM = VYPNUTO;
    for (int s = 0; s < 10; ++s) sekunda();
    EXPECT_EQ(z.REZIM, VYPNUTO);
    EXPECT_DOUBLE_EQ(z.I_suma, 5);
    EXPECT_EQ(z.P_vystup, 0);

    z.REZIM = RUCNE;
    sekunda();
    EXPECT_DOUBLE_EQ(z.I_suma, 6);

    // An integral left far above the range starts again from its top, and stays
    // there: the output is at 100 % and the error still points up.
    z.REZIM = VYPNUTO;
    sekunda();
    z.I_suma = 250;
    z.REZIM = RUCNE;
    sekunda();
    EXPECT_DOUBLE_EQ(z.I_suma, 100);
}

TEST(Reset, NechavaIntegralFiltrLimitARampu) {
    regulatory z;
    z.I_suma = 12;
    z.D_stav = 3;
    z.Max_P_aktualni = 44;
    z.SP_rampa = 150;
    z.P_vystup = 70;
    z.PID_chyba = 1;
    z.PID_P = 2;
    z.PID_I = 3;
    z.PID_D = 4;
    z.cas_vydrze = 100;
    z.faze_provoz = true;
    z.SP_aktualni = 200;
    z.SP_predchozi = 200;
    z.konstantni_vykon = true;
    reset_regulatoru(z);
    EXPECT_EQ(z.I_suma, 12);
    EXPECT_EQ(z.D_stav, 3);
    EXPECT_EQ(z.Max_P_aktualni, 44);
    EXPECT_EQ(z.SP_rampa, 150);
    EXPECT_EQ(z.P_vystup, 0);
    EXPECT_EQ(z.PID_chyba, 0);
    EXPECT_EQ(z.PID_P, 0);
    EXPECT_EQ(z.PID_I, 0);
    EXPECT_EQ(z.PID_D, 0);
    EXPECT_EQ(z.cas_vydrze, 0);
    EXPECT_TRUE(z.faze_rampa);
    EXPECT_FALSE(z.faze_vydrz);
    EXPECT_FALSE(z.faze_provoz);
    EXPECT_EQ(z.SP_aktualni, 0);
    EXPECT_EQ(z.SP_predchozi, 0);
    EXPECT_FALSE(z.konstantni_vykon);
}

}  // namespace
}  // namespace stanice
