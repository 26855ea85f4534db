// The drying start-up: ramp, hold, operation and the power limit of each phase.
#include <gtest/gtest.h>

#include "regulation/volba_faze.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

// The operating set point of 250 lies well above the drying temperature of 100, so a cold zone
// passes through ramp, hold and operation. The limits 30 and 80 differ, so the power limit shows
// which phase is in force.
struct Suseni : test::ZonaPodTestem {
    regulatory& z = zona();

    Suseni() {
        z.REZIM = RUCNE;
        z.SP_ruc = 250;
        z.SP_sus = 100;
        z.T_prah_dif = 10;
        z.Rampa = 2;
        z.TIME_VYDRZE = 5;
        z.Max_P_rampa = 30;
        z.Max_P_provoz = 80;
        z.Max_P_aktualni = 0;
        z.P_Gain = 10;
        z.AL_dif_plus = 1000;
        z.AL_dif_minus = 1000;
        z.T_surova = 20;
    }

    char faze() const { return z.faze_rampa ? 'R' : z.faze_vydrz ? 'V' : z.faze_provoz ? 'P' : '-'; }
};

TEST_F(Suseni, RampaVydrzAProvozSRostoucimLimitem) {
    // Ramp from 20 °C at 2 K per minute, seconds counted from the start.
    struct {
        // 2 K per minute is 1/30 K per second, and the first second already takes a step: second
        // 30 gives 20 + 30/30 = 21. The measured temperature stays at 20 meanwhile, so the ramp
        // moves with time alone.
        int sekunda;
        double SP_aktualni;
    } rampa[] = {{1, 20 + 1.0 / 30}, {2, 20 + 2.0 / 30}, {30, 21}, {60, 22}, {90, 23}};
    int s = 0;
    for (const auto& r : rampa) {
        while (s < r.sekunda) {
            sekunda();
            ++s;
            ASSERT_EQ(faze(), 'R') << "second " << s;
            ASSERT_EQ(z.Max_P_aktualni, 30);
        }
        EXPECT_NEAR(z.SP_aktualni, r.SP_aktualni, 1e-9) << "second " << s;
        EXPECT_EQ(z.SP_cilova, 250);
    }

    // The zone reaches the drying temperature: hold on 100 at the ramp limit.
    z.T_surova = 100;
    sekunda();
    EXPECT_EQ(faze(), 'V');
    EXPECT_EQ(z.cas_vydrze, 1);
    z.T_surova = 95;  // the hold goes on within the drying threshold
    // TIME_VYDRZE is in minutes: 5 * 60 = 300 seconds, the first of which was counted when the
    // hold began.
    for (int h = 2; h <= 300; ++h) {
        sekunda();
        ASSERT_EQ(faze(), 'V') << "hold second " << h;
        ASSERT_EQ(z.SP_aktualni, 100);
        ASSERT_EQ(z.P_vystup, 30);
    }
    EXPECT_EQ(z.cas_vydrze, 300);

    // Second 301 of the hold ends it, still on the drying set point and limit.
    sekunda();
    EXPECT_EQ(faze(), 'P');
    EXPECT_EQ(z.cas_vydrze, 0);
    EXPECT_EQ(z.SP_aktualni, 100);
    EXPECT_EQ(z.Max_P_aktualni, 30);
    EXPECT_EQ(z.P_vystup, 30);

    // Operation on 250 with the limit rising by 1 % per second up to Max_P_provoz.
    struct {
        // The limit climbs from the ramp's 30, so second n gives 30 + n until 80 is reached at
        // second 50. The zone stays at 95, which is not below 100 - 10, so operation does not fall
        // back to the ramp.
        int sekunda;
        int32_t limit;
    } provoz[] = {{1, 31}, {2, 32}, {3, 33}, {49, 79}, {50, 80}, {51, 80}, {80, 80}};
    int o = 0;
    for (const auto& r : provoz) {
        while (o < r.sekunda) {
            sekunda();
            ++o;
            ASSERT_EQ(faze(), 'P');
        }
        EXPECT_EQ(z.SP_aktualni, 250) << "operation second " << o;
        EXPECT_EQ(z.Max_P_aktualni, r.limit) << "operation second " << o;
        EXPECT_EQ(z.P_vystup, r.limit) << "operation second " << o;
    }
}

TEST_F(Suseni, PracovniHodnotaRampyNepresahneSusiciTeplotuODeset) {
    z.Rampa = 600;  // 10 K per second
    z.T_surova = 95;
    // SP_rampa runs on by 10 K a second while SP_aktualni stops at 110, here 100 + 10: in second 2
    // the ramp is at 115 and the working set point at 110.
    const double SP[] = {105, 110, 110, 110};
    const double rampa[] = {105, 115, 125, 135};
    for (int s = 0; s < 4; ++s) {
        sekunda();
        EXPECT_EQ(faze(), 'R');
        EXPECT_DOUBLE_EQ(z.SP_aktualni, SP[s]) << "second " << s + 1;
        EXPECT_DOUBLE_EQ(z.SP_rampa, rampa[s]) << "second " << s + 1;
    }
}

TEST_F(Suseni, ZadanaPodSusiciTeplotouNeboPreskoceniNesusi) {
    struct {
        const char* pripad;
        double SP_ruc;
        bool preskocit;
    } pripady[] = {{"set point 90", 90, false}, {"skip drying", 250, true}};
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        // Without the reset the second case would start in the phase the first one left.
        reset_regulatoru(z);
        z.SP_ruc = p.SP_ruc;
        a.preskocit_suseni = p.preskocit;
        for (double T : {20.0, 60.0, 95.0, 100.0, 105.0, 20.0}) {
            z.T_surova = T;
            for (int s = 0; s < 5; ++s) {
                sekunda();
                ASSERT_EQ(faze(), 'P') << "T " << T;
                ASSERT_EQ(z.SP_aktualni, p.SP_ruc);
            }
        }
    }
}

TEST_F(Suseni, ZonaVProvozuKteraVychladneSusiZnovu) {
    z.T_surova = 150;
    sekunda();
    EXPECT_EQ(faze(), 'P');
    z.T_surova = 90;  // exactly at SP_sus - T_prah_dif: not below it
    sekunda();
    EXPECT_EQ(faze(), 'P');
    z.T_surova = 89;
    sekunda();
    EXPECT_EQ(faze(), 'R');
    // The ramp starts again from the measured 89 and takes its first step in the same second.
    EXPECT_NEAR(z.SP_aktualni, 89 + 1.0 / 30, 1e-9);
    EXPECT_EQ(z.Max_P_aktualni, 30);
}

TEST_F(Suseni, PrilisTeplaZonaOpoustiVydrz) {
    z.T_surova = 100;
    sekunda();
    EXPECT_EQ(faze(), 'V');
    // 111 is above 100 + 10, so the hold ends in its second second instead of after 300, and the
    // set point goes to 250 at once.
    z.T_surova = 111;
    sekunda();
    EXPECT_EQ(faze(), 'P');
    EXPECT_EQ(z.SP_aktualni, 250);
}

TEST_F(Suseni, ZmenaStandbyRozbehneRampuOdSkutecneTeploty) {
    z.REZIM = VYPNUTO;
    z.povoleno_strojem = true;
    z.SP_automat = 250;
    z.SP_automat_standby = 150;
    z.standby = true;
    for (int s = 0; s < 30; ++s) sekunda();
    EXPECT_EQ(z.REZIM, AUTOMATICKY);
    EXPECT_EQ(z.SP_cilova, 150);
    EXPECT_NEAR(z.SP_aktualni, 21, 1e-9);

    // The old ramp stands at 21 and the zone at 25, so the next value shows which of them the new
    // ramp starts from.
    z.T_surova = 25;
    z.standby = false;
    sekunda();
    EXPECT_EQ(z.SP_cilova, 250);
    EXPECT_EQ(faze(), 'R');
    EXPECT_NEAR(z.SP_aktualni, 25 + 1.0 / 30, 1e-9);
}

TEST(KrokRampy, ZadanaNaSkutecneTeploteRampuNeposouva) {
    regulatory z;
    z.SP_aktualni = 80;
    z.T_skutecna = 80;
    z.SP_predchozi = 80;
    z.Rampa = 2;
    z.SP_sus = 100;
    // With set point and measured temperature equal there is nothing to ramp; a step would have
    // given 80 + 1/30.
    krok_rampy(z, 1.0);
    EXPECT_EQ(z.SP_aktualni, 80);
    EXPECT_EQ(z.SP_rampa, 80);
    EXPECT_EQ(z.SP_predchozi, 0);
}

}  // namespace
}  // namespace stanice
