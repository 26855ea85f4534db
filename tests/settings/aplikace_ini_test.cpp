/*
 * Checks how the application settings travel between aplikace.ini and TAplikace: defaults for
 * absent keys, corrections and limits on reading, and what a save writes, keeps and reports. The
 * fixture holds the file as text in an in-memory store, so a test puts text in, reads it, changes
 * fields, and then inspects the saved text or reads it into a second TAplikace. That second object
 * needs the same adresar first, because the file is looked up there. The decimal separator of a
 * save follows the process-wide LC_NUMERIC locale, which ciselna_carka switches for its lifetime
 * and then restores.
 */
#include "settings/aplikace_ini.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cisla.h"
#include "platform/ini_soubor.h"
#include "spolecne/nahradni.h"

namespace stanice {
namespace {

using test::pametove_soubory;
using test::skriptovane_hlaseni;

// Must stay the fixture's adresar plus the file name; otherwise the reader would look for a file
// that the tests never put there.
const std::string CESTA = "/stanice/aplikace.ini";

class AplikaceIni : public ::testing::Test {
protected:
    AplikaceIni() { a.adresar = "/stanice"; }
    // Replaces the whole file, so nothing of an earlier text is left for the next read.
    void soubor(const std::string& text) { soubory.soubory[CESTA] = text; }
    void cti() { cteni_aplikace_z_ini(a, soubory); }
    // Parses the text as it is at the moment of the call, so it has to be called again after a
    // further save. A missing file makes at() throw and fails the test.
    ini_soubor zapsany() { return ini_soubor(soubory.soubory.at(CESTA)); }

    pametove_soubory soubory;
    skriptovane_hlaseni hlaseni;
    TAplikace a;
};

TEST_F(AplikaceIni, JenEuromapComDavaVsechnyVychoziHodnoty) {
    // One key is given so that the file and its section exist; REGULATORY_COM from the same
    // section must still get its default, which shows that defaults apply key by key.
    soubor("[COM_cislo]\nEUROMAP_COM=3\n");
    cti();
    EXPECT_EQ(a.EUROMAP_COM, 3);
    EXPECT_EQ(a.REGULATORY_COM, 2);
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(a.RACK_ADRESA[n], 1);
        EXPECT_EQ(a.adresa_modulu[n], n);
    }
    EXPECT_TRUE(a.STYKACU);
    EXPECT_FALSE(a.DALKOVE);
    EXPECT_EQ(a.karty_adresa_hlavni, 0);
    EXPECT_FALSE(a.karty_povoleni_hlavni);
    EXPECT_EQ(a.teplota_chladice_min, 20);
    EXPECT_EQ(a.teplota_chladice_max, 30);
    EXPECT_EQ(a.teplota_chladice_havar, 50);
    EXPECT_EQ(a.teplota_rozvadece_min, 20);
    EXPECT_EQ(a.teplota_rozvadece_max, 30);
    EXPECT_EQ(a.teplota_rozvadece_havar, 50);
    EXPECT_EQ(a.konstanta, 20);
    EXPECT_FALSE(a.korekce_podle_cidla);
    EXPECT_EQ(a.Termoclanky, 'J');
    EXPECT_TRUE(a.Linearizovat);
    EXPECT_EQ(a.interval_kontroly_teles, 3);
    EXPECT_TRUE(a.mereni_chladice);
    EXPECT_TRUE(a.Ventilator);
    EXPECT_EQ(a.DELAY_Paket, 50);
    EXPECT_EQ(a.DELAY_Wait, 1);
    EXPECT_EQ(a.PRIRADENI_Stykac, 1);
    EXPECT_EQ(a.PRIRADENI_Vystup, 2);
    EXPECT_EQ(a.PRIRADENI_Ventilator, 3);
    EXPECT_EQ(a.PRIRADENI_Dalkove_ovl, 1);
    EXPECT_EQ(a.PRIRADENI_T_chladic, 2);
    EXPECT_DOUBLE_EQ(a.Filtr_A, 0.99);
    EXPECT_EQ(a.Start_t, 20);
    for (int z = 1; z <= 56; ++z) EXPECT_EQ(a.ZONA_FAZE[z], 0);
    for (int f = 1; f <= 3; ++f) {
        // Both calibrations of a phase go through the same checks. Zero in all three fields is the
        // default, Multiplikace included.
        for (const TKalibrace* k : {&a.kalibrace_U[f], &a.kalibrace_I[f]}) {
            EXPECT_EQ(k->Konst, 0);
            EXPECT_EQ(k->Offset, 0);
            EXPECT_EQ(k->Multiplikace, 0);
        }
    }
    // No installation default: no password number opens anything.
    for (int n = 0; n <= 10; ++n) EXPECT_EQ(a.hesla[n], "");
    EXPECT_TRUE(a.porty.empty());
}

TEST_F(AplikaceIni, OpravyPrirazeniVystupu) {
    // Worked through: Stykac=3 with Vystup=4 keeps the 3 and puts Vystup back to 2, while 0 in
    // both gives the defaults 1 and 2. Two outputs on the same number also go back to 1 and 2, as
    // the first row shows.
    struct pripad {
        const char* text;
        int stykac, vystup, ventilator;
    } pripady[] = {
        {"Stykac=2\nVystup=2\n", 1, 2, 3},
        {"Stykac=5\nVystup=1\n", 1, 2, 3},  // Stykac corrected to 1, then equal to Vystup
        {"Stykac=3\nVystup=4\n", 3, 2, 3},
        {"Stykac=3\nVystup=1\nVentilator=9\n", 3, 1, 9},
        {"Stykac=0\nVystup=0\n", 1, 2, 3},
        {"Stykac=-4\nVystup=2\n", -4, 2, 3},
    };
    // All rows read into the same object, so each read has to set absent keys back to their
    // defaults: the Ventilator=9 of one row must be 3 again in the next.
    for (const auto& p : pripady) {
        soubor(std::string("[PRIRADENI]\nDalkove_ovl=12\n") + p.text);
        cti();
        EXPECT_EQ(a.PRIRADENI_Stykac, p.stykac) << p.text;
        EXPECT_EQ(a.PRIRADENI_Vystup, p.vystup) << p.text;
        EXPECT_EQ(a.PRIRADENI_Ventilator, p.ventilator) << p.text;
        EXPECT_EQ(a.PRIRADENI_Dalkove_ovl, 12) << "inputs are not corrected";
    }
}

TEST_F(AplikaceIni, KalibraceZeSvychSekci) {
    std::string text;
    for (const char* druh : {"U", "I"})
        for (int f = 1; f <= 3; ++f) {
            // Every section gets its own numbers, so a mixed-up phase or quantity shows at once.
            // For U and phase 2 the base is 12, which gives Konst=12, Offset=112 and
            // Multiplikace=212,5, read back as 212.5.
            const int zaklad = (druh[0] == 'U' ? 10 : 20) + f;
            text += std::string("[KALIBRACE_") + druh + "_L" + std::to_string(f) + "]\n";
            text += "Konst=" + std::to_string(zaklad) + "\nOffset=" + std::to_string(zaklad + 100) +
                    "\nMultiplikace=" + std::to_string(zaklad + 200) + ",5\n";
        }
    soubor(text);
    cti();
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(a.kalibrace_U[f].Konst, 10 + f);
        EXPECT_EQ(a.kalibrace_U[f].Offset, 110 + f);
        EXPECT_EQ(a.kalibrace_U[f].Multiplikace, 210.5 + f);
        EXPECT_EQ(a.kalibrace_I[f].Konst, 20 + f);
        EXPECT_EQ(a.kalibrace_I[f].Offset, 120 + f);
        EXPECT_EQ(a.kalibrace_I[f].Multiplikace, 220.5 + f);
    }
}

TEST_F(AplikaceIni, DesetinnaCarkaITeckaCtouStejne) {
    // The text "nic" is not a number, so konstanta must fall back to its default of 20.
    soubor("[FILTR]\nFiltr_A=0,99\n[ROZVADEC]\nteplota_chladice_min=0.99\nkonstanta=nic\n");
    cti();
    EXPECT_DOUBLE_EQ(a.Filtr_A, 0.99);
    EXPECT_DOUBLE_EQ(a.teplota_chladice_min, 0.99);
    EXPECT_EQ(a.konstanta, 20);
}

// Switches LC_NUMERIC to a locale with a decimal comma for the life of the object:
// an installed one, else one compiled for the test (only its LC_NUMERIC matters).
class ciselna_carka {
public:
    // With a null name setlocale just reports the current locale. The answer is copied into a
    // string because later setlocale calls may overwrite the buffer it points to.
    ciselna_carka() : puvodni_(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* jmeno : {"cs_CZ.UTF-8", "cs_CZ.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (zkus(jmeno)) return;
        // An empty TMPDIR counts as unset; it would otherwise put the directory in the file system
        // root.
        const char* tmp = std::getenv("TMPDIR");
        std::string slozka = std::string(tmp && *tmp ? tmp : "/tmp") + "/stanice-locale-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why it gets the string's own
        // buffer. If it fails, slozka_ stays empty, the object is inactive and the destructor has
        // nothing to remove.
        if (!::mkdtemp(slozka.data())) return;
        // Noted before anything is written into the directory, so the destructor removes it even
        // when compiling the locale fails.
        slozka_ = slozka;
        // The stream is a temporary that closes at the end of this statement, so the source is
        // complete on disk before localedef reads it.
        std::ofstream(slozka + "/carka.src") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\n"
                                                "grouping -1\nEND LC_NUMERIC\n";
        // With -c localedef writes its output in spite of warnings, which a source holding just
        // LC_NUMERIC can be expected to give. Its exit status is ignored: whether the locale works
        // is decided by zkus.
        const std::string prikaz = "localedef -c -i '" + slozka + "/carka.src' -f ANSI_X3.4-1968 '" + slozka +
                                   "/carka' >/dev/null 2>&1";
        (void)!std::system(prikaz.c_str());
        ::setenv("LOCPATH", slozka.c_str(), 1);
        // Found through LOCPATH, which glibc searches for locales, so this must come after setenv.
        zkus("carka");
    }
    // Puts the old locale back first, then drops LOCPATH and the compiled files. Without this the
    // comma would leak into the tests that follow, since the locale belongs to the whole process.
    ~ciselna_carka() {
        std::setlocale(LC_NUMERIC, puvodni_.c_str());
        if (!slozka_.empty()) {
            ::unsetenv("LOCPATH");
            (void)!std::system(("rm -rf '" + slozka_ + "'").c_str());
        }
    }
    // Has to be asked after construction: false means that no locale with a comma was found or
    // compiled, and the old one is still in force.
    bool aktivni() const { return aktivni_; }

private:
    // Accepts a locale when it exists and the program's own desetinny_oddelovac then reports a
    // comma. A name that loads but gives another separator is undone at once, so a failed attempt
    // leaves the locale as it was.
    bool zkus(const char* jmeno) {
        aktivni_ = std::setlocale(LC_NUMERIC, jmeno) != nullptr && desetinny_oddelovac() == ',';
        if (!aktivni_) std::setlocale(LC_NUMERIC, puvodni_.c_str());
        return aktivni_;
    }
    std::string puvodni_;
    std::string slozka_;
    bool aktivni_ = false;
};

// The writer takes the separator from the system locale; the reader takes both.
TEST_F(AplikaceIni, CarkaSystemuTamIZpet) {
    soubor("[COM_cislo]\nEUROMAP_COM=3\n");
    cti();
    a.teplota_chladice_min = 0.99;
    TAplikace b;
    b.adresar = a.adresar;
    {
        // The inner block limits the comma to the save and the first read back; the read into c
        // below then runs under the original locale.
        ciselna_carka carka;
        if (!carka.aktivni()) GTEST_SKIP() << "no locale with a decimal comma, and none could be compiled";
        ASSERT_TRUE(zapis_aplikace_do_ini(a, soubory, hlaseni));
        cteni_aplikace_z_ini(b, soubory);
    }
    EXPECT_EQ(zapsany().hodnota("ROZVADEC", "teplota_chladice_min"), "0,99");
    // A whole number is written without any separator, whatever the locale.
    EXPECT_EQ(zapsany().hodnota("ROZVADEC", "teplota_chladice_havar"), "50");
    EXPECT_DOUBLE_EQ(b.teplota_chladice_min, 0.99);

    // Carried to an installation with a decimal point, the file reads the same.
    TAplikace c;
    c.adresar = a.adresar;
    cteni_aplikace_z_ini(c, soubory);
    EXPECT_DOUBLE_EQ(c.teplota_chladice_min, 0.99);
}

// A calibration offset below zero is kept across a save and the next start, with
// the decimal point and with the comma of a Czech locale.
TEST_F(AplikaceIni, ZaporneOffsetyKalibraceTamIZpet) {
    soubor("[ROZVADEC]\n");
    cti();
    for (int f = 1; f <= 3; ++f) {
        // Multiples of 1.25 and whole numbers are exact in binary, so the values can be compared
        // for equality after the round trip.
        a.kalibrace_U[f].Offset = -1.25 * f;
        a.kalibrace_I[f].Offset = -3.0 - f;
    }
    // ASSERT_TRUE in here leaves just the lambda, not the test. The expected text is that of U
    // phase 1, where the offset is -1.25 * 1.
    auto tam_a_zpet = [&](const char* ocekavany_text) {
        ASSERT_TRUE(zapis_aplikace_do_ini(a, soubory, hlaseni));
        EXPECT_EQ(zapsany().hodnota("KALIBRACE_U_L1", "Offset"), ocekavany_text);
        TAplikace b;
        b.adresar = a.adresar;
        cteni_aplikace_z_ini(b, soubory);
        for (int f = 1; f <= 3; ++f) {
            EXPECT_EQ(b.kalibrace_U[f].Offset, -1.25 * f) << f;
            EXPECT_EQ(b.kalibrace_I[f].Offset, -3.0 - f) << f;
        }
    };
    tam_a_zpet("-1.25");
    // Created after the first round trip, which needs the decimal point, and alive until the end
    // of the test so that the second one saves and reads with the comma.
    ciselna_carka carka;
    if (!carka.aktivni()) GTEST_SKIP() << "no locale with a decimal comma, and none could be compiled";
    tam_a_zpet("-1,25");
}

TEST_F(AplikaceIni, BezSekceRozvadecHlaseniAVychoziHodnoty) {
    // A section whose name merely begins like ROZVADEC must not stand in for it: its
    // mereni_chladice=0 is not taken.
    soubor("[COM_cislo]\nEUROMAP_COM=3\n[rozvadec_stary]\nmereni_chladice=0\n");
    // Set to the opposite of the default, so that true afterwards proves that the read stored the
    // default.
    a.mereni_chladice = false;
    cteni_aplikace_z_ini(a, soubory, hlaseni);
    EXPECT_TRUE(a.mereni_chladice);
    EXPECT_EQ(a.teplota_chladice_havar, 50);
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
    EXPECT_EQ(hlaseni.zaznamy[0].text,
              "V SOUBORU \"APLIKACE.INI\" CHYBÍ SEKCE \"ROZVADEC\"!!! MĚŘENÍ CHLADIČE A ROZVADĚČE MÁ VÝCHOZÍ "
              "NASTAVENÍ!!!");

    hlaseni.zaznamy.clear();
    // Section names match without regard to case, so this one counts as present: its value is read
    // and no message comes.
    soubor("[Rozvadec]\nmereni_chladice=0\n");
    cteni_aplikace_z_ini(a, soubory, hlaseni);
    EXPECT_FALSE(a.mereni_chladice);
    EXPECT_TRUE(hlaseni.zaznamy.empty());
}

TEST_F(AplikaceIni, ZapisovacPiseSveKliceVPoradiAOstatniNecha) {
    // Lines the save must pass through byte for byte: a comment, sections that it reads but does
    // not write, and one unknown section with bytes that are not valid UTF-8, which any conversion
    // of the text would damage.
    const std::string cizi =
        "; instalace 2019\n"
        "[PASS]\n1=tajne\nvychozi=1234\n"
        "[PRIRADENI]\nStykac=3\n"
        "[FORMY]\n1=FORMA1\n"
        "[PORTY]\nCOM1=/dev/ttyUSB0\n"
        "[DELAY]\nPaket=70\n"
        "[Servis]\npoznamka=\xE8\xE1st\n";
    // COM_cislo stands last because the save changes it; everything before it can then be compared
    // as one unchanged prefix.
    soubor(cizi + "[COM_cislo]\nEUROMAP_COM=3\n");
    cti();
    a.EUROMAP_COM = 4;
    a.Termoclanky = 'K';
    a.ZONA_FAZE[56] = 3;
    a.kalibrace_I[2].Offset = 1.5;
    // A file without section REGULACE reads as the controller was before it.
    EXPECT_FALSE(a.rovnomerny_nabeh);
    EXPECT_EQ(a.pravidlo_ladeni, PRAVIDLO_ZIEGLER_NICHOLS);
    EXPECT_EQ(a.zapojeni_max_s, 60);
    a.rovnomerny_nabeh = true;
    a.pravidlo_ladeni = PRAVIDLO_TYREUS_LUYBEN;
    a.zapojeni_max_s = 25;
    ASSERT_TRUE(zapis_aplikace_do_ini(a, soubory, hlaseni));
    EXPECT_TRUE(hlaseni.zaznamy.empty());

    const std::string text = soubory.soubory.at(CESTA);
    EXPECT_EQ(text.substr(0, cizi.size()), cizi) << "lines the writer does not own stay as they were";

    // The keys the writer owns, in its order, after the sections that were there.
    std::vector<std::string> ocekavane;
    // Section and key are joined as "section/key", so one list checks both and their order.
    auto pridej = [&](const std::string& s, const std::string& k) { ocekavane.push_back(s + "/" + k); };
    for (int n = 1; n <= 7; ++n) pridej("RACK_ADRESA", "RACK" + std::to_string(n));
    pridej("KARTY_ADRESA", "HLAVNI");
    pridej("KARTY_POVOLENI", "HLAVNI");
    pridej("KARTY_POVOLENI", "STYKACU");
    pridej("KARTY_POVOLENI", "DALKOVE");
    // The brackets belong to the section name, so in the file it stands as [[KARTY_ADRESA]]; the
    // loop below strips one pair and leaves the other.
    for (int n = 1; n <= 7; ++n) pridej("[KARTY_ADRESA]", "Modul_" + std::to_string(n));
    for (int z = 1; z <= 56; ++z) pridej("ZONA_FAZE", "ZONA" + std::to_string(z));
    for (const char* k : {"teplota_chladice_min", "teplota_chladice_max", "teplota_chladice_havar",
                          "teplota_rozvadece_min", "teplota_rozvadece_max", "teplota_rozvadece_havar", "konstanta",
                          "korekce_podle_cidla", "Linearizovat", "Ventilator", "Termoclanky"})
        pridej("ROZVADEC", k);
    pridej("REGULACE", "rovnomerny_nabeh");
    pridej("REGULACE", "pravidlo_ladeni");
    pridej("REGULACE", "test_zapojeni_s");
    for (const char* s : {"KALIBRACE_I_L1", "KALIBRACE_I_L2", "KALIBRACE_I_L3", "KALIBRACE_U_L1", "KALIBRACE_U_L2",
                          "KALIBRACE_U_L3"})
        for (const char* k : {"Konst", "Offset", "Multiplikace"}) pridej(s, k);
    std::vector<std::string> nove;
    // Starts behind the unchanged prefix, so the list holds what the save added. COM_cislo was
    // already in the file and is left out here; its keys are checked separately below.
    std::istringstream radky(text.substr(cizi.size()));
    std::string radek, sekce;
    while (std::getline(radky, radek)) {
        if (radek.empty()) continue;
        if (radek.front() == '[')
            sekce = radek.substr(1, radek.size() - 2);
        else if (sekce != "COM_cislo")
            nove.push_back(sekce + "/" + radek.substr(0, radek.find('=')));
    }
    // Comparing whole lists also catches an extra key, a repeated one or a changed order.
    EXPECT_EQ(nove, ocekavane);

    const ini_soubor ini = zapsany();
    EXPECT_EQ(ini.hodnota("COM_cislo", "EUROMAP_COM"), "4");
    EXPECT_EQ(ini.hodnota("COM_cislo", "REGULATORY_COM"), "2");
    EXPECT_EQ(ini.hodnota("ROZVADEC", "Termoclanky"), "K");
    EXPECT_EQ(ini.hodnota("ROZVADEC", "konstanta"), "20");
    EXPECT_EQ(ini.hodnota("ZONA_FAZE", "ZONA56"), "3");
    EXPECT_EQ(ini.hodnota("KALIBRACE_I_L2", "Offset"), "1.5");
    EXPECT_EQ(ini.hodnota("KARTY_ADRESA", "HLAVNI"), "0");
    // These two are read from the file but not saved, so a file without them stays without them.
    EXPECT_FALSE(ini.hodnota("ROZVADEC", "interval_kontroly_teles"));
    EXPECT_FALSE(ini.hodnota("ROZVADEC", "mereni_chladice"));

    // What the writer wrote reads back the same.
    TAplikace b;
    b.adresar = a.adresar;
    cteni_aplikace_z_ini(b, soubory);
    EXPECT_EQ(b.EUROMAP_COM, 4);
    EXPECT_EQ(b.Termoclanky, 'K');
    EXPECT_TRUE(b.rovnomerny_nabeh);
    EXPECT_EQ(b.pravidlo_ladeni, PRAVIDLO_TYREUS_LUYBEN);
    EXPECT_EQ(b.zapojeni_max_s, 25);
    EXPECT_EQ(b.ZONA_FAZE[56], 3);
    EXPECT_EQ(b.kalibrace_I[2].Offset, 1.5);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(b.adresa_modulu[n], n);
    // From here on the values come from the untouched sections, which shows that they are still
    // readable after the save.
    EXPECT_EQ(b.PRIRADENI_Stykac, 3);
    EXPECT_EQ(b.DELAY_Paket, 70);
    EXPECT_EQ(b.hesla[1], "tajne");
    EXPECT_EQ(b.hesla[2], "1234");
    EXPECT_EQ(b.porty.at(1), "/dev/ttyUSB0");
}

// The wiring test's heating time can only be shortened: a zone whose thermocouple
// is out of contact heats blind for that long.
TEST_F(AplikaceIni, DobaTestuZapojeniJenKratsi) {
    // The range is 10 to 60 seconds: 9 and 0 are raised to 10, 61 and 600 are lowered to 60, and a
    // missing key gives 60.
    const struct {
        const char* radek;
        int32_t sekund;
    } pripady[] = {{"", 60}, {"test_zapojeni_s=15\n", 15}, {"test_zapojeni_s=10\n", 10}, {"test_zapojeni_s=9\n", 10},
                   {"test_zapojeni_s=0\n", 10}, {"test_zapojeni_s=61\n", 60}, {"test_zapojeni_s=600\n", 60}};
    for (const auto& p : pripady) {
        soubor(std::string("[REGULACE]\n") + p.radek);
        // A value that no row expects, so a read that left the field alone would fail in every
        // row.
        a.zapojeni_max_s = 33;
        cti();
        EXPECT_EQ(a.zapojeni_max_s, p.sekund) << p.radek;
    }
}

TEST_F(AplikaceIni, HlavniKartaSeCteZpet) {
    // The brackets make "[KARTY_ADRESA]" another section: only KARTY_ADRESA holds it.
    soubor("[KARTY_ADRESA]\nHLAVNI=9\n[KARTY_POVOLENI]\nHLAVNI=1\n[[KARTY_ADRESA]]\nHLAVNI=4\n");
    cti();
    EXPECT_EQ(a.karty_adresa_hlavni, 9);
    EXPECT_TRUE(a.karty_povoleni_hlavni);
    // The save writes to both similarly named sections; the module addresses go to the bracketed
    // one, and the main card's 9 must still come back from the plain one.
    ASSERT_TRUE(zapis_aplikace_do_ini(a, soubory, hlaseni));
    TAplikace b;
    b.adresar = a.adresar;
    cteni_aplikace_z_ini(b, soubory);
    EXPECT_EQ(b.karty_adresa_hlavni, 9);
    EXPECT_TRUE(b.karty_povoleni_hlavni);
}

TEST_F(AplikaceIni, ZapisovacPridaChybejiciZonaFaze) {
    soubor("[COM_cislo]\nEUROMAP_COM=1\n");
    cti();
    // One zone differs from the default, yet all 56 keys must appear, those with 0 included.
    a.ZONA_FAZE[7] = 2;
    ASSERT_TRUE(zapis_aplikace_do_ini(a, soubory, hlaseni));
    const ini_soubor ini = zapsany();
    for (int z = 1; z <= 56; ++z)
        EXPECT_EQ(ini.hodnota("ZONA_FAZE", "ZONA" + std::to_string(z)), z == 7 ? "2" : "0") << z;
}

TEST_F(AplikaceIni, NezdarenyZapisHlasiANechaSoubor) {
    const std::string puvodni = "[COM_cislo]\nEUROMAP_COM=1\n";
    // Two causes of failure, a full disk and a read-only file, must give the same result: one
    // error message and the old file intact.
    for (bool plny_disk : {true, false}) {
        soubor(puvodni);
        soubory.plny_disk = plny_disk;
        // Cleared on every pass so that each one tests a single cause.
        soubory.jen_pro_cteni.clear();
        if (!plny_disk) soubory.jen_pro_cteni.insert(CESTA);
        hlaseni.zaznamy.clear();
        cti();
        a.EUROMAP_COM = 5;
        EXPECT_FALSE(zapis_aplikace_do_ini(a, soubory, hlaseni));
        ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
        EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
        EXPECT_EQ(hlaseni.zaznamy[0].text, "Unable to write to /stanice/aplikace.ini");
        EXPECT_EQ(soubory.soubory.at(CESTA), puvodni);
    }
}

TEST_F(AplikaceIni, PortyZeSekcePorty) {
    // Shows the rules for an entry: the key matches without regard to case, blanks around the
    // equals sign do not count, an empty value gives no port, and the numbers 0 and 256 are
    // dropped.
    soubor("[PORTY]\nCOM1=/dev/ttyUSB0\ncom3 = /dev/ttyACM1\nCOM4=\nCOM0=/dev/nic\nCOM256=/dev/nic\n");
    // An entry from before the read that the file does not have must be gone afterwards: the map
    // is rebuilt, not added to.
    a.porty[9] = "/dev/stary";
    cti();
    EXPECT_EQ(a.porty, (std::map<int, std::string>{{1, "/dev/ttyUSB0"}, {3, "/dev/ttyACM1"}}));
}

TEST_F(AplikaceIni, HeslaUlozenaVychoziZInstalace) {
    // The default of the section fills the numbers that have no entry of their own, here 2 and 10,
    // but not index 0. Entry 3 contains further equals signs, so a line may be split just at the
    // first one.
    soubor("[PASS]\n1=abcd\n3=$argon2id$v=19$m=65536,t=2,p=1$xx$yy\nVYCHOZI=4711\n");
    cti();
    EXPECT_EQ(a.hesla[1], "abcd");
    EXPECT_EQ(a.hesla[2], "4711");
    EXPECT_EQ(a.hesla[3], "$argon2id$v=19$m=65536,t=2,p=1$xx$yy");
    EXPECT_EQ(a.hesla[10], "4711");
    EXPECT_EQ(a.hesla[0], "");
}

TEST_F(AplikaceIni, TypTermoclankuPrvniZnak) {
    // Of a longer value the first character counts, so "Nx" gives N; an empty value gives the
    // default J.
    for (auto [text, typ] : {std::pair{"Termoclanky=K", 'K'}, {"Termoclanky=Nx", 'N'}, {"Termoclanky=", 'J'}}) {
        soubor(std::string("[ROZVADEC]\n") + text + "\n");
        cti();
        EXPECT_EQ(a.Termoclanky, typ) << text;
    }
}

TEST_F(AplikaceIni, PopisyRychlychTlacitek) {
    soubor("[FORMY]\n1=FORMA1\n12=\n");
    auto popisy = cti_formy(soubory, a.adresar);
    EXPECT_EQ(popisy[1], "FORMA1");
    // A missing key gives the text "chyba", while a key present with an empty value, such as 12,
    // stays empty.
    EXPECT_EQ(popisy[2], "chyba");
    EXPECT_EQ(popisy[12], "");

    // The button gets the name of the current program without its extension: FORMA7.INI becomes
    // FORMA7.
    a.aktualni_program = "FORMA7.INI";
    ASSERT_TRUE(prejmenuj_formu(a, soubory, hlaseni, 3));
    EXPECT_EQ(cti_formy(soubory, a.adresar)[3], "FORMA7");
    EXPECT_EQ(cti_formy(soubory, a.adresar)[1], "FORMA1");

    // Without aplikace.ini nothing is written and the operator is told.
    soubory.soubory.erase(CESTA);
    EXPECT_FALSE(prejmenuj_formu(a, soubory, hlaseni, 4));
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
    // A failed renaming must not leave a new file behind that holds nothing but the button's text.
    EXPECT_FALSE(soubory.existuje(CESTA));
}

}  // namespace
}  // namespace stanice
