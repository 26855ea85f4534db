#include "regulation/autoladeni.h"

#include <algorithm>
#include <cmath>

#include "regulation/pid.h"
#include "regulation/volba_faze.h"

namespace stanice {

namespace {

// Ku from the swing of the oscillation just finished, Tu from its period.
autoladeni dokonci(regulatory& zona, bool puvodni, int32_t pravidlo) {
    zona.autoladeni_bezi = false;
    const double amplituda = (zona.T_max - zona.T_min) / 2;
    const double Tu = zona.autoladeni_perioda_citac;
    if (!puvodni && !vysledek_verohodny(zona, Tu, amplituda)) return autoladeni::nedokonceno;
    // A relay's describing function is 4 h / (pi a) with h the amplitude of its
    // output, half the step between its two levels: the full step would double
    // the critical gain and give constants on the edge of instability. Ku comes
    // out in percent per kelvin; the PID's gain is in its own units, of which
    // PID_max_hodnota make 100 %.
    const double h = (zona.rele_zap - zona.rele_vyp) / 2;
    const double M = zona.PID_max_hodnota > 0 ? zona.PID_max_hodnota : PID_MAX_VYCHOZI;
    const double Ku = kriticky_zisk(h, amplituda, zona.autoladeni_hystereze) * M / 100;
    if (!(amplituda > 0) || !std::isfinite(Ku) || !(Ku > 0)) return autoladeni::nedokonceno;
    zona.autoladeni_zisk = Ku;
    zona.autoladeni_perioda = Tu;
    vypocet_konstant(zona, pravidlo);
    return autoladeni::hotovo;
}

bool blizko(double x, double y) { return std::fabs(x - y) <= AUTOLADENI_SHODA * std::max(x, y); }

}  // namespace

double kriticky_zisk(double h, double a, double eps) {
    const double zbytek = a * a - eps * eps;
    if (!(zbytek > 0)) return 0;
    return 4 * h / (AUTOLADENI_PI * std::sqrt(zbytek));
}

bool vysledek_verohodny(const regulatory& zona, double Tu, double a) {
    return a >= AUTOLADENI_AMPLITUDA_MIN_K && a > zona.autoladeni_hystereze && Tu >= AUTOLADENI_PERIODA_MIN_S &&
           Tu <= AUTOLADENI_PERIODA_MAX_S && blizko(Tu, zona.autoladeni_perioda_predchozi) &&
           blizko(a, zona.autoladeni_amplituda_predchozi);
}

bool pozoruj_pred_rele(regulatory& zona, int32_t vykon) {
    int32_t& n = zona.autoladeni_pozorovani;
    if (n >= AUTOLADENI_POZOROVANI_S) return false;
    const double T = zona.T_skutecna;
    if (n == 0) {
        zona.autoladeni_v_pasmu = 0;
        zona.autoladeni_soucet_P = 0;
        zona.autoladeni_soucet_sumu = 0;
        zona.autoladeni_sum_min = -1;
    }
    // The second difference takes out a level and a steady slope: what is left of
    // a quietly held zone is its noise (variance 6 sigma^2 for white noise).
    if (n >= 2) {
        const double d2 = T - 2 * zona.autoladeni_T1 + zona.autoladeni_T2;
        zona.autoladeni_soucet_sumu += d2 * d2;
        if (n % AUTOLADENI_OKNO_SUMU_S == AUTOLADENI_OKNO_SUMU_S - 1) {
            const int32_t od = std::max(2, n - n % AUTOLADENI_OKNO_SUMU_S);
            const double prumer = zona.autoladeni_soucet_sumu / (n - od + 1);
            if (zona.autoladeni_sum_min < 0 || prumer < zona.autoladeni_sum_min) zona.autoladeni_sum_min = prumer;
            zona.autoladeni_soucet_sumu = 0;
        }
    }
    zona.autoladeni_T2 = zona.autoladeni_T1;
    zona.autoladeni_T1 = T;
    if (zona.stav_alarmu == ALARM_V_PASMU) zona.autoladeni_v_pasmu += 1;
    zona.autoladeni_soucet_P += vykon;
    n += 1;
    return true;
}

void spust_rele(regulatory& zona, bool puvodni) {
    zona.autoladeni_bezi = true;
    zona.autoladeni_perioda_citac = 0;
    zona.autoladeni_prepnuti = 0;
    zona.autoladeni_perioda_predchozi = 0;
    zona.autoladeni_amplituda_predchozi = 0;
    const int32_t strop = omez_procenta(std::min<int32_t>(100, zona.Max_P_provoz));
    zona.rele_zap = strop;
    zona.rele_vyp = 0;
    zona.autoladeni_hystereze = 0;
    if (!puvodni) {
        const int32_t n = zona.autoladeni_pozorovani;
        const double sigma = zona.autoladeni_sum_min > 0 ? std::sqrt(zona.autoladeni_sum_min / 6) : 0.0;
        zona.autoladeni_hystereze = std::max(AUTOLADENI_HYSTEREZE_MIN_K, 3 * sigma);
        if (n >= AUTOLADENI_POZOROVANI_S && zona.autoladeni_v_pasmu >= n) {
            // Whole percent, so that both levels are exact powers of the table.
            const int32_t drzeni = omez_procenta(static_cast<int32_t>(std::lround(zona.autoladeni_soucet_P / n)));
            const int32_t d = std::min(drzeni, strop - drzeni);
            if (d > 0) {
                zona.rele_zap = drzeni + d;
                zona.rele_vyp = drzeni - d;
            }
        }
    }
    zona.T_min = zona.T_autoladeni;
    zona.T_max = zona.T_autoladeni;
    // The half-cycle the relay starts in is no switching.
    zona.rele_stav = zona.T_skutecna >= zona.T_autoladeni;
}

autoladeni krok_autoladeni(regulatory& zona, const TAplikace& a, int32_t& vykon) {
    const bool puvodni = a.puvodni_regulace;
    if (zona.autoladeni_start) {
        zona.autoladeni_start = false;
        zona.autoladeni_bezi = false;
        zona.autoladeni_citac = 0;
        zona.autoladeni_pozorovani = 0;
        zona.T_autoladeni = zona.SP_ruc;
    }
    zona.autoladeni_citac += 1;
    vykon = 0;
    if (zona.autoladeni_citac > AUTOLADENI_LIMIT_S) {
        zona.autoladeni_bezi = false;
        return autoladeni::nedokonceno;
    }

    if (!zona.autoladeni_bezi) {
        // A cold zone dries first; the relay's full power would crack a wet heater.
        vykon = volba_faze(zona, a);
        if (!zona.faze_provoz) {
            zona.autoladeni_pozorovani = 0;
            return autoladeni::bezi;
        }
        if (!puvodni && pozoruj_pred_rele(zona, vykon)) return autoladeni::bezi;
        spust_rele(zona, puvodni);
    }

    const double T = zona.T_skutecna;
    const double eps = zona.autoladeni_hystereze;
    // Noise smaller than the hysteresis around the switching temperature switches
    // nothing: once in a half-cycle, the temperature must cross the far edge.
    const bool horni = zona.rele_stav ? !(T < zona.T_autoladeni - eps) : T >= zona.T_autoladeni + eps;
    zona.autoladeni_perioda_citac += 1;
    if (horni != zona.rele_stav) {
        zona.autoladeni_prepnuti += 1;
        if (horni) {
            zona.T_max = zona.T_autoladeni;
        } else {
            // A downward crossing closes one oscillation: its extremes are read
            // before the new half-cycle starts its own minimum.
            if (zona.autoladeni_prepnuti >= AUTOLADENI_PREPNUTI) {
                vykon = static_cast<int32_t>(zona.rele_zap);
                return dokonci(zona, puvodni, a.pravidlo_ladeni);
            }
            zona.autoladeni_perioda_predchozi = zona.autoladeni_perioda_citac;
            zona.autoladeni_amplituda_predchozi = (zona.T_max - zona.T_min) / 2;
            zona.autoladeni_perioda_citac = 1;  // the crossing second counts
            zona.T_min = zona.T_autoladeni;
        }
    }
    zona.rele_stav = horni;
    if (horni) {
        zona.T_max = std::max(zona.T_max, T);
        vykon = static_cast<int32_t>(zona.rele_vyp);
    } else {
        zona.T_min = std::min(zona.T_min, T);
        vykon = static_cast<int32_t>(zona.rele_zap);
    }
    return autoladeni::bezi;
}

bool vypocet_konstant(regulatory& zona, int32_t pravidlo) {
    const double Ku = zona.autoladeni_zisk;
    const double Tu = zona.autoladeni_perioda;
    const bool tl = pravidlo == PRAVIDLO_TYREUS_LUYBEN;
    if (zona.P_zap && !zona.I_zap && !zona.D_zap) {
        zona.P_Gain = (tl ? 0.2 : 0.5) * Ku;
        return true;
    }
    if (zona.P_zap && zona.I_zap && !zona.D_zap) {
        zona.P_Gain = tl ? Ku / 3.2 : 0.4 * Ku;
        zona.I_Time = (tl ? 2.2 : 0.8) * Tu;
        return true;
    }
    if (zona.P_zap && zona.I_zap && zona.D_zap) {
        zona.P_Gain = tl ? Ku / 2.2 : 0.6 * Ku;
        zona.I_Time = (tl ? 2.2 : 0.5) * Tu;
        zona.D_Time = tl ? Tu / 6.3 : 0.125 * Tu;
        return true;
    }
    return false;
}

}  // namespace stanice
