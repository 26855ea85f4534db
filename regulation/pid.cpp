#include "regulation/pid.h"

#include <algorithm>
#include <cmath>

#include "platform/cisla.h"
#include "regulation/kompenzace_napeti.h"

namespace stanice {

int32_t omez_procenta(double procenta) {
    if (!(procenta > 0)) return 0;
    if (procenta >= 100) return 100;
    return static_cast<int32_t>(procenta);
}

int32_t omez_procenta(int32_t procenta) { return std::clamp<int32_t>(procenta, 0, 100); }

int32_t vykon_se_zbytkem(double presne, double& zbytek, int32_t limit) {
    if (!(std::fabs(zbytek) <= 0.5)) zbytek = 0;
    const double s_zbytkem = presne + zbytek;
    int32_t vykon = omez_procenta(zaokrouhli_sude(s_zbytkem));
    zbytek = (s_zbytkem >= 0 && s_zbytkem <= 100) ? s_zbytkem - vykon : 0.0;
    if (vykon > limit) {
        vykon = std::max(limit, 0);
        zbytek = 0;
    }
    return vykon;
}

int32_t vypocet_PID(regulatory& zona, double Ts, vystup_PID vystup, bool bez_omezeni) {
    // A zone ahead of the even heat-up's pace works on its held-back set point.
    const double w = zona.nabeh_ucast ? std::min(zona.SP_aktualni, zona.nabeh_SP) : zona.SP_aktualni;
    const double e = w - zona.T_skutecna;
    const double M = zona.PID_max_hodnota > 0 ? zona.PID_max_hodnota : PID_MAX_VYCHOZI;

    // A zero derivative time (or a zero period) leaves no derivative at all instead
    // of a division by zero; the pole of the filter is then 0.
    double a = 0;
    zona.D_koeficient = 0;
    if (zona.D_Time > 0 && Ts > 0) {
        a = std::exp(-Ts * filtr_D / zona.D_Time);
        zona.D_koeficient = (1 - a) * (zona.D_Time / Ts);
    }

    // No lower cap: above the set point the share turns negative and eats the integral.
    const double p = zona.P_zap ? std::min(e * zona.P_Gain, M) : 0.0;

    double d = 0;
    if (zona.D_zap) {
        const double novy_stav = a * zona.D_stav + zona.P_Gain * e;
        d = (novy_stav - zona.D_stav) * zona.D_koeficient;
        zona.D_stav = novy_stav;
    } else {
        zona.D_stav = 0;
    }

    // The phase's limit.
    const int32_t limit =
        omez_procenta((zona.faze_rampa || zona.faze_vydrz) ? zona.Max_P_rampa : zona.Max_P_aktualni);

    // The percent the heater needs at its phase's voltage: the integral sees it, so
    // the limit it stops at is the one the final power hits.
    const double k = omez_cinitel_napeti(zona.cinitel_napeti);

    if (zona.I_zap) {
        if (zona.I_Time == 0) zona.I_Time = 1.0;
        // A non-number left by a bad setting would otherwise stick for good.
        if (!std::isfinite(zona.I_suma)) zona.I_suma = 0;
        // Clamped before the increment: the sum may end one step outside [0, M].
        if (zona.I_suma >= M) zona.I_suma = M;
        if (zona.I_suma <= 0) zona.I_suma = 0;
        const double prirustek = Ts / zona.I_Time * zona.P_Gain * e;
        // The output as it stands before this second's increment, in percent.
        const double pred = (p + zona.I_suma + d) / M * 100.0 * k;
        bool stoji = false;
        switch (vystup) {
            case vystup_PID::regulace:
                stoji = !bez_omezeni && ((prirustek > 0 && pred >= limit) || (prirustek < 0 && pred <= 0));
                break;
            case vystup_PID::vynucen:
                stoji = true;
                break;
            case vystup_PID::konstantni:
                zona.I_suma = std::clamp(zona.Poz_P / k / 100.0 * M - p - d, 0.0, M);
                stoji = true;
                break;
        }
        if (!stoji) zona.I_suma += prirustek;
    } else {
        zona.I_suma = 0;
    }

    double u = p + zona.I_suma + d;
    if (!(u > 0)) u = 0;
    zona.PID_vystup = u;

    // The half-wave table has whole percent. A zone that needs 45.6 % would hunt
    // between 45 and 46 by some tenths of a kelvin, the error its PI needs to move
    // the output by one step; so the rounding's remainder goes into the next second,
    // the power over a few seconds is the exact one, and the heater block smooths
    // the one-percent alternation. The remainder stays within half a percent and
    // is dropped wherever the power is bounded.
    // Bounded by the limit after the compensation: a low mains never lifts a heater
    // above the power it may have.
    if (bez_omezeni) zona.zbytek_vykonu = 0;
    const int32_t vykon = vykon_se_zbytkem(u / M * 100.0 * k, zona.zbytek_vykonu, limit);

    zona.PID_chyba = e;
    zona.PID_P = p;
    zona.PID_I = zona.I_suma;
    zona.PID_D = d;
    return vykon;
}

}  // namespace stanice
