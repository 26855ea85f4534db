#pragma once
// Wiring test (mode 4 with a.test_zapojeni): every zone off, then one zone after the
// other at 100 % until some thermocouple has risen ZAPOJENI_NARUST_K or
// ZAPOJENI_MAX_S have passed; the zone whose thermocouple rose most tells whether
// the heater heats its own zone, another one (crossed wiring) or none.
#include <cstdint>
#include <string>

#include "model/model.h"

namespace stanice {

inline constexpr int32_t ZAPOJENI_MAX_S = 60;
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

// "zona č:" + n + "  OK" | "  topí zónu č:" + m | "  bez odezvy" | "  přeskočena: horká".
std::string radek_vysledku_zapojeni(int cislo, int ohrata);
inline constexpr int ZAPOJENI_BEZ_ODEZVY = 0;
inline constexpr int ZAPOJENI_HORKA = -1;

}  // namespace stanice
