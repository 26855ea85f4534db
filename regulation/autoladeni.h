#pragma once
// Auto-tuning: a relay experiment finds the zone's critical gain and period, and
// Ziegler-Nichols turns them into PID constants.
#include <cstdint>

#include "model/aplikace.h"
#include "model/regulatory.h"

namespace stanice {

// Switchings of the relay after which the next downward crossing ends the experiment.
inline constexpr int32_t AUTOLADENI_PREPNUTI = 10;
// An experiment not finished within this time (from entering mode 5) is given up.
inline constexpr int32_t AUTOLADENI_LIMIT_S = 2 * 3600;
// Seconds the status line names a zone whose experiment was given up.
inline constexpr int32_t AUTOLADENI_HLASENI_S = 60;
inline constexpr double AUTOLADENI_PI = 3.14;
// The minute before the relay in which the PID still holds the zone: it measures
// the thermocouple's noise and, for a zone within its alarm band, the holding power.
inline constexpr int32_t AUTOLADENI_POZOROVANI_S = 60;
// The noise is measured in windows of this many seconds; the quietest counts, so
// that a zone that settles during the minute is not taken for a noisy one.
inline constexpr int32_t AUTOLADENI_OKNO_SUMU_S = 10;
// The relay's hysteresis: at least this, or three times the noise measured.
inline constexpr double AUTOLADENI_HYSTEREZE_MIN_K = 0.3;
// The plausibility of a finished oscillation: the last two periods and amplitudes
// agree within this share, the amplitude and the period lie within these bounds.
inline constexpr double AUTOLADENI_SHODA = 0.2;
inline constexpr double AUTOLADENI_AMPLITUDA_MIN_K = 0.5;
inline constexpr double AUTOLADENI_PERIODA_MIN_S = 4;
inline constexpr double AUTOLADENI_PERIODA_MAX_S = 30 * 60;

enum class autoladeni { bezi, hotovo, nedokonceno };

// One second of zone in mode 5 with a valid thermocouple; `vykon` takes the
// power of the second. A zone still below its drying end first runs its normal
// drying start-up on SP_ruc; then the PID holds it for AUTOLADENI_POZOROVANI_S
// (pozoruj_pred_rele), then the relay (spust_rele) switches to rele_vyp once the
// temperature reaches T_autoladeni (= SP_ruc) + its hysteresis and back to
// rele_zap once it falls below T_autoladeni - hysteresis. After
// AUTOLADENI_PREPNUTI switchings the next downward switching ends the
// experiment: a plausible oscillation stores Ku and Tu and sets the constants
// (hotovo), any other leaves them (nedokonceno), as does an experiment still
// running after AUTOLADENI_LIMIT_S. `autoladeni_start` starts it afresh.
autoladeni krok_autoladeni(regulatory& zona, const TAplikace& a, int32_t& vykon);

// One second of the observation minute with the PID's power `vykon`; false once the
// minute is over (the relay then starts).
bool pozoruj_pred_rele(regulatory& zona, int32_t vykon);

// The relay's levels and hysteresis from the observation minute: hysteresis
// max(AUTOLADENI_HYSTEREZE_MIN_K, 3 sigma) so that noise at the switching
// temperature is no switching; a zone that stayed within its alarm band all the
// minute gets levels around its mean power (holding ± d, d as large as 0 and
// min(100, Max_P_provoz) allow), so that the oscillation is symmetric; otherwise
// min(100, Max_P_provoz) and 0. `puvodni`: the relay as first built (no
// hysteresis, levels min(100, Max_P_provoz) and 0).
void spust_rele(regulatory& zona, bool puvodni = false);

// Ku from a relay of output amplitude h (half its step) and hysteresis eps whose
// oscillation has amplitude a: 4 h / (pi sqrt(a^2 - eps^2)), in percent per kelvin.
double kriticky_zisk(double h, double a, double eps);

// The finished oscillation (period Tu, amplitude a) agrees with the one before it
// and lies within the bounds above.
bool vysledek_verohodny(const regulatory& zona, double Tu, double a);

// Constants from autoladeni_zisk (Ku) and autoladeni_perioda (Tu) for the zone's
// enabled terms P, PI or PID, by the rule (PRAVIDLO_*; an unknown one is
// Ziegler-Nichols); false (nothing changed) for any other combination.
//   Ziegler-Nichols   P 0.5 Ku | PI 0.4 Ku, 0.8 Tu     | PID 0.6 Ku, 0.5 Tu, 0.125 Tu
//   Tyreus-Luyben     P 0.2 Ku | PI Ku / 3.2, 2.2 Tu   | PID Ku / 2.2, 2.2 Tu, Tu / 6.3
bool vypocet_konstant(regulatory& zona, int32_t pravidlo = PRAVIDLO_ZIEGLER_NICHOLS);

}  // namespace stanice
