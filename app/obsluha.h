#pragma once
// What the operator's buttons do to the plant, without any widget: the zone
// dialog's mode buttons and value entries, and the service actions that switch all
// zones on or off. The dialogs call these; so does the headless station host.
#include <cstdint>
#include <functional>
#include <string>

#include "model/model.h"
#include "platform/hlaseni.h"
#include "platform/soubory.h"

namespace stanice {

// The keyboard's whole-number entry: shows `cil`, and stores the operator's value
// into it when it lies within [minimum, maximum]; returns the value `cil` then has.
using zadani_celeho_cisla = std::function<int32_t(int32_t& cil, double minimum, double maximum)>;

inline constexpr double SP_RUC_MIN = 0;
inline constexpr double SP_RUC_MAX = 400;
inline constexpr double POZ_P_MIN = 0;
inline constexpr double POZ_P_MAX = 100;

// Every action here that switches zones on (and the heater test and the current
// measurement, which do too) marks them `zapnuto_obsluhou`: that, and nothing the
// machine does, releases a contactor dropped after a safety-time cut.
//
// Zone dialog, mode buttons. The controller's mode recomputation then decides
// within a second whether VYPNUTO or AUTOMATICKY stands.
void tlacitko_vypnout(regulatory& zona);
void tlacitko_rucne(regulatory& zona);
// AUTOMAT also records the request while the remote-control input is on.
void tlacitko_automat(regulatory& zona, const TAplikace& a);

// Zone dialog, manual set point: a whole-number entry, 0..400, on a copy that
// starts as SP_ruc rounded to whole degrees (halves to even); SP_ruc takes the
// copy afterwards, so a cancelled or refused entry still rounds it.
void zadej_SP_ruc(regulatory& zona, const zadani_celeho_cisla& zadani);
// Zone dialog, constant power: a whole-number entry straight into Poz_P, 0..100.
void zadej_Poz_P(regulatory& zona, const zadani_celeho_cisla& zadani);
// Zone dialog, check box "Konstantní výkon".
void nastav_konstantni_vykon(regulatory& zona, bool zapnuto);

// Zone dialog, "Auto-tuning": mode 5, a new relay experiment.
void tlacitko_autoladeni(regulatory& zona);

// Service actions, "Zapnout" by program: every zone takes all its parameters and
// its REZIM again from the current program file (unsaved changes are lost). A file
// that cannot be read switches nothing on: the reader's error box, false, the zones
// as they were.
bool zapnout_podle_programu(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni);
// "Zapnout" with "Zapnout všechny": every zone to RUČNĚ, nothing else changes.
void zapnout_vsechny(model& m);
// "Vypnout": every zone to VYPNUTO.
void vypnout_vsechny(model& m);

// "Test těles": asks OTAZKA_TEST_TELES; on Yes every zone goes to the heater test,
// zone 1 first. True when the run started (the notebook clears its result list
// in either case).
inline constexpr const char* OTAZKA_TEST_TELES =
    "CHCETE OPRAVDU ZMĚŘIT VÝKONY TĚLEES ???  Měření bude trvat asi 120 s";
bool test_teles(model& m, hlaseni_operatorovi& hlaseni);

// "Test zapojení": asks otazka_test_zapojeni; on Yes the wiring test starts (every
// zone in mode 4, one heater after the other). "Vypnout" is its Cancel.
// "CHCETE OPRAVDU OTESTOVAT ZAPOJENÍ TĚLES A TERMOČLÁNKŮ ???  Každá zóna topí až " +
// the setting's seconds + " s".
std::string otazka_test_zapojeni(const TAplikace& a);
bool test_zapojeni(model& m, hlaseni_operatorovi& hlaseni);

// "Aktuální I[A]" while no valid currents exist asks this; on Yes the password
// gate decides, and with password 1 or better it calls mereni_proudu. The figure is
// what a measurement of 56 zones on three phases takes: the 10 s start delay and two
// seconds for the no-load step and for each of the 19 zones of the fullest phase,
// measured at 54 s on the simulated plant.
inline constexpr const char* OTAZKA_PROUDY =
    "CHCETE OPRAVDU ZKONTROLOVAT VŠECHNY TĚLESA A JEJICH PROUDY???  Měření bude trvat asi 55 s";
// Starts the current measurement (its start delay first); the caller disables
// the "Aktuální I[A]" button, which the cycle enables again once values exist or
// the measurement is given up.
void mereni_proudu(model& m);

}  // namespace stanice
