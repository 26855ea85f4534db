/*
 * Turns stored events into the Czech texts the operator reads in lists and exports. Kinds and
 * sources are named by plain lookups, while a value is read together with its kind: the same
 * stored number is a sensor state under one kind, a mode under another and a plain quantity under
 * a third. The private lookups give null for a number they do not know, and the value then falls
 * back to its numeric form, so unknown states stay readable.
 */
#include "historie/zaznamy.h"

#include <cstdlib>

#include "model/regulatory.h"
#include "platform/cisla.h"

namespace stanice {

// A number outside the enumeration, such as one cast from a stored row, matches no case and gives
// "?". A kind added to the enumeration needs its case here, or it reads the same way.
std::string nazev_druhu(druh_udalosti d) {
    switch (d) {
        case druh_udalosti::spusteni: return "Spuštění";
        case druh_udalosti::ukonceni: return "Ukončení";
        case druh_udalosti::cidlo: return "Termočlánek";
        case druh_udalosti::alarm: return "Alarm";
        case druh_udalosti::havarie: return "Havarijní odpojení";
        case druh_udalosti::porucha_telesa: return "Porucha tělesa";
        case druh_udalosti::rezim: return "Režim";
        case druh_udalosti::zadana: return "Žádaná teplota";
        case druh_udalosti::parametr: return "Parametr";
        case druh_udalosti::program_nacten: return "Načten program";
        case druh_udalosti::program_ulozen: return "Uložen program";
        case druh_udalosti::nastaveni_ulozena: return "Uloženo nastavení";
        case druh_udalosti::linka_porucha: return "Porucha linky stroje";
        case druh_udalosti::linka_obnovena: return "Linka stroje obnovena";
        case druh_udalosti::karta_mlci: return "Karta neodpovídá";
        case druh_udalosti::karta_odpovida: return "Karta odpovídá";
        case druh_udalosti::ztrata_vzorku: return "Ztráta vzorků";
        case druh_udalosti::chyba_zapisu: return "Chyba zápisu historie";
        case druh_udalosti::historie_poskozena: return "Historie poškozena, založena nová";
    }
    return "?";
}

// The level matters only for the service notebook: level 2 gives "servis, úroveň 2", while 0 gives
// the bare "servis".
std::string nazev_zdroje(zdroj_zmeny z, int uroven) {
    switch (z) {
        case zdroj_zmeny::regulator: return "regulátor";
        case zdroj_zmeny::dialog_zony: return "dialog zóny";
        case zdroj_zmeny::servis:
            return uroven > 0 ? "servis, úroveň " + std::to_string(uroven) : std::string("servis");
        case zdroj_zmeny::stroj: return "stroj";
        case zdroj_zmeny::soubor: return "soubor";
    }
    return "?";
}

namespace {

// Null, here and in the two lookups below, tells text_hodnoty to print the number instead.
const char* nazev_stavu_cidla(long s) {
    switch (s) {
        case CIDLO_PLATNE: return "platné";
        case CIDLO_PREPOLOVANE: return "přepólované";
        case CIDLO_PRERUSENE: return "přerušené";
        case CIDLO_NEVYHODNOCENO: return "nevyhodnocené";
    }
    return nullptr;
}

const char* nazev_alarmu(long s) {
    switch (s) {
        case ALARM_V_PASMU: return "v pásmu";
        case ALARM_POD: return "pod pásmem";
        case ALARM_NAD: return "nad pásmem";
        case ALARM_HAVARIJNI_TEPLOTA: return "havarijní teplota";
        case ALARM_HAVARIJNI_CAS: return "překročen bezpečnostní čas";
    }
    return nullptr;
}

const char* nazev_rezimu(long s) {
    switch (s) {
        case VYPNUTO: return "VYPNUTO";
        case RUCNE: return "RUČNĚ";
        case AUTOMATICKY: return "AUTOMATICKY";
        case TEST_TELES: return "test těles";
        case AUTOLADENI_REZIM: return "autoladění";
    }
    return nullptr;
}

}  // namespace

std::string text_hodnoty(druh_udalosti d, const std::string& hodnota, char oddelovac) {
    // strtod consumes nothing of an empty string and leaves its end on the terminator, so without
    // this return an empty value would pass as the number 0 and take the name of a state.
    if (hodnota.empty()) return hodnota;
    char* konec = nullptr;
    const double x = std::strtod(hodnota.c_str(), &konec);
    // The whole text must be a number: "250" is one, while "250 A" stops at the space and is
    // returned as stored.
    const bool cislo = konec != nullptr && *konec == '\0';
    if (!cislo) return hodnota;
    const char* nazev = nullptr;
    // State numbers are whole, so the fraction is cut off for the lookups; x keeps it for the
    // numeric form at the end.
    const long n = static_cast<long>(x);
    switch (d) {
        case druh_udalosti::cidlo: nazev = nazev_stavu_cidla(n); break;
        case druh_udalosti::alarm: nazev = nazev_alarmu(n); break;
        case druh_udalosti::rezim: nazev = nazev_rezimu(n); break;
        // These two kinds store a flag: zero reads "ne", any other whole number "ano".
        case druh_udalosti::havarie:
        case druh_udalosti::porucha_telesa: nazev = n ? "ano" : "ne"; break;
        default: break;
    }
    if (nazev) return nazev;
    // Reached by kinds without named values and by state numbers that have no name.
    return obecny_tvar(x, oddelovac);
}

}  // namespace stanice
