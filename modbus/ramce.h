#pragma once
// The card record and the Modbus RTU frames of the card bus: pure functions over
// bytes (build a request, check a reply, decode it). The port is kept apart.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/aplikace.h"

namespace stanice {

inline constexpr uint8_t FUNKCE_CTENI = 0x04;   // read input registers
inline constexpr uint8_t FUNKCE_ZAPISU = 0x10;  // write multiple registers
inline constexpr std::size_t DELKA_DOTAZU_CTENI = 8;
inline constexpr std::size_t DELKA_DOTAZU_ZAPISU = 31;
inline constexpr std::size_t DELKA_ODPOVEDI_CTENI = 51;  // what a card sends to a read
inline constexpr std::size_t DELKA_ODPOVEDI_ZAPISU = 8;  // and to a write
inline constexpr std::size_t MIN_DELKA_ODPOVEDI = 5;
inline constexpr std::size_t MIN_DELKA_DEKODOVANI = 49;
inline constexpr uint16_t CRC_POCATEK = 0xFFFF;

// One card of the bus: its address, the state of its current exchange, what its
// last read brought and what its next write carries. Owned by the polling thread.
struct TModul {
    uint8_t adresa = 0;
    uint8_t stav = 0;                          // step of the current exchange, 0..4
    uint32_t cas_zmeny = 0;                    // tick: reply wait began / byte count last changed
    int32_t pocet_bajtu = 0;                   // bytes waiting at the last look
    int32_t pocet_chyb = 0;                    // failed attempts in a row
    std::array<int32_t, 8> surove_hodnoty{};   // thermocouple voltages, µV; channel j = zone 8k+j+1
    std::array<double, 3> efektivni_hodnoty{}; // calibrated measurement channels
    double studeny_konec = 0;                  // cold junction, °C
    std::array<TKalibrace, 3> kalibrace{};     // of the three measurement channels
    std::array<uint16_t, 8> vzory{};           // half-wave patterns: low byte off, high byte on
    std::array<uint8_t, 2> registr_10{};       // high byte, low byte
    uint8_t registr_9 = 0;
    uint8_t registr_8 = 0;
};

// Modbus RTU CRC-16 of all bytes but the last two (their place); 0xFFFF for a frame
// of two bytes or fewer. On the wire it goes low byte first.
uint16_t vypocet_crc(std::span<const uint8_t> ramec);
// Writes the CRC into the frame's last two bytes.
void vloz_crc(std::span<uint8_t> ramec);
// Appends the CRC to a frame (for whoever builds replies, as the card simulator does).
void pripoj_crc(std::vector<uint8_t>& ramec);
// Whether the last two bytes hold the CRC of the bytes before them.
bool crc_sedi(std::span<const uint8_t> ramec);

// Function 4, registers 0..22 of the card.
std::array<uint8_t, DELKA_DOTAZU_CTENI> sestav_dotaz_cteni(const TModul& karta);
// Function 16, registers 0..10: the eight patterns, then registers 8, 9 and 10.
std::array<uint8_t, DELKA_DOTAZU_ZAPISU> sestav_dotaz_zapisu(const TModul& karta);

// At least 5 bytes, the card's address first and a matching CRC. The function code
// and byte count are not looked at, so an exception reply counts as valid.
bool odpoved_platna(const TModul& karta, std::span<const uint8_t> odpoved);

// Whether a valid reply to a write is the card's echo of it (function 16, start 0,
// 11 registers): only that acknowledges the patterns. An exception reply still
// ends the write.
bool zapis_potvrzen(std::span<const uint8_t> odpoved);

// Decodes a valid read reply into the card record. A reply shorter than 49 bytes
// (an exception reply) leaves the record as it is and gives false. A negative
// measurement channel reading has no root and counts as 0.
bool zpracuj_odpoved_cteni(TModul& karta, std::span<const uint8_t> odpoved);

}  // namespace stanice
