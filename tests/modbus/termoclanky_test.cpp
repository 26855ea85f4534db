#include "modbus/termoclanky.h"

#include <gtest/gtest.h>

namespace stanice {
namespace {

struct pripad {
    char typ;
    bool linearizovat;
    double hodnota;
    double ocekavano;
    double presnost;  // half a unit of the last decimal given, or 0 for an exact value
};

TEST(prepocet_termoclanku, hodnoty_tabulek_a_meze) {
    const pripad pripady[] = {
        // Zero input is zero for every known type, by either method.
        {'E', true, 0, 0, 0}, {'J', true, 0, 0, 0}, {'K', true, 0, 0, 0}, {'N', true, 0, 0, 0}, {'T', true, 0, 0, 0},
        {'E', false, 0, 0, 0}, {'J', false, 0, 0, 0}, {'K', false, 0, 0, 0}, {'N', false, 0, 0, 0}, {'T', false, 0, 0, 0},
        // The inverse polynomials at known points of the standard's tables.
        {'K', true, 4096, 99.96, 0.005},
        {'K', true, 20644, 499.98, 0.005},
        {'J', true, 5269, 100.02, 0.005},
        {'J', true, -1000, -19.995, 0.0005},  // no lower limit
        {'T', true, 4279, 100.01, 0.005},
        {'E', true, 6319, 100.00, 0.005},
        // The bound of the polynomial method.
        {'K', true, 131071, -100, 0},
        {'E', true, 131071.5, -100, 0},
        // Type N is always linear, also at and beyond the bound.
        {'N', true, 3039, 100.0, 1e-12},
        {'N', false, 3039, 100.0, 1e-12},
        {'N', true, 131071, 131071 / 30.39, 1e-9},
        {'N', true, 200000, 200000 / 30.39, 1e-9},
        // The linear sensitivities.
        {'K', false, 4061, 100.0, 1e-12},
        {'J', false, 5431.2, 100.0, 1e-12},
        {'E', false, 7500, 100.0, 1e-12},
        {'T', false, 4805, 100.0, 1e-12},
        {'K', false, 200000, 200000 / 40.61, 1e-9},  // no range check
        // Unknown letters, lower case included.
        {'R', true, 4096, -100, 0}, {'R', false, 4096, -100, 0},
        {'k', true, 4096, -100, 0}, {'k', false, 4096, -100, 0},
        {'\0', true, 0, -100, 0},
    };
    for (const pripad& p : pripady) {
        const double v = prepocet_termoclanku(p.typ, p.linearizovat, p.hodnota);
        if (p.presnost == 0)
            EXPECT_EQ(v, p.ocekavano) << p.typ << " " << p.linearizovat << " " << p.hodnota;
        else
            EXPECT_NEAR(v, p.ocekavano, p.presnost) << p.typ << " " << p.linearizovat << " " << p.hodnota;
    }
}

TEST(prepocet_termoclanku, polynom_plati_i_mimo_rozsah_normy) {
    // Just below the bound the polynomial's own value comes out: far below any
    // physical temperature, and not replaced by the failure value.
    const double tesne_pod_mezi = prepocet_termoclanku('K', true, 131070);
    EXPECT_LT(tesne_pod_mezi, -1e9);
    // Type K at about 1000 °C on the standard's curve is evaluated with the 0..500 °C
    // set all the same.
    const double nad_rozsahem = prepocet_termoclanku('K', true, 41276);
    EXPECT_TRUE(nad_rozsahem < 0 || nad_rozsahem > 2000) << nad_rozsahem;
    EXPECT_NE(nad_rozsahem, -100.0);
}

}  // namespace
}  // namespace stanice
