#pragma once
// The zone's protections that take its output from the PID: the loop-break cut,
// the substitute power after a thermocouple failure, following another zone's
// power and the measuring-only zone. The zone pass asks for the forced power
// before its one store, so the emergency cut keeps the last word over them.
#include <cstdint>
#include <optional>

#include "model/model.h"

namespace stanice {

inline constexpr const char* TEXT_PRERUSENA_SMYCKA = " <<Prerusena smycka regulatoru c:";
inline constexpr const char* TEXT_NAHRADNI_VYKON = " <<Porucha cidla - nahradni vykon regulatoru c:";

// A rise of this much within T_smycka shows that the heater heats its own zone.
inline constexpr double SMYCKA_NARUST_K = 2.0;
// T_smycka of the demo files and of new installations.
inline constexpr int32_t T_SMYCKA_VYCHOZI = 240;
// Seconds of valid thermocouple that end the substitute power.
inline constexpr int32_t NAHRADNI_NAVRAT_S = 10;

// Before the mode step, on this pass's stav_cidla: starts the substitute power on
// a reversed or interrupted thermocouple after a stable run, and ends it after
// NAHRADNI_NAVRAT_S seconds of valid thermocouple or when the mode no longer
// allows it.
void nahradni_vykon_pred_krokem(regulatory& zona, const TAplikace& a);

// The power a protection forces on zone `cislo` this pass, %, strongest first:
// measuring only 0, loop broken 0, substitute power (its mean at the nominal
// voltage times the zone's cinitel_napeti), the reference zone's power (its
// P_vystup ÷ its cinitel_napeti × this zone's); none: the mode's step stands.
// Exact, not yet whole percent: known before the mode's step.
std::optional<double> vykon_ochran(const model& m, int cislo);

// After the mode's step, on vykon_ochran's power: whole percent with the rounding
// remainder carried into the next pass (zbytek_ochrany), bounded by 0..100 and
// by the limit in force. Once per pass.
int32_t vykon_ochrany_po_kroku(regulatory& zona, double presne);

// After the mode step, on the power it computed. With a protection forcing the
// output: the PID's integral tracks that power (the return to the PID is
// bumpless) and the heater check, which judges the PID's power, rests. Otherwise:
// records the stable run and watches the loop; true when the loop has just been
// found broken (the pass then cuts the zone).
bool ochrany_po_kroku(regulatory& zona, TAplikace& a, int32_t vykon, std::optional<int32_t> ochrana,
                      bool drzeno_stanici);

// The operator set the zone's mode (or its constant power): a broken loop is
// released and the substitute power ends.
void rezim_zmenen_obsluhou(regulatory& zona);

}  // namespace stanice
