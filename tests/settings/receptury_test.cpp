#include "settings/receptury.h"

#include <gtest/gtest.h>

#include "platform/ini_soubor.h"
#include "spolecne/nahradni.h"

namespace stanice {
namespace {

using test::pametove_soubory;
using test::skriptovane_hlaseni;

const char* const PREPSAT = "SOUBOR S TÍMHLE JMÉNEM JIŽ EXITUJE. CHCETE JEJ PŘEPSAT???";

class Receptury : public ::testing::Test {
protected:
    Receptury() {
        m.aplikace.adresar = "/stanice";
        soubory.soubory[test::SLOZKA_REGULATORU + "regulatory.ini"] = "[REGULATOR_1]\nSP_ruc=200\n";
        soubory.soubory["/stanice/aplikace.ini"] = "[PASS]\n1=tajne\n";
        m.aplikace.aktualni_program = "regulatory.ini";
    }
    std::vector<std::string> seznam() { return seznam_programu(soubory, m.aplikace.adresar); }

    pametove_soubory soubory;
    skriptovane_hlaseni hlaseni;
    model m;
};

TEST_F(Receptury, SeznamUkazujeJmenaJakNaDisku) {
    soubory.soubory[test::SLOZKA_REGULATORU + "FORMA1.INI"] = "";
    soubory.soubory[test::SLOZKA_REGULATORU + "zaloha.Ini"] = "";
    soubory.soubory[test::SLOZKA_REGULATORU + "poznamky.txt"] = "";
    soubory.soubory[test::SLOZKA_REGULATORU + "ini"] = "";
    EXPECT_EQ(seznam(), (std::vector<std::string>{"FORMA1.INI", "regulatory.ini", "zaloha.Ini"}));
}

TEST_F(Receptury, UlozeniPodNovymJmenem) {
    m.zona(3).SP_ruc = 245;
    ASSERT_TRUE(uloz_program(m, soubory, hlaseni, "FORMA1"));
    EXPECT_TRUE(hlaseni.zaznamy.empty()) << "a new name asks nothing";
    EXPECT_EQ(m.aplikace.aktualni_program, "FORMA1.INI");
    EXPECT_EQ(ini_soubor(soubory.soubory.at(test::SLOZKA_REGULATORU + "FORMA1.INI")).hodnota("REGULATOR_3", "SP_ruc"), "245");
    EXPECT_EQ(seznam(), (std::vector<std::string>{"FORMA1.INI", "regulatory.ini"}));

    EXPECT_FALSE(uloz_program(m, soubory, hlaseni, ""));
    EXPECT_TRUE(hlaseni.zaznamy.empty());
}

TEST_F(Receptury, PrepsaniJenPoPotvrzeniAStejnySouborBezOhleduNaVelikost) {
    const std::string puvodni = "[REGULATOR_1]\nSP_ruc=100\n";
    soubory.soubory[test::SLOZKA_REGULATORU + "forma1.ini"] = puvodni;
    m.zona(1).SP_ruc = 150;

    hlaseni.odpovedi = {false};
    EXPECT_FALSE(uloz_program(m, soubory, hlaseni, "FORMA1"));
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].druh, "otazka");
    EXPECT_EQ(hlaseni.zaznamy[0].text, PREPSAT);
    EXPECT_EQ(soubory.soubory.at(test::SLOZKA_REGULATORU + "forma1.ini"), puvodni);
    EXPECT_EQ(m.aplikace.aktualni_program, "regulatory.ini");

    hlaseni.odpovedi = {true};
    ASSERT_TRUE(uloz_program(m, soubory, hlaseni, "FORMA1"));
    EXPECT_EQ(m.aplikace.aktualni_program, "FORMA1.INI");
    EXPECT_EQ(soubory.soubory.count(test::SLOZKA_REGULATORU + "FORMA1.INI"), 0u) << "no twin beside forma1.ini";
    EXPECT_EQ(ini_soubor(soubory.soubory.at(test::SLOZKA_REGULATORU + "forma1.ini")).hodnota("REGULATOR_1", "SP_ruc"), "150");
}

TEST_F(Receptury, UlozeniPodJmenemVychoziSadyAsiAOdmitne) {
    hlaseni.odpovedi = {true};
    EXPECT_FALSE(uloz_program(m, soubory, hlaseni, "REGULATORY"));
    ASSERT_EQ(hlaseni.zaznamy.size(), 2u);
    EXPECT_EQ(hlaseni.zaznamy[0].text, PREPSAT);
    EXPECT_EQ(hlaseni.zaznamy[1].text, "SOUBOR  REGULATORY.INI NELZE PŘEPSAT???  ");
    EXPECT_EQ(m.aplikace.aktualni_program, "regulatory.ini") << "nothing saved, nothing made current";
    EXPECT_EQ(soubory.soubory.at(test::SLOZKA_REGULATORU + "regulatory.ini"), "[REGULATOR_1]\nSP_ruc=200\n");
}

TEST_F(Receptury, NacteniZeSeznamuSeNejdrivZepta) {
    soubory.soubory[test::SLOZKA_REGULATORU + "Forma2.ini"] = "[REGULATOR_1]\nSP_ruc=222\nREZIM=2\n";
    EXPECT_FALSE(nacti_program(m, soubory, hlaseni, "Forma2.ini"));
    EXPECT_EQ(hlaseni.zaznamy.at(0).text, "CHCETE OPRAVDU NAČÍST SOUBOR   Forma2.ini  ?");
    EXPECT_EQ(m.zona(1).SP_ruc, 0);
    EXPECT_EQ(m.aplikace.aktualni_program, "regulatory.ini");

    hlaseni.odpovedi = {true};
    ASSERT_TRUE(nacti_program(m, soubory, hlaseni, "Forma2.ini"));
    EXPECT_EQ(m.zona(1).SP_ruc, 222);
    EXPECT_EQ(m.zona(1).REZIM, RUCNE);
    EXPECT_EQ(m.aplikace.aktualni_program, "Forma2.ini");
}

TEST_F(Receptury, RychleNacteniBezOtazky) {
    soubory.soubory[test::SLOZKA_REGULATORU + "forma1.ini"] = "[REGULATOR_1]\nSP_ruc=111\n";
    ASSERT_TRUE(nacti_program_tlacitkem(m, soubory, hlaseni, "FORMA1"));
    EXPECT_TRUE(hlaseni.zaznamy.empty());
    EXPECT_EQ(m.zona(1).SP_ruc, 111);
    EXPECT_EQ(m.aplikace.aktualni_program, "FORMA1.INI");

    EXPECT_FALSE(nacti_program_tlacitkem(m, soubory, hlaseni, "chyba"));
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].druh, "zprava");
    EXPECT_EQ(hlaseni.zaznamy[0].text, "SOUBOR S TÍMHLE JMÉNEM NEXITUJE!!!");
    EXPECT_EQ(m.aplikace.aktualni_program, "FORMA1.INI");
}

TEST_F(Receptury, Smazani) {
    soubory.soubory[test::SLOZKA_REGULATORU + "FORMA1.INI"] = "";
    m.aplikace.aktualni_program = "FORMA1.INI";

    EXPECT_FALSE(smaz_program(m.aplikace.adresar, soubory, hlaseni, ""));
    EXPECT_TRUE(hlaseni.zaznamy.empty()) << "nothing selected";

    for (const char* vychozi : {"regulatory.ini", "REGULATORY.INI"}) {
        hlaseni.zaznamy.clear();
        hlaseni.odpovedi = {true};
        EXPECT_FALSE(smaz_program(m.aplikace.adresar, soubory, hlaseni, vychozi));
        ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
        EXPECT_EQ(hlaseni.zaznamy[0].druh, "zprava");
        EXPECT_EQ(hlaseni.zaznamy[0].text, "SOUBOR  REGULATORY.INI NELZE SMAZAT???  ");
        EXPECT_TRUE(soubory.existuje(test::SLOZKA_REGULATORU + "regulatory.ini"));
    }

    hlaseni.zaznamy.clear();
    hlaseni.odpovedi = {false};
    EXPECT_FALSE(smaz_program(m.aplikace.adresar, soubory, hlaseni, "FORMA1.INI"));
    EXPECT_EQ(hlaseni.zaznamy.at(0).text, "CHCETE OPRAVDU ODSTRANIT SOUBOR   FORMA1.INI  ??? ");
    EXPECT_TRUE(soubory.existuje(test::SLOZKA_REGULATORU + "FORMA1.INI"));

    hlaseni.odpovedi = {true};
    EXPECT_TRUE(smaz_program(m.aplikace.adresar, soubory, hlaseni, "FORMA1.INI"));
    EXPECT_FALSE(soubory.existuje(test::SLOZKA_REGULATORU + "FORMA1.INI"));
    EXPECT_EQ(m.aplikace.aktualni_program, "FORMA1.INI");
}

// Names that would lead out of folder regulatory, or that no file should bear.
TEST_F(Receptury, JmenoMimoSlozkuNicNevytvoriNeprectaNesmaze) {
    soubory.soubory["/stanice/tajne.INI"] = "[REGULATOR_1]\nSP_ruc=666\n";
    const auto pred = soubory.soubory;
    const std::string jmena[] = {"../tajne", "..", "a/b", "a\\b", "/etc/passwd", "ra..d", "x\x01y", "x\ny",
                                 std::string("x\0y", 3)};
    for (const std::string& jmeno : jmena) {
        hlaseni.zaznamy.clear();
        hlaseni.odpovedi = {true, true};
        EXPECT_FALSE(uloz_program(m, soubory, hlaseni, jmeno));
        EXPECT_FALSE(nacti_program(m, soubory, hlaseni, jmeno + ".INI"));
        EXPECT_FALSE(nacti_program_tlacitkem(m, soubory, hlaseni, jmeno));
        EXPECT_FALSE(smaz_program(m.aplikace.adresar, soubory, hlaseni, jmeno + ".INI"));
        ASSERT_EQ(hlaseni.zaznamy.size(), 4u);
        for (const auto& z : hlaseni.zaznamy) EXPECT_EQ(z.druh, "chyba") << "no question for a refused name";
        EXPECT_EQ(soubory.soubory, pred);
        EXPECT_EQ(m.zona(1).SP_ruc, 0);
        EXPECT_EQ(m.aplikace.aktualni_program, "regulatory.ini");
    }
}

// A name of the folder that is a symbolic link (in any case) is refused like a name
// with a separator: no question, nothing read, written or deleted.
TEST_F(Receptury, OdkazVeSlozceSeOdmitne) {
    soubory.odkazy.insert(test::SLOZKA_REGULATORU + "odkaz.ini");
    soubory.soubory[test::SLOZKA_REGULATORU + "forma.ini"] = "[REGULATOR_1]\nSP_ruc=100\n";
    const auto pred = soubory.soubory;
    for (const std::string text : {"odkaz", "ODKAZ"}) {
        const std::string jmeno = text + ".INI";
        hlaseni.zaznamy.clear();
        hlaseni.odpovedi = {true, true};
        EXPECT_FALSE(uloz_program(m, soubory, hlaseni, text));
        EXPECT_FALSE(nacti_program(m, soubory, hlaseni, jmeno));
        EXPECT_FALSE(nacti_program_tlacitkem(m, soubory, hlaseni, text));
        EXPECT_FALSE(smaz_program(m.aplikace.adresar, soubory, hlaseni, jmeno));
        m.aplikace.aktualni_program = jmeno;
        m.aplikace.DALKOVE = true;
        EXPECT_FALSE(uloz_pid_zony(m, soubory, hlaseni, 1));
        EXPECT_FALSE(uloz_zonu_pri_zavreni(m, soubory, hlaseni, 1));
        m.aplikace.aktualni_program = "regulatory.ini";
        ASSERT_EQ(hlaseni.zaznamy.size(), 6u);
        for (const auto& z : hlaseni.zaznamy) {
            EXPECT_EQ(z.druh, "chyba");
            EXPECT_EQ(z.text, "SOUBOR \"" + jmeno +
                                  "\" JE ODKAZ NA JINÝ SOUBOR!!! NASTAVENÍ REGULÁTORŮ SMÍ LEŽET JEN PŘÍMO VE "
                                  "SLOŽCE REGULATORY!!!");
        }
        EXPECT_EQ(soubory.soubory, pred);
        EXPECT_TRUE(soubory.odkazy.count(test::SLOZKA_REGULATORU + "odkaz.ini"));
        EXPECT_EQ(m.zona(1).SP_ruc, 0);
    }
    // The files beside it are used as before.
    hlaseni.zaznamy.clear();
    hlaseni.odpovedi = {true};
    EXPECT_TRUE(nacti_program(m, soubory, hlaseni, "forma.ini"));
    EXPECT_EQ(m.zona(1).SP_ruc, 100);
}

// A recipe that cannot be read changes nothing: neither the zones nor the current
// program, by the list or by a quick button.
TEST_F(Receptury, NectitelnaRecepturaSeOdmitne) {
    soubory.soubory[test::SLOZKA_REGULATORU + "Obrazek.ini"] = std::string("GIF89a\x01\0\x01\0", 10);
    m.aplikace.aktualni_program = "forma.ini";
    m.zona(1).SP_ruc = 180;
    m.zona(1).REZIM = RUCNE;
    ASSERT_FALSE(nacti_program_tlacitkem(m, soubory, hlaseni, "OBRAZEK"));
    hlaseni.odpovedi = {true};
    ASSERT_FALSE(nacti_program(m, soubory, hlaseni, "Obrazek.ini"));
    ASSERT_EQ(hlaseni.zaznamy.size(), 3u);
    EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
    EXPECT_EQ(hlaseni.zaznamy[0].text, "SOUBOR OBRAZEK.INI NELZE NAČÍST!!! NASTAVENÍ REGULÁTORŮ SE NEMĚNÍ!!!");
    EXPECT_EQ(hlaseni.zaznamy[1].druh, "otazka");
    EXPECT_EQ(hlaseni.zaznamy[2].text, "SOUBOR Obrazek.ini NELZE NAČÍST!!! NASTAVENÍ REGULÁTORŮ SE NEMĚNÍ!!!");
    EXPECT_EQ(m.aplikace.aktualni_program, "forma.ini");
    EXPECT_EQ(m.zona(1).SP_ruc, 180);
    EXPECT_EQ(m.zona(1).REZIM, RUCNE);
}

// The INI layer trims blanks around a value and takes off a pair of quotes: a
// recipe named so could never be found by its own quick button.
TEST_F(Receptury, JmenoKtereFormyNeudrziSeOdmitne) {
    const auto pred = soubory.soubory;
    for (const std::string jmeno : {" FORMA", "FORMA ", "\tFORMA", "\"FORMA\"", "'FORMA'", "  "}) {
        hlaseni.zaznamy.clear();
        EXPECT_FALSE(uloz_program(m, soubory, hlaseni, jmeno)) << jmeno;
        ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
        EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
        EXPECT_EQ(hlaseni.zaznamy[0].text, NEPLATNE_JMENO_PROGRAMU);
        EXPECT_EQ(soubory.soubory, pred);
        EXPECT_EQ(m.aplikace.aktualni_program, "regulatory.ini");
    }
    // Blanks and quotes inside a name stay allowed.
    for (const std::string jmeno : {"FORMA 2", "\"FORMA", "FORMA'", "O'Neil 3"}) {
        hlaseni.zaznamy.clear();
        EXPECT_TRUE(uloz_program(m, soubory, hlaseni, jmeno)) << jmeno;
        EXPECT_TRUE(hlaseni.zaznamy.empty());
    }
}

// A delete that the folder refuses is told, not passed over.
TEST_F(Receptury, NezdareneSmazaniSeHlasi) {
    soubory.soubory[test::SLOZKA_REGULATORU + "FORMA1.INI"] = "[REGULATOR_1]\nSP_ruc=100\n";
    soubory.nesmazatelne.insert(test::SLOZKA_REGULATORU + "FORMA1.INI");
    hlaseni.odpovedi = {true};
    EXPECT_FALSE(smaz_program(m.aplikace.adresar, soubory, hlaseni, "forma1.ini"));
    ASSERT_EQ(hlaseni.zaznamy.size(), 2u);
    EXPECT_EQ(hlaseni.zaznamy[1].druh, "chyba");
    EXPECT_EQ(hlaseni.zaznamy[1].text, "SOUBOR forma1.ini NELZE SMAZAT!!!");
    EXPECT_TRUE(soubory.existuje(test::SLOZKA_REGULATORU + "FORMA1.INI"));
}

}  // namespace
}  // namespace stanice
