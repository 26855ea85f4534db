#include "regulation/volba_faze.h"

#include "regulation/pid.h"

namespace stanice {

namespace {

void nastav_fazi(regulatory& zona, bool rampa, bool vydrz, bool provoz) {
    zona.faze_rampa = rampa;
    zona.faze_vydrz = vydrz;
    zona.faze_provoz = provoz;
}

void na_provoz(regulatory& zona) {
    nastav_fazi(zona, false, false, true);
    zona.SP_predchozi = 0;
    zona.cas_vydrze = 0;
}

}  // namespace

int32_t volba_faze(regulatory& zona, const TAplikace& a, vystup_PID vystup) {
    const double T = zona.T_skutecna;
    const bool preskocit = a.preskocit_suseni;

    // Deliberately blind to the current phase: a zone in operation that cools far
    // enough below the drying temperature dries again.
    if (zona.SP_sus - zona.T_prah_dif > T && !preskocit) {
        nastav_fazi(zona, true, false, false);
        zona.cas_vydrze = 0;
    }
    if (T >= zona.SP_sus && !zona.faze_provoz && !preskocit) {
        nastav_fazi(zona, false, true, false);
        zona.SP_predchozi = 0;
    }
    if (!(zona.faze_rampa || zona.faze_vydrz) || T > zona.SP_sus + zona.T_prah_dif || preskocit ||
        zona.SP_aktualni < zona.SP_sus) {
        na_provoz(zona);
    }

    // The second in which the hold ends still runs on the drying limit.
    const bool suseni = zona.faze_rampa || zona.faze_vydrz;
    if (zona.faze_rampa) krok_rampy(zona, a.Ts);
    if (zona.faze_vydrz) krok_vydrze(zona, a.Ts);

    if (suseni) {
        zona.Max_P_aktualni = zona.Max_P_rampa;
    } else if (zona.Max_P_aktualni < zona.Max_P_provoz) {
        zona.Max_P_aktualni += 1;
    } else {
        zona.Max_P_aktualni = zona.Max_P_provoz;
    }

    return vypocet_PID(zona, a.Ts, vystup, a.puvodni_regulace);
}

void krok_rampy(regulatory& zona, double Ts) {
    const double S = zona.SP_aktualni;
    const double T = zona.T_skutecna;
    if (S <= T) {
        zona.SP_predchozi = 0;
        zona.SP_rampa = T;
        return;
    }
    // A new ramp, or its target moved (standby toggled, set point edited): start
    // again from where the zone is.
    if (S != zona.SP_predchozi) {
        zona.SP_rampa = T;
        zona.SP_predchozi = S;
    }
    zona.SP_rampa += zona.Rampa / 60 * Ts;
    const double strop = zona.SP_sus + RAMPA_NAD_SUSENIM;
    zona.SP_aktualni = zona.SP_rampa > strop ? strop : zona.SP_rampa;
}

void krok_vydrze(regulatory& zona, double Ts) {
    zona.cas_vydrze += Ts;
    zona.SP_aktualni = zona.SP_sus;
    if (zona.cas_vydrze > zona.TIME_VYDRZE * 60) na_provoz(zona);
}

}  // namespace stanice
