#pragma once
// The application record: the settings of aplikace.ini and the run-time state that
// the start-up, the cycle, the links and the dialogs share.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "model/cislovani.h"
#include "platform/pole.h"
#include "platform/sdilene.h"

namespace stanice {

// Calibration of one measured quantity: x * Konst * Multiplikace + Offset.
// The phase calibrations are edited by the notebook while the card thread reads them.
struct TKalibrace {
    sdilene<double> Konst;
    sdilene<double> Offset;
    sdilene<double> Multiplikace;

    double pouzij(double x) const { return x * Konst * Multiplikace + Offset; }
};

// Half-wave pattern of one power percent: half-waves off, then on.
struct pulvlna {
    uint8_t vypnuto = 0;
    uint8_t zapnuto = 0;
};

// One change of powers waiting for phase readings that show it: the heater test's
// zone and the current measurement's steps.
struct cekani_na_faze {
    uint32_t pruchod = 0;        // the zone pass that set the powers
    uint8_t karty = 0;           // cards (bit k for card index k) whose acknowledgement is awaited
    uint8_t potvrzeno = 0;       // those of them that have acknowledged
    uint32_t cas_potvrzeni = 0;  // tick of the latest of those acknowledgements
    uint32_t okno_ms = 0;        // how long after it the phase cards' requests must come
};

// The current measurement: a no-load step with every zone at 0 %, then steps in
// which one zone per phase heats at 100 % while the others are held at 0 %.
struct postup_mereni_proudu {
    bool bezi = false;
    int32_t krok = 0;                    // 0 the no-load step, then 1 .. kroku
    int32_t kroku = 0;
    int32_t sekund_kroku = 0;            // seconds the current step has waited
    pole<int32_t, 1, POCET_ZON> krok_zony;  // step in which the zone heats; 0: never
    pole<double, 1, 3> bez_zateze;       // phase currents of the no-load step
    pole<bool, 1, POCET_ZON> zmereno;    // the zone's `proud` is a measured value
    cekani_na_faze cekani;
};

// Rules of pravidlo_ladeni: the Ziegler-Nichols table (quarter-amplitude decay: a
// heat-up overshoots by several kelvin) and Tyreus-Luyben (gentler gain, longer
// integral time: a heat-up arrives without overshoot).
inline constexpr int32_t PRAVIDLO_ZIEGLER_NICHOLS = 0;
inline constexpr int32_t PRAVIDLO_TYREUS_LUYBEN = 1;

// Seconds a zone heats at most in the wiring test ([REGULACE] test_zapojeni_s): the
// longest, and what a file without the key gives, and the shortest the reader
// takes. A thermocouple out of contact leaves its zone heating blind for that long,
// so the setting can only shorten it: a tool of small nozzles that answer within
// seconds is tested sooner and a micro tip heated blind gets hot less.
inline constexpr int32_t ZAPOJENI_MAX_S = 60;
inline constexpr int32_t ZAPOJENI_MAX_S_NEJMENE = 10;

struct TAplikace {
    // Files
    std::string adresar;
    std::string aktualni_program;

    // Ports and links
    int32_t EUROMAP_COM = 0;
    int32_t REGULATORY_COM = 0;
    bool neni_com_port = false;
    sdilene<bool> euromap_bezi;
    bool porucha_euromap = false;
    sdilene<int32_t> euromap_watchdog;
    // Section PORTY: the device behind "COM" + n. Read at start-up, never written back.
    std::map<int, std::string> porty;

    // Cards
    pole<sdilene<int32_t>, 1, POCET_SKUPIN> RACK_ADRESA;
    int32_t karty_adresa_hlavni = 0;
    bool karty_povoleni_hlavni = false;
    bool STYKACU = false;
    bool DALKOVE = false;
    pole<int32_t, 1, POCET_KARET> adresa_modulu;

    // Cabinet
    double teplota_chladice_min = 0;
    double teplota_chladice_max = 0;
    double teplota_chladice_havar = 0;
    double teplota_rozvadece_min = 0;
    double teplota_rozvadece_max = 0;
    double teplota_rozvadece_havar = 0;
    double konstanta = 0;
    bool korekce_podle_cidla = false;
    sdilene<char> Termoclanky;
    bool Linearizovat = false;
    int32_t interval_kontroly_teles = 0;
    bool mereni_chladice = false;
    bool Ventilator = false;
    double T_chladic = 0;
    double T_rozvadec = 0;

    // Tuning values without effect
    int32_t DELAY_Paket = 0;
    int32_t DELAY_Wait = 0;
    double Filtr_A = 0;
    double Start_t = 0;

    // Inputs and outputs
    int32_t PRIRADENI_Stykac = 0;
    int32_t PRIRADENI_Vystup = 0;
    int32_t PRIRADENI_Ventilator = 0;
    int32_t PRIRADENI_Dalkove_ovl = 0;
    int32_t PRIRADENI_T_chladic = 0;
    pole<sdilene<bool>, 1, 8> vstupy;  // from the main card's polling
    bool stykac = false;
    bool vystup = false;
    // A safety-time cut holds the contactor dropped until an operator switches zones on.
    bool stykac_zablokovan = false;
    // Likewise, a card that stayed silent past its safety time with its zones
    // switched on (bit k for card index k).
    uint8_t stykac_vypnut_kartami = 0;
    // The main card is used and has not answered for 5 s: every zone is held at 0 %.
    bool porucha_hlavni_karty = false;

    // Mains
    pole<int32_t, 1, POCET_ZON> ZONA_FAZE;
    pole<sdilene<double>, 1, 3> napeti;
    pole<sdilene<double>, 1, 3> proudy;
    pole<TKalibrace, 1, 3> kalibrace_U;
    pole<TKalibrace, 1, 3> kalibrace_I;

    // Passwords, in stored form; entry 0 stays empty.
    pole<std::string, 0, 10> hesla;

    // Main screen
    bool zobraz_zadanou = false;
    bool zobraz_vykon = false;
    bool zobraz_proud = false;
    int32_t zobrazeni_odpocet = 0;
    std::string stavovy_text;
    int32_t sekundy_od_chod = 0;
    int32_t testovana_zona = 0;
    // The zone under heater test waits for phase readings taken under its own
    // 100 % and after the previous zone's 0 %.
    cekani_na_faze test_faze;
    cekani_na_faze test_faze_predchozi;
    // Wiring test: mode 4 with this flag. The zone heated now (0 before the first,
    // POCET_ZON + 1 after the last), its seconds, the temperatures at its start.
    bool test_zapojeni = false;
    int32_t zapojeni_zona = 0;
    int32_t zapojeni_cas = 0;
    // Before each zone every zone stays off until no thermocouple rises any more
    // (the heat of the zone before still reaches its thermocouple): quiet seconds.
    bool zapojeni_ceka = false;
    int32_t zapojeni_klid = 0;
    pole<double, 1, POCET_ZON> zapojeni_T0{};
    // Setting: seconds a zone heats at most before it is "bez odezvy".
    int32_t zapojeni_max_s = ZAPOJENI_MAX_S;
    // Takes each heater-test result line while the service notebook's result list
    // is open (the notebook sets and clears it); empty otherwise.
    std::function<void(const std::string&)> vysledky_testu_teles;

    // Last zone pass
    bool nejaka_zona_zapnuta = false;
    bool prekrocen_cas_havarie = false;
    bool vse_v_toleranci = false;
    int32_t sekundy_vypnuto = 0;
    int32_t sekundy_zapnuto = 0;
    bool preskocit_suseni = false;
    // The stable run that substitute power needs, s (at most DOBA_STABILITY_S);
    // only tests shorten it.
    int32_t doba_stability_s = 300;
    pole<sdilene<bool>, 1, POCET_SKUPIN> povoleni_skupin;

    // Current measurement
    bool proudy_platne = false;
    int32_t odpocet_platnosti = 0;
    bool mereni_ceka = false;
    int32_t odpocet_mereni = 0;
    bool mereni_bezi = false;
    postup_mereni_proudu mereni;

    // Section REGULACE
    // Every heating zone's working set point is held back so that the zones rise together.
    bool rovnomerny_nabeh = false;
    // The even heat-up's pace: the least progress of the heating zones, 0..1 (main
    // thread only).
    double nabeh_postup = 0;
    // The rule that turns the auto-tuning's Ku and Tu into constants.
    int32_t pravidlo_ladeni = PRAVIDLO_ZIEGLER_NICHOLS;
    // Comparison runs of the control-quality benchmark only, no setting reaches it:
    // the integral and the auto-tuning relay as first built (the integral advances
    // also at a limit; the relay has neither hysteresis nor bias nor a check).
    bool puvodni_regulace = false;

    // Tables: written at start-up before any thread runs, read-only afterwards.
    std::array<pulvlna, 101> pulvlny{};
    double Ts = 0;
};

// An input number names one entry of the eight-entry input image; any other
// number reads as an input that is off.
inline bool vstup_zapnut(const TAplikace& a, int32_t cislo_vstupu) {
    return a.vstupy.platny(cislo_vstupu) && a.vstupy[cislo_vstupu];
}

}  // namespace stanice
