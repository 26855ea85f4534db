#include "regulation/regulace_zony.h"

#include "regulation/autoladeni.h"
#include "regulation/kontrola_alarmu.h"
#include "regulation/kontrola_cidla.h"
#include "regulation/kontrola_telesa.h"
#include "regulation/pid.h"
#include "regulation/test_telesa.h"
#include "regulation/volba_faze.h"
#include "regulation/zobrazeni_stavu.h"

namespace stanice {

namespace {

void prepocet_rezimu(regulatory& zona) {
    const int32_t rezim = zona.REZIM;
    if (rezim == RUCNE || rezim == TEST_TELES || rezim == AUTOLADENI_REZIM) return;
    zona.REZIM = (zona.povoleno_strojem && !zona.blokovano) ? AUTOMATICKY : VYPNUTO;
}

void krok_vypnuto(regulatory& zona, TAplikace& a, bool cidlo_platne) {
    zona.SP_cilova = 0;
    zona.P_vystup = 0;
    reset_regulatoru(zona);
    // A switched-off zone can still overheat (a neighbour, a stuck output).
    if (cidlo_platne)
        zona.stav_alarmu = kontrola_alarmu(zona, a);
    else
        zona.havarie = false;
}

void krok_rucne(regulatory& zona, TAplikace& a, bool cidlo_platne) {
    zona.SP_aktualni = zona.SP_ruc;
    zona.SP_cilova = zona.SP_ruc;
    if (cidlo_platne) {
        zona.stav_alarmu = kontrola_alarmu(zona, a);
        if (zona.stav_alarmu != ALARM_V_PASMU && !zona.konstantni_vykon) a.vse_v_toleranci = false;
        volba_faze(zona, a);
        kontrola_telesa(zona, a);
    } else {
        zona.havarie = false;
        zona.P_vystup = 0;
        if (!zona.konstantni_vykon) a.vse_v_toleranci = false;
    }
    // The operator chose open-loop power: it holds even without a thermocouple.
    if (zona.konstantni_vykon) zona.P_vystup = omez_procenta(zona.Poz_P);
}

void krok_automat(regulatory& zona, TAplikace& a, bool cidlo_platne) {
    zona.SP_aktualni = zona.standby ? zona.SP_automat_standby : zona.SP_automat;
    zona.konstantni_vykon = false;
    zona.SP_cilova = zona.SP_aktualni;
    if (cidlo_platne) {
        zona.stav_alarmu = kontrola_alarmu(zona, a);
        if (zona.stav_alarmu != ALARM_V_PASMU) a.vse_v_toleranci = false;
        volba_faze(zona, a);
        kontrola_telesa(zona, a);
    } else {
        zona.havarie = false;
        zona.P_vystup = 0;
        a.vse_v_toleranci = false;
    }
}

}  // namespace

void regulace_zony(model& m, int cislo, uint32_t ted) {
    TAplikace& a = m.aplikace;
    regulatory& zona = m.zona(cislo);

    prepocet_rezimu(zona);

    zona.stav_cidla = kontrola_cidla(m, cislo, ted);
    const bool cidlo_platne = zona.stav_cidla == CIDLO_PLATNE;

    switch (zona.REZIM) {
        case RUCNE:
            krok_rucne(zona, a, cidlo_platne);
            break;
        case AUTOMATICKY:
            krok_automat(zona, a, cidlo_platne);
            break;
        case TEST_TELES:
            krok_testu_teles(zona, cislo, a);
            break;
        case AUTOLADENI_REZIM:
            if (krok_autoladeni(zona, cislo)) zona.REZIM = RUCNE;
            break;
        default:
            krok_vypnuto(zona, a, cidlo_platne);
            break;
    }

    // The emergency cut holds in every mode, also on the alarm state of an earlier
    // second (invalid thermocouple, heater test, auto-tuning).
    if (zona.havarie || zona.stav_alarmu == ALARM_HAVARIJNI_TEPLOTA) reset_regulatoru(zona);

    zobrazeni_stavu(zona, cislo, a);
}

void reset_regulatoru(regulatory& zona) {
    zona.P_vystup = 0;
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
    // I_suma, D_stav, Max_P_aktualni and SP_rampa carry over: a zone switched off
    // and on resumes with its integral, clamped at the next PID step.
}

}  // namespace stanice
