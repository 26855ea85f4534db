/*
 * Builds the main card's two requests, checks its replies and translates between the plant's three
 * outputs and the coil byte. Nothing is kept between calls, so the caller must pair each reply
 * with its request. Both directions of the coil translation take their bits from one helper, so an
 * image written by one is read back by the other under the same numbering.
 */
#include "modbus/hlavni_karta.h"

#include "modbus/ramce.h"

namespace stanice {

// The two trailing zeros only hold the place of the CRC, which vloz_crc fills last, once the other
// bytes are final.
std::array<uint8_t, DELKA_DOTAZU_VSTUPU> sestav_dotaz_vstupu(uint8_t adresa) {
    std::array<uint8_t, DELKA_DOTAZU_VSTUPU> r{adresa, FUNKCE_CTENI_VSTUPU, 0x00, 0x00, 0x00, POCET_VSTUPU, 0, 0};
    vloz_crc(r);
    return r;
}

std::array<uint8_t, DELKA_ZAPISU_CIVEK> sestav_zapis_civek(uint8_t adresa, uint8_t civky) {
    std::array<uint8_t, DELKA_ZAPISU_CIVEK> r{adresa, FUNKCE_ZAPISU_CIVEK, 0x00, 0x00, 0x00, POCET_CIVEK, 1, civky, 0, 0};
    vloz_crc(r);
    return r;
}

std::optional<uint8_t> odpoved_vstupu(uint8_t adresa, std::span<const uint8_t> odpoved) {
    // The length comes first because the lines below index the reply without further checks.
    if (odpoved.size() != DELKA_ODPOVEDI_VSTUPU) return std::nullopt;
    if (odpoved[0] != adresa || odpoved[1] != FUNKCE_CTENI_VSTUPU || odpoved[2] != 1) return std::nullopt;
    if (!crc_sedi(odpoved)) return std::nullopt;
    return odpoved[3];
}

bool odpoved_civek_platna(uint8_t adresa, std::span<const uint8_t> odpoved) {
    if (odpoved.size() != DELKA_ODPOVEDI_CIVEK) return false;
    // The echo carries start and quantity but not the coil values, so the caller has to remember
    // which image it sent.
    const std::array<uint8_t, 6> ocekavane{adresa, FUNKCE_ZAPISU_CIVEK, 0x00, 0x00, 0x00, POCET_CIVEK};
    for (std::size_t i = 0; i < ocekavane.size(); ++i)
        if (odpoved[i] != ocekavane[i]) return false;
    return crc_sedi(odpoved);
}

namespace {

// The coil bit of each output in the order contactor, ready, fan; 0 for none.
std::array<uint8_t, 3> bity_vystupu(const TAplikace& a) {
    // This order is also the order of the values in civky_vystupu and of the fields in
    // vystupy_z_civek; all three must change together.
    const int32_t cisla[] = {a.PRIRADENI_Stykac, a.PRIRADENI_Vystup, a.PRIRADENI_Ventilator};
    std::array<uint8_t, 3> bity{};
    uint8_t obsazene = 0;
    for (std::size_t i = 0; i < bity.size(); ++i) {
        const int32_t n = cisla[i];
        if (n < 1 || n > POCET_CIVEK) continue;
        // The range check above keeps the shift within the byte: output number 3 gives 1 << 2, or
        // 0x04.
        const auto bit = static_cast<uint8_t>(1u << (n - 1));
        // A number an earlier output already took would let two values fight over
        // one coil; the later one drives nothing.
        if (obsazene & bit) continue;
        obsazene |= bit;
        bity[i] = bit;
    }
    return bity;
}

}  // namespace

uint8_t civky_vystupu(const TAplikace& a) {
    // With numbers 1, 2 and 3, ready and fan requested but the contactor off, only 0x02 is set:
    // the fan follows the contactor.
    const bool hodnoty[] = {a.stykac, a.vystup, a.Ventilator && a.stykac};
    const auto bity = bity_vystupu(a);
    uint8_t civky = 0;
    for (std::size_t i = 0; i < bity.size(); ++i)
        if (hodnoty[i]) civky |= bity[i];
    return civky;
}

vystupy_civek vystupy_z_civek(const TAplikace& a, uint8_t civky) {
    const auto bity = bity_vystupu(a);
    // An output without a coil has a zero mask, so it reads as off whatever the image holds.
    return {(civky & bity[0]) != 0, (civky & bity[1]) != 0, (civky & bity[2]) != 0};
}

}  // namespace stanice
