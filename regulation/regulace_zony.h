#pragma once
// The controller of one zone, run once a second for zones 1..56 in order.
// Its steps live in volba_faze.h, pid.h, kontrola_cidla.h, kontrola_alarmu.h,
// kontrola_telesa.h, zobrazeni_stavu.h, test_telesa.h, autoladeni.h and
// mereni_proudu.h.
#include <cstdint>

#include "model/model.h"

namespace stanice {

// One second of zone `cislo`: mode, supervision, drying start-up, PID, display.
// `ted` is the millisecond tick of this second (card freshness). P_vystup is
// written once, at the end, with the power the whole pass decided: also the
// silent main card's hold (a.porucha_hlavni_karty, judged before the zone pass)
// acts here.
void regulace_zony(model& m, int cislo, uint32_t ted);

// Resets the controller state of a zone (power, phases, working set point).
void reset_regulatoru(regulatory& zona);
// The same without the power, for the zone pass, which stores the power itself.
void nuluj_regulator(regulatory& zona);

}  // namespace stanice
