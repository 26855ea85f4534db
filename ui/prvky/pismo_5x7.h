#pragma once
// The dot-matrix font of the LED displays: 5 x 7 dots per character, ASCII and
// the Czech letters the station's texts carry. Free of Qt so the table can be
// checked on its own.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace stanice {

// Rows of one character, top to bottom; bit 4 is the leftmost dot, bit 0 the rightmost.
using znak_5x7 = std::array<uint8_t, 7>;

inline constexpr int SLOUPCU_ZNAKU = 5;
inline constexpr int RADKU_ZNAKU = 7;

// The character's dots; a character the font lacks is drawn as a hollow box.
znak_5x7 znak_pisma(char32_t kod);
bool znak_v_pismu(char32_t kod);

// UTF-8 text to code points; a malformed byte becomes U+FFFD.
std::u32string na_kody(std::string_view utf8);

}  // namespace stanice
