#include "app/brana_hesel.h"

#include <gtest/gtest.h>

#include "settings/hesla.h"
#include "spolecne/nahradni.h"

namespace stanice {
namespace {

stranky_zalozek stranky(std::initializer_list<stranka_zalozek> s) {
    stranky_zalozek b;
    for (auto i : s) b.set(i);
    return b;
}

TEST(BranaHesel, TabulkaPodleZadateleACislaHesla) {
    struct pripad {
        const char* tlacitko;
        int cislo;
        povoleni_hesla ocekavane;
    };
    const auto vse = stranky({STRANKA_RS232, STRANKA_EUROMAP, STRANKA_REGULATORY, STRANKA_KARTY, STRANKA_TEPLOTY, STRANKA_APLIKACE});
    const pripad pripady[] = {
        {"Button4", 1, {stranky({STRANKA_APLIKACE})}},
        {"Button4", 2, {stranky({STRANKA_REGULATORY, STRANKA_APLIKACE})}},
        {"Button4", 3, {stranky({STRANKA_REGULATORY, STRANKA_TEPLOTY, STRANKA_APLIKACE})}},
        {"Button4", 4, {stranky({STRANKA_REGULATORY, STRANKA_KARTY, STRANKA_TEPLOTY, STRANKA_APLIKACE})}},
        {"Button4", 9, {vse}},
        {"Button4", 5, {}},
        {"Button4", 0, {}},
        {"Button3", 1, {{}, true}},
        {"Button3", 9, {{}, true}},
        {"Button3", 2, {}},
        {"Button3", 4, {}},
        {"Button8", 9, {{}, false, true}},
        {"Button8", 1, {}},
        {"Button8", 4, {}},
        {"ButtonExport", 1, {{}, false, false, true}},
        {"ButtonExport", 9, {{}, false, false, true}},
        {"ButtonExport", 5, {}},
        {"ButtonExport", 0, {}},
        {"Button1", 9, {}},  // an unknown requester unlocks nothing
        {"button4", 9, {}},  // names compare exactly
    };
    for (const auto& p : pripady) {
        const povoleni_hesla v = povoleni(zadatel_podle_jmena(p.tlacitko), p.cislo);
        EXPECT_EQ(v, p.ocekavane) << p.tlacitko << " / " << p.cislo;
        EXPECT_EQ(v.nic(), p.ocekavane.nic());
    }
}

TEST(BranaHesel, PrvniShodaVPoradiAHashovaneIProste) {
    ulozena_hesla hesla;
    hesla[1] = "jedna";
    hesla[2] = "spolecne";
    hesla[3] = *ulozena_podoba_hesla("tri3");
    hesla[4] = "ctyri";
    hesla[5] = "pet";          // grants nothing, is never compared
    hesla[9] = "spolecne";     // equal to 2: the lower number wins
    hesla[10] = "deset";
    struct pripad {
        const char* zadane;
        int cislo;
    } pripady[] = {
        {"jedna", 1}, {"spolecne", 2}, {"tri3", 3}, {"ctyri", 4}, {"pet", 0},
        {"deset", 0}, {"Jedna", 0},    {"", 0},     {"tri", 0},
    };
    for (const auto& p : pripady) EXPECT_EQ(cislo_hesla(hesla, p.zadane), p.cislo) << p.zadane;
    // So a duplicate of password 9 never opens the PID groups.
    EXPECT_TRUE(povoleni(zadatel_hesla::pid, cislo_hesla(hesla, "spolecne")).nic());
}

// Five wrong passwords in a row lock the gate for a minute, told in whole seconds
// left; a right one before the fifth starts the count again; the tick's wrap
// changes nothing.
TEST(BranaHesel, PetChybnychZamkneBranuNaMinutu) {
    for (uint32_t start : {0u, 0xFFFFFFFFu - 30000u}) {
        test::testovaci_hodiny cas(start);
        pocitadlo_chybnych_hesel p(cas);
        for (int i = 0; i < 4; ++i) p.pokus(0);
        p.pokus(2);  // right: the count starts again
        for (int i = 0; i < 4; ++i) p.pokus(0);
        EXPECT_EQ(p.zamceno_s(), 0u) << "four wrong after a right one";
        p.pokus(0);
        EXPECT_EQ(p.zamceno_s(), 60u);
        cas.posun(500);
        EXPECT_EQ(p.zamceno_s(), 60u);
        p.pokus(9);  // refused while locked: no effect
        cas.posun(58600);
        EXPECT_EQ(p.zamceno_s(), 1u);
        cas.posun(899);
        EXPECT_EQ(p.zamceno_s(), 1u);
        cas.posun(1);
        EXPECT_EQ(p.zamceno_s(), 0u);
        // A fresh count of five after the lock-out.
        for (int i = 0; i < 4; ++i) p.pokus(0);
        EXPECT_EQ(p.zamceno_s(), 0u);
        p.pokus(0);
        EXPECT_EQ(p.zamceno_s(), 60u);
    }
    EXPECT_EQ(zprava_zamceni(42), "PŘÍLIŠ MNOHO CHYBNÝCH HESEL. DALŠÍ POKUS ZA 42 s !!!");
}

}  // namespace
}  // namespace stanice
