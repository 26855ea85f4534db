#include "regulation/test_telesa.h"

namespace stanice {

int test_telesa(regulatory& zona, int cislo, const TAplikace& a) {
    zona.test_citac += 1;
    if (zona.test_citac <= TEST_USTALENI_S) return TEST_BEZ_VYSLEDKU;

    const int faze = a.ZONA_FAZE.platny(cislo) ? a.ZONA_FAZE[cislo] : 0;
    if (!a.napeti.platny(faze)) return TEST_POD_LIMIT;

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
        default:
            return radek;
    }
}

void krok_testu_teles(regulatory& zona, int cislo, TAplikace& a) {
    if (cislo != a.testovana_zona) {
        zona.P_vystup = 0;
        return;
    }
    zona.P_vystup = 100;
    const int r = test_telesa(zona, cislo, a);
    if (r == TEST_BEZ_VYSLEDKU) return;
    zona.vysledek_testu = r;
    // Zones run in ascending order: the next one starts heating in this same second.
    a.testovana_zona += 1;
    if (a.vysledky_testu_teles) a.vysledky_testu_teles(radek_vysledku_testu(cislo, r));
}

}  // namespace stanice
