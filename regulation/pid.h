#pragma once
// The PID law of one zone and the bounds every written power keeps.
#include <cstdint>

#include "model/regulatory.h"

namespace stanice {

// Factor N of the derivative filter. 10 is the usual choice: an error step gives a
// derivative share of at most about ten times the proportional share, which then
// decays, so thermocouple noise never becomes a string of full-power kicks.
inline constexpr double filtr_D = 10.0;

// PID output that stands for 100 % when a zone's own value is not positive: the
// value the parameter writers store.
inline constexpr double PID_MAX_VYCHOZI = 100.0;

// A power as an index into the half-wave table: whole percent 0..100. A value that
// is not a number gives 0.
int32_t omez_procenta(double procenta);
int32_t omez_procenta(int32_t procenta);

// An exact power (%) as the half-wave table's whole percent: the rounding's
// remainder `zbytek` (within ±0.5 %, else dropped) goes into the next second, so the
// mean is the exact power. Bounded by 0..100 and by `limit`; where it is bounded
// the remainder is dropped.
int32_t vykon_se_zbytkem(double presne, double& zbytek, int32_t limit);

// What becomes of this second's PID power; it decides how the integral moves.
enum class vystup_PID {
    // It is the zone's power. The integral advances only while the output is not
    // held at a limit (the phase's limit, 100 % or 0 %) in the direction of the
    // error: a zone that heats up at its limit arrives without a wound-up integral.
    regulace,
    // The station holds the zone's power for a while (current measurement, main
    // card, emergency cut): the integral stays, so the zone resumes where it was.
    vynucen,
    // The operator's constant power Poz_P holds: the integral follows it, so that
    // switching back to PID starts from that power.
    konstantni,
};

// One PID step on SP_aktualni and T_skutecna: updates the integral, the derivative
// filter, PID_vystup and the shares the zone dialog shows; returns the power
// (u / M × 100 × cinitel_napeti, the phase voltage's factor), bounded by the limit
// of the drying phase. The zone pass stores it into P_vystup.
// `bez_omezeni` lets the integral advance at a limit as well (the law as first built,
// for the benchmark's comparison).
int32_t vypocet_PID(regulatory& zona, double Ts, vystup_PID vystup = vystup_PID::regulace,
                    bool bez_omezeni = false);

}  // namespace stanice
