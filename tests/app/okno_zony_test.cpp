/*
 * Table checks of what the zone window shows and allows: the group of a zone number, the mode line
 * with its button flags, and the texts of temperatures and internal values. Most tests walk rows
 * of inputs and compare the result with a literal, streaming the input so that a failure names its
 * row. Regulators are built on the spot with no station running, so a row depends only on the
 * fields it sets and the defaults.
 */
#include "app/okno_zony.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stanice {
namespace {

// The rows sit on group edges: (zona - 1) / 8 + 1 fits 1 to 36 and 41 to 56, but 37 and 40 have no
// group and give 0, like 0 and 57 outside the range.
TEST(OknoZony, SkupinaAutomatu) {
    struct pripad {
        int zona, skupina;
    } pripady[] = {{1, 1}, {8, 1}, {9, 2}, {32, 4}, {33, 5}, {36, 5}, {37, 0},
                   {40, 0}, {41, 6}, {48, 6}, {49, 7}, {56, 7}, {0, 0}, {57, 0}};
    for (const auto& p : pripady) EXPECT_EQ(skupina_automatu(p.zona), p.skupina) << p.zona;
}

// The mode line, first match: auto-tuning, heater test, measuring, following,
// then the mode itself.
TEST(OknoZony, RadekRezimu) {
    // Rows set lower-ranked conditions too, so the order itself is tested: measuring shows even in
    // VYPNUTO, while a reference zone does not.
    struct pripad {
        int32_t rezim;
        bool jen_mereni;
        int32_t reference;
        const char* text;
    } pripady[] = {
        {AUTOLADENI_REZIM, true, 3, "Režim regulátoru = AUTOLADĚNÍ"},
        {TEST_TELES, true, 3, "Režim regulátoru = TEST TĚLES"},
        {RUCNE, true, 3, "Režim regulátoru = JEN MĚŘENÍ"},
        {VYPNUTO, true, 0, "Režim regulátoru = JEN MĚŘENÍ"},
        {AUTOMATICKY, false, 3, "Režim regulátoru = PODLE ZÓNY č. 3"},
        {RUCNE, false, 12, "Režim regulátoru = PODLE ZÓNY č. 12"},
        {VYPNUTO, false, 3, "Režim regulátoru = VYPNUTO"},
        {RUCNE, false, 0, "Režim regulátoru = RUČNĚ"},
    };
    TAplikace a;
    for (const auto& p : pripady) {
        regulatory r;
        r.REZIM = p.rezim;
        r.JEN_MERENI = p.jen_mereni;
        r.REFERENCNI_ZONA = p.reference;
        EXPECT_EQ(stav_tlacitek(a, r, 1).text, p.text) << p.rezim << " " << p.jen_mereni << " " << p.reference;
    }
}

// A raw value from 1500 up gives Err whatever the actual temperature. Otherwise tenths, halves to
// even (0.25 gives 0,2), and a zero tenth is dropped: 199.96 gives 200.
TEST(OknoZony, TextSkutecneTeploty) {
    struct pripad {
        double surova, skutecna;
        const char* text;
    } pripady[] = {
        {1600, 23.46, "Err"}, {1500, 20, "Err"},   {1499.9, 23.46, "23,5"}, {20, 23.46, "23,5"},
        {20, 230, "230"},     {20, 0.25, "0,2"},   {20, 0.75, "0,8"},       {20, -3.04, "-3"},
        {20, 199.96, "200"},
    };
    for (const auto& p : pripady) EXPECT_EQ(text_skutecne_teploty(p.surova, p.skutecna), p.text) << p.skutecna;
}

// The set point's four cells: what does not fit is shown in whole degrees, halves
// to even, never cut to its last four characters.
TEST(OknoZony, TextZadaneTeploty) {
    // Comma and sign take cells too: 9,75 fits, 99,25 needs five and becomes 99.
    struct pripad {
        double SP;
        const char* text;
    } pripady[] = {
        {185.6, "186"}, {185, "185"}, {85.6, "85,6"}, {0.5, "0,5"},   {230.5, "230"}, {231.5, "232"},
        {99.25, "99"},  {9.75, "9,75"}, {400, "400"}, {-12.5, "-12"}, {0, "0"},
    };
    for (const auto& p : pripady) EXPECT_EQ(text_zadane_teploty(p.SP), p.text) << p.SP;
}

// Both decimals stay even when zero, and -0.001 loses its minus sign on rounding.
TEST(OknoZony, InterniHodnotySDvemaDesetinami) {
    struct pripad {
        double x;
        const char* text;
    } pripady[] = {
        {0.1 + 0.2, "0,30"}, {12.345678901234, "12,35"}, {-3.14159, "-3,14"}, {100, "100,00"},
        {-0.001, "0,00"},    {1e6 / 3, "333333,33"},
    };
    for (const auto& p : pripady) EXPECT_EQ(interni_hodnota(p.x), p.text) << p.x;
}

// A zone in the heater test names it, and both ways out are open, as in auto-tuning.
TEST(OknoZony, TestTelesMaSvujRadekATlacitka) {
    TAplikace a;
    for (int32_t rezim : {TEST_TELES, AUTOLADENI_REZIM}) {
        regulatory r;
        r.REZIM = rezim;
        // Unlike RadekRezimu, this also checks the flags returned beside the text.
        const tlacitka_rezimu t = stav_tlacitek(a, r, 3);
        EXPECT_TRUE(t.zmenit);
        EXPECT_EQ(t.text, rezim == TEST_TELES ? "Režim regulátoru = TEST TĚLES" : "Režim regulátoru = AUTOLADĚNÍ");
        EXPECT_TRUE(t.vypnout);
        EXPECT_TRUE(t.rucne);
    }
}

}  // namespace
}  // namespace stanice
