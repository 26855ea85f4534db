#pragma once
// What the on-screen keyboard does with each key, free of any widget, so that the
// entry rules can be tried key by key. The keyboard form only shows this state and
// passes the touches in.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace stanice {

enum class druh_zadani : int { cele = 0, realne = 1, text = 2 };

inline constexpr std::size_t MAX_ZNAKU_ZADANI = 38;
// The alphanumeric block: Button48 .. Button100, named after the character code
// each key first shows.
inline constexpr int PRVNI_KLAVESA_BLOKU = 48;
inline constexpr int POSLEDNI_KLAVESA_BLOKU = 100;
inline constexpr int KLAVESA_CAPS = 64;
inline constexpr int KLAVESA_SHIFT_LEVA = 97;
inline constexpr int KLAVESA_SHIFT_PRAVA = 100;
inline constexpr int KLAVESA_BEZ_FUNKCE = 96;

inline constexpr const char* ZPRAVA_MIMO_ROZSAH = "Zadaná hodnota je mimo povolený rozsah  ";
inline constexpr const char* ZPRAVA_DELKA_TEXTU = "Zadaná velikost textu je mimo povolený rozsah  ";

class klavesnice_logika {
public:
    struct vysledek {
        enum class akce {
            nic,            // empty entry: nothing stored, keyboard closes
            ulozit,         // value for the caller's variable
            mimo_rozsah,    // refused with `zprava`, keyboard closes
            chyba_prevodu,  // not a number: `zprava`, keyboard stays open
        };
        akce co = akce::nic;
        double realne = 0;
        int32_t cele = 0;
        std::string text;
        std::string zprava;
        bool zavrit() const { return co != akce::chyba_prevodu; }
    };

    klavesnice_logika();

    // A new entry: limits (value, or text length in characters), mode and masking.
    void zacni(druh_zadani druh, double minimum, double maximum, bool maskovat);
    // The entry becomes empty (each start, and again when the keyboard shows).
    void vymaz() { zadavany_text_.clear(); }
    // After the keyboard has closed: masking lasts one entry only.
    void zavreno() { maskovat_ = false; }

    // A character key whose caption is k (the numeric pad's digits and the
    // character keys of the block).
    void znak(const std::string& k);
    // A key of the alphanumeric block by its number: a character key enters its
    // caption, Caps and Shift change the captions, Button96 does nothing.
    void klavesa_bloku(int cislo);
    void carka();
    void minus();
    void smaz();
    vysledek ok();
    void caps();
    void shift();

    const std::string& zadavany_text() const { return zadavany_text_; }
    // What the display shows: the entry, or one "*" per character while masked.
    std::string zobrazeni() const;
    druh_zadani druh() const { return druh_; }
    bool maskovat() const { return maskovat_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    // Caption of Button<cislo>, 48..100.
    const std::string& popisek(int cislo) const;
    static bool klavesa_bloku_platna(int cislo) { return cislo >= PRVNI_KLAVESA_BLOKU && cislo <= POSLEDNI_KLAVESA_BLOKU; }
    static bool znakova_klavesa(int cislo);
    // The block is usable only for text; "," for text and real numbers.
    bool blok_povolen() const { return druh_ == druh_zadani::text; }
    bool carka_povolena() const { return druh_ != druh_zadani::cele; }

private:
    std::string& popisek_(int cislo) { return popisky_[static_cast<std::size_t>(cislo - PRVNI_KLAVESA_BLOKU)]; }
    bool plno() const;
    void pridej(const std::string& k);

    druh_zadani druh_ = druh_zadani::text;
    double minimum_ = 0;
    double maximum_ = 0;
    bool maskovat_ = false;
    std::string zadavany_text_;
    std::array<std::string, POSLEDNI_KLAVESA_BLOKU - PRVNI_KLAVESA_BLOKU + 1> popisky_;
};

// Characters of a UTF-8 text.
std::size_t pocet_znaku(const std::string& utf8);

}  // namespace stanice
