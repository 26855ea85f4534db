#pragma once
// Even heat-up: the heating zones rise together, so that the fast ones do not
// stand at temperature (and stress the manifold) while the slow ones still heat.
#include "model/model.h"

namespace stanice {

// How far a zone's working set point may run ahead of the pace: this share of the
// way the pace still has to go ...
inline constexpr double NABEH_NASKOK_PODIL = 0.3;
// ... but never less than this, so that a zone close behind the pace still gets a
// PID error worth its power at the end of the heat-up (K).
inline constexpr double NABEH_NASKOK_MIN_K = 3.0;
// A zone this close to its set point has arrived and heats on freely.
inline constexpr double NABEH_PRICHOD_K = 1.0;

// Once a second before the zone pass, on the values of the last pass. With
// TAplikace::rovnomerny_nabeh a zone joins the heat-up (nabeh_ucast, its start
// temperature nabeh_start) when it is regulated by its own PID past its drying
// (RUČNĚ or AUTOMATICKY, valid thermocouple, no constant power, no protection
// forcing its power, not cut) and lies below its alarm band, and leaves it once
// it is within NABEH_PRICHOD_K of its set point or no longer so regulated; a zone
// already within its band when switched on never joins.
// A zone's progress is the share of the way from its start to its set point. The
// pace (TAplikace::nabeh_postup) is the least progress of the joined zones, and it
// never falls while any zone heats: a zone that cools, or joins late, heats freely
// instead of pulling the others back. A zone at or behind the pace heats on its own
// set point (full power); a zone ahead of it has its PID's set point (nabeh_SP)
// held at start + (pace + lead) × (set point − start), the lead NABEH_NASKOK_PODIL
// of the pace's remaining way, at least NABEH_NASKOK_MIN_K. The displayed and
// stored set points do not change.
void krok_rovnomerneho_nabehu(model& m);

}  // namespace stanice
