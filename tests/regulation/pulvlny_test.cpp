// The half-wave table: shortest exact pattern for every power percent.
#include <gtest/gtest.h>

#include <numeric>

#include "regulation/pulvlny.h"

namespace stanice {
namespace {

// One call per percent, with 0 and 100 included, so the tests below can read all 101 rows.
TAplikace s_tabulkou() {
    TAplikace a;
    for (int p = 0; p <= 100; ++p) vypocet_pulvln_procenta(a, p);
    return a;
}

TEST(Pulvlny, VyznacneRadky) {
    const TAplikace a = s_tabulkou();
    // Each row is percent, half-waves off, half-waves on: 15 % is 17 off and 3 on, 3 of 20.
    struct {
        int p, vypnuto, zapnuto;
    } radky[] = {{0, 2, 0},   {1, 99, 1},  {2, 49, 1},  {4, 24, 1}, {5, 19, 1}, {10, 9, 1},
                 {15, 17, 3}, {20, 4, 1},  {25, 3, 1},  {33, 67, 33}, {40, 3, 2}, {50, 1, 1},
                 {60, 2, 3},  {75, 1, 3},  {99, 1, 99}, {100, 0, 2}};
    for (const auto& r : radky) {
        EXPECT_EQ(a.pulvlny[r.p].vypnuto, r.vypnuto) << "p " << r.p;
        EXPECT_EQ(a.pulvlny[r.p].zapnuto, r.zapnuto) << "p " << r.p;
    }
}

TEST(Pulvlny, KazdyRadekJePresnyANejkratsi) {
    const TAplikace a = s_tabulkou();
    for (int p = 0; p <= 100; ++p) {
        const int vypnuto = a.pulvlny[p].vypnuto;
        const int zapnuto = a.pulvlny[p].zapnuto;
        const int perioda = vypnuto + zapnuto;
        EXPECT_GE(perioda, 2) << "p " << p;
        EXPECT_LE(perioda, 100) << "p " << p;
        // Cross-multiplied integers keep the check exact, with no rounding to hide an error: for
        // 15 %, 3 * 100 == 15 * 20.
        EXPECT_EQ(zapnuto * 100, p * perioda) << "p " << p;
        // The ends are left out because gcd(0, 100) and gcd(100, 100) are both 100, which would
        // ask for a period of 1, while those rows use 2.
        if (p > 0 && p < 100) {
            EXPECT_EQ(perioda, 100 / std::gcd(p, 100)) << "p " << p;
        }
    }
}

TEST(Pulvlny, ProcentoMimoTabulkuNicNemeni) {
    TAplikace a = s_tabulkou();
    const auto pred = a.pulvlny;
    // The nearest values outside 0 to 100 on either side, where an off-by-one in the range check
    // would show.
    vypocet_pulvln_procenta(a, -1);
    vypocet_pulvln_procenta(a, 101);
    for (int p = 0; p <= 100; ++p) {
        EXPECT_EQ(a.pulvlny[p].vypnuto, pred[p].vypnuto);
        EXPECT_EQ(a.pulvlny[p].zapnuto, pred[p].zapnuto);
    }
}

}  // namespace
}  // namespace stanice
