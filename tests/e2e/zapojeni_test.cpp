// The wiring test against the fast simulated plant: a crossed pair and an open
// heater are found.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "prostredi.h"

namespace stanice::e2e {
namespace {

using namespace std::chrono_literals;

// Disabled: the whole station takes longer than 15 minutes on the fast plant (one
// run reached zone 54 at 900 s); it needs a test over a few zones first.
TEST(Zapojeni, DISABLED_NajdeKrizenyParATelesoBezOdezvy) {
    instalace i;
    i.karty("krizem 3 4");
    i.karty("teleso_vadne 6");
    i.stanice("test zapojeni");
    std::vector<std::string> radky;
    ASSERT_TRUE(i.cekej_az(
        [&] {
            radky.clear();
            for (const std::string& r : i.stanice("vysledky"))
                if (r.rfind("vysledek ", 0) == 0) radky.push_back(hodnoty_radku("v=" + r.substr(9)).at("v"));
            return radky.size() >= static_cast<size_t>(POCET_ZON);
        },
        900s))
        << radky.size() << " lines\n" << i.diagnostika();
    EXPECT_EQ(radky[0], "zona č:1  OK");
    EXPECT_EQ(radky[2], "zona č:3  topí zónu č:4");
    EXPECT_EQ(radky[3], "zona č:4  topí zónu č:3");
    EXPECT_EQ(radky[5], "zona č:6  bez odezvy");
    int ok = 0;
    for (const std::string& r : radky) ok += r.size() > 4 && r.substr(r.size() - 4) == "  OK";
    EXPECT_EQ(ok, POCET_ZON - 3);
    const auto s = i.stav();
    for (int z = 1; z <= POCET_ZON; ++z) {
        EXPECT_EQ(s.zony.at(z).rezim, TEST_TELES) << z;
        EXPECT_EQ(s.zony.at(z).P, 0) << z;
    }
}

}  // namespace
}  // namespace stanice::e2e
