// Wiring test: a plant in which some heaters are wired to another zone's
// thermocouple or heat nothing.
#include "regulation/test_zapojeni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zona_pod_testem.h"

namespace stanice {
namespace {

struct TestZapojeni : test::ZonaPodTestem {
    std::vector<std::string> radky;
    // The second of the test in which each line came.
    std::vector<int> sekundy_radku;
    int sekunda_testu = 0;
    // Thermocouple that each zone's heater warms (0: none), 1 K a second at 100 %.
    pole<int, 1, POCET_ZON> ohriva{};
    // Card slots (index 0..6) without a card, and one card that gives no reading.
    std::vector<int> bez_karty;
    int mlci = -1;

    TestZapojeni() {
        for (int z = 1; z <= POCET_ZON; ++z) ohriva[z] = z;
        a.vysledky_testu_teles = [this](const std::string& r) {
            radky.push_back(r);
            sekundy_radku.push_back(sekunda_testu);
        };
    }

    void sekunda_zavodu() {
        for (int z = 1; z <= POCET_ZON; ++z)
            if (zona(z).P_vystup == 100 && ohriva[z] != 0) zona(ohriva[z]).T_surova = zona(ohriva[z]).T_surova + 1.0;
        ++sekunda_testu;
        ted += 1000;
        oznac_karty_ctene(m, ted);
        for (int k : bez_karty) m.karty[k].obsluhovana = false;
        if (mlci >= 0) m.karty[mlci].cas_cteni = ted - 2 * KARTA_CERSTVA_MS;
        zacni_pruchod();
        for (int z = 1; z <= POCET_ZON; ++z) regulace_zony(m, z, ted);
        dokonci_pruchod(m);
    }

    // Slot k (0..6) has no card: the bus does not poll it.
    void bez_karty_ve_slotu(int k) {
        bez_karty.push_back(k);
        m.karty[k].obsluhovana = false;
    }
};

TEST_F(TestZapojeni, NajdeKrizenePropojeniATelesoBezOdezvy) {
    ohriva[3] = 4;  // crossed pair
    ohriva[4] = 3;
    ohriva[6] = 0;  // open heater
    zona(10).T_surova = 285;  // within 20 K of its emergency temperature of 300 °C
    spust_test_zapojeni(m);
    int sekund = 0;
    for (; a.zapojeni_zona <= POCET_ZON && sekund < 2000; ++sekund) {
        sekunda_zavodu();
        // One heater at a time, and none in the first second.
        int topi = 0;
        for (int z = 1; z <= POCET_ZON; ++z) topi += zona(z).P_vystup == 100;
        EXPECT_LE(topi, 1) << "second " << sekund;
        if (sekund == 0) {
            EXPECT_EQ(topi, 0);
        }
        EXPECT_FALSE(a.vse_v_toleranci);
    }
    ASSERT_EQ(radky.size(), size_t(POCET_ZON));
    EXPECT_EQ(radky[0], "zona č:1  OK");
    EXPECT_EQ(radky[2], "zona č:3  topí zónu č:4");
    EXPECT_EQ(radky[3], "zona č:4  topí zónu č:3");
    EXPECT_EQ(radky[5], "zona č:6  bez odezvy");
    EXPECT_EQ(radky[9], "zona č:10  přeskočena: horká");
    EXPECT_EQ(radky[55], "zona č:56  OK");
    // Ends in mode 4 at 0 %.
    sekunda_zavodu();
    for (int z = 1; z <= POCET_ZON; ++z) {
        EXPECT_EQ(zona(z).REZIM, TEST_TELES) << z;
        EXPECT_EQ(zona(z).P_vystup, 0) << z;
    }
}

// A thermocouple still rising from the zone before holds the next zone back: its
// heat is not taken for the next heater's.
TEST_F(TestZapojeni, CekaNaDozneniPredchoziZony) {
    spust_test_zapojeni(m);
    int s = 0;
    while (a.zapojeni_zona < 2 && s++ < 100) sekunda_zavodu();
    ASSERT_EQ(a.zapojeni_zona, 2);
    // Zone 1's heat arrives late: its thermocouple rises 1 K a second for 10 s.
    for (int k = 0; k < 10; ++k) {
        zona(1).T_surova = zona(1).T_surova + 1.0;
        sekunda_zavodu();
        EXPECT_EQ(zona(2).P_vystup, 0) << k;
    }
    while (a.zapojeni_zona < 3 && s++ < 200) sekunda_zavodu();
    ASSERT_GE(radky.size(), 2u);
    EXPECT_EQ(radky[1], "zona č:2  OK");
}

// Only zones with a heater the station can switch are heated: the slot without a
// card, the measuring zone and the card that gives no reading get their lines at
// once and never 100 %; the measuring zone's thermocouple still tells where a
// heater's heat goes.
TEST_F(TestZapojeni, PreskociZonyKtereNelzeTopit) {
    bez_karty_ve_slotu(1);  // zones 9..16
    mlci = 3;               // zones 25..32
    zona(5).JEN_MERENI = true;
    ohriva[3] = 5;          // zone 3's heater warms the measuring zone's thermocouple
    spust_test_zapojeni(m);
    while (a.zapojeni_zona <= POCET_ZON && sekunda_testu < 3000) {
        sekunda_zavodu();
        for (int z : {5, 9, 16, 25, 32}) EXPECT_EQ(zona(z).P_vystup, 0) << z << " second " << sekunda_testu;
    }
    ASSERT_EQ(radky.size(), size_t(POCET_ZON));
    EXPECT_EQ(radky[2], "zona č:3  topí zónu č:5");
    EXPECT_EQ(radky[4], "zona č:5  přeskočena: jen měření");
    for (int z = 9; z <= 16; ++z)
        EXPECT_EQ(radky[size_t(z - 1)], "zona č:" + std::to_string(z) + "  přeskočena: bez karty");
    for (int z = 25; z <= 32; ++z)
        EXPECT_EQ(radky[size_t(z - 1)], "zona č:" + std::to_string(z) + "  přeskočena: karta neodpovídá");
    EXPECT_EQ(radky[16], "zona č:17  OK");
    // Passed over without a second of their own.
    EXPECT_EQ(sekundy_radku[3], sekundy_radku[4]);
    EXPECT_EQ(sekundy_radku[7], sekundy_radku[15]);
    EXPECT_EQ(sekundy_radku[23], sekundy_radku[31]);
}

// A zone that no thermocouple answers heats for the setting's time, not longer.
TEST_F(TestZapojeni, BezOdezvyPoNastaveneDobe) {
    a.zapojeni_max_s = 15;
    ohriva[2] = 0;
    spust_test_zapojeni(m);
    int topi = 0;
    while (a.zapojeni_zona <= 2 && sekunda_testu < 500) {
        sekunda_zavodu();
        topi += zona(2).P_vystup == 100;
    }
    ASSERT_EQ(radky.size(), 2u);
    EXPECT_EQ(radky[1], "zona č:2  bez odezvy");
    EXPECT_EQ(topi, 15);
}

// The progress a bar shows: the zone whose turn it is, and of the zones the test
// heats (not the slot without a card, not the measuring zone) those passed.
TEST_F(TestZapojeni, PostupProUkazatel) {
    bez_karty_ve_slotu(0);  // zones 1..8
    zona(10).JEN_MERENI = true;
    const int celkem = POCET_ZON - 8 - 1;
    spust_test_zapojeni(m);
    postup_zapojeni p = postup_testu_zapojeni(m);
    EXPECT_TRUE(p.bezi);
    EXPECT_EQ(p.hotovo, 0);
    EXPECT_EQ(p.celkem, celkem);
    EXPECT_EQ(p.podil(), 0.0);
    double predtim = 0;
    bool videno_13 = false;
    while (a.zapojeni_zona <= POCET_ZON && sekunda_testu < 3000) {
        sekunda_zavodu();
        p = postup_testu_zapojeni(m);
        EXPECT_GE(p.podil(), predtim);
        predtim = p.podil();
        if (a.zapojeni_zona > POCET_ZON) break;
        ASSERT_TRUE(p.bezi);
        EXPECT_EQ(p.zona, a.zapojeni_zona);
        if (p.zona == 13) {
            videno_13 = true;
            // Zones 9, 11, 12 before it (10 only measures).
            EXPECT_EQ(p.hotovo, 3);
            EXPECT_DOUBLE_EQ(p.podil(), 3.0 / celkem);
        }
    }
    EXPECT_TRUE(videno_13);
    p = postup_testu_zapojeni(m);
    EXPECT_FALSE(p.bezi);
    EXPECT_EQ(p.zona, 0);
    EXPECT_EQ(p.hotovo, celkem);
    EXPECT_EQ(p.podil(), 1.0);
}

// The emergency cut holds under the test; Cancel switches everything off.
TEST_F(TestZapojeni, HavarijniTeplotaAZruseni) {
    spust_test_zapojeni(m);
    // Every zone off until no thermocouple rises, then zone 1.
    for (int s = 0; s < ZAPOJENI_KLID_S; ++s) {
        sekunda_zavodu();
        EXPECT_EQ(zona(1).P_vystup, 0);
    }
    sekunda_zavodu();
    ASSERT_EQ(a.zapojeni_zona, 1);
    ASSERT_EQ(zona(1).P_vystup, 100);
    zona(1).T_surova = 305;
    sekunda_zavodu();
    EXPECT_EQ(zona(1).P_vystup, 0);
    zrus_test_zapojeni(m);
    sekunda_zavodu();
    for (int z = 1; z <= POCET_ZON; ++z) {
        EXPECT_EQ(zona(z).REZIM, VYPNUTO) << z;
        EXPECT_EQ(zona(z).P_vystup, 0) << z;
    }
}

}  // namespace
}  // namespace stanice
