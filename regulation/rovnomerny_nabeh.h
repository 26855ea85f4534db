#pragma once
// Even heat-up: the heating zones rise together, so that the fast ones do not
// stand at temperature (and stress the manifold) while the slow ones still heat.
#include "model/model.h"

namespace stanice {

// How far ahead of the slowest heating zone (in kelvin nearer its own set point)
// a zone may run at full power ...
inline constexpr double NABEH_PASMO_K = 2.0;
// ... and by how much its power limit falls for every kelvin further ahead (%/K).
// Well below the critical gain of the nozzles (about 7 %/K), so that a held zone
// settles on its lead instead of swinging around it.
inline constexpr double NABEH_ZISK_PROCENT_K = 3.0;
// A zone this close to its set point has arrived and heats on freely.
inline constexpr double NABEH_PRICHOD_K = 1.0;

// Once a second before the zone pass, on the values of the last pass. With
// TAplikace::rovnomerny_nabeh a zone joins the heat-up (nabeh_ucast) when it is
// regulated by its PID past its drying (RUČNĚ or AUTOMATICKY, valid thermocouple,
// no constant power, not cut) and lies below its alarm band, and leaves it once it
// is within NABEH_PRICHOD_K of its set point or no longer so regulated; a zone
// already within its band when switched on never joins. Each joined zone's
// nabeh_limit (the PID's extra power limit, %) falls with its lead over the
// slowest joined zone (the distances below their own set points compared); the
// slowest heats at full power, so the heat-up takes no longer than it alone.
void krok_rovnomerneho_nabehu(model& m);

}  // namespace stanice
