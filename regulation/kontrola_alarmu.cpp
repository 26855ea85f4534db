#include "regulation/kontrola_alarmu.h"

namespace stanice {

int kontrola_alarmu(regulatory& zona, TAplikace& a) {
    const double S = zona.SP_aktualni;
    const double T = zona.T_skutecna;

    int pasmo = ALARM_V_PASMU;
    if (T > S + zona.AL_dif_plus)
        pasmo = ALARM_NAD;
    else if (T < S - zona.AL_dif_minus)
        pasmo = ALARM_POD;

    if (T >= zona.Havarijni_eplota) {
        zona.cas_nad_havarijni += a.Ts;
        if (zona.cas_nad_havarijni <= zona.Bezpecnostni_cas_ALL * 60) return ALARM_HAVARIJNI_TEPLOTA;
        a.prekrocen_cas_havarie = true;
        zona.havarie = true;
        return ALARM_HAVARIJNI_CAS;
    }
    // One second below the emergency temperature restarts the safety time.
    zona.havarie = false;
    zona.cas_nad_havarijni = 0;
    return pasmo;
}

}  // namespace stanice
