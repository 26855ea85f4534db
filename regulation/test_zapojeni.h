#pragma once
// Wiring test (mode 4 with a.test_zapojeni): every zone off, then one zone after the
// other at 100 % until some thermocouple has risen ZAPOJENI_NARUST_K or
// a.zapojeni_max_s seconds have passed; the zone whose thermocouple rose most tells
// whether the heater heats its own zone, another one (crossed wiring) or none.
// Only zones with a heater the station can switch are heated: not those of a card
// slot that is not polled (no card fitted), not a measuring-only zone (no heater),
// not one whose card gives no reading at its turn (the pattern would reach no
// card); each gets its line and the test goes on at once. Their thermocouples
// still count.
#include <cstdint>
#include <string>

#include "model/model.h"

namespace stanice {

// A zone heats until some thermocouple has risen this much, at most
// a.zapojeni_max_s (ZAPOJENI_MAX_S, model/aplikace.h).
inline constexpr double ZAPOJENI_NARUST_K = 3.0;
// A zone this close to its emergency temperature is not heated.
inline constexpr double ZAPOJENI_HORKA_K = 20.0;
// Before each zone: every zone off until ZAPOJENI_KLID_S seconds in a row in which no
// thermocouple rose more than ZAPOJENI_KLID_K, at most ZAPOJENI_MAX_S.
inline constexpr int32_t ZAPOJENI_KLID_S = 3;
inline constexpr double ZAPOJENI_KLID_K = 0.2;

// Every zone to mode 4 under the wiring test; results go to a.vysledky_testu_teles.
void spust_test_zapojeni(model& m);
// Cancel: the test ends and every zone is switched off.
void zrus_test_zapojeni(model& m);
// The power of zone `cislo` in this pass; zone 1's call advances the test.
int32_t krok_testu_zapojeni(model& m, int cislo);

// "zona č:" + n + "  OK" | "  topí zónu č:" + m | "  bez odezvy" | "  přeskočena: horká"
// | "  přeskočena: bez karty" | "  přeskočena: jen měření" | "  přeskočena: karta neodpovídá".
std::string radek_vysledku_zapojeni(int cislo, int ohrata);
inline constexpr int ZAPOJENI_BEZ_ODEZVY = 0;
inline constexpr int ZAPOJENI_HORKA = -1;
inline constexpr int ZAPOJENI_BEZ_KARTY = -2;
inline constexpr int ZAPOJENI_JEN_MERENI = -3;
inline constexpr int ZAPOJENI_KARTA_NECTE = -4;

// The test heats the zone when its turn comes (its card slot is polled and it has
// a heater: proc_preskocit_zonu, the heater test's rule too); whether its card
// reads or it is hot is seen only then.
bool zapojeni_topi_zonu(const model& m, int cislo);

// Where the wiring test stands, for its progress bar: the zone whose turn it is
// (0 before the first and once it has ended), and of the zones it heats those
// whose turn has passed.
struct postup_zapojeni {
    bool bezi = false;
    int zona = 0;
    int hotovo = 0;
    int celkem = 0;
    // 0..1; a test with nothing to heat is done.
    double podil() const { return celkem > 0 ? double(hotovo) / celkem : 1.0; }
};
postup_zapojeni postup_testu_zapojeni(const model& m);

}  // namespace stanice
