#pragma once
// Byte strings for the machine link tests: frames built independently of the
// station's own framing, and the request-to-reply path without a port.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "euromap/protokol.h"

namespace stanice::test {

using bajty = std::vector<uint8_t>;

inline bajty z_textu(std::string_view s) { return bajty(s.begin(), s.end()); }

// STX, text, the closing byte (ETX unless told) and the XOR over text and closing byte.
inline bajty ramec(std::string_view text, uint8_t konec = ETX) {
    bajty b{STX};
    uint8_t x = 0;
    for (char c : text) {
        b.push_back(static_cast<uint8_t>(c));
        x ^= static_cast<uint8_t>(c);
    }
    b.push_back(konec);
    b.push_back(static_cast<uint8_t>(x ^ konec));
    return b;
}

// A read request: header, ENQ, ETX, block check.
inline bajty cteni(std::string_view hlavicka) { return ramec(std::string(hlavicka) + "\x05"); }

// The same frame with its block check spoiled.
inline bajty se_spatnou_kontrolou(bajty b) {
    b.back() ^= 0x01;
    return b;
}

inline bajty jen(uint8_t b) { return bajty{b}; }

inline bajty spoj(const bajty& a, const bajty& b) {
    bajty c = a;
    c.insert(c.end(), b.begin(), b.end());
    return c;
}

// Every byte through the receiver; the replies of all good frames, in order.
inline bajty odpovedi(model& m, const bajty& pozadavky) {
    prijimac_euromap p;
    bajty vystup;
    for (uint8_t b : pozadavky) {
        if (auto text = p.prijmi(b)) {
            if (auto odpoved = zpracuj_zpravu(m, *text)) {
                bajty r = zaramuj_odpoved(*odpoved);
                vystup.insert(vystup.end(), r.begin(), r.end());
            }
        }
    }
    return vystup;
}

// Groups 1..7 at addresses 1..7.
inline void vychozi_adresy(model& m) {
    for (int g = 1; g <= POCET_SKUPIN; ++g) m.aplikace.RACK_ADRESA[g] = g;
}

}  // namespace stanice::test
