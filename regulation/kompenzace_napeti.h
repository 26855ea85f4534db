#pragma once
// The PID's power follows its phase's measured voltage: a heater's half-wave power
// goes with U², so the same percent gives 1.7 % less heat at 228 V than at 230 V,
// and a mains that drifts by a few volts would swing every zone by kelvins.
#include <cstdint>

#include "model/model.h"

namespace stanice {

// The voltage the percent of the half-wave table stands for.
inline constexpr double NAPETI_JMENOVITE_V = 230.0;
// A phase reading outside this range is no mains the heaters could run on (a
// missing or wrong calibration, a broken measurement): no compensation then.
inline constexpr double NAPETI_PLATNE_MIN_V = 180.0;
inline constexpr double NAPETI_PLATNE_MAX_V = 260.0;
// However the reading goes, the PID's power changes by no more than this.
inline constexpr double CINITEL_NAPETI_MIN = 0.8;
inline constexpr double CINITEL_NAPETI_MAX = 1.25;

// The factor the PID's power is multiplied by at phase voltage U: (230 / U)²,
// bounded to [CINITEL_NAPETI_MIN, CINITEL_NAPETI_MAX]; 1 for a reading outside the
// valid range or not a number.
double cinitel_pro_napeti(double U);

// A factor as the PID uses it: bounded as above, 1 for a non-number.
double omez_cinitel_napeti(double cinitel);

// Whether zone `cislo`'s phase (ZONA_FAZE 1..3) has a reading of a fresh
// phase-voltage card within the valid range (never under the original law).
bool napeti_zony_zname(model& m, int cislo, uint32_t ted);

}  // namespace stanice
