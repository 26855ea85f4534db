/*
 * Exercises ini_soubor as a parser, a typed lookup and an in-place editor of INI text. The reading
 * tests look keys up with a default that differs from the expected value, so a fallback can be
 * told from a real reading. The writing tests compare the whole of text(), because bytes outside
 * the edited value must survive, and several parse that text into a second object to prove the
 * round trip.
 */
#include "platform/ini_soubor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace stanice {
namespace {

// Shared input for the reading tests, one line for each form of value. Section and key names are
// in mixed case and the second header has blanks inside its brackets; the tests ask for them in
// other spellings.
const char* const ZKUSEBNI =
    "[Cisla]\n"
    "desitkove=42\n"
    "zaporne=-7\n"
    "hexa=0x1F\n"
    "HEXA_VELKE=0XFF\n"
    "s_mezerami =  12  \n"
    "text_misto_cisla=12abc\n"
    "prazdne=\n"
    "preteceni=2147483648\n"
    "minimum=-2147483648\n"
    "bool_pet=5\n"
    "bool_nula=0\n"
    "bool_slovo=true\n"
    "tecka=0.99\n"
    "carka=0,99\n"
    "exponent=1,5E-5\n"
    "dve_tecky=1.2.3\n"
    "uvozovky=\"a b\"\n"
    "[ jina sekce ]\n"
    "klic=hodnota\n";

TEST(IniCteni, CelaCislaBoolyADefaulty) {
    const ini_soubor ini(ZKUSEBNI);
    // The default -1 stands nowhere in the text, so getting it means the value was refused. 0x1F
    // gives 31 and 0XFF gives 255. 2147483648 is one above the int32_t maximum and falls back to
    // the default instead of wrapping round to the minimum, while -2147483648 still fits.
    struct pripad {
        const char* klic;
        int32_t ocekavano;
    } pripady[] = {
        {"desitkove", 42},       {"zaporne", -7},          {"hexa", 31},         {"hexa_velke", 255},
        {"S_MEZERAMI", 12},      {"text_misto_cisla", -1}, {"prazdne", -1},      {"preteceni", -1},
        {"minimum", INT32_MIN},  {"chybi", -1},            {"tecka", -1},
    };
    for (const auto& p : pripady) EXPECT_EQ(ini.cti_cele("CISLA", p.klic, -1), p.ocekavano) << p.klic;
    // The key exists, but in another section, and lookups don't cross sections.
    EXPECT_EQ(ini.cti_cele("Neni", "desitkove", -1), -1);

    // Any nonzero integer is meant to count as true, here 5. The default is the opposite of the
    // expected result, so it can't be the source of it.
    EXPECT_TRUE(ini.cti_bool("cisla", "bool_pet", false));
    EXPECT_FALSE(ini.cti_bool("cisla", "bool_nula", true));
    EXPECT_TRUE(ini.cti_bool("cisla", "bool_slovo", true));  // not an integer: the default
    EXPECT_FALSE(ini.cti_bool("cisla", "bool_slovo", false));
}

TEST(IniCteni, DesetinnaCislaSTeckouICarkou) {
    const ini_soubor ini(ZKUSEBNI);
    // Point and comma both work as the decimal separator in the same file, whatever the locale of
    // the machine that wrote it.
    EXPECT_DOUBLE_EQ(ini.cti_desetinne("Cisla", "tecka", 7), 0.99);
    EXPECT_DOUBLE_EQ(ini.cti_desetinne("Cisla", "carka", 7), 0.99);
    EXPECT_DOUBLE_EQ(ini.cti_desetinne("Cisla", "exponent", 7), 1.5e-5);
    EXPECT_DOUBLE_EQ(ini.cti_desetinne("Cisla", "desitkove", 7), 42);
    EXPECT_DOUBLE_EQ(ini.cti_desetinne("Cisla", "prazdne", 7), 7);
    EXPECT_DOUBLE_EQ(ini.cti_desetinne("Cisla", "dve_tecky", 7), 7);
    EXPECT_DOUBLE_EQ(ini.cti_desetinne("Cisla", "text_misto_cisla", 7), 7);
    EXPECT_DOUBLE_EQ(ini.cti_desetinne("Cisla", "chybi", 7), 7);
}

TEST(IniCteni, TextyASekceBezOhleduNaVelikost) {
    const ini_soubor ini(ZKUSEBNI);
    EXPECT_EQ(ini.cti_text("JINA SEKCE", "KLIC", "x"), "hodnota");
    // A pair of quotes around the value is dropped.
    EXPECT_EQ(ini.cti_text("cisla", "uvozovky", "x"), "a b");
    // A key with nothing after the equals sign is present, so the text reader returns the empty
    // string; the numeric readers above take their default for the same line.
    EXPECT_EQ(ini.cti_text("cisla", "prazdne", "x"), "");
    EXPECT_EQ(ini.cti_text("cisla", "chybi", "x"), "x");
    EXPECT_TRUE(ini.ma_sekci("jina sekce"));
    EXPECT_FALSE(ini.ma_sekci("jina"));
}

TEST(IniCteni, KomentareAKliceMimoSekciNejsouKlici) {
    const ini_soubor ini(
        "osirely=1\n"
        "[S]\n"
        ";klic=2\n"
        "jen_text_bez_rovnitka\n"
        "klic=3\n"
        "KLIC=4\n");
    EXPECT_EQ(ini.cti_cele("S", "klic", 0), 3);  // the first occurrence wins
    EXPECT_EQ(ini.cti_cele("S", ";klic", 0), 0);
    // An empty section name doesn't reach keys that stand before the first header.
    EXPECT_EQ(ini.cti_cele("", "osirely", 0), 0);
}

TEST(IniZapis, HodnotaNaMisteOstatniRadkyBeze) {
    // CRLF lines, a comment, an unknown section, Windows-1250 bytes: all kept.
    const std::string puvodni =
        "; nastaveni panelu \xE8\xE1st\r\n"
        "[Neznama]\r\n"
        "x = \x9A\xED\xF8ka\r\n"
        "\r\n"
        "[ROZVADEC]\r\n"
        "Konstanta = 20\r\n"
        "; pozn\xE1mka\r\n"
        "\r\n"
        "[Dalsi]\r\n"
        "a=1\r\n";
    ini_soubor ini(puvodni);
    // Parsing alone must change nothing: the text comes back byte for byte until something is
    // written.
    EXPECT_EQ(ini.text(), puvodni);

    // Only the value is replaced. The key keeps its spelling in the file and the blanks around the
    // equals sign, although the call names it KONSTANTA. The new key goes straight after the last
    // key of its section, ahead of the comment, and a new section goes to the end after a blank
    // line, with the file's own CR LF.
    ini.zapis_desetinne("rozvadec", "KONSTANTA", 25.5, '.');
    ini.zapis_cele("rozvadec", "novy", 7);
    ini.zapis_text("Nova", "k", "v");
    EXPECT_EQ(ini.text(),
              "; nastaveni panelu \xE8\xE1st\r\n"
              "[Neznama]\r\n"
              "x = \x9A\xED\xF8ka\r\n"
              "\r\n"
              "[ROZVADEC]\r\n"
              "Konstanta = 25.5\r\n"
              "novy=7\r\n"
              "; pozn\xE1mka\r\n"
              "\r\n"
              "[Dalsi]\r\n"
              "a=1\r\n"
              "\r\n"
              "[Nova]\r\n"
              "k=v\r\n");
}

TEST(IniZapis, NeukoncenyPosledniRadekAPrazdnySoubor) {
    // The last line has no line end. One has to be added before the new key, or the result would
    // be a=1b=2 on a single line.
    ini_soubor ini("[S]\na=1");
    ini.zapis_cele("S", "b", 2);
    EXPECT_EQ(ini.text(), "[S]\na=1\nb=2\n");

    // With no text to take the line end from, new lines get CR LF.
    ini_soubor prazdny;
    prazdny.zapis_bool("S", "b", true);
    EXPECT_EQ(prazdny.text(), "[S]\r\nb=1\r\n");
}

TEST(IniZapis, SekceSeZavorkamiVeJmenuSeNajdeZnovu) {
    ini_soubor ini("[KARTY_ADRESA]\nHLAVNI=0\n");
    // The brackets belong to the name here, so the header is written with two pairs. The reader
    // removes the outer pair only, which keeps [KARTY_ADRESA] and KARTY_ADRESA two separate
    // sections.
    ini.zapis_cele("[KARTY_ADRESA]", "Modul_1", 9);
    EXPECT_EQ(ini.text(), "[KARTY_ADRESA]\nHLAVNI=0\n\n[[KARTY_ADRESA]]\nModul_1=9\n");

    const ini_soubor znovu(ini.text());
    EXPECT_EQ(znovu.cti_cele("[KARTY_ADRESA]", "Modul_1", 0), 9);
    EXPECT_EQ(znovu.cti_cele("KARTY_ADRESA", "Modul_1", 0), 0);
    EXPECT_EQ(znovu.cti_cele("[karty_adresa]", "HLAVNI", -1), -1);
}

TEST(IniZapis, DesetinnaCislaObecnymTvarem) {
    ini_soubor ini;
    ini.zapis_desetinne("S", "cele", 80, ',');
    // Fifteen significant digits are written: 0.1 + 0.2, held as 0.30000000000000004, comes out as
    // 0.3, and a whole number such as 80 gets no separator.
    ini.zapis_desetinne("S", "tretina", 1.0 / 3, '.');
    ini.zapis_desetinne("S", "soucet", 0.1 + 0.2, '.');
    ini.zapis_desetinne("S", "carka", 0.99, ',');
    EXPECT_EQ(ini.hodnota("S", "cele"), "80");
    EXPECT_EQ(ini.hodnota("S", "tretina"), "0.333333333333333");
    EXPECT_EQ(ini.hodnota("S", "soucet"), "0.3");
    EXPECT_EQ(ini.hodnota("S", "carka"), "0,99");
    // The comma written on one installation reads the same on any other.
    EXPECT_DOUBLE_EQ(ini_soubor(ini.text()).cti_desetinne("S", "carka", 0), 0.99);
}

TEST(IniZapis, ZlomRadkuVHodnoteNeprojde) {
    ini_soubor ini("[S]\na=1\n");
    // Written as it is, this value would end its line and add a [PASS] section with a key of its
    // own.
    EXPECT_THROW(ini.zapis_text("S", "a", "1\n[PASS]\n1=x"), std::invalid_argument);
    EXPECT_THROW(ini.zapis_text("S\n", "a", "1"), std::invalid_argument);
    // The explicit length 3 keeps the zero byte in the key; a plain literal would stop at "a".
    EXPECT_THROW(ini.zapis_text("S", std::string_view("a\0b", 3), "1"), std::invalid_argument);
    EXPECT_EQ(ini.text(), "[S]\na=1\n");
}

// The reader takes a vertical tab or form feed for a blank: a name or value holding
// one would not read back as written, so the writer refuses it and changes nothing.
// A line whose key is only such blanks is no key at all.
TEST(IniZapis, SvislyTabulatorAPosunStrankyNeprojdou) {
    struct pripad {
        std::string klic, hodnota;
    };
    // The blank stands at the end, at the start and in the middle, once in the value and once in
    // the key, since each place is refused.
    const pripad pripady[] = {{"s", "a\f"}, {"s", "\va"}, {"s", "a\fb"}, {"\f", "1"}, {"k\v", "1"}, {"k\fk", "1"}};
    for (const pripad& p : pripady) {
        ini_soubor ini("[S]\na=1\n");
        EXPECT_THROW(ini.zapis_text("S", p.klic, p.hodnota), std::invalid_argument) << p.klic << "=" << p.hodnota;
        EXPECT_EQ(ini.text(), "[S]\na=1\n");
    }
    ini_soubor ini("[S]\n\f=1\n\v \f=2\n");
    // Such a line is found neither under its own characters nor under an empty name, and a later
    // write to the section still works.
    EXPECT_FALSE(ini.hodnota("S", "\f"));
    EXPECT_FALSE(ini.hodnota("S", ""));
    ini.zapis_text("S", "b", "3");
    EXPECT_EQ(ini_soubor(ini.text()).hodnota("S", "b"), "3");
}

TEST(IniCteni, ZnackaUtf8NaZacatkuNevadi) {
    // The three bytes of the mark precede the bracket, so the header is recognised only if they
    // are skipped. They stay in the text after a write.
    ini_soubor ini("\xEF\xBB\xBF[S]\na=1\n");
    EXPECT_EQ(ini.cti_cele("S", "a", 0), 1);
    ini.zapis_cele("S", "a", 2);
    EXPECT_EQ(ini.text(), "\xEF\xBB\xBF[S]\na=2\n");
}

// Every decimal setting goes through this one reader.
TEST(IniCteni, DesetinneCisloZTextu) {
    // One sign, one separator and an exponent are accepted, with blanks allowed only around the
    // whole number. Hexadecimal is refused here though cti_cele takes it, and 1e999 is refused
    // because it overflows to infinity.
    struct pripad {
        const char* text;
        std::optional<double> ocekavano;
    } pripady[] = {
        {"-1.25", -1.25},   {"-0,5", -0.5},     {"-3", -3},          {"+2,5", 2.5},     {" -1,5\t", -1.5},
        {"0.99", 0.99},     {",5", 0.5},        {"-.5", -0.5},       {"1,5E-5", 1.5e-5}, {"-2e3", -2000},
        {"", std::nullopt}, {"  ", std::nullopt}, {"-", std::nullopt}, {"+", std::nullopt}, {"--1", std::nullopt},
        {"+-1", std::nullopt}, {"- 1", std::nullopt}, {"1 000", std::nullopt}, {"1,5,3", std::nullopt},
        {"1.2.3", std::nullopt}, {"12abc", std::nullopt}, {"0x10", std::nullopt}, {"1e", std::nullopt},
        {"abc", std::nullopt},
        // Not a number, or no finite one: a NaN emergency temperature would never trip.
        {"nan", std::nullopt}, {"NaN", std::nullopt}, {"-nan", std::nullopt}, {"+NAN", std::nullopt},
        {"nan(1)", std::nullopt}, {"inf", std::nullopt}, {"-INF", std::nullopt}, {"+Inf", std::nullopt},
        {"infinity", std::nullopt}, {"-Infinity", std::nullopt}, {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
    };
    for (const auto& p : pripady) {
        EXPECT_EQ(desetinne_z_textu(p.text), p.ocekavano) << '"' << p.text << '"';
        const ini_soubor ini(std::string("[S]\nk=") + p.text + "\n");
        // The same text goes through a file line as well; where the parser gives no value, the
        // default 7 must appear.
        EXPECT_EQ(ini.cti_desetinne("S", "k", 7), p.ocekavano.value_or(7)) << '"' << p.text << '"';
    }
}

TEST(IniZapis, NekonecnoANanSeNezapisou) {
    ini_soubor ini("[S]\nk=5\n");
    for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        // One key exists and the other doesn't: the first must keep its 5 and the second must not
        // be created.
        ini.zapis_desetinne("S", "k", x, '.');
        ini.zapis_desetinne("S", "novy", x, '.');
    }
    EXPECT_EQ(ini.text(), "[S]\nk=5\n");
    ini.zapis_desetinne("S", "k", -0.5, ',');
    EXPECT_EQ(ini.text(), "[S]\nk=-0,5\n");
}

// Sections of one name are one: a key is found in any of them (the first occurrence
// in the text wins), a new key goes after the last key of the first, and every byte
// around stays where it was, also after many writes.
TEST(IniZapis, OpakovaneSekceAKomentareMeziKlici) {
    const std::string puvodni =
        "; hlavicka\n\n; dalsi\n"
        "[A]\n"
        "a=1\n"
        "; mezi klici\n"
        "\n"
        "[b]\n"
        "x=1\n"
        "[a]\n"
        "A=2\n"
        "c=3\n"
        "; konec";
    ini_soubor ini(puvodni);
    EXPECT_EQ(ini.text(), puvodni);
    // The second [a] holds A=2, but a=1 comes earlier in the text and hides it. The key c exists
    // only in the second [a] and is still found through either spelling.
    EXPECT_EQ(ini.cti_cele("a", "A", 0), 1);
    EXPECT_EQ(ini.cti_cele("A", "c", 0), 3);

    ini.zapis_cele("A", "c", 30);  // in place, in the second [a]
    ini.zapis_cele("a", "d", 4);   // after the last key of the first [A]
    ini.zapis_cele("A", "e", 5);
    ini.zapis_cele("B", "y", 2);
    ini.zapis_cele("Nova", "k", 1);  // the unterminated last line gets its line end
    EXPECT_EQ(ini.text(),
              "; hlavicka\n\n; dalsi\n"
              "[A]\n"
              "a=1\n"
              "d=4\n"
              "e=5\n"
              "; mezi klici\n"
              "\n"
              "[b]\n"
              "x=1\n"
              "y=2\n"
              "[a]\n"
              "A=2\n"
              "c=30\n"
              "; konec\n"
              "\n"
              "[Nova]\n"
              "k=1\n");
    EXPECT_EQ(ini_soubor(ini.text()).text(), ini.text());
}

TEST(IniZapis, TisiceNovychKliciASekciSeNajdouZnovu) {
    // Writes 60 sections of 40 keys. The value s * 1000 + k is unique, for example 3007 for K7 in
    // S3, so a key filed under the wrong section would show.
    ini_soubor ini;
    for (int s = 1; s <= 60; ++s)
        for (int k = 1; k <= 40; ++k)
            ini.zapis_cele("S" + std::to_string(s), "K" + std::to_string(k), s * 1000 + k);
    const ini_soubor znovu(ini.text());
    // Checks the object that did the writing and a fresh parse of its text, asking in lower case.
    // The cast gives both pointers one type, which the braced list needs.
    for (const ini_soubor* i : {static_cast<const ini_soubor*>(&ini), &znovu})
        for (int s = 1; s <= 60; ++s)
            for (int k = 1; k <= 40; ++k)
                ASSERT_EQ(i->cti_cele("s" + std::to_string(s), "k" + std::to_string(k), -1), s * 1000 + k);
    EXPECT_EQ(znovu.text(), ini.text());
    // Thirty characters: 6 for the header line, 9 for each of two key lines, and the first 6 of
    // the third.
    EXPECT_EQ(ini.text().substr(0, 30), "[S1]\r\nK1=1001\r\nK2=1002\r\nK3=100");
}

}  // namespace
}  // namespace stanice
