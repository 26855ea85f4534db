#pragma once
// The drying start-up of a zone: ramp, hold, operation, and the power limit of
// each phase.
#include <cstdint>

#include "model/aplikace.h"
#include "model/regulatory.h"
#include "regulation/pid.h"

namespace stanice {

// Working set point above which the ramp never leads, relative to SP_sus (K).
inline constexpr double RAMPA_NAD_SUSENIM = 10.0;

// One second: chooses the phase, runs its step, sets Max_P_aktualni and runs the
// PID; returns the PID's power. `vystup` tells the PID what becomes of its power.
int32_t volba_faze(regulatory& zona, const TAplikace& a, vystup_PID vystup = vystup_PID::regulace);
// One second of the ramp toward SP_aktualni, capped at SP_sus + 10.
void krok_rampy(regulatory& zona, double Ts);
// One second of the hold on SP_sus; ends it after TIME_VYDRZE minutes.
void krok_vydrze(regulatory& zona, double Ts);

}  // namespace stanice
