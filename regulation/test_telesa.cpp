#include "regulation/test_telesa.h"

#include "model/cislovani.h"
#include "regulation/mereni_faze.h"
#include "regulation/preskoceni_zony.h"

namespace stanice {

namespace {

// The result of a zone the test does not power, known at its turn; otherwise
// TEST_BEZ_VYSLEDKU: the zone is powered and measured.
int nenapajena(const model& m, int cislo) {
    switch (proc_preskocit_zonu(m, cislo)) {
        case preskoceni::bez_karty:
            return TEST_BEZ_KARTY;
        case preskoceni::jen_mereni:
            return TEST_JEN_MERENI;
        case preskoceni::zadne:
            break;
    }
    return faze_napajeni(m.aplikace, cislo) == 0 ? TEST_BEZ_FAZE : TEST_BEZ_VYSLEDKU;
}

// The last zone before `cislo` the test powered, of any phase or (`faze` 1..3) of
// that phase; 0: none. A run goes up from zone 1 and powers every zone it does not
// pass over, so the zones passed over never stand between.
int napajena_pred(const model& m, int cislo, int faze = 0) {
    for (int z = cislo - 1; z >= 1; --z) {
        if (nenapajena(m, z) != TEST_BEZ_VYSLEDKU) continue;
        if (faze == 0 || faze_napajeni(m.aplikace, z) == faze) return z;
    }
    return 0;
}

void oznam_vysledek(regulatory& zona, int cislo, TAplikace& a, int vysledek) {
    zona.vysledek_testu = vysledek;
    // Zones run in ascending order: the next one starts heating in this same second.
    a.testovana_zona += 1;
    if (a.vysledky_testu_teles) a.vysledky_testu_teles(radek_vysledku_testu(cislo, vysledek));
}

}  // namespace

int test_telesa(regulatory& zona, int cislo, const TAplikace& a, bool faze_platne) {
    zona.test_citac += 1;
    const int faze = faze_napajeni(a, cislo);
    if (faze == 0) return TEST_BEZ_FAZE;
    if (zona.test_citac <= TEST_USTALENI_S) return TEST_BEZ_VYSLEDKU;
    // A frozen reading must never pass a broken heater.
    if (!faze_platne)
        return zona.test_citac >= TEST_USTALENI_S + TEST_CEKANI_NA_FAZI_S ? TEST_CHYBA_MERENI : TEST_BEZ_VYSLEDKU;

    // Every other zone is in the test at 0 %, so the whole phase is this heater.
    const double P = a.napeti[faze] * a.proudy[faze];
    if (P > (1 + TEST_TOLERANCE) * zona.Vykon_telesa) return TEST_NAD_LIMIT;
    if (P < (1 - TEST_TOLERANCE) * zona.Vykon_telesa) return TEST_POD_LIMIT;
    return TEST_OK;
}

std::string radek_vysledku_testu(int cislo, int vysledek) {
    std::string radek = "zona č:" + std::to_string(cislo);
    switch (vysledek) {
        case TEST_OK:
            return radek + "  OK";
        case TEST_NAD_LIMIT:
            return radek + "  Chyba Výkon je nad limit";
        case TEST_POD_LIMIT:
            return radek + "  Chyba Výkon je podlimit";
        case TEST_CHYBA_MERENI:
            return radek + "  Chyba měření fáze";
        case TEST_BEZ_FAZE:
            return radek + "  Chyba fáze není nastavena";
        case TEST_BEZ_KARTY:
            return radek + "  přeskočena: bez karty";
        case TEST_JEN_MERENI:
            return radek + "  přeskočena: jen měření";
        default:
            return radek;
    }
}

int32_t krok_testu_teles(model& m, int cislo) {
    TAplikace& a = m.aplikace;
    regulatory& zona = m.zona(cislo);
    if (cislo != a.testovana_zona) return 0;
    // Judged at the zone's turn, so it costs no time: the zones of an empty card
    // slot would each wait out the measurement, a measuring zone would fail as
    // "podlimit" (the pass holds it at 0 %), and neither has a heater to test.
    const int predem = nenapajena(m, cislo);
    if (predem != TEST_BEZ_VYSLEDKU) {
        zona.test_citac += 1;
        oznam_vysledek(zona, cislo, a, predem);
        return 0;
    }
    // The readings must be taken wholly under the zone's own 100 %, and after the
    // 0 % of the zone powered just before, which that zone stores in the next
    // second (it heats in the second it is measured). On the same phase that 0 %
    // must be out of the whole measuring window too, which costs the zone a second.
    // An earlier zone of the same phase went to 0 % before this zone started: its
    // card must have taken that as well (a silent card keeps switching it on).
    const int predchozi = napajena_pred(m, cislo);
    const int na_fazi = napajena_pred(m, cislo, faze_napajeni(a, cislo));
    const bool s_predchozi = predchozi != 0;
    if (zona.test_citac == 0) {
        uint8_t karty = bit_karty(karta_zony(cislo));
        if (na_fazi != 0 && na_fazi != predchozi) karty |= bit_karty(karta_zony(na_fazi));
        cekej_na_faze(a.test_faze, m, karty);
    } else if (zona.test_citac == 1 && s_predchozi) {
        const bool stejna_faze = predchozi == na_fazi;
        cekej_na_faze(a.test_faze_predchozi, m, bit_karty(karta_zony(predchozi)), stejna_faze ? OKNO_MERENI_FAZE_MS : 0);
    }
    const bool vlastni = faze_ukazuji(a.test_faze, m);
    const bool platne = (!s_predchozi || faze_ukazuji(a.test_faze_predchozi, m)) && vlastni;
    const int r = test_telesa(zona, cislo, a, platne);
    if (r != TEST_BEZ_VYSLEDKU) oznam_vysledek(zona, cislo, a, r);
    return 100;
}

void spust_test_teles(model& m) {
    for (regulatory& zona : m.zony) {
        zapamatuj_rezim_pred_zkouskou(zona);
        zona.REZIM = TEST_TELES;
        zona.test_citac = 0;
    }
    m.aplikace.testovana_zona = 1;
}

}  // namespace stanice
