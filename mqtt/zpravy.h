#pragma once
// What the station publishes, as the consumers read it: JSON in UTF-8, numbers
// with a point whatever the locale. The cycle takes a snapshot of the plant; the
// publishing thread turns it into text, so that the cycle never formats.
#include <array>
#include <cstdint>
#include <string>

#include "historie/zaznamy.h"
#include "model/model.h"

namespace stanice {

// Drying phase of a zone in the stav payload.
enum class faze_zony : uint8_t { zadna, rampa, vydrz, provoz };

struct zona_snimku {
    double T = 0;           // actual temperature, °C
    bool T_platna = false;  // false while the thermocouple is interrupted or reversed
    double SP = 0;          // working set point, °C
    int32_t P = 0;          // output power, %
    int32_t rezim = 0;
    int32_t cidlo = 0;      // stav_cidla
    int32_t alarm = 0;      // stav_alarmu
    faze_zony faze = faze_zony::zadna;
    double proud = 0;       // A, when zmeren
    bool proud_zmeren = false;
};

struct snimek_stanice {
    int64_t cas_ms = 0;  // when the cycle took it, ms since 1970 UTC
    std::string program;
    bool stykac = false;
    bool pripraven = false;  // the ready output to the machine
    std::string stav;        // the status line
    std::array<zona_snimku, POCET_ZON> zony{};
};

// Main thread, at the end of the cycle.
snimek_stanice sejmi_snimek(const model& m, int64_t cas_ms);

// <prefix>/<id>/stav: the snapshot, with what was dropped on the way so far.
std::string json_stavu(const snimek_stanice& s, uint64_t zahozeno_snimku, uint64_t zahozeno_udalosti);
// <prefix>/<id>/udalosti: one history event with its unique id; kinds, sources
// and values in the words of the history's event list.
std::string json_udalosti(const udalost& u, const std::string& id);

// A number as JSON: one decimal place at most for `desetiny` 1, null when not finite.
std::string json_cislo(double x, int desetiny);
// A JSON string literal.
std::string json_text(const std::string& s);
// 2026-12-16T17:04:16.123Z
std::string cas_iso(int64_t cas_ms);

}  // namespace stanice
