// Even heat-up: a zone running ahead of the slowest heating zone has its PID's set
// point held back and is released once the slowest has caught up or arrived.
#include <gtest/gtest.h>

#include "regulation/rovnomerny_nabeh.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

// Zone 1 joins at 210 °C, zone 2 at 190 °C, both heading for 230 °C; P 5 %/K, so
// that 20 K of error ask for 100 %.
struct RovnomernyNabeh : test::ZonaPodTestem {
    RovnomernyNabeh() { priprav(); }

    void priprav() {
        a.rovnomerny_nabeh = true;
        a.preskocit_suseni = true;
        a.nabeh_postup = 0;
        for (int c = 1; c <= 2; ++c) {
            regulatory& z = zona(c);
            z.REZIM = RUCNE;
            z.SP_ruc = 230;
            z.P_Gain = 5;
            z.nabeh_ucast = false;
            z.JEN_MERENI = false;
            reset_regulatoru(z);
        }
        zona(1).T_surova = 210;
        zona(2).T_surova = 190;
    }

    // One second of the cycle for zones 1 and 2: the heat-up step, then the pass.
    void pruchod() {
        ted += 1000;
        oznac_karty_ctene(m, ted);
        zacni_pruchod();
        krok_rovnomerneho_nabehu(m);
        for (int c = 1; c <= 2; ++c) regulace_zony(m, c, ted);
        dokonci_pruchod(m);
    }

    // New temperatures; the step sees them a pass later, as the cycle runs it.
    void teploty(double T1, double T2) {
        zona(1).T_surova = T1;
        zona(2).T_surova = T2;
        pruchod();
        pruchod();
    }
};

TEST_F(RovnomernyNabeh, DrziRychlouZonuAPustiJiPoPrichoduPomale) {
    pruchod();  // both zones past their drying, below their band: they join
    pruchod();
    ASSERT_TRUE(zona(1).nabeh_ucast);
    ASSERT_TRUE(zona(2).nabeh_ucast);
    EXPECT_EQ(zona(1).nabeh_start, 210);
    EXPECT_EQ(zona(2).nabeh_start, 190);

    // Zone 1 70 % of its way, zone 2 (the pace) 25 %: zone 1 may lead by 30 % of
    // the pace's remaining 75 %, so its PID works on 210 + 0.475 x 20 = 219.5 °C
    // and, 4.5 K above it, gives nothing. Zone 2 heats at full power.
    teploty(224, 200);
    EXPECT_DOUBLE_EQ(zona(1).nabeh_SP, 219.5);
    EXPECT_EQ(zona(1).P_vystup, 0);
    EXPECT_EQ(zona(2).P_vystup, 100);
    // Only the PID's set point is held: the zone's own stays.
    EXPECT_EQ(zona(1).SP_aktualni, 230);
    EXPECT_EQ(zona(1).SP_cilova, 230);

    // Zone 2 at 60 %: the lead's floor of 3 K (15 % of zone 1's 20 K) holds; zone 1
    // on 225 °C gets 5 %.
    teploty(224, 214);
    EXPECT_DOUBLE_EQ(zona(1).nabeh_SP, 225);
    EXPECT_EQ(zona(1).P_vystup, 5);

    // Zone 2 cools back to 200 °C: the pace stays at 60 %, zone 2 heats freely
    // and pulls nobody back.
    teploty(224, 200);
    EXPECT_DOUBLE_EQ(a.nabeh_postup, 0.6);
    EXPECT_DOUBLE_EQ(zona(1).nabeh_SP, 225);
    EXPECT_EQ(zona(2).P_vystup, 100);

    // The slow zone arrives: zone 1 heats on its own set point again.
    teploty(224, 229.5);
    EXPECT_FALSE(zona(2).nabeh_ucast);
    EXPECT_DOUBLE_EQ(zona(1).nabeh_SP, 230);
    EXPECT_EQ(zona(1).P_vystup, 30);
}

// The slow zone holds nobody back when its own PID does not drive it, or when the
// even heat-up is off; a zone within its band when switched on never joins.
TEST_F(RovnomernyNabeh, VynechaneZony) {
    struct {
        const char* pripad;
        bool predem;  // from the start, or once zone 1 is held
        void (*nastav)(model&);
    } pripady[] = {
        {"even heat-up off", false, [](model& m) { m.aplikace.rovnomerny_nabeh = false; }},
        {"slow zone's thermocouple reversed", false, [](model& m) { m.zona(2).T_surova = -20; }},
        {"slow zone at constant power", false, [](model& m) { m.zona(2).konstantni_vykon = true; }},
        {"slow zone switched off", false, [](model& m) { m.zona(2).REZIM = VYPNUTO; }},
        {"slow zone's loop found broken", false, [](model& m) { m.zona(2).smycka_prerusena = true; }},
        {"slow zone measures only", false, [](model& m) { m.zona(2).JEN_MERENI = true; }},
        {"fast zone within its band", true, [](model& m) { m.zona(1).T_surova = 226; }},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        priprav();
        zona(2).smycka_prerusena = false;
        if (p.predem) p.nastav(m);
        pruchod();
        pruchod();
        if (!p.predem) {
            teploty(220, 190);  // zone 1 half its way, zone 2 none
            ASSERT_EQ(zona(1).P_vystup, 0);  // held, until ...
            p.nastav(m);
        }
        pruchod();
        pruchod();
        EXPECT_FALSE(zona(1).nabeh_ucast && zona(1).T_surova == 226);
        EXPECT_EQ(zona(1).P_vystup, zona(1).T_surova == 226 ? 20 : 50);
    }
}

}  // namespace
}  // namespace stanice
