// The wiring test against the fast simulated plant: a station with one card (an
// eight-zone tool) finds a crossed pair and an open heater, and passes over the
// measuring zone and the slots without a card.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "prostredi.h"

namespace stanice::e2e {
namespace {

using namespace std::chrono_literals;

// The fast plant's thermocouples answer a heater within about 5 s: the test heats
// a zone for 15 s at most (the setting's shortening). Zone 8 only measures.
TEST(Zapojeni, NajdeKrizenyParATelesoBezOdezvy) {
    instalace::volby v;
    v.karet = 1;
    v.uprav_aplikaci = [](TAplikace& a) { a.zapojeni_max_s = 15; };
    v.uprav_zonu = [](regulatory& r, int z) { r.JEN_MERENI = z == 8; };
    instalace i(v);
    i.karty("krizem 3 4");
    i.karty("teleso_vadne 6");
    const auto start = std::chrono::steady_clock::now();
    i.stanice("test zapojeni");
    std::vector<std::string> radky;
    ASSERT_TRUE(i.cekej_az(
        [&] {
            radky = i.vysledky();
            return radky.size() >= static_cast<size_t>(POCET_ZON);
        },
        240s))
        << radky.size() << " lines\n" << i.diagnostika();
    std::cerr << "e2e: wiring test of one card took "
              << nastroje::cislo(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0)
              << " s\n";
    ASSERT_EQ(radky.size(), static_cast<size_t>(POCET_ZON));
    for (int z = 1; z <= POCET_ZON; ++z) {
        std::string konec = "  OK";
        if (z == 3) konec = "  topí zónu č:4";
        if (z == 4) konec = "  topí zónu č:3";
        if (z == 6) konec = "  bez odezvy";
        if (z == 8) konec = "  přeskočena: jen měření";
        if (z > ZON_NA_KARTU) konec = "  přeskočena: bez karty";
        EXPECT_EQ(radky[static_cast<size_t>(z - 1)], "zona č:" + nastroje::cislo(z) + konec);
    }
    // The zones stay in mode 4 at 0 %, as after the heater test, and the card has it.
    const auto s = i.stav(1, ZON_NA_KARTU);
    for (int z = 1; z <= ZON_NA_KARTU; ++z) {
        EXPECT_EQ(s.zony.at(z).rezim, TEST_TELES) << z;
        EXPECT_EQ(s.zony.at(z).P, 0) << z;
    }
    EXPECT_TRUE(i.cekej_az(
        [&] {
            for (int z = 1; z <= ZON_NA_KARTU; ++z)
                if (i.podil_vzoru(z) != 0.0) return false;
            return true;
        },
        5s));
}

}  // namespace
}  // namespace stanice::e2e
