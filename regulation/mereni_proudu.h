#pragma once
// The current measurement: each zone that is on heats alone on its phase at 100 %
// for one step, one zone per phase at a time and the three phases in parallel,
// after a no-load step with every zone at 0 %. A zone's `proud` is its phase's
// current in its step less the no-load current: half-wave bursts of several zones
// on one phase do not add up in RMS, so nothing is apportioned.
#include <cstdint>
#include <optional>

#include "model/model.h"

namespace stanice {

inline constexpr int32_t MERENI_ODPOCET_S = 10;    // start delay
inline constexpr int32_t MERENI_PLATNOST_S = 100;  // validity of the values
// Seconds a step may wait for phase readings taken under its powers before the
// measurement is given up without values.
inline constexpr int32_t MERENI_CEKANI_NA_FAZI_S = 7;
// Share of Proudova_reference by which a zone's current may differ unremarked.
inline constexpr double PROUD_TOLERANCE = 0.2;

// Starts a measurement: the start delay, then the steps (the per-second timers
// count the delay and the validity).
void zahaj_mereni_proudu(TAplikace& a);

// The zone takes part: mode RUČNĚ or AUTOMATICKY, valid thermocouple, not cut,
// below its emergency temperature.
bool zona_pro_mereni(const regulatory& zona);

// Once a second before the zone pass: starts the steps once the delay is over,
// takes the readings of a finished step and sets up the next one; fills `proud`
// and sets proudy_platne at the end.
void krok_mereni_proudu(model& m);

// The power the measurement forces on zone `cislo` in this pass while its steps
// run: 100 % for the zone of its phase in this step while it is still on, 0 % for
// every other zone; none while no steps run.
std::optional<int32_t> vykon_pri_mereni(const model& m, int cislo);

// The zone's current differs from its reference by more than PROUD_TOLERANCE
// while the values are valid.
bool proud_mimo_referenci(const TAplikace& a, const regulatory& zona, int cislo);

}  // namespace stanice
