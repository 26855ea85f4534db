#pragma once
// The zone dialog's rules, without any widget: the mode line and which mode
// buttons may be touched, and the texts of its displays and PID fields.
#include <string>

#include "model/aplikace.h"
#include "model/regulatory.h"

namespace stanice {

// The machine-link group whose enable allows AUTOMAT for zone `zona`, 0 for none:
// zones 1..36 follow groups 1..5 (33..36 group 5), zones 41..48 group 6 and
// 49..56 group 7; zones 37..40 belong to no link group.
int skupina_automatu(int zona);

struct tlacitka_rezimu {
    std::string text;  // Label17; empty: keep what it shows
    bool zmenit = false;  // false: VYPNOUT and RUČNĚ keep their state (a mode no button knows)
    bool vypnout = true;
    bool rucne = true;
    bool automat = false;  // always set, from the group enable
};

// The mode line and the enabling of the three mode buttons for the zone's mode.
tlacitka_rezimu stav_tlacitek(const TAplikace& a, const regulatory& r, int zona);

// The actual-temperature display: "Err" from a raw 1500 °C up, otherwise one
// decimal (halves to even) with a decimal comma and no trailing zeros.
std::string text_skutecne_teploty(double T_surova, double T_skutecna);

// A number in the dialog: shortest text with a decimal comma.
std::string cislo_dialogu(double x);

// The manual set point's display holds four cells: a value whose text does not fit
// ("185,6" would show as "85,6") is shown in whole degrees, halves to even, as its
// entry rounds it.
inline constexpr std::size_t ZNAKU_ZADANE_TEPLOTY = 4;
std::string text_zadane_teploty(double SP_ruc);

// The controller's internal values: two decimals with a decimal comma.
std::string interni_hodnota(double x);

}  // namespace stanice
