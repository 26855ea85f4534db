/*
 * Builds the card bus requests, checks the replies and decodes a read into the card record. Every
 * frame keeps its last two bytes for the CRC, and the CRC routine skips them, so the same routine
 * serves both sealing and checking. Replies are meant to pass odpoved_platna first; the later
 * steps look only at length or echoed fields and do not repeat the address and CRC checks.
 */
#include "modbus/ramce.h"

#include <cmath>

namespace stanice {

namespace {

// Registers arrive high byte first: 00 01 86 A0 gives 100000. The caller must make sure that i + 3
// is inside the span.
uint32_t slovo32(std::span<const uint8_t> b, std::size_t i) {
    return static_cast<uint32_t>(b[i]) << 24 | static_cast<uint32_t>(b[i + 1]) << 16 |
           static_cast<uint32_t>(b[i + 2]) << 8 | static_cast<uint32_t>(b[i + 3]);
}

}  // namespace

void vloz_crc(std::span<uint8_t> ramec) {
    if (ramec.size() < 2) return;
    const uint16_t crc = vypocet_crc(ramec);
    ramec[ramec.size() - 2] = static_cast<uint8_t>(crc & 0xFF);
    ramec[ramec.size() - 1] = static_cast<uint8_t>(crc >> 8);
}

void pripoj_crc(std::vector<uint8_t>& ramec) {
    // The room is added first, since vloz_crc overwrites the last two bytes and would otherwise
    // destroy payload.
    ramec.resize(ramec.size() + 2);
    vloz_crc(ramec);
}

bool crc_sedi(std::span<const uint8_t> ramec) {
    const std::size_t n = ramec.size();
    if (n < 2) return false;
    const uint16_t crc = vypocet_crc(ramec);
    return ramec[n - 2] == (crc & 0xFF) && ramec[n - 1] == (crc >> 8);
}

uint16_t vypocet_crc(std::span<const uint8_t> ramec) {
    uint16_t crc = CRC_POCATEK;
    if (ramec.size() <= 2) return crc;
    for (std::size_t i = 0; i + 2 < ramec.size(); ++i) {
        uint8_t data = ramec[i];
        for (int bit = 0; bit < 8; ++bit) {
            // Modbus feeds each byte lowest bit first, so the register shifts right and 0xA001 is
            // the polynomial 0x8005 with its bits reversed.
            const bool rozdilne = ((crc ^ data) & 1) != 0;
            crc >>= 1;
            if (rozdilne) crc ^= 0xA001;
            data >>= 1;
        }
    }
    return crc;
}

std::array<uint8_t, DELKA_DOTAZU_CTENI> sestav_dotaz_cteni(const TModul& karta) {
    // 0x17 asks for 23 registers, or 46 data bytes; with three bytes of header and two of CRC the
    // reply is 51 long.
    std::array<uint8_t, DELKA_DOTAZU_CTENI> r{karta.adresa, FUNKCE_CTENI, 0x00, 0x00, 0x00, 0x17, 0, 0};
    vloz_crc(r);
    return r;
}

std::array<uint8_t, DELKA_DOTAZU_ZAPISU> sestav_dotaz_zapisu(const TModul& karta) {
    std::array<uint8_t, DELKA_DOTAZU_ZAPISU> r{};
    r[0] = karta.adresa;
    r[1] = FUNKCE_ZAPISU;
    r[2] = 0x00;
    r[3] = 0x00;
    r[4] = 0x00;
    r[5] = 0x0B;
    // The 22 data bytes (0x16) must match the 11 registers (0x0B); seven bytes of header and the
    // CRC make up the 31.
    r[6] = 0x16;
    for (std::size_t j = 0; j < karta.vzory.size(); ++j) {
        // Pattern j fills bytes 7 + 2j and 8 + 2j, so the eighth ends at byte 22 and register 8
        // starts at 23.
        r[7 + 2 * j] = static_cast<uint8_t>(karta.vzory[j] >> 8);
        r[8 + 2 * j] = static_cast<uint8_t>(karta.vzory[j] & 0xFF);
    }
    r[23] = 0x00;
    r[24] = karta.registr_8;
    r[25] = 0x00;
    r[26] = karta.registr_9;
    r[27] = karta.registr_10[0];
    r[28] = karta.registr_10[1];
    vloz_crc(r);
    return r;
}

bool odpoved_platna(const TModul& karta, std::span<const uint8_t> odpoved) {
    if (odpoved.size() < MIN_DELKA_ODPOVEDI) return false;
    if (odpoved[0] != karta.adresa) return false;
    return crc_sedi(odpoved);
}

// Address and CRC are not checked here, so call it only on a reply that odpoved_platna accepted.
bool zapis_potvrzen(std::span<const uint8_t> odpoved) {
    if (odpoved.size() != DELKA_ODPOVEDI_ZAPISU) return false;
    return odpoved[1] == FUNKCE_ZAPISU && odpoved[2] == 0x00 && odpoved[3] == 0x00 && odpoved[4] == 0x00 &&
           odpoved[5] == 0x0B;
}

bool zpracuj_odpoved_cteni(TModul& karta, std::span<const uint8_t> odpoved) {
    // The last value decoded ends at byte 48, hence the minimum of 49; the check precedes any
    // change to the record.
    if (odpoved.size() < MIN_DELKA_DEKODOVANI) return false;
    for (std::size_t j = 0; j < karta.surove_hodnoty.size(); ++j)
        karta.surove_hodnoty[j] = static_cast<int32_t>(slovo32(odpoved, 3 + 4 * j));
    // Sent in hundredths of a degree: 09 C4 is 2500, or 25.0 °C.
    karta.studeny_konec = (static_cast<unsigned>(odpoved[35]) << 8 | odpoved[36]) / 100.0;
    for (std::size_t m = 0; m < karta.efektivni_hodnoty.size(); ++m) {
        const int32_t v = static_cast<int32_t>(slovo32(odpoved, 37 + 4 * m));
        // The card sends the square, so 14400 becomes 120 before calibration. A reading that
        // counts as 0 still goes through the calibration.
        const double odmocnina = v > 0 ? std::sqrt(static_cast<double>(v)) : 0.0;
        karta.efektivni_hodnoty[m] = karta.kalibrace[m].pouzij(odmocnina);
    }
    return true;
}

}  // namespace stanice
