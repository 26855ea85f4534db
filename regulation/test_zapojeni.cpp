#include "regulation/test_zapojeni.h"

#include <cmath>

#include "model/cislovani.h"
#include "regulation/preskoceni_zony.h"

namespace stanice {

namespace {

void hlas(TAplikace& a, int cislo, int ohrata) {
    if (a.vysledky_testu_teles) a.vysledky_testu_teles(radek_vysledku_zapojeni(cislo, ohrata));
}

void zapamatuj_teploty(model& m) {
    for (int k = 1; k <= POCET_ZON; ++k) {
        const regulatory& rk = m.zona(k);
        m.aplikace.zapojeni_T0[k] = rk.stav_cidla == CIDLO_PLATNE ? double(rk.T_skutecna) : NAN;
    }
}

// Why zone z is not heated at its turn (one of the ZAPOJENI_ values); 0: it is.
int proc_preskocit(const model& m, int z) {
    const regulatory& r = m.zona(z);
    switch (proc_preskocit_zonu(m, z)) {
        case preskoceni::bez_karty:
            return ZAPOJENI_BEZ_KARTY;
        case preskoceni::jen_mereni:
            return ZAPOJENI_JEN_MERENI;
        case preskoceni::zadne:
            break;
    }
    if (r.stav_cidla == CIDLO_NEVYHODNOCENO) return ZAPOJENI_KARTA_NECTE;
    if (r.stav_cidla == CIDLO_PLATNE && r.T_skutecna >= r.Havarijni_eplota - ZAPOJENI_HORKA_K) return ZAPOJENI_HORKA;
    return 0;
}

// The next zone that may be heated, its start temperatures; past the last: the end.
void dalsi_zona(model& m) {
    TAplikace& a = m.aplikace;
    for (int z = a.zapojeni_zona + 1; z <= POCET_ZON + 1; ++z) {
        a.zapojeni_zona = z;
        a.zapojeni_cas = 0;
        if (z > POCET_ZON) return;
        const int preskocena = proc_preskocit(m, z);
        if (preskocena != 0) {
            hlas(a, z, preskocena);
            continue;
        }
        zapamatuj_teploty(m);
        a.zapojeni_ceka = true;
        a.zapojeni_klid = 0;
        return;
    }
}

// Largest rise of a valid thermocouple since the temperatures remembered; which zone.
double nejvetsi_narust(const model& m, int& zona) {
    const TAplikace& a = m.aplikace;
    zona = ZAPOJENI_BEZ_ODEZVY;
    double narust = 0;
    for (int k = 1; k <= POCET_ZON; ++k) {
        const regulatory& rk = m.zona(k);
        if (rk.stav_cidla != CIDLO_PLATNE || std::isnan(a.zapojeni_T0[k])) continue;
        const double d = rk.T_skutecna - a.zapojeni_T0[k];
        if (d > narust) {
            narust = d;
            zona = k;
        }
    }
    return narust;
}

}  // namespace

std::string radek_vysledku_zapojeni(int cislo, int ohrata) {
    const std::string z = "zona č:" + std::to_string(cislo) + "  ";
    if (ohrata == ZAPOJENI_HORKA) return z + "přeskočena: horká";
    if (ohrata == ZAPOJENI_BEZ_KARTY) return z + "přeskočena: bez karty";
    if (ohrata == ZAPOJENI_JEN_MERENI) return z + "přeskočena: jen měření";
    if (ohrata == ZAPOJENI_KARTA_NECTE) return z + "přeskočena: karta neodpovídá";
    if (ohrata == ZAPOJENI_BEZ_ODEZVY) return z + "bez odezvy";
    if (ohrata == cislo) return z + "OK";
    return z + "topí zónu č:" + std::to_string(ohrata);
}

bool zapojeni_topi_zonu(const model& m, int cislo) {
    return proc_preskocit_zonu(m, cislo) == preskoceni::zadne;
}

postup_zapojeni postup_testu_zapojeni(const model& m) {
    const TAplikace& a = m.aplikace;
    postup_zapojeni p;
    p.bezi = a.test_zapojeni && a.zapojeni_zona <= POCET_ZON;
    p.zona = p.bezi ? a.zapojeni_zona : 0;
    for (int z = 1; z <= POCET_ZON; ++z) {
        if (!zapojeni_topi_zonu(m, z)) continue;
        ++p.celkem;
        if (z < a.zapojeni_zona) ++p.hotovo;
    }
    return p;
}

void spust_test_zapojeni(model& m) {
    TAplikace& a = m.aplikace;
    a.test_zapojeni = true;
    a.zapojeni_zona = 0;
    a.zapojeni_cas = 0;
    // A file saved meanwhile keeps the mode each zone had, as under the heater test.
    for (regulatory& z : m.zony) {
        zapamatuj_rezim_pred_zkouskou(z);
        z.REZIM = TEST_TELES;
    }
}

void zrus_test_zapojeni(model& m) {
    TAplikace& a = m.aplikace;
    a.test_zapojeni = false;
    a.zapojeni_zona = POCET_ZON + 1;
    for (regulatory& z : m.zony) z.REZIM = VYPNUTO;
}

int32_t krok_testu_zapojeni(model& m, int cislo) {
    TAplikace& a = m.aplikace;
    if (cislo == 1 && a.zapojeni_zona == 0) {
        dalsi_zona(m);
    } else if (cislo == 1 && a.zapojeni_zona <= POCET_ZON) {
        ++a.zapojeni_cas;
        int nejvic = ZAPOJENI_BEZ_ODEZVY;
        const double narust = nejvetsi_narust(m, nejvic);
        if (a.zapojeni_ceka) {
            a.zapojeni_klid = narust <= ZAPOJENI_KLID_K ? a.zapojeni_klid + 1 : 0;
            zapamatuj_teploty(m);
            if (a.zapojeni_klid >= ZAPOJENI_KLID_S || a.zapojeni_cas >= ZAPOJENI_MAX_S) {
                a.zapojeni_ceka = false;
                a.zapojeni_cas = 0;
            }
        } else if (narust >= ZAPOJENI_NARUST_K || a.zapojeni_cas >= a.zapojeni_max_s) {
            hlas(a, a.zapojeni_zona, narust >= ZAPOJENI_NARUST_K ? nejvic : ZAPOJENI_BEZ_ODEZVY);
            dalsi_zona(m);
        }
    }
    return cislo == a.zapojeni_zona && !a.zapojeni_ceka ? 100 : 0;
}

}  // namespace stanice
