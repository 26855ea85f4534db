#pragma once
// Replies of a card as the bus tests script them.
#include <array>
#include <cstdint>
#include <vector>

#include "modbus/ramce.h"

namespace stanice::test {

using bajty = std::vector<uint8_t>;

inline bajty s_crc(bajty ramec) {
    pripoj_crc(ramec);
    return ramec;
}

// A read reply of 51 bytes: eight thermocouple words, the cold junction, three
// measurement channels.
inline bajty odpoved_cteni(uint8_t adresa, const std::array<int32_t, 8>& uV, uint16_t studeny,
                           const std::array<int32_t, 3>& mereni = {}) {
    bajty r{adresa, FUNKCE_CTENI, 46};
    auto slovo = [&](int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int posun : {24, 16, 8, 0}) r.push_back(static_cast<uint8_t>(u >> posun));
    };
    for (int32_t v : uV) slovo(v);
    r.push_back(static_cast<uint8_t>(studeny >> 8));
    r.push_back(static_cast<uint8_t>(studeny & 0xFF));
    for (int32_t v : mereni) slovo(v);
    return s_crc(r);
}

inline bajty odpoved_zapisu(uint8_t adresa) { return s_crc({adresa, FUNKCE_ZAPISU, 0x00, 0x00, 0x00, 0x0B}); }

}  // namespace stanice::test
