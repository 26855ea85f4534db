#pragma once
// Events found by comparing what the cycle sees from one second to the next, so
// that no floor below has to report its changes. Whoever changes values on the
// operator's behalf (zone dialog, notebook, the headless host) says so first; a
// change then takes that source, else the one its kind implies.
#include <cstdint>
#include <string>
#include <vector>

#include "historie/zaznamy.h"
#include "model/model.h"

namespace stanice {

// One set point or controller parameter the history watches, by its file key.
struct sledovana_polozka {
    const char* jmeno;
    druh_udalosti druh;  // zadana or parametr
};
inline constexpr std::size_t POCET_POLOZEK = 34;
const std::array<sledovana_polozka, POCET_POLOZEK>& sledovane_polozky();
// A zone's values of those, in the same order.
std::array<double, POCET_POLOZEK> hodnoty_polozek(const regulatory& r);

class sledovani_zmen {
public:
    // What is there now is the starting point; no events.
    void zacni(const model& m, bool linka_otevrena);
    // Appends the changes since the last call, each stamped `cas_ms`.
    void porovnej(const model& m, bool linka_otevrena, int64_t cas_ms, std::vector<udalost>& udalosti);

    // `zona` 0: every zone (the notebook); else that zone only (its dialog).
    void zdroj_zacina(zdroj_zmeny zdroj, int zona, int uroven);
    // The source still covers the next comparison, then ends.
    void zdroj_konci(int zona);

    // The row of this second: actual temperature (none while the thermocouple is
    // interrupted or reversed), working set point and power of every zone.
    static vzorek_trendu vzorek(const model& m, int64_t cas_s);

private:
    struct stav_zony {
        int32_t cidlo = 0, alarm = 0, rezim = 0;
        bool havarie = false, porucha_telesa = false;
        std::array<double, POCET_POLOZEK> polozky{};
    };
    struct operator_ {
        bool aktivni = false, konci = false;
        zdroj_zmeny zdroj = zdroj_zmeny::regulator;
        int uroven = 0;
    };
    struct snimek {
        std::array<stav_zony, POCET_ZON> zony{};
        std::string program;
        bool porucha_linky = false;
        std::array<bool, POCET_KARET> karta_mlci{};
    };

    static void sejmi(const model& m, bool linka_otevrena, snimek& s);
    const operator_* operator_zony(int zona) const;

    // The last second's and this one's, taking turns: nothing is copied.
    std::array<snimek, 2> snimky_{};
    int posledni_ = 0;
    bool zacato_ = false;
    operator_ dialog_;   // zone-specific
    int zona_dialogu_ = 0;
    operator_ servis_;   // every zone
};

}  // namespace stanice
