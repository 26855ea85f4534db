#include "regulation/ochrany_zony.h"

#include <algorithm>

#include "model/referencni_zona.h"
#include "regulation/kompenzace_napeti.h"
#include "regulation/kontrola_telesa.h"
#include "regulation/pid.h"

namespace stanice {

namespace {

// The zone runs under its PID in RUČNĚ or AUTOMATICKY (not at constant power).
bool pod_pid(const regulatory& zona) {
    return (zona.REZIM == RUCNE && !zona.konstantni_vykon) || zona.REZIM == AUTOMATICKY;
}

bool nahradni_dovolen(const regulatory& zona) {
    return zona.NAHRADNI_VYKON && pod_pid(zona) && !zona.JEN_MERENI && zona.REFERENCNI_ZONA == 0 &&
           !zona.smycka_prerusena;
}

int32_t doba_stability(const TAplikace& a) { return std::clamp(a.doba_stability_s, 1, DOBA_STABILITY_S); }

// Mean of the powers of the last `doba` stable seconds at the nominal voltage, %.
// Not rounded: a whole percent is 2-5 K on a small nozzle, and the pass delivers
// the fraction by carrying its remainder.
double prumer_stabilniho_vykonu(const regulatory& zona, int32_t doba) {
    double suma = 0;
    for (int32_t i = 0; i < doba; ++i) {
        const int32_t k = ((zona.stabilni_s - 1 - i) % DOBA_STABILITY_S + DOBA_STABILITY_S) % DOBA_STABILITY_S;
        suma += zona.vykony_stabilni[static_cast<size_t>(k)];
    }
    return std::clamp(suma / doba, 0.0, 100.0 / CINITEL_NAPETI_MIN);
}

void ukonci_nahradni_vykon(regulatory& zona) {
    zona.nahradni_vykon_bezi = false;
    zona.cidlo_opet_platne_s = 0;
    zona.zbytek_ochrany = 0;
}

// The power limit in force for the step's power.
double limit_v_platnosti(const regulatory& zona) {
    const double faze = (zona.faze_rampa || zona.faze_vydrz) ? zona.Max_P_rampa : zona.Max_P_aktualni;
    // The relay's step is its limit once the relay runs; its drying start-up and
    // the observation before it run under the PID and the phase's limit.
    return zona.REZIM == AUTOLADENI_REZIM && zona.autoladeni_bezi ? std::min(faze, zona.rele_zap) : faze;
}

}  // namespace

std::optional<double> vykon_ochran(const model& m, int cislo) {
    const regulatory& zona = m.zona(cislo);
    if (zona.JEN_MERENI) return 0.0;
    if (zona.smycka_prerusena) return 0.0;
    // The mean at the nominal voltage, as much heat as it stood for at this
    // second's voltage (a reading that is not fresh and valid: factor 1).
    if (zona.nahradni_vykon_bezi) return zona.nahradni_P * omez_cinitel_napeti(zona.cinitel_napeti);
    const int32_t ref = zona.REFERENCNI_ZONA;
    if (ref != 0 && pod_pid(zona) && platna_reference(m, cislo, ref)) {
        // The heat the reference zone's heater gives, on this zone's phase: its
        // power at its own phase's voltage, back to the nominal voltage, then at
        // this one's. On a common phase the two factors cancel. With one of the
        // two phases unread, the phases of one supply drift together: the other's
        // voltage is the better guess than 230 V, and the power stands as it is.
        const regulatory& vzor = m.zona(ref);
        const double P = omez_procenta(vzor.P_vystup.load());
        if (!zona.napeti_zname || !vzor.napeti_zname) return P;
        return P / omez_cinitel_napeti(vzor.cinitel_napeti) * omez_cinitel_napeti(zona.cinitel_napeti);
    }
    return std::nullopt;
}

void nahradni_vykon_pred_krokem(regulatory& zona, const TAplikace& a) {
    const int32_t stav = zona.stav_cidla;
    if (zona.nahradni_vykon_bezi) {
        if (!nahradni_dovolen(zona)) {
            ukonci_nahradni_vykon(zona);
        } else if (stav == CIDLO_PLATNE) {
            if (++zona.cidlo_opet_platne_s >= NAHRADNI_NAVRAT_S) ukonci_nahradni_vykon(zona);
        } else {
            zona.cidlo_opet_platne_s = 0;
        }
        return;
    }
    // A silent card or a restarting link (state 5) says nothing about the
    // thermocouple: only a reading of a broken one starts the substitute power.
    if (stav != CIDLO_PREPOLOVANE && stav != CIDLO_PRERUSENE) return;
    const int32_t doba = doba_stability(a);
    if (nahradni_dovolen(zona) && zona.stabilni_s >= doba) {
        zona.nahradni_P = prumer_stabilniho_vykonu(zona, doba);
        zona.nahradni_vykon_bezi = true;
        zona.cidlo_opet_platne_s = 0;
        zona.zbytek_ochrany = 0;
    }
    zona.stabilni_s = 0;
}

int32_t vykon_ochrany_po_kroku(regulatory& zona, double presne) {
    if (!(presne > 0)) {
        zona.zbytek_ochrany = 0;
        return 0;
    }
    // The PID's limit as this pass's step has just set it: a low mains never lifts
    // the heater above the power it may have. Without a valid thermocouple the
    // drying phases and the rise of Max_P_aktualni stand still (a zone switched on
    // without one would stay in its drying ramp for good), and the heater's
    // operation limit holds.
    const double limit = zona.stav_cidla == CIDLO_PLATNE ? limit_v_platnosti(zona) : zona.Max_P_provoz;
    return vykon_se_zbytkem(presne, zona.zbytek_ochrany, omez_procenta(limit));
}

bool ochrany_po_kroku(regulatory& zona, TAplikace& a, int32_t vykon, std::optional<int32_t> ochrana,
                      bool drzeno_stanici) {
    if (ochrana) {
        // The integral tracks the forced power less the shares the PID has just
        // computed: the PID takes over from that power without a step.
        const double M = zona.PID_max_hodnota > 0 ? zona.PID_max_hodnota : PID_MAX_VYCHOZI;
        const double podily = zona.stav_cidla == CIDLO_PLATNE ? zona.PID_P + zona.PID_D : 0.0;
        // The PID's power carries the phase voltage's factor: the integral tracks
        // the forced power divided by it.
        const double k = omez_cinitel_napeti(zona.cinitel_napeti);
        if (zona.I_zap) zona.I_suma = std::clamp(*ochrana / k / 100.0 * M - podily, 0.0, M);
        zastav_kontrolu_telesa(zona);
    }
    if (ochrana || drzeno_stanici) {
        zona.stabilni_s = 0;
        zona.cas_smycky = 0;
        return false;
    }

    const bool platne = zona.stav_cidla == CIDLO_PLATNE;
    if (platne && pod_pid(zona) && zona.stav_alarmu == ALARM_V_PASMU) {
        // At the nominal voltage: the substitute power is to give the heat of
        // these seconds at whatever voltage the mains has when it runs.
        zona.vykony_stabilni[static_cast<size_t>(zona.stabilni_s % DOBA_STABILITY_S)] =
            static_cast<float>(omez_procenta(vykon) / omez_cinitel_napeti(zona.cinitel_napeti));
        ++zona.stabilni_s;
        // Stays a multiple of the ring's length away, so the index keeps its place.
        if (zona.stabilni_s >= 2 * DOBA_STABILITY_S) zona.stabilni_s -= DOBA_STABILITY_S;
    } else {
        zona.stabilni_s = 0;
    }

    const bool uzavrena = platne && (pod_pid(zona) || zona.REZIM == AUTOLADENI_REZIM);
    const double limit = limit_v_platnosti(zona);
    const double T = zona.T_skutecna;
    const bool hlida = zona.T_smycka > 0 && uzavrena && !zona.faze_vydrz && limit > 0 && vykon >= limit &&
                       T < zona.SP_cilova - zona.AL_dif_minus;
    if (!hlida) {
        zona.cas_smycky = 0;
        return false;
    }
    if (zona.cas_smycky == 0 || T - zona.T_smycky >= SMYCKA_NARUST_K) {
        zona.T_smycky = T;
        zona.cas_smycky = 0;
    }
    zona.cas_smycky += a.Ts;
    if (zona.cas_smycky < zona.T_smycka) return false;
    zona.smycka_prerusena = true;
    zona.cas_smycky = 0;
    zona.I_suma = 0;
    return true;
}

void rezim_zmenen_obsluhou(regulatory& zona) {
    zona.smycka_prerusena = false;
    zona.cas_smycky = 0;
    ukonci_nahradni_vykon(zona);
}

}  // namespace stanice
