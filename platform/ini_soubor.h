#pragma once
// INI files as the station's settings have always been kept: the text of one file
// in memory, read and changed value by value, then written back whole.
//
// Rules (those of the Windows profile functions the settings files come from):
// - "[" name "]" opens a section; the name runs from the first "[" to the LAST "]",
//   so the header "[[KARTY_ADRESA]]" is the section "[KARTY_ADRESA]".
// - "key=value" lines; names and values are trimmed of blanks (je_mezera_ini); a
//   value in matching quotes loses them. Lines beginning with ";" are comments.
// - Section and key names compare without regard to (ASCII) case; the first
//   occurrence wins.
// - Reading never fails: a missing section or key, or text that is not of the
//   asked form, gives the caller's default.
// - Writing changes only the value of the line the reader would find, or adds
//   "key=value" after the last key of the section, or a new section at the end of
//   the text. Every other byte (comments, unknown sections, order, line ends,
//   8-bit characters of any code page) stays exactly as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stanice {

class souborovy_system;

class ini_soubor {
public:
    ini_soubor() = default;
    // The text is kept, not copied line by line: a text moved in costs no copy at all.
    // A text of 4 GiB or more is not a settings file and reads as an empty one.
    explicit ini_soubor(std::string text);
    explicit ini_soubor(std::string_view text) : ini_soubor(std::string(text)) {}
    explicit ini_soubor(const char* text) : ini_soubor(std::string(text)) {}

    // The whole text, ready to be written.
    std::string text() const;

    bool ma_sekci(std::string_view sekce) const;
    // The trimmed value as stored, or nothing when the section or key is missing.
    std::optional<std::string> hodnota(std::string_view sekce, std::string_view klic) const;

    std::string cti_text(std::string_view sekce, std::string_view klic, std::string_view vychozi) const;
    // Decimal, or hexadecimal after "0x"; anything else gives the default.
    int32_t cti_cele(std::string_view sekce, std::string_view klic, int32_t vychozi) const;
    // An integer; any value other than 0 is true.
    bool cti_bool(std::string_view sekce, std::string_view klic, bool vychozi) const;
    // The value read by `desetinne_z_textu`; the default where that gives nothing.
    double cti_desetinne(std::string_view sekce, std::string_view klic, double vychozi) const;

    // Names and values must not contain line breaks, NUL, vertical tabs or form
    // feeds (std::invalid_argument): a break would split the line and plant keys the
    // writer never meant to write, and the reader takes a vertical tab or form feed
    // for a blank, so the text would not read back as written.
    void zapis_text(std::string_view sekce, std::string_view klic, std::string_view hodnota);
    void zapis_cele(std::string_view sekce, std::string_view klic, int64_t hodnota);
    void zapis_bool(std::string_view sekce, std::string_view klic, bool hodnota);
    // General form, up to 15 significant digits, integral values without a
    // fractional part; the separator of the system locale unless given. A value that
    // is not finite is never written: the key keeps what the file holds.
    void zapis_desetinne(std::string_view sekce, std::string_view klic, double hodnota);
    void zapis_desetinne(std::string_view sekce, std::string_view klic, double hodnota, char oddelovac);

private:
    enum class druh_radku : uint8_t { jiny, sekce, klic };
    // A line, or a run of lines that are neither headers nor keys, as a span of the
    // file's text or, once written, of `zmenene_`. Lines are chained in file order so
    // that a key added to a section costs no move of the lines after it.
    struct radek {
        uint32_t od = 0;     // first byte in `text_`, or the index in `zmenene_`
        uint32_t delka = 0;  // without the line end
        uint32_t dalsi = ZADNY;
        druh_radku druh = druh_radku::jiny;
        uint8_t konec = 0;  // line end: 0 none (last line), 1 "\n", 2 "\r\n"
        bool zmeneny = false;
    };
    // All sections of one name (without regard to case) are one group: a key is found
    // in any of them, new keys go after the last key of the first.
    struct skupina {
        uint32_t hlavicka;  // header line of the first section of the name
        uint32_t kotva;     // its last key line, or the header while it has none
    };
    struct zaznam_klice {
        uint32_t radek;
        uint32_t skupina;
    };
    static constexpr uint32_t ZADNY = UINT32_MAX;

    std::optional<std::string_view> najdi_hodnotu(std::string_view sekce, std::string_view klic) const;
    std::string_view text_radku(const radek& r) const;
    std::string_view jmeno_sekce(uint32_t i) const;
    std::string_view jmeno_klice(uint32_t i) const;
    static druh_radku rozeber(std::string_view text);
    uint32_t najdi_skupinu(std::string_view jmeno) const;
    uint32_t najdi_klic(uint32_t skupina, std::string_view jmeno) const;
    void vloz_do_tabulky_sekci(uint32_t skupina);
    void vloz_do_tabulky_klicu(zaznam_klice z);
    void vloz_klic(zaznam_klice z, uint64_t otisk);
    uint8_t konec_radku();
    uint32_t pridej_radek(uint32_t za, std::string text);

    bool bom_ = false;   // a UTF-8 mark at the start is kept, not parsed
    uint8_t konec_ = 0;  // the text's first line end, given to every added line
    std::string text_;   // the file as read; lines point into it
    std::vector<std::string> zmenene_;
    std::vector<radek> radky_;
    uint32_t prvni_ = ZADNY;
    uint32_t posledni_ = ZADNY;
    std::vector<skupina> skupiny_;
    // Open addressing over the groups and the key lines: one look per lookup
    // instead of a pass over every line.
    std::vector<uint32_t> tabulka_sekci_;
    std::vector<zaznam_klice> tabulka_klicu_;
    std::size_t pocet_klicu_ = 0;
};

// What the reader trims from names and values: space, tab, CR, vertical tab, form feed.
constexpr bool je_mezera_ini(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The one reader of decimal numbers in settings: an optional sign, digits with "."
// or "," as the separator (a file carried between installations with different
// locales reads the same), an optional exponent. Empty text, anything else, and
// whatever is not a finite number ("nan", "inf", "1e999") give nothing.
std::optional<double> desetinne_z_textu(std::string_view text);

// The file's text parsed; an empty file when it is missing or unreadable.
ini_soubor nacti_ini(souborovy_system& soubory, const std::string& cesta);
// Replaces the file whole; false, with the old file untouched, when that fails.
bool uloz_ini(souborovy_system& soubory, const std::string& cesta, const ini_soubor& ini);

}  // namespace stanice
