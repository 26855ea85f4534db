#pragma once
// The heater test: one zone after the other at full power, its phase power
// compared with the heater's rating.
#include <cstdint>
#include <string>

#include "model/model.h"

namespace stanice {

// Results of test_telesa and values of vysledek_testu.
inline constexpr int TEST_BEZ_VYSLEDKU = 0;
inline constexpr int TEST_OK = 1;
inline constexpr int TEST_NAD_LIMIT = 2;
inline constexpr int TEST_POD_LIMIT = 3;
inline constexpr int TEST_CHYBA_MERENI = 4;  // no phase reading taken under the zone's power
inline constexpr int TEST_BEZ_FAZE = 5;      // ZONA_FAZE names no phase 1..3
// Passed over, never powered: the zone's card slot is not polled (no card fitted),
// or the zone only measures (it has no heater).
inline constexpr int TEST_BEZ_KARTY = 6;
inline constexpr int TEST_JEN_MERENI = 7;

// Seconds a zone heats before its phase is measured.
inline constexpr int TEST_USTALENI_S = 2;
// Seconds after the settling time in which a trustworthy phase reading must come.
inline constexpr int TEST_CEKANI_NA_FAZI_S = 5;
// Share of the rated power that still counts as OK, above and below.
inline constexpr double TEST_TOLERANCE = 0.1;

// One second of zone `cislo` in mode 4; returns its power: 100 % while it is the
// zone under test, 0 otherwise. A zone the test passes over (proc_preskocit_zonu)
// or without a phase is reported at once and never powered. A result moves the
// test on to the next zone and is reported through a.vysledky_testu_teles.
int32_t krok_testu_teles(model& m, int cislo);

// Counts the zone's second under test and, after the settling time, measures:
// 0 no result yet, else one of the results above. `faze_platne`: napeti and proudy
// come from readings taken under this zone's power alone; without them the zone
// waits TEST_CEKANI_NA_FAZI_S seconds and then fails with TEST_CHYBA_MERENI.
int test_telesa(regulatory& zona, int cislo, const TAplikace& a, bool faze_platne = true);

// The result line of the notebook's list, e.g. "zona č:7  OK",
// "zona č:9  přeskočena: bez karty".
std::string radek_vysledku_testu(int cislo, int vysledek);

// What "Test těles" starts: every zone in mode 4, zone 1 first.
void spust_test_teles(model& m);

}  // namespace stanice
