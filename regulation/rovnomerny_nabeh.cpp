#include "regulation/rovnomerny_nabeh.h"

#include <algorithm>
#include <cmath>

namespace stanice {

namespace {

bool regulovana_pid(const regulatory& zona) {
    return (zona.REZIM == RUCNE || zona.REZIM == AUTOMATICKY) && zona.stav_cidla == CIDLO_PLATNE &&
           !zona.konstantni_vykon && zona.faze_provoz && !zona.havarie &&
           zona.stav_alarmu != ALARM_HAVARIJNI_TEPLOTA && zona.SP_cilova > 0;
}

}  // namespace

void krok_rovnomerneho_nabehu(model& m) {
    const TAplikace& a = m.aplikace;
    double nejdal = 0;
    for (regulatory& zona : m.zony) {
        const double odchylka = zona.SP_cilova - zona.T_skutecna;
        if (!a.rovnomerny_nabeh || !regulovana_pid(zona) || odchylka <= NABEH_PRICHOD_K)
            zona.nabeh_ucast = false;
        else if (odchylka > zona.AL_dif_minus)
            zona.nabeh_ucast = true;
        if (zona.nabeh_ucast) nejdal = std::max(nejdal, odchylka);
    }
    // A limit, not a held-back set point: the PID of a zone whose set point sat a
    // few kelvin above it would give a few percent, the zones would take turns at
    // being the slowest and the whole tool would crawl; a limit leaves the slowest
    // zones their full power and slows only the ones ahead.
    for (regulatory& zona : m.zony) {
        zona.nabeh_limit = 100;
        if (!zona.nabeh_ucast) continue;
        const double naskok = nejdal - (zona.SP_cilova - zona.T_skutecna) - NABEH_PASMO_K;
        if (naskok > 0)
            zona.nabeh_limit = std::clamp<int32_t>(
                static_cast<int32_t>(std::lround(100 - NABEH_ZISK_PROCENT_K * naskok)), 0, 100);
    }
}

}  // namespace stanice
