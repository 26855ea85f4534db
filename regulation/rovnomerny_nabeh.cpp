#include "regulation/rovnomerny_nabeh.h"

#include <algorithm>

#include "regulation/ochrany_zony.h"

namespace stanice {

namespace {

bool regulovana_pid(const model& m, int cislo) {
    const regulatory& zona = m.zona(cislo);
    return (zona.REZIM == RUCNE || zona.REZIM == AUTOMATICKY) && zona.stav_cidla == CIDLO_PLATNE &&
           !zona.konstantni_vykon && zona.faze_provoz && !zona.havarie &&
           zona.stav_alarmu != ALARM_HAVARIJNI_TEPLOTA && zona.SP_cilova > 0 &&
           // A zone whose power a protection forces (broken loop, substitute power,
           // following another, measuring only) neither sets the pace nor is held.
           !vykon_ochran(m, cislo);
}

double rozsah(const regulatory& zona) { return zona.SP_cilova - zona.nabeh_start; }

double postup(const regulatory& zona) {
    const double r = rozsah(zona);
    if (!(r > 0)) return 1.0;
    return std::clamp((zona.T_skutecna - zona.nabeh_start) / r, 0.0, 1.0);
}

}  // namespace

void krok_rovnomerneho_nabehu(model& m) {
    TAplikace& a = m.aplikace;
    double nejmene = 1.0;
    bool nekdo = false;
    for (int c = 1; c <= POCET_ZON; ++c) {
        regulatory& zona = m.zona(c);
        const double odchylka = zona.SP_cilova - zona.T_skutecna;
        const bool drive = zona.nabeh_ucast;
        if (!a.rovnomerny_nabeh || !regulovana_pid(m, c) || odchylka <= NABEH_PRICHOD_K)
            zona.nabeh_ucast = false;
        else if (odchylka > zona.AL_dif_minus)
            zona.nabeh_ucast = true;
        if (zona.nabeh_ucast && !drive) zona.nabeh_start = zona.T_skutecna;
        if (zona.nabeh_ucast) {
            nekdo = true;
            nejmene = std::min(nejmene, postup(zona));
        }
    }
    // The pace only rises: a zone at the pace heats at full power, so that the
    // heat-up takes no longer than the slowest zone alone. Were it the least
    // progress of the moment, the zones held just ahead would each in turn drop
    // behind, pull it back and the tool would crawl.
    a.nabeh_postup = nekdo ? std::max(a.nabeh_postup, nejmene) : 0.0;
    const double tempo = a.nabeh_postup;
    for (regulatory& zona : m.zony) {
        zona.nabeh_SP = zona.SP_cilova;
        if (!zona.nabeh_ucast || postup(zona) <= tempo) continue;
        const double r = rozsah(zona);
        const double naskok = std::max(NABEH_NASKOK_PODIL * (1.0 - tempo), NABEH_NASKOK_MIN_K / r);
        zona.nabeh_SP = zona.nabeh_start + std::min(1.0, tempo + naskok) * r;
    }
}

}  // namespace stanice
