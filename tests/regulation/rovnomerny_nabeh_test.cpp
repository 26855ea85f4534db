// Even heat-up: a zone running ahead of the slowest heating zone is held back by a
// power limit and released once the slowest has arrived.
#include <gtest/gtest.h>

#include "regulation/rovnomerny_nabeh.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

// Zone 1 fast (20 K below 230 °C), zone 2 slow; P 5 %/K, so that zone 1's PID
// alone asks for 100 %.
struct RovnomernyNabeh : test::ZonaPodTestem {
    RovnomernyNabeh() { priprav(); }

    void priprav() {
        a.rovnomerny_nabeh = true;
        a.preskocit_suseni = true;
        for (int c = 1; c <= 2; ++c) {
            regulatory& z = zona(c);
            z.REZIM = RUCNE;
            z.SP_ruc = 230;
            z.P_Gain = 5;
            z.nabeh_ucast = false;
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
};

TEST_F(RovnomernyNabeh, DrziRychlouZonuAPustiJiPoPrichoduPomale) {
    pruchod();  // both zones past their drying, below their band: they join
    pruchod();
    ASSERT_TRUE(zona(1).nabeh_ucast);
    ASSERT_TRUE(zona(2).nabeh_ucast);
    // Zone 1 is 40 - 20 - 2 = 18 K ahead: its limit 100 - 3 x 18 = 46 %.
    EXPECT_EQ(zona(1).nabeh_limit, 46);
    EXPECT_EQ(zona(1).P_vystup, 46);
    EXPECT_EQ(zona(2).nabeh_limit, 100);
    EXPECT_EQ(zona(2).P_vystup, 100);
    // Nearer: less held.
    zona(2).T_surova = 205;
    pruchod();
    pruchod();
    EXPECT_EQ(zona(1).P_vystup, 91);  // 3 K ahead
    // The slow zone arrives: zone 1 heats freely again.
    zona(2).T_surova = 229.5;
    pruchod();
    pruchod();
    EXPECT_FALSE(zona(2).nabeh_ucast);
    EXPECT_EQ(zona(1).nabeh_limit, 100);
    EXPECT_EQ(zona(1).P_vystup, 100);
}

// The slow zone holds nobody back when it does not heat by its PID, or when the
// even heat-up is off; a zone within its band when switched on never joins.
TEST_F(RovnomernyNabeh, VynechaneZony) {
    struct {
        const char* pripad;
        bool predem;  // from the start, or once both zones heat together
        void (*nastav)(model&);
    } pripady[] = {
        {"even heat-up off", false, [](model& m) { m.aplikace.rovnomerny_nabeh = false; }},
        {"slow zone's thermocouple reversed", false, [](model& m) { m.zona(2).T_surova = -20; }},
        {"slow zone at constant power", false, [](model& m) { m.zona(2).konstantni_vykon = true; }},
        {"slow zone switched off", false, [](model& m) { m.zona(2).REZIM = VYPNUTO; }},
        {"fast zone within its band", true, [](model& m) { m.zona(1).T_surova = 226; }},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        priprav();
        if (p.predem) p.nastav(m);
        pruchod();
        pruchod();
        if (!p.predem) {
            ASSERT_LT(zona(1).P_vystup, 100);  // held, until ...
            p.nastav(m);
        }
        pruchod();
        pruchod();
        EXPECT_FALSE(zona(1).nabeh_ucast && zona(1).T_surova == 226);
        EXPECT_EQ(zona(1).nabeh_limit, 100);
        EXPECT_EQ(zona(1).P_vystup, zona(1).T_surova == 226 ? 20 : 100);
    }
}

}  // namespace
}  // namespace stanice
