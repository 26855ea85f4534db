#include "regulation/autoladeni.h"

namespace stanice {

bool krok_autoladeni(regulatory& zona, int) {
    zona.P_vystup = 0;
    return false;
}

bool vypocet_konstant(regulatory& zona) {
    const double Ku = zona.autoladeni_zisk;
    const double Tu = zona.autoladeni_perioda;
    if (zona.P_zap && !zona.I_zap && !zona.D_zap) {
        zona.P_Gain = 0.5 * Ku;
        return true;
    }
    if (zona.P_zap && zona.I_zap && !zona.D_zap) {
        zona.P_Gain = 0.4 * Ku;
        zona.I_Time = 0.8 * Tu;
        return true;
    }
    if (zona.P_zap && zona.I_zap && zona.D_zap) {
        zona.P_Gain = 0.6 * Ku;
        zona.I_Time = 0.5 * Tu;
        zona.D_Time = 0.125 * Tu;
        return true;
    }
    return false;
}

}  // namespace stanice
