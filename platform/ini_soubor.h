#pragma once
// INI files as the station's settings have always been kept: the text of one file
// in memory, read and changed value by value, then written back whole.
//
// Rules (those of the Windows profile functions the settings files come from):
// - "[" name "]" opens a section; the name runs from the first "[" to the LAST "]",
//   so the header "[[KARTY_ADRESA]]" is the section "[KARTY_ADRESA]".
// - "key=value" lines; names and values are trimmed of blanks and tabs; a value
//   in matching quotes loses them. Lines beginning with ";" are comments.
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
    explicit ini_soubor(std::string_view text);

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
    // Accepts "." and "," as the decimal separator, so that a file carried between
    // installations with different locales reads the same.
    double cti_desetinne(std::string_view sekce, std::string_view klic, double vychozi) const;

    // Names and values must not contain line breaks or NUL (std::invalid_argument):
    // they would split the line and plant keys the writer never meant to write.
    void zapis_text(std::string_view sekce, std::string_view klic, std::string_view hodnota);
    void zapis_cele(std::string_view sekce, std::string_view klic, int64_t hodnota);
    void zapis_bool(std::string_view sekce, std::string_view klic, bool hodnota);
    // General form, up to 15 significant digits, integral values without a
    // fractional part; the separator of the system locale unless given.
    void zapis_desetinne(std::string_view sekce, std::string_view klic, double hodnota);
    void zapis_desetinne(std::string_view sekce, std::string_view klic, double hodnota, char oddelovac);

private:
    enum class druh_radku : uint8_t { jiny, sekce, klic };
    struct radek {
        std::string text;   // without the line end
        std::string konec;  // "\r\n", "\n", "\r" or "" for an unterminated last line
        druh_radku druh = druh_radku::jiny;
        std::string jmeno;  // lower-case section or key name
        std::size_t hodnota_od = 0;  // key lines: first byte after "="
    };
    struct misto {
        std::size_t sekce;  // index of the header line
        std::optional<std::size_t> klic;
    };

    static radek rozeber(std::string text, std::string konec);
    std::optional<misto> najdi(std::string_view sekce, std::string_view klic) const;
    std::string konec_radku() const;
    void pridej_radek(std::size_t kam, std::string text);

    std::string bom_;  // a UTF-8 mark at the start is kept, not parsed
    std::vector<radek> radky_;
};

// The file's text parsed; an empty file when it is missing or unreadable.
ini_soubor nacti_ini(souborovy_system& soubory, const std::string& cesta);
// Replaces the file whole; false, with the old file untouched, when that fails.
bool uloz_ini(souborovy_system& soubory, const std::string& cesta, const ini_soubor& ini);

}  // namespace stanice
