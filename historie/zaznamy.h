#pragma once
// What the history keeps: one packed trend row a second for all zones, and the
// events of the plant and of its operators.
#include <array>
#include <cstdint>
#include <string>

#include "model/cislovani.h"

namespace stanice {

// A temperature or set point in tenths of a degree; this value stands for none
// (a zone the cycle did not see, a minute without samples).
inline constexpr int16_t BEZ_HODNOTY = INT16_MIN;

struct vzorek_trendu {
    int64_t cas_s = 0;  // seconds since 1970 UTC
    // Zone z is element z - 1.
    std::array<int16_t, POCET_ZON> T{};   // actual temperature, 0.1 °C
    std::array<int16_t, POCET_ZON> SP{};  // working set point, 0.1 °C
    std::array<uint8_t, POCET_ZON> P{};   // output power, %
};

// Kinds keep their numbers in stored databases: only ever append.
enum class druh_udalosti : uint8_t {
    spusteni = 1,
    ukonceni,
    cidlo,            // thermocouple state
    alarm,            // alarm state
    havarie,          // power cut after the safety time
    porucha_telesa,   // heater check
    rezim,
    zadana,           // a set point (polozka names which)
    parametr,         // a controller parameter (polozka names which)
    program_nacten,
    program_ulozen,
    nastaveni_ulozena,
    linka_porucha,
    linka_obnovena,
    karta_mlci,       // polozka names the card ("karta 3")
    karta_odpovida,
    ztrata_vzorku,    // samples and events lost; nova holds the samples, polozka both counts
    chyba_zapisu,     // the database refused a batch; nova holds the reason
    historie_poskozena,  // a damaged file set aside, a new one begun; nova names the old one
};
inline constexpr int POSLEDNI_DRUH = static_cast<int>(druh_udalosti::historie_poskozena);

enum class zdroj_zmeny : uint8_t {
    regulator = 1,  // the controller itself
    dialog_zony,
    servis,         // the service notebook, opened at level `uroven`
    stroj,          // the machine link
    soubor,         // a parameter file
};

struct udalost {
    int64_t cas_ms = 0;  // milliseconds since 1970 UTC
    int zona = 0;        // 0: the station as a whole
    druh_udalosti druh = druh_udalosti::spusteni;
    std::string polozka;  // the set point or parameter, as its file key
    std::string stara;    // values as stored: numbers with a point, names as they are
    std::string nova;
    zdroj_zmeny zdroj = zdroj_zmeny::regulator;
    int uroven = 0;  // password level of the notebook, 0 when unknown

    bool operator==(const udalost&) const = default;
};

// Texts for the operator (list, export).
std::string nazev_druhu(druh_udalosti d);
std::string nazev_zdroje(zdroj_zmeny z, int uroven);
// A stored value as the operator reads it: state numbers as their names, numbers
// with the given decimal separator, other text as stored.
std::string text_hodnoty(druh_udalosti d, const std::string& hodnota, char oddelovac);

}  // namespace stanice
