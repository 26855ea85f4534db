#include "regulation/mereni_proudu.h"

#include <algorithm>
#include <cmath>

#include "model/cislovani.h"
#include "regulation/mereni_faze.h"

namespace stanice {

namespace {

void ukonci(TAplikace& a, bool platne) {
    a.mereni.bezi = false;
    a.mereni_bezi = false;
    a.mereni_ceka = false;
    a.proudy_platne = platne;
    if (platne) a.odpocet_platnosti = MERENI_PLATNOST_S;
}

void zacni_krok(model& m, int32_t krok, uint8_t karty) {
    postup_mereni_proudu& p = m.aplikace.mereni;
    p.krok = krok;
    p.sekund_kroku = 0;
    cekej_na_faze(p.cekani, m, karty);
}

// Cards whose zones the measurement switches: the measured ones and every zone
// that has power now and is held at 0 %.
uint8_t karty_mereni(const model& m) {
    uint8_t karty = 0;
    for (int z = 1; z <= POCET_ZON; ++z)
        if (m.aplikace.mereni.krok_zony[z] > 0 || m.zona(z).P_vystup != 0) karty |= bit_karty(karta_zony(z));
    // With nothing to switch, any readings taken from now on will do.
    return karty ? karty : bit_karty(KARTA_PROUDU);
}

void naplanuj(model& m) {
    TAplikace& a = m.aplikace;
    postup_mereni_proudu& p = a.mereni;
    pole<int32_t, 1, 3> zon_na_fazi{};
    for (int z = 1; z <= POCET_ZON; ++z) {
        regulatory& zona = m.zona(z);
        zona.proud = 0;
        p.zmereno[z] = false;
        const int f = faze_napajeni(a, z);
        p.krok_zony[z] = (f != 0 && zona_pro_mereni(zona)) ? ++zon_na_fazi[f] : 0;
    }
    p.kroku = std::max({zon_na_fazi[1], zon_na_fazi[2], zon_na_fazi[3]});
    p.bezi = true;
}

void zapis_krok(model& m) {
    TAplikace& a = m.aplikace;
    postup_mereni_proudu& p = a.mereni;
    if (p.krok == 0) {
        for (int f = 1; f <= 3; ++f) p.bez_zateze[f] = a.proudy[f];
        return;
    }
    for (int z = 1; z <= POCET_ZON; ++z) {
        if (p.krok_zony[z] != p.krok) continue;
        const double I = a.proudy[faze_napajeni(a, z)] - p.bez_zateze[faze_napajeni(a, z)];
        m.zona(z).proud = std::isfinite(I) ? std::max(0.0, I) : 0.0;
        p.zmereno[z] = true;
    }
}

}  // namespace

void zahaj_mereni_proudu(TAplikace& a) {
    a.odpocet_mereni = MERENI_ODPOCET_S;
    a.odpocet_platnosti = MERENI_PLATNOST_S;
    a.mereni_ceka = true;
    a.mereni_bezi = false;
    a.proudy_platne = false;
    a.mereni.bezi = false;
}

bool zona_pro_mereni(const regulatory& zona) {
    return (zona.REZIM == RUCNE || zona.REZIM == AUTOMATICKY) && zona.stav_cidla == CIDLO_PLATNE && !zona.havarie &&
           zona.stav_alarmu != ALARM_HAVARIJNI_TEPLOTA && zona.T_skutecna < zona.Havarijni_eplota;
}

void krok_mereni_proudu(model& m) {
    TAplikace& a = m.aplikace;
    postup_mereni_proudu& p = a.mereni;
    if (!a.mereni_bezi) {
        p.bezi = false;
        return;
    }
    if (!p.bezi) {
        a.mereni_ceka = false;
        naplanuj(m);
        zacni_krok(m, 0, karty_mereni(m));
        return;
    }
    p.sekund_kroku += 1;
    if (!faze_ukazuji(p.cekani, m)) {
        if (p.sekund_kroku >= MERENI_CEKANI_NA_FAZI_S) ukonci(a, false);
        return;
    }
    zapis_krok(m);
    if (p.krok >= p.kroku)
        ukonci(a, true);
    else
        zacni_krok(m, p.krok + 1, karty_mereni(m));
}

std::optional<int32_t> vykon_pri_mereni(const model& m, int cislo) {
    const postup_mereni_proudu& p = m.aplikace.mereni;
    if (!p.bezi) return std::nullopt;
    return p.krok > 0 && p.krok_zony[cislo] == p.krok && zona_pro_mereni(m.zona(cislo)) ? 100 : 0;
}

bool proud_mimo_referenci(const TAplikace& a, const regulatory& zona, int cislo) {
    if (!a.proudy_platne || !a.mereni.zmereno[cislo]) return false;
    return std::fabs(zona.proud - zona.Proudova_reference) > PROUD_TOLERANCE * zona.Proudova_reference;
}

}  // namespace stanice
