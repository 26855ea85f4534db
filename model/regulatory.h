#pragma once
// One zone controller record. Fields keep the names of the parameter-file keys and
// their declared order. Fields marked sdilene<> are shared with the card polling
// thread or the machine-link thread; everything else belongs to the main thread.
#include <array>
#include <cstdint>
#include <string>

#include "platform/sdilene.h"
#include "platform/sdilene_pocitane.h"

namespace stanice {

// REZIM values.
inline constexpr int32_t VYPNUTO = 0;
inline constexpr int32_t RUCNE = 2;
inline constexpr int32_t AUTOMATICKY = 3;
inline constexpr int32_t TEST_TELES = 4;
inline constexpr int32_t AUTOLADENI_REZIM = 5;

// stav_cidla values.
inline constexpr int32_t CIDLO_PLATNE = 1;
inline constexpr int32_t CIDLO_PREPOLOVANE = 2;
inline constexpr int32_t CIDLO_PRERUSENE = 3;
inline constexpr int32_t CIDLO_NEVYHODNOCENO = 5;

// stav_alarmu values.
inline constexpr int32_t ALARM_V_PASMU = 1;
inline constexpr int32_t ALARM_POD = 2;
inline constexpr int32_t ALARM_NAD = 3;
inline constexpr int32_t ALARM_HAVARIJNI_TEPLOTA = 4;
inline constexpr int32_t ALARM_HAVARIJNI_CAS = 5;

// Seconds a zone must have stayed in its alarm band under its PID before a
// thermocouple failure leaves it on its mean power of that time (substitute power).
inline constexpr int32_t DOBA_STABILITY_S = 300;

// Windows colour values (red in the low byte), as the displays take them.
inline constexpr int32_t CERVENA = 255;
inline constexpr int32_t ZELENA = 65280;
inline constexpr int32_t ZLUTA = 65535;

struct regulatory {
    sdilene<int32_t> hodnota_stroje;
    double T_autoladeni = 0;
    sdilene<double> SP_automat;
    sdilene<double> SP_automat_standby;
    double SP_ruc = 0;
    double SP_sus = 0;
    double SP_aktualni = 0;
    double SP_cilova = 0;
    double SP_predchozi = 0;
    double SP_rampa = 0;
    double T_prah_dif = 0;
    sdilene<double> hodnota_stroje_18;
    sdilene<double> hodnota_stroje_19;
    double AL_dif_plus = 0;
    double AL_dif_minus = 0;
    double Havarijni_eplota = 0;
    double OSC_dif_plus = 0;
    double OSC_dif_minus = 0;
    double OFFSET = 0;
    double ZESILENI = 0;
    std::string displej_text;
    int32_t barva_displeje = 0;
    bool posun_displeje = false;
    sdilene<bool> povoleno_strojem;
    sdilene<bool> standby;
    sdilene<bool> blokovano;
    bool automat_pozadovan = false;
    sdilene<int32_t> stav_cidla;
    int32_t stav_alarmu = 0;
    sdilene<double> T_surova;
    sdilene<double> T_skutecna;
    int32_t Max_P_rampa = 0;
    int32_t Max_P_provoz = 0;
    int32_t Max_P_aktualni = 0;
    // Stored once per zone pass (the card thread sends whatever it holds).
    sdilene_pocitane<int32_t> P_vystup;
    int32_t Poz_P = 0;
    double proud = 0;
    double Proudova_reference = 0;
    double PID_chyba = 0;
    double PID_P = 0;
    double PID_I = 0;
    double PID_D = 0;
    double PID_vystup = 0;
    double Rampa = 0;
    double T_vydrz = 0;
    double TIME_VYDRZE = 0;
    double cas_vydrze = 0;
    double T_standby = 0;
    bool P_zap = false;
    bool I_zap = false;
    bool D_zap = false;
    double P_Gain = 0;
    double I_Time = 0;
    double D_Time = 0;
    double D_koeficient = 0;
    double D_stav = 0;
    double I_suma = 0;
    double PID_max_hodnota = 0;
    sdilene<int32_t> REZIM;
    bool faze_rampa = false;
    bool faze_vydrz = false;
    bool faze_provoz = false;
    bool AUTOLADENI = false;
    bool konstantni_vykon = false;
    sdilene<bool> havarie;
    double Bezpecnostni_cas_ALL = 0;
    double cas_nad_havarijni = 0;
    int32_t pocet_kontrol = 0;
    bool kontrola_bezi = false;
    bool porucha_telesa = false;
    double cas_kontroly = 0;
    double T_kontroly = 0;
    double interval_kontroly = 0;
    double Vykon_telesa = 0;
    double autoladeni_zisk = 0;
    double autoladeni_perioda = 0;
    int32_t autoladeni_citac = 0;
    int32_t autoladeni_perioda_citac = 0;
    int32_t autoladeni_prepnuti = 0;
    double rele_zap = 0;
    double rele_vyp = 0;
    double T_min = 0;
    double T_max = 0;
    bool rele_stav = false;
    bool autoladeni_bezi = false;
    bool autoladeni_start = false;
    int32_t test_citac = 0;
    int32_t vysledek_testu = 0;
    // REZIM before the heater test or the auto-tuning experiment began: what a
    // saved file keeps for the zone meanwhile (main thread only).
    int32_t rezim_pred_zkouskou = VYPNUTO;
    // Seconds the status line still names the zone's unfinished auto-tuning.
    int32_t autoladeni_hlaseni = 0;
    // The auto-tuning's minute of observation before its relay (seconds so far, of
    // them within the alarm band, sum of the powers, sum of the squared second
    // differences of the temperature in the current ten seconds and the least mean
    // of them over the ten-second windows so far (-1: none yet), the temperatures
    // of the last two seconds),
    // the relay's hysteresis (K) and the oscillation before the last one.
    int32_t autoladeni_pozorovani = 0;
    int32_t autoladeni_v_pasmu = 0;
    double autoladeni_soucet_P = 0;
    double autoladeni_soucet_sumu = 0;
    double autoladeni_sum_min = -1;
    double autoladeni_T1 = 0;
    double autoladeni_T2 = 0;
    double autoladeni_hystereze = 0;
    double autoladeni_perioda_predchozi = 0;
    double autoladeni_amplituda_predchozi = 0;
    // The zone takes part in the even heat-up, the temperature at which it joined,
    // and the set point its PID works on in this second (°C, while it takes part).
    bool nabeh_ucast = false;
    double nabeh_start = 0;
    double nabeh_SP = 0;
    // What the PID's power is multiplied by for its phase's measured voltage in
    // this second (1: none), and whether its phase has a fresh valid reading; the
    // zone pass sets them before the mode's step.
    double cinitel_napeti = 1.0;
    bool napeti_zname = false;
    // The PID's rounding remainder carried into the next second (%, within ±0.5).
    double zbytek_vykonu = 0;
    // An operator action switched the zone on since the last zone pass; the cycle
    // takes it as the release of a contactor dropped after a safety-time cut.
    bool zapnuto_obsluhou = false;

    // Protections of the zone (parameter-file keys, then their state).
    // Loop break: seconds at the power limit, below the band, without a rise; 0 off.
    int32_t T_smycka = 0;
    // Thermocouple failure after a stable run: go on at the run's mean power.
    bool NAHRADNI_VYKON = false;
    // Zone whose power this zone outputs instead of its own PID; 0 none.
    int32_t REFERENCNI_ZONA = 0;
    // Measured, shown and alarmed, never heated.
    bool JEN_MERENI = false;

    // Loop break: latched until the operator sets the zone's mode.
    bool smycka_prerusena = false;
    double cas_smycky = 0;
    double T_smycky = 0;
    // Substitute power: running, its power (% at the nominal voltage: the pass
    // multiplies it by this second's cinitel_napeti), seconds of valid thermocouple
    // since.
    bool nahradni_vykon_bezi = false;
    double nahradni_P = 0;
    int32_t cidlo_opet_platne_s = 0;
    // The rounding remainder of the power a protection forces (substitute power,
    // following), carried into the next second as the PID's (%, within ±0.5).
    double zbytek_ochrany = 0;
    // Seconds in a row in the alarm band under the PID, and the powers of the last
    // of them at the nominal voltage (output ÷ that second's cinitel_napeti; ring,
    // index = seconds modulo its length).
    int32_t stabilni_s = 0;
    std::array<float, DOBA_STABILITY_S> vykony_stabilni{};
};

// A heater test or an auto-tuning experiment begins: the mode it interrupts is what
// files keep for the zone meanwhile. A zone already in one keeps the earlier mode.
inline void zapamatuj_rezim_pred_zkouskou(regulatory& r) {
    const int32_t rezim = r.REZIM;
    if (rezim != TEST_TELES && rezim != AUTOLADENI_REZIM) r.rezim_pred_zkouskou = rezim;
}

}  // namespace stanice
