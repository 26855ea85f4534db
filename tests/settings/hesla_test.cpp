/*
 * Checks password storage from hashing to the settings file and back. ulozena_podoba_hesla makes
 * the stored form and over_heslo tests an entry against it. The second test sends a new password
 * through zapis_heslo into aplikace.ini, reloads it with cteni_aplikace_z_ini and verifies what
 * lands in a.hesla, using in-memory files and recorded messages.
 */
#include "settings/hesla.h"

#include <gtest/gtest.h>

#include "platform/ini_soubor.h"
#include "settings/aplikace_ini.h"
#include "spolecne/nahradni.h"

namespace stanice {
namespace {

TEST(Hesla, HashovaneIProsteOveri) {
    const auto hash = ulozena_podoba_hesla("4711");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(hash->find("4711"), std::string::npos);

    // A stored value without the hash prefix is compared exactly, so "1234 " fails against "1234"
    // and "abc" against "ABC".
    struct pripad {
        const char* zadane;
        std::string ulozene;
        bool shoda;
    } pripady[] = {
        {"4711", *hash, true},
        {"4712", *hash, false},
        {"", *hash, false},
        {"1234", "1234", true},  // plain password of an older file
        {"1234 ", "1234", false},
        {"abc", "ABC", false},
        {"", "", false},  // an empty entry opens nothing
        {"x", "", false},
        {"$argon2id$rozbite", "$argon2id$rozbite", false},  // the hash form is never compared as text
    };
    for (const auto& p : pripady) EXPECT_EQ(over_heslo(p.zadane, p.ulozene), p.shoda) << p.zadane << " / " << p.ulozene;
}

TEST(Hesla, ZmenaHeslaZapiseHashDoPass) {
    test::pametove_soubory soubory;
    test::skriptovane_hlaseni hlaseni;
    TAplikace a;
    a.adresar = "/stanice";
    const std::string cesta = "/stanice/aplikace.ini";
    soubory.soubory[cesta] = "[PASS]\n1=stare1\n3=stare3\nvychozi=0000\n[FORMY]\n1=FORMA1\n";

    ASSERT_TRUE(zapis_heslo(a, soubory, hlaseni, 3, "nove3"));
    const ini_soubor ini(soubory.soubory.at(cesta));
    EXPECT_EQ(ini.hodnota("PASS", "1"), "stare1");
    EXPECT_EQ(ini.hodnota("FORMY", "1"), "FORMA1");
    EXPECT_EQ(soubory.soubory.at(cesta).find("nove3"), std::string::npos) << "never in the clear";

    // Reloading makes the checks below judge the file's content. Slot 2 has no key in [PASS], so
    // it opens with 0000, the value of vychozi.
    cteni_aplikace_z_ini(a, soubory);
    EXPECT_TRUE(over_heslo("nove3", a.hesla[3]));
    EXPECT_FALSE(over_heslo("stare3", a.hesla[3]));
    EXPECT_TRUE(over_heslo("stare1", a.hesla[1]));
    EXPECT_TRUE(over_heslo("0000", a.hesla[2]));

    // An empty password and slot 11 are refused by the return value alone, with no message.
    EXPECT_FALSE(zapis_heslo(a, soubory, hlaseni, 3, ""));
    EXPECT_FALSE(zapis_heslo(a, soubory, hlaseni, 11, "x1"));
    EXPECT_TRUE(hlaseni.zaznamy.empty());

    soubory.jen_pro_cteni.insert(cesta);
    // The copy proves that a failed write leaves the old bytes in place.
    const std::string pred = soubory.soubory.at(cesta);
    EXPECT_FALSE(zapis_heslo(a, soubory, hlaseni, 2, "nove2"));
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].text, "Unable to write to /stanice/aplikace.ini");
    EXPECT_EQ(soubory.soubory.at(cesta), pred);
}

}  // namespace
}  // namespace stanice
