#include "app/zobrazeni.h"

#include <string>

#include "platform/cisla.h"

namespace stanice {

displej_zony aktualizace_zony(const TAplikace& a, regulatory& zona) {
    displej_zony d;
    if (a.zobraz_zadanou || a.zobraz_vykon || a.zobraz_proud) {
        zona.barva_displeje = CERVENA;
        zona.posun_displeje = false;
        if (a.zobraz_zadanou)
            d.text = cela_cast(zona.SP_cilova);
        else if (a.zobraz_vykon)
            d.text = std::to_string(zona.P_vystup.load());
        else
            d.text = obecny_tvar(zona.proud);
    } else {
        d.text = zona.displej_text;
    }
    d.barva = zona.barva_displeje;
    d.posun = zona.posun_displeje;
    d.zadana = cela_cast(zona.SP_aktualni) + " °C";
    d.zadana_cervena = zona.faze_rampa || zona.faze_vydrz;
    return d;
}

void popis_zobrazeni(const TAplikace& a, hlavicka_obrazovky& h) {
    if (a.zobraz_zadanou) {
        h.Label1 = "Požadovaná teplota";
        h.Label2 = "°C";
    } else if (a.zobraz_vykon) {
        h.Label1 = "Aktuální výkony";
        h.Label2 = "%";
    } else if (a.zobraz_proud) {
        h.Label1 = "Aktuální proudy";
        h.Label2 = "A";
    } else {
        h.Label1 = "Skutečná teplota";
        h.Label2 = "°C";
    }
}

namespace {

void nastav_rezim_zobrazeni(TAplikace& a, bool zadanou, bool vykon, bool proud, int odpocet) {
    a.zobraz_zadanou = zadanou;
    a.zobraz_vykon = vykon;
    a.zobraz_proud = proud;
    a.zobrazeni_odpocet = odpocet;
}

}  // namespace

void zobraz_skutecne(TAplikace& a) { nastav_rezim_zobrazeni(a, false, false, false, 0); }
void zobraz_zadane(TAplikace& a) { nastav_rezim_zobrazeni(a, true, false, false, ZOBRAZENI_SEKUND); }
void zobraz_vykony(TAplikace& a) { nastav_rezim_zobrazeni(a, false, true, false, ZOBRAZENI_SEKUND); }

bool zobraz_proudy(TAplikace& a) {
    if (!a.proudy_platne) return false;
    nastav_rezim_zobrazeni(a, false, false, true, ZOBRAZENI_SEKUND);
    return true;
}

}  // namespace stanice
