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
    // Thermocouple that each zone's heater warms (0: none), 1 K a second at 100 %.
    pole<int, 1, POCET_ZON> ohriva{};

    TestZapojeni() {
        for (int z = 1; z <= POCET_ZON; ++z) ohriva[z] = z;
        a.vysledky_testu_teles = [this](const std::string& r) { radky.push_back(r); };
    }

    void sekunda_zavodu() {
        for (int z = 1; z <= POCET_ZON; ++z)
            if (zona(z).P_vystup == 100 && ohriva[z] != 0) zona(ohriva[z]).T_surova = zona(ohriva[z]).T_surova + 1.0;
        sekunda_vsech();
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
