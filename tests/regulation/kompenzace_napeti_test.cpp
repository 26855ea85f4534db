// The PID's power at its phase's measured voltage, and the rounding remainder
// carried from second to second.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "regulation/kompenzace_napeti.h"
#include "regulation/mereni_faze.h"
#include "regulation/pid.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

// Zone 1 on phase 1 in RUČNĚ, 20 K below its set point: P 2 %/K gives 40 %, and
// the integral (I 10 s) adds 4 % in the same second unless it stands at the limit.
struct PripadSite {
    const char* pripad;
    double U;              // napeti[1]
    int32_t faze = 1;      // ZONA_FAZE[1]
    int32_t limit = 100;   // Max_P_provoz and Max_P_aktualni
    bool karta_cte = true; // the phase-voltage card has read within the freshness time
    bool puvodni = false;  // the law as first built
    int32_t P_vystup = 0;
    double I_suma = 4;
};

const PripadSite pripady_site[] = {
    {"nominal", 230, 1, 100, true, false, 44},
    {"low: 220 V, 44 % x 1.093", 220, 1, 100, true, false, 48},
    {"high: 240 V, 44 % x 0.918", 240, 1, 100, true, false, 40},
    {"190 V: factor bounded to 1.25", 190, 1, 100, true, false, 55},
    {"258 V: factor bounded to 0.8", 258, 1, 100, true, false, 35},
    {"no mains: 150 V", 150, 1, 100, true, false, 44},
    {"above any mains: 300 V", 300, 1, 100, true, false, 44},
    {"uncalibrated: tenths of a volt", 2300, 1, 100, true, false, 44},
    {"not a number", NAN, 1, 100, true, false, 44},
    {"no reading yet", 0, 1, 100, true, false, 44},
    {"phase not set", 220, 0, 100, true, false, 44},
    {"phase out of range", 220, 4, 100, true, false, 44},
    {"the voltage card no longer reads", 220, 1, 100, false, false, 44},
    {"the original law", 220, 1, 100, true, true, 44},
    // At the limit: the compensated 43.7 % reaches the limit of 42, so the
    // integral stands; at 230 V the 40 % does not and it advances.
    {"low at the limit: the limit, the integral stands", 220, 1, 42, true, false, 42, 0},
    {"nominal below the limit: the integral advances to it", 230, 1, 42, true, false, 42, 4},
};

void PrintTo(const PripadSite& p, std::ostream* os) { *os << p.pripad; }

using Regulace = test::ZonaPodTestem;

struct VykonPodleSite : test::ZonaPodTestem, ::testing::WithParamInterface<PripadSite> {};

TEST_P(VykonPodleSite, PidovyVykonNasledujeNapetiFazeVMezich) {
    const PripadSite& p = GetParam();
    a.napeti[1] = p.U;
    a.ZONA_FAZE[1] = p.faze;
    a.puvodni_regulace = p.puvodni;
    regulatory& z = zona(1);
    z.REZIM = RUCNE;
    z.SP_ruc = 40;
    z.T_surova = 20;
    z.I_zap = true;
    z.I_Time = 10;
    z.Max_P_provoz = p.limit;
    z.Max_P_aktualni = p.limit;

    ted += 1000;
    oznac_karty_ctene(m, ted);
    if (!p.karta_cte) m.karty[KARTA_NAPETI].cas_cteni.store_release(ted - 6000);
    zacni_pruchod();
    regulace_zony(m, 1, ted);

    EXPECT_EQ(z.P_vystup, p.P_vystup);
    EXPECT_DOUBLE_EQ(z.I_suma, p.I_suma);
}

INSTANTIATE_TEST_SUITE_P(Sit, VykonPodleSite, ::testing::ValuesIn(pripady_site),
                         [](const auto& info) { return std::to_string(info.index); });

// From the operator's constant power back to the PID on a low mains: the integral
// has tracked the power divided by the factor, so the PID's first power is the same.
TEST_F(Regulace, KonstantniVykonNaNizkeSitiPrechaziBezSkoku) {
    a.napeti[1] = 200;  // factor 1.25
    a.ZONA_FAZE[1] = 1;
    regulatory& z = zona(1);
    z.REZIM = RUCNE;
    z.SP_ruc = 20;  // on its set point: no P share
    z.I_zap = true;
    z.I_Time = 100;
    z.konstantni_vykon = true;
    z.Poz_P = 50;
    sekunda();
    ASSERT_EQ(z.P_vystup, 50);
    z.konstantni_vykon = false;
    sekunda();
    EXPECT_EQ(z.P_vystup, 50);
}

// The same when a protection forced the power: a zone that stops following another
// goes on from the power it followed.
TEST_F(Regulace, KonecNasledovaniNaNizkeSitiBezSkoku) {
    a.napeti[1] = 200;
    a.ZONA_FAZE[1] = 1;
    a.ZONA_FAZE[2] = 1;
    zona(1).REZIM = RUCNE;
    zona(1).konstantni_vykon = true;
    zona(1).Poz_P = 50;
    regulatory& z = zona(2);
    z.REZIM = RUCNE;
    z.SP_ruc = 20;
    z.I_zap = true;
    z.I_Time = 100;
    z.REFERENCNI_ZONA = 1;
    sekunda_vsech();
    ASSERT_EQ(z.P_vystup, 50);
    z.REFERENCNI_ZONA = 0;
    sekunda_vsech();
    EXPECT_EQ(z.P_vystup, 50);
}

// The factor itself at the edges of the valid range.
TEST(KompenzaceNapeti, CinitelNaOkrajichPlatnehoRozsahu) {
    EXPECT_DOUBLE_EQ(cinitel_pro_napeti(NAPETI_JMENOVITE_V), 1.0);
    EXPECT_DOUBLE_EQ(cinitel_pro_napeti(NAPETI_PLATNE_MIN_V), CINITEL_NAPETI_MAX);
    EXPECT_DOUBLE_EQ(cinitel_pro_napeti(std::nextafter(NAPETI_PLATNE_MIN_V, 0.0)), 1.0);
    EXPECT_DOUBLE_EQ(cinitel_pro_napeti(NAPETI_PLATNE_MAX_V), CINITEL_NAPETI_MIN);
    EXPECT_DOUBLE_EQ(cinitel_pro_napeti(std::nextafter(NAPETI_PLATNE_MAX_V, 1000.0)), 1.0);
    EXPECT_NEAR(cinitel_pro_napeti(225), (230.0 / 225) * (230.0 / 225), 1e-12);
    // A factor the PID finds in the record is bounded the same way.
    EXPECT_DOUBLE_EQ(omez_cinitel_napeti(3.0), CINITEL_NAPETI_MAX);
    EXPECT_DOUBLE_EQ(omez_cinitel_napeti(-1.0), CINITEL_NAPETI_MIN);
    EXPECT_DOUBLE_EQ(omez_cinitel_napeti(INFINITY), 1.0);
}

regulatory zona_na(double procenta, int32_t limit) {
    regulatory z;
    z.P_zap = true;
    z.P_Gain = 1;
    z.PID_max_hodnota = 100;
    z.faze_provoz = true;
    z.Max_P_aktualni = limit;
    z.SP_aktualni = 200;
    z.T_skutecna = 200 - procenta;
    return z;
}

// A zone that needs 45.6 % gets 45 and 46 in turn, 45.6 on average, instead of
// 46 for good; never above its limit, and the law as first built rounds as before.
TEST(ZbytekVykonu, PrumerJePresnyVykonNikdyNadLimit) {
    struct {
        const char* pripad;
        int32_t limit;
        bool puvodni;
        int32_t soucet;  // over ten seconds
        int32_t nejmene, nejvice;
    } pripady[] = {
        {"carried", 100, false, 456, 45, 46},
        {"at the limit of 45", 45, false, 450, 45, 45},
        {"the original law", 100, true, 460, 46, 46},
    };
    for (const auto& p : pripady) {
        regulatory z = zona_na(45.6, p.limit);
        int32_t soucet = 0, nejmene = 100, nejvice = 0;
        for (int s = 0; s < 10; ++s) {
            const int32_t v = vypocet_PID(z, 1.0, vystup_PID::regulace, p.puvodni);
            soucet += v;
            nejmene = std::min(nejmene, v);
            nejvice = std::max(nejvice, v);
        }
        EXPECT_EQ(soucet, p.soucet) << p.pripad;
        EXPECT_EQ(nejmene, p.nejmene) << p.pripad;
        EXPECT_EQ(nejvice, p.nejvice) << p.pripad;
    }
}

}  // namespace
}  // namespace stanice
