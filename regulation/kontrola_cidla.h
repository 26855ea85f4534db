#pragma once
// Calibration and evaluation of a zone's thermocouple, and the freshness of the
// card it is read through.
#include <cstdint>
#include <string>

#include "model/model.h"

namespace stanice {

// Raw readings at or beyond these limits are not a working thermocouple (°C).
inline constexpr double CIDLO_MIN = -10.0;
inline constexpr double CIDLO_MAX = 1500.0;

// The card (0..6) has delivered a decoded read reply within KARTA_CERSTVA_MS of
// `ted` while the bus runs.
bool karta_cerstva(model& m, int karta, uint32_t ted);

// Marks every card as polled and just read at `ted` with the bus running, so that
// all zones are evaluated, and as having taken the powers of the last completed
// pass; for hosts and tests that feed T_surova without a card bus.
void oznac_karty_ctene(model& m, uint32_t ted);

// Calibrates T_surova into T_skutecna and classifies the raw reading: 1 valid,
// 2 reversed polarity, 3 interrupted.
int vyhodnot_termoclanek(regulatory& zona);

// State of zone `cislo` for this second: 5 (not evaluated, T_skutecna kept) while
// its card is not fresh or its card's last read had no usable cold junction,
// otherwise as vyhodnot_termoclanek.
int kontrola_cidla(model& m, int cislo, uint32_t ted);

inline constexpr const char* TEXT_CHYBNA_SROVNAVACI = " <<Chybna srovnavaci teplota karty c:";

// Status-line messages of the fresh cards whose own cold junction is faulty, in
// card order, numbered 1..7.
std::string zpravy_srovnavacich_teplot(model& m, uint32_t ted);

}  // namespace stanice
