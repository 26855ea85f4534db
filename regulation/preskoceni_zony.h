#pragma once
// Zones that the tests heating one zone after the other (the heater test and the
// wiring test) cannot switch: they pass over them at once, each with its own line,
// and never power them.
#include "model/model.h"

namespace stanice {

enum class preskoceni { zadne, bez_karty, jen_mereni };

// Why a test passes over zone `cislo`: its card slot is not polled (no card fitted:
// a pattern would reach no card, and nothing of it can be read), or it only
// measures (it has no heater). A polled card that has fallen silent is no reason:
// that is a fault, which the test must report as one.
preskoceni proc_preskocit_zonu(const model& m, int cislo);

}  // namespace stanice
