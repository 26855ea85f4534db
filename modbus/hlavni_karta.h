#pragma once
// The main card: a standard Modbus digital I/O module on the card bus with eight
// discrete inputs and eight coils (contactor, ready signal, fan). Pure functions
// over bytes; the polling thread owns the exchange.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "model/aplikace.h"

namespace stanice {

inline constexpr uint8_t FUNKCE_CTENI_VSTUPU = 0x02;  // read discrete inputs
inline constexpr uint8_t FUNKCE_ZAPISU_CIVEK = 0x0F;  // write multiple coils
inline constexpr std::size_t DELKA_DOTAZU_VSTUPU = 8;
inline constexpr std::size_t DELKA_ZAPISU_CIVEK = 10;
inline constexpr std::size_t DELKA_ODPOVEDI_VSTUPU = 6;
inline constexpr std::size_t DELKA_ODPOVEDI_CIVEK = 8;
inline constexpr int POCET_VSTUPU = 8;
inline constexpr int POCET_CIVEK = 8;

// Function 2, inputs 1..8 (start 0x0000, quantity 8).
std::array<uint8_t, DELKA_DOTAZU_VSTUPU> sestav_dotaz_vstupu(uint8_t adresa);
// Function 15, coils 1..8 (start 0x0000, quantity 8, one data byte, bit 0 = coil 1).
std::array<uint8_t, DELKA_ZAPISU_CIVEK> sestav_zapis_civek(uint8_t adresa, uint8_t civky);

// The input byte of a reply to function 2 (bit 0 = input 1), or nothing unless the
// reply is exactly the module's address, function 2, byte count 1, one data byte and
// a good CRC. An exception reply is no reply.
std::optional<uint8_t> odpoved_vstupu(uint8_t adresa, std::span<const uint8_t> odpoved);
// Whether a reply confirms the coil write: the module's address, function 15, the
// echoed start 0x0000 and quantity 8, a good CRC. An exception reply confirms nothing.
bool odpoved_civek_platna(uint8_t adresa, std::span<const uint8_t> odpoved);

// The coil image of the outputs: PRIRADENI_Stykac := contactor, PRIRADENI_Vystup :=
// ready, PRIRADENI_Ventilator := fan (Ventilator and the contactor on). An output
// number outside 1..8, or equal to an earlier one in that order, drives no coil.
uint8_t civky_vystupu(const TAplikace& a);

// The three outputs as a coil image has them, by the same numbering (an output
// without a coil of its own reads as off).
struct vystupy_civek {
    bool stykac = false;
    bool vystup = false;
    bool ventilator = false;
};
vystupy_civek vystupy_z_civek(const TAplikace& a, uint8_t civky);

// Cycle's verdict on the module after this many ms without a good reply.
inline constexpr uint32_t HLAVNI_KARTA_TICHA_MS = 5000;

}  // namespace stanice
