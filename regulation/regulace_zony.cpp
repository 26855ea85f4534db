#include "regulation/regulace_zony.h"

#include <optional>

#include "regulation/autoladeni.h"
#include "regulation/kompenzace_napeti.h"
#include "regulation/kontrola_alarmu.h"
#include "regulation/kontrola_cidla.h"
#include "regulation/kontrola_telesa.h"
#include "regulation/mereni_faze.h"
#include "regulation/mereni_proudu.h"
#include "regulation/ochrany_zony.h"
#include "regulation/pid.h"
#include "regulation/test_telesa.h"
#include "regulation/test_zapojeni.h"
#include "regulation/volba_faze.h"
#include "regulation/zobrazeni_stavu.h"

namespace stanice {

// Every step below works on the power of this pass as a local value: the card
// thread samples P_vystup at any moment and must only ever see the power the whole
// pass decided, never a PID value that the emergency cut is about to take back.

namespace {

// A zone without a thermocouple that production relies on: on its substitute power
// or following its reference zone, it counts as within tolerance.
bool bez_cidla_vyrabi(const regulatory& zona) { return zona.nahradni_vykon_bezi || zona.REFERENCNI_ZONA != 0; }

void prepocet_rezimu(regulatory& zona) {
    const int32_t rezim = zona.REZIM;
    if (rezim == RUCNE || rezim == TEST_TELES || rezim == AUTOLADENI_REZIM) return;
    zona.REZIM = (zona.povoleno_strojem && !zona.blokovano) ? AUTOMATICKY : VYPNUTO;
}

int32_t krok_vypnuto(regulatory& zona, TAplikace& a, bool cidlo_platne) {
    zona.SP_cilova = 0;
    nuluj_regulator(zona);
    // A switched-off zone can still overheat (a neighbour, a stuck output).
    if (cidlo_platne)
        zona.stav_alarmu = kontrola_alarmu(zona, a);
    else
        zona.havarie = false;
    return 0;
}

// How the PID's integral is to treat this second: the station forces the power
// (passed in, or the emergency cut the alarm check has just decided), the operator's
// constant power holds, or the PID's power is the zone's.
vystup_PID pouziti_PID(const regulatory& zona, bool vynuceno) {
    if (vynuceno || zona.havarie || zona.stav_alarmu == ALARM_HAVARIJNI_TEPLOTA) return vystup_PID::vynucen;
    if (zona.konstantni_vykon) return vystup_PID::konstantni;
    return vystup_PID::regulace;
}

int32_t krok_rucne(regulatory& zona, TAplikace& a, bool cidlo_platne, bool vynuceno) {
    int32_t vykon = 0;
    zona.SP_aktualni = zona.SP_ruc;
    zona.SP_cilova = zona.SP_ruc;
    if (cidlo_platne) {
        zona.stav_alarmu = kontrola_alarmu(zona, a);
        if (zona.stav_alarmu != ALARM_V_PASMU && !zona.konstantni_vykon) a.vse_v_toleranci = false;
        vykon = volba_faze(zona, a, pouziti_PID(zona, vynuceno));
        kontrola_telesa(zona, a, vykon);
    } else {
        zona.havarie = false;
        if (!zona.konstantni_vykon && !bez_cidla_vyrabi(zona)) a.vse_v_toleranci = false;
    }
    // The operator chose open-loop power: it holds even without a thermocouple.
    if (zona.konstantni_vykon) vykon = omez_procenta(zona.Poz_P);
    return vykon;
}

int32_t krok_automat(regulatory& zona, TAplikace& a, bool cidlo_platne, bool vynuceno) {
    int32_t vykon = 0;
    zona.SP_aktualni = zona.standby ? zona.SP_automat_standby : zona.SP_automat;
    zona.konstantni_vykon = false;
    zona.SP_cilova = zona.SP_aktualni;
    if (cidlo_platne) {
        zona.stav_alarmu = kontrola_alarmu(zona, a);
        if (zona.stav_alarmu != ALARM_V_PASMU) a.vse_v_toleranci = false;
        vykon = volba_faze(zona, a, pouziti_PID(zona, vynuceno));
        kontrola_telesa(zona, a, vykon);
    } else {
        zona.havarie = false;
        if (!bez_cidla_vyrabi(zona)) a.vse_v_toleranci = false;
    }
    return vykon;
}

int32_t krok_testu(model& m, int cislo, bool cidlo_platne) {
    regulatory& zona = m.zona(cislo);
    // A test heats zones one after the other: the tool is not ready.
    m.aplikace.vse_v_toleranci = false;
    // The emergency temperature and the safety time also watch a zone under test.
    if (cidlo_platne) zona.stav_alarmu = kontrola_alarmu(zona, m.aplikace);
    return m.aplikace.test_zapojeni ? krok_testu_zapojeni(m, cislo) : krok_testu_teles(m, cislo);
}

void nedokonceno(regulatory& zona) {
    zona.REZIM = RUCNE;
    zona.autoladeni_bezi = false;
    zona.autoladeni_hlaseni = AUTOLADENI_HLASENI_S;
}

int32_t krok_ladeni(regulatory& zona, TAplikace& a, bool cidlo_platne) {
    zona.SP_aktualni = zona.SP_ruc;
    zona.SP_cilova = zona.SP_ruc;
    // An experiment swings the zone around its set point: the tool is not ready.
    a.vse_v_toleranci = false;
    // It is closed-loop and ends under the PID on SP_ruc: an open-loop power chosen
    // before would come back after it, and heat blind once the thermocouple fails.
    zona.konstantni_vykon = false;
    // An experiment that cannot see its temperature is over.
    if (!cidlo_platne) {
        nedokonceno(zona);
        return 0;
    }
    // A long experiment stays under the emergency temperature and the safety time.
    zona.stav_alarmu = kontrola_alarmu(zona, a);
    int32_t vykon = 0;
    switch (krok_autoladeni(zona, a, vykon)) {
        case autoladeni::hotovo:
            zona.REZIM = RUCNE;
            break;
        case autoladeni::nedokonceno:
            nedokonceno(zona);
            vykon = 0;
            break;
        case autoladeni::bezi:
            break;
    }
    return vykon;
}

// The overrides that force a zone's output whatever its mode's step computes,
// strongest first; none: the step's power stands. A later override (a substitute
// power, a zone that follows another, a held-back set point) takes its place in
// this list, so that it too acts on the pass's power before the one store; the
// emergency cut in the pass keeps the last word over all of them.
// The station's holds come first; they alone make the plant not ready.
std::optional<int32_t> drzeni_stanice(const model& m, int cislo) {
    // Without the main card nothing could drop the contactor: no zone heats.
    if (m.aplikace.porucha_hlavni_karty) return 0;
    return vykon_pri_mereni(m, cislo);
}

// After the step: a protection's power as whole percent under the limit the step
// has just set.
std::optional<int32_t> vynuceny_vykon(regulatory& zona, std::optional<int32_t> drzeno,
                                      std::optional<double> ochrana) {
    if (drzeno || !ochrana) zona.zbytek_ochrany = 0;
    if (drzeno) return drzeno;
    if (!ochrana) return std::nullopt;
    return vykon_ochrany_po_kroku(zona, *ochrana);
}

}  // namespace

void regulace_zony(model& m, int cislo, uint32_t ted) {
    TAplikace& a = m.aplikace;
    regulatory& zona = m.zona(cislo);

    prepocet_rezimu(zona);
    // Entering mode 5 starts a new experiment.
    if (zona.REZIM != AUTOLADENI_REZIM) {
        zona.autoladeni_bezi = false;
        zona.autoladeni_start = true;
    }

    zona.stav_cidla = kontrola_cidla(m, cislo, ted);
    const bool cidlo_platne = zona.stav_cidla == CIDLO_PLATNE;
    // The PID's own power follows the mains, and so do the substitute power and a
    // following zone's (they stand for a heat); the other powers forced below
    // (holds, tests, the operator's constant power) are meant as they stand.
    zona.napeti_zname = napeti_zony_zname(m, cislo, ted);
    zona.cinitel_napeti = zona.napeti_zname ? cinitel_pro_napeti(a.napeti[faze_napajeni(a, cislo)]) : 1.0;

    // Known before the mode's step: while the station forces the output, the
    // zone's controller does not drive it (nothing may wind up against it), and
    // the plant is not ready.
    nahradni_vykon_pred_krokem(zona, a);
    const std::optional<int32_t> drzeno = drzeni_stanice(m, cislo);
    if (drzeno) a.vse_v_toleranci = false;
    const std::optional<double> ochrana = drzeno ? std::nullopt : vykon_ochran(m, cislo);
    const bool vynuceno = drzeno || ochrana;

    int32_t vykon = 0;
    switch (zona.REZIM) {
        case RUCNE:
            vykon = krok_rucne(zona, a, cidlo_platne, vynuceno);
            break;
        case AUTOMATICKY:
            vykon = krok_automat(zona, a, cidlo_platne, vynuceno);
            break;
        case TEST_TELES:
            vykon = krok_testu(m, cislo, cidlo_platne);
            break;
        case AUTOLADENI_REZIM:
            vykon = krok_ladeni(zona, a, cidlo_platne);
            break;
        default:
            vykon = krok_vypnuto(zona, a, cidlo_platne);
            break;
    }

    const std::optional<int32_t> vynuceny = vynuceny_vykon(zona, drzeno, ochrana);
    // A loop found broken on the step's own power is cut in this same pass.
    if (ochrany_po_kroku(zona, a, vykon, drzeno ? std::nullopt : vynuceny, drzeno.has_value())) {
        vykon = 0;
        if (zona.REZIM == AUTOLADENI_REZIM) nedokonceno(zona);
    }
    if (vynuceny) vykon = *vynuceny;

    // The emergency cut holds in every mode, also on the alarm state of an earlier
    // second (invalid thermocouple, heater test, auto-tuning).
    if (zona.havarie || zona.stav_alarmu == ALARM_HAVARIJNI_TEPLOTA) {
        nuluj_regulator(zona);
        vykon = 0;
    }

    // The pass's one store of the power: the card thread may take it at once.
    zona.P_vystup = omez_procenta(vykon);

    zobrazeni_stavu(zona, cislo, a);
}

void nuluj_regulator(regulatory& zona) {
    zona.PID_chyba = 0;
    zona.PID_P = 0;
    zona.PID_I = 0;
    zona.PID_D = 0;
    zona.cas_vydrze = 0;
    zona.faze_provoz = false;
    zona.faze_vydrz = false;
    zona.faze_rampa = true;
    zona.SP_aktualni = 0;
    zona.SP_predchozi = 0;
    zona.konstantni_vykon = false;
    zona.zbytek_vykonu = 0;
    zona.zbytek_ochrany = 0;
    // I_suma, D_stav, Max_P_aktualni and SP_rampa carry over: a zone switched off
    // and on resumes with its integral, clamped at the next PID step.
}

void reset_regulatoru(regulatory& zona) {
    zona.P_vystup = 0;
    nuluj_regulator(zona);
}

}  // namespace stanice
