/*
 * Keeps the text being typed and the captions of the alphanumeric block, and decides what each key
 * does to them. zacni sets the kind, limits and masking, the key methods edit the text, and ok
 * judges it without changing it. The captions are working state, not decoration: a character key
 * enters what it currently shows, and Caps and Shift work by rewriting captions.
 */
#include "ui/prvky/klavesnice_logika.h"

#include <algorithm>
#include <charconv>

#include "platform/cisla.h"

namespace stanice {

namespace {

std::string znak_kodu(int kod) { return std::string(1, static_cast<char>(kod)); }

// The limits in a message: shortest text, decimal comma ("0,5", "2").
std::string mez(double x) { return obecny_tvar(x, ','); }

// from_chars knows only the decimal point, so "1,5" is read as "1.5". The fixed format refuses
// exponents, and the whole text must be used up; a lone "-" fails.
bool na_realne(const std::string& text, double& v) {
    std::string s = text;
    std::replace(s.begin(), s.end(), ',', '.');
    const char* konec = s.data() + s.size();
    auto [p, chyba] = std::from_chars(s.data(), konec, v, std::chars_format::fixed);
    return chyba == std::errc{} && p == konec;
}

// A number too big for int32_t, such as 3000000000, is refused, not wrapped.
bool na_cele(const std::string& text, int32_t& v) {
    const char* konec = text.data() + text.size();
    auto [p, chyba] = std::from_chars(text.data(), konec, v);
    return chyba == std::errc{} && p == konec;
}

}  // namespace

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "ž", two bytes long, is
// one character.
std::size_t pocet_znaku(const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

klavesnice_logika::klavesnice_logika() {
    // The captions the form is designed with.
    for (int kod = 48; kod <= 57; ++kod) popisek_(kod) = znak_kodu(kod);
    const char* interpunkce = "';,=./";
    for (int kod = 58; kod <= 63; ++kod) popisek_(kod) = std::string(1, interpunkce[kod - 58]);
    popisek_(KLAVESA_CAPS) = "Caps";
    for (int kod = 65; kod <= 90; ++kod) popisek_(kod) = znak_kodu(kod);
    const char* zavorky = "[\\]`-";
    for (int kod = 91; kod <= 95; ++kod) popisek_(kod) = std::string(1, zavorky[kod - 91]);
    popisek_(KLAVESA_BEZ_FUNKCE) = "";
    popisek_(KLAVESA_SHIFT_LEVA) = "Shift";
    popisek_(98) = " ";
    popisek_(99) = "<";
    popisek_(KLAVESA_SHIFT_PRAVA) = "Shift";
}

// Button48 is at index 0 and Button100 at 52. The number is not checked, so callers must keep to
// that range.
const std::string& klavesnice_logika::popisek(int cislo) const {
    return popisky_[static_cast<std::size_t>(cislo - PRVNI_KLAVESA_BLOKU)];
}

bool klavesnice_logika::znakova_klavesa(int cislo) {
    return klavesa_bloku_platna(cislo) && cislo != KLAVESA_CAPS && cislo != KLAVESA_SHIFT_LEVA &&
           cislo != KLAVESA_SHIFT_PRAVA && cislo != KLAVESA_BEZ_FUNKCE;
}

// The captions are left alone, so Caps and Shift stay as the previous entry left them.
void klavesnice_logika::zacni(druh_zadani druh, double minimum, double maximum, bool maskovat) {
    druh_ = druh;
    minimum_ = minimum;
    maximum_ = maximum;
    maskovat_ = maskovat;
    zadavany_text_.clear();
}

// The limit is in characters, so a text with accented letters may take more bytes than that.
bool klavesnice_logika::plno() const { return pocet_znaku(zadavany_text_) >= MAX_ZNAKU_ZADANI; }

void klavesnice_logika::pridej(const std::string& k) {
    if (plno()) return;
    zadavany_text_ += k;
}

std::string klavesnice_logika::zobrazeni() const {
    if (maskovat_) return std::string(pocet_znaku(zadavany_text_), '*');
    return zadavany_text_;
}

void klavesnice_logika::znak(const std::string& klavesa) {
    if (plno()) return;
    std::string k = klavesa;
    if (druh_ != druh_zadani::text) {
        // No number starts with two zeros. A lone 0 is a whole number too (port 0:
        // not used; card address 0: no card), but a whole number has no "-0".
        if (k == "0" && (zadavany_text_ == "0" || zadavany_text_ == "-0")) k.clear();
        // A real number may pass through "-0", on the way to "-0,5".
        if (druh_ == druh_zadani::cele && k == "0" && zadavany_text_ == "-") k.clear();
        // A leading zero gives way to the next digit: "0" and then 5 gives "5", "-0" and then 5
        // gives "-5". "0," is not matched, so "0,5" can be typed.
        if (k != "0") {
            if (zadavany_text_ == "0")
                zadavany_text_.clear();
            else if (zadavany_text_ == "-0")
                zadavany_text_ = "-";
        }
    }
    zadavany_text_ += k;
}

void klavesnice_logika::klavesa_bloku(int cislo) {
    // Also protects popisek below, which indexes without a check.
    if (!klavesa_bloku_platna(cislo)) return;
    if (cislo == KLAVESA_CAPS)
        caps();
    else if (cislo == KLAVESA_SHIFT_LEVA || cislo == KLAVESA_SHIFT_PRAVA)
        shift();
    else if (znakova_klavesa(cislo))
        znak(popisek(cislo));
}

void klavesnice_logika::carka() {
    switch (druh_) {
        case druh_zadani::realne:
            if (plno() || zadavany_text_.find(',') != std::string::npos) return;
            // A comma typed first gets its zero: an empty entry becomes "0,", and "-" becomes
            // "-0,".
            zadavany_text_ += (zadavany_text_.empty() || zadavany_text_ == "-") ? "0," : ",";
            break;
        case druh_zadani::text:
            pridej(",");
            break;
        case druh_zadani::cele:
            break;
    }
}

void klavesnice_logika::minus() {
    // In a text the minus is an ordinary character; in a number it is accepted only at the very
    // start.
    if (druh_ == druh_zadani::text)
        pridej("-");
    else if (zadavany_text_.empty())
        zadavany_text_ = "-";
}

void klavesnice_logika::smaz() {
    if (zadavany_text_.empty()) return;
    // Back over one whole character, continuation bytes included.
    std::size_t i = zadavany_text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(zadavany_text_[i]) & 0xC0) == 0x80) --i;
    // With "až" (three bytes) i starts at 2, steps back to 1, the first byte of "ž", and "a" is
    // left.
    zadavany_text_.erase(i);
}

klavesnice_logika::vysledek klavesnice_logika::ok() {
    vysledek v;
    if (zadavany_text_.empty()) return v;
    if (druh_ == druh_zadani::text) {
        const auto delka = static_cast<double>(pocet_znaku(zadavany_text_));
        if (delka >= minimum_ && delka <= maximum_) {
            v.co = vysledek::akce::ulozit;
            v.text = zadavany_text_;
        } else {
            v.co = vysledek::akce::mimo_rozsah;
            v.zprava = std::string(ZPRAVA_DELKA_TEXTU) + mez(minimum_) + "  až  " + mez(maximum_);
        }
        return v;
    }
    double hodnota = 0;
    if (!na_realne(zadavany_text_, hodnota)) {
        v.co = vysledek::akce::chyba_prevodu;
        v.zprava = "'" + zadavany_text_ + "' není platné číslo";
        return v;
    }
    // Checked before the conversion to int32_t, so a huge whole number is normally reported as out
    // of range. Both limits are themselves allowed.
    if (hodnota < minimum_ || hodnota > maximum_) {
        v.co = vysledek::akce::mimo_rozsah;
        v.zprava = std::string(ZPRAVA_MIMO_ROZSAH) + mez(minimum_) + "  až  " + mez(maximum_);
        return v;
    }
    if (druh_ == druh_zadani::realne) {
        v.co = vysledek::akce::ulozit;
        v.realne = hodnota;
        return v;
    }
    // Reached by a whole number that the limits allow but int32_t cannot hold.
    if (!na_cele(zadavany_text_, v.cele)) {
        v.co = vysledek::akce::chyba_prevodu;
        v.zprava = "'" + zadavany_text_ + "' není platné celé číslo";
        return v;
    }
    v.co = vysledek::akce::ulozit;
    return v;
}

void klavesnice_logika::caps() {
    // The caption of Button65 serves as the Caps state; lower case lies 32 codes higher, "A" 65
    // and "a" 97.
    const bool velka = popisek(65) == "A";
    for (int kod = 65; kod <= 90; ++kod) popisek_(kod) = znak_kodu(velka ? kod + 32 : kod);
}

void klavesnice_logika::shift() {
    // The caption of Button91 serves as the Shift state. Letters are not touched, so Caps and
    // Shift are independent.
    if (popisek(91) == "[") {
        for (int kod = 91; kod <= 95; ++kod) popisek_(kod) = znak_kodu(kod + 32);
        // Sixteen codes lower turns "1" (49) into "!" (33) and "5" (53) into "%" (37). The lines
        // below replace those that should show something else, such as Button48, which would
        // become a space.
        for (int kod = 48; kod <= 63; ++kod) popisek_(kod) = znak_kodu(kod - 16);
        popisek_(48) = "*";
        popisek_(50) = "@";
        popisek_(54) = "^";
        // One ampersand: the key enters exactly the character it shows.
        popisek_(55) = "&";
        popisek_(58) = "\"";
        popisek_(59) = ":";
        popisek_(61) = "+";
        popisek_(95) = "-";
    } else {
        for (int kod = 91; kod <= 95; ++kod) popisek_(kod) = znak_kodu(kod);
        for (int kod = 48; kod <= 63; ++kod) popisek_(kod) = znak_kodu(kod);
        popisek_(58) = ".";
    }
}

}  // namespace stanice
