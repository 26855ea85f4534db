#include "app/okno_zony.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stanice {
namespace {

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

}  // namespace
}  // namespace stanice
