#include "app/rizeni.h"

#include <string>

#include "app/zobrazeni.h"
#include "modbus/hlavni_karta.h"
#include "platform/cisla.h"
#include "regulation/kontrola_cidla.h"
#include "regulation/mereni_faze.h"
#include "regulation/mereni_proudu.h"
#include "regulation/pulvlny.h"
#include "regulation/regulace_zony.h"
#include "regulation/rovnomerny_nabeh.h"
#include "settings/aplikace_ini.h"
#include "settings/parametry_regulatoru.h"
#include "settings/soubory_nastaveni.h"

namespace stanice {

namespace {

const char* const CHYBI_REGULATORY =
    "NEEXISTUJE SOUBOR \"REGULATORY.INI\"!!! NENÍ MOŽNOST INICIALIZOVAT REGULÁTORY. PROGRAM BUDE UKONČEN!!!";
const char* const CHYBI_APLIKACE =
    "NEEXISTUJE SOUBOR \"APLIKACE.INI\"!!! NENÍ MOŽNOST INICIALIZOVAT APLIKACI. PROGRAM BUDE UKONČEN!!!";
// A folder (or a link, or a device) where the file should be.
const char* const NENI_SOUBOREM_REGULATORY =
    "POLOŽKA \"REGULATORY.INI\" NENÍ SOUBOR!!! NENÍ MOŽNOST INICIALIZOVAT REGULÁTORY. PROGRAM BUDE UKONČEN!!!";
const char* const NENI_SOUBOREM_APLIKACE =
    "POLOŽKA \"APLIKACE.INI\" NENÍ SOUBOR!!! NENÍ MOŽNOST INICIALIZOVAT APLIKACI. PROGRAM BUDE UKONČEN!!!";
const char* const ZPRAVA_BEZ_PORTU = " <<Není vybrán COM port  ";
const char* const ZPRAVA_CHLADIC = " <<Prekrocena havarijni teplota chladice nebo rozvadece";
const char* const ZPRAVA_EUROMAP = " <<Porucha komunikace euromapu";
const char* const ZPRAVA_HISTORIE = " <<Chyba zapisu historie";
const char* const ZPRAVA_HLAVNI_KARTA = " <<Porucha komunikace hlavni karty";
const char* const ZPRAVA_STYKAC = " <<Stykac vypnut po prekroceni bezpecnostniho casu";

}  // namespace

rizeni::rizeni(prostredi p)
    : modbus(m, p.cas, p.porty), euromap(m, p.porty), p_(p) {}

rizeni::~rizeni() {
    historie_.reset();
    // The threads must never outlive the records they work on.
    modbus.zastav_modbus();
    euromap.zastav_vlakno();
}

bool rizeni::spusteni() {
    TAplikace& a = m.aplikace;
    for (int i = 0; i <= 100; ++i) vypocet_pulvln_procenta(a, i);
    a.adresar = p_.soubory.pracovni_adresar();

    switch (druh_programu(p_.soubory, a.adresar, "regulatory.ini")) {
        case druh_polozky::soubor:
            // A file that holds no parameters gets its box; the zones then run on the defaults.
            cteni_regulatoru_z_ini(m, p_.soubory, p_.hlaseni, "regulatory.ini");
            for (regulatory& zona : m.zony) zona.REZIM = VYPNUTO;
            break;
        case druh_polozky::zadna:
            p_.hlaseni.chyba(CHYBI_REGULATORY);
            ukoncit_ = true;
            break;
        default:
            p_.hlaseni.chyba(NENI_SOUBOREM_REGULATORY);
            ukoncit_ = true;
            break;
    }

    const std::string aplikace = cesta_aplikace(a.adresar);
    if (p_.soubory.existuje(aplikace)) {
        cteni_aplikace_z_ini(a, p_.soubory, p_.hlaseni);
    } else {
        p_.hlaseni.chyba(p_.soubory.druh(aplikace) == druh_polozky::zadna ? CHYBI_APLIKACE : NENI_SOUBOREM_APLIKACE);
        ukoncit_ = true;
    }

    restart_komunikace(false);
    p_.obr.nastav_dalkove_viditelne(a.DALKOVE);
    inicializace_promennych();
    p_.obr.zobraz_program("Navolen program:  " + a.aktualni_program);
    p_.obr.nastav_teploty_viditelne(a.mereni_chladice);
    return !ukoncit_;
}

void rizeni::restart_komunikace(bool restart) {
    TAplikace& a = m.aplikace;
    if (restart) {
        a.neni_com_port = false;
        a.euromap_bezi = false;
        p_.cas.spi(RESTART_CEKANI_LINKY_MS);
        euromap.zastav_vlakno();
        modbus.zastav_modbus();
        p_.cas.spi(RESTART_CEKANI_SBERNICE_MS);
    }

    const std::string E = std::to_string(a.EUROMAP_COM);
    const std::string R = std::to_string(a.REGULATORY_COM);
    euromap.nastav_jmeno_portu("COM" + E);

    // The main card's 5 s run from here, also when the bus cannot start (no
    // polling thread runs at this point).
    m.hlavni_karta.cas_odpovedi = p_.cas.tick_ms();

    try {
        if (a.EUROMAP_COM != 0) euromap.otevri_port();
        if (a.REGULATORY_COM != 0) modbus.spust_modbus("COM" + R);
        euromap.spust_vlakno();
    } catch (...) {
        p_.hlaseni.chyba("NENÍ MOŽNOST OTEVŘÍT PORT COM " + R + "  !!! NENÍ MOŽNOST KOMUNIKACE!!!");
        p_.hlaseni.chyba("NENÍ MOŽNOST OTEVŘÍT PORT COM" + E + "  nebo COM" + R + "  !!! NENÍ MOŽNOST KOMUNIKACE!!!");
        a.neni_com_port = true;
    }
}

void rizeni::inicializace_promennych() {
    m.aplikace.Ts = 1.0;
    for (regulatory& zona : m.zony) reset_regulatoru(zona);
    povol_automat();
}

void rizeni::povol_automat() {
    for (auto& povoleni : m.aplikace.povoleni_skupin) povoleni = m.aplikace.DALKOVE;
}

void rizeni::klik_chod() { m.aplikace.sekundy_od_chod = 0; }

void rizeni::casovace() {
    TAplikace& a = m.aplikace;
    if (a.mereni_ceka) {
        a.odpocet_mereni -= 1;
        if (a.odpocet_mereni <= 0) a.mereni_bezi = true;
    }
    if (a.proudy_platne) {
        p_.obr.povol_tlacitko_proudu();
        a.odpocet_platnosti -= 1;
        if (a.odpocet_platnosti <= 0) {
            a.mereni_bezi = false;
            a.proudy_platne = false;
        }
    }
    if (a.zobrazeni_odpocet > 0) {
        a.zobrazeni_odpocet -= 1;
    } else {
        a.zobraz_zadanou = false;
        a.zobraz_vykon = false;
        a.zobraz_proud = false;
        a.zobrazeni_odpocet = 0;
    }
    a.porucha_euromap = a.euromap_watchdog.load() > HRANICE_WATCHDOGU;
    a.euromap_watchdog.fetch_add(1);
}

void rizeni::Po_sekunde() {
    TAplikace& a = m.aplikace;
    casovace();
    a.sekundy_od_chod += 1;

    // The ready output from the previous pass; the contactor follows this second's.
    if (!a.nejaka_zona_zapnuta) a.vse_v_toleranci = false;
    a.vystup = a.vse_v_toleranci;

    hlavicka_obrazovky hlavicka;
    hlavicka.Label3 = p_.cas.datum_a_cas();
    hlavicka.Label4 = "Chladič:  " + obecny_tvar(a.T_chladic) + "°C";
    hlavicka.Label5 = "Rozvaděč:  " + obecny_tvar(a.T_rozvadec) + "°C";
    popis_zobrazeni(a, hlavicka);

    a.stavovy_text.clear();
    a.prekrocen_cas_havarie = false;
    a.vse_v_toleranci = true;
    a.nejaka_zona_zapnuta = false;

    if (a.neni_com_port) a.stavovy_text += ZPRAVA_BEZ_PORTU;
    if (a.mereni_chladice && !vstup_zapnut(a, a.PRIRADENI_T_chladic)) a.stavovy_text += ZPRAVA_CHLADIC;
    hlavicka.dalkove_zaskrtnuto = vstup_zapnut(a, a.PRIRADENI_Dalkove_ovl);
    p_.obr.zobraz_hlavicku(hlavicka);

    const bool meri_se = a.mereni_ceka || a.mereni_bezi;
    krok_mereni_proudu(m);
    // A measurement given up without values lets the operator try again.
    if (meri_se && !a.mereni_ceka && !a.mereni_bezi && !a.proudy_platne) p_.obr.povol_tlacitko_proudu();

    const uint32_t ted = p_.cas.tick_ms();
    posud_hlavni_kartu(ted);
    if (a.porucha_hlavni_karty) a.stavovy_text += ZPRAVA_HLAVNI_KARTA;
    a.stavovy_text += zpravy_srovnavacich_teplot(m, ted);
    krok_rovnomerneho_nabehu(m);
    for (int z = 1; z <= POCET_ZON; ++z) {
        regulace_zony(m, z, ted);
        // Without the main card nothing could drop the contactor: no zone heats.
        if (a.porucha_hlavni_karty) m.zona(z).P_vystup = 0;
        p_.obr.zobraz_zonu(z, aktualizace_zony(a, m.zona(z)));
    }
    dokonci_pruchod(m);
    nastav_stykac();

    if (a.porucha_euromap && euromap.port_otevren()) {
        a.stavovy_text += ZPRAVA_EUROMAP;
        for (regulatory& zona : m.zony) zona.povoleno_strojem = false;
        for (auto& povoleni : a.povoleni_skupin) povoleni = false;
    }

    if (historie_) {
        historie_->po_sekunde(m, euromap.port_otevren());
        if (historie_->v_poruse()) a.stavovy_text += ZPRAVA_HISTORIE;
    }

    p_.obr.zobraz_stavovy_radek(a.stavovy_text);
    rozhodni_o_suseni();
}

void rizeni::spust_historii(uint32_t perioda_potvrzeni_ms) {
    if (historie_) return;
    historie_ = std::make_unique<historie>(cti_nastaveni_historie(p_.soubory, m.aplikace.adresar), p_.cas,
                                           perioda_potvrzeni_ms);
    historie_->spusteni(m, euromap.port_otevren());
}

void rizeni::posud_hlavni_kartu(uint32_t ted) {
    TAplikace& a = m.aplikace;
    stav_hlavni_karty& h = m.hlavni_karta;
    if (!a.karty_povoleni_hlavni) {
        a.porucha_hlavni_karty = false;
        return;
    }
    const uint32_t odpovedi = h.pocet_odpovedi.load_acquire();
    if (odpovedi != h.videno_odpovedi) {
        h.videno_odpovedi = odpovedi;
        a.porucha_hlavni_karty = false;
    } else if (uplynulo_ms(h.cas_odpovedi, ted) >= HLAVNI_KARTA_TICHA_MS) {
        // Stays until the module answers, also when the tick wraps round meanwhile.
        a.porucha_hlavni_karty = true;
    }
}

void rizeni::nastav_stykac() {
    TAplikace& a = m.aplikace;
    // A safety-time cut holds until an operator switches zones on: a stuck output
    // would otherwise cycle the contactor around the emergency temperature.
    bool zapnuto_obsluhou = false;
    for (regulatory& zona : m.zony) {
        zapnuto_obsluhou = zapnuto_obsluhou || zona.zapnuto_obsluhou;
        zona.zapnuto_obsluhou = false;
    }
    if (zapnuto_obsluhou) a.stykac_zablokovan = false;
    if (a.STYKACU && a.prekrocen_cas_havarie) a.stykac_zablokovan = true;
    a.stykac = a.STYKACU && !a.prekrocen_cas_havarie && a.nejaka_zona_zapnuta && !a.stykac_zablokovan;
    if (a.stykac_zablokovan) a.stavovy_text += ZPRAVA_STYKAC;
    m.hlavni_karta.civky = civky_vystupu(a);

    vstupy_vystupy v;
    for (int n = 1; n <= 8; ++n) v.vstupy[static_cast<std::size_t>(n - 1)] = a.vstupy[n];
    v.stykac = a.stykac;
    v.vystup = a.vystup;
    v.ventilator = a.Ventilator && a.stykac;
    p_.obr.zobraz_vstupy_vystupy(v);
}

void rizeni::rozhodni_o_suseni() {
    TAplikace& a = m.aplikace;
    if (a.nejaka_zona_zapnuta)
        a.sekundy_zapnuto += 1;
    else
        a.sekundy_vypnuto += 1;

    if (a.nejaka_zona_zapnuta && a.sekundy_vypnuto > SUSENI_VYPNUTO_S && a.sekundy_zapnuto > SUSENI_ZAPNUTO_S) {
        a.preskocit_suseni = true;
        for (const regulatory& zona : m.zony)
            if (zona.REZIM == AUTOMATICKY && zona.T_skutecna < SUSENI_MIN_TEPLOTA) a.preskocit_suseni = false;
    }
    if (a.nejaka_zona_zapnuta && a.sekundy_zapnuto > SUSENI_ZAPNUTO_S) {
        a.sekundy_vypnuto = 0;
        a.sekundy_zapnuto = 0;
        bool vsechny_ohrate = true;
        for (const regulatory& zona : m.zony)
            if (zona.REZIM == AUTOMATICKY && zona.T_skutecna < SUSENI_KONEC_TEPLOTA) vsechny_ohrate = false;
        if (vsechny_ohrate) a.preskocit_suseni = false;
    }
}

void rizeni::ukonceni() {
    if (ukonceno_) return;
    ukonceno_ = true;
    if (historie_) historie_->ukonceni();
    m.aplikace.euromap_bezi = false;
    p_.cas.spi(UKONCENI_CEKANI_MS);
    modbus.zastav_modbus();
    euromap.zastav_vlakno();
    euromap.zavri_port();
}

}  // namespace stanice
