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
const char* const ZPRAVA_KARTA = " <<Porucha komunikace karty c:";
const char* const ZPRAVA_STYKAC_KARTA = " <<Stykac vypnut: karta c:";
const char* const ZPRAVA_STYKAC_KARTA_KONEC = " neodpovida";
// A silent card with no safety time of its own is cut after this long.
constexpr int32_t NEJKRATSI_TICHO_KARTY_S = 60;

// `b` is not before `a` on the wrapping 32-bit scale: the later of the two.
uint32_t pozdeji(uint32_t a, uint32_t b) { return static_cast<int32_t>(b - a) >= 0 ? b : a; }

}  // namespace

rizeni::rizeni(prostredi p)
    : modbus(m, p.cas, p.porty), euromap(m, p.porty), p_(p) {}

rizeni::~rizeni() {
    // A restart's thread works on the links and the records.
    if (vlakno_restartu_.joinable()) vlakno_restartu_.join();
    historie_.reset();
    mqtt_.reset();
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
            cteni_regulatoru_pri_spusteni(m, p_.soubory, p_.hlaseni);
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
    if (restart_bezi_ || ukonceno_) return;
    priprav_start(restart);
    if (!restart) {
        spust_linky(start_);
        dokonci_start();
        return;
    }
    restart_bezi_ = true;
    restart_hotov_ = false;
    // Off the main thread: the cycle goes on regulating and supervising meanwhile
    // (the zones of the stopped bus as those of a silent one), and the emergency
    // cut can act.
    vlakno_restartu_ = std::thread([this] {
        modbus.vypni_vystupy_a_zastav();
        m.aplikace.euromap_bezi = false;
        p_.cas.spi(RESTART_CEKANI_LINKY_MS);
        euromap.zastav_vlakno();
        p_.cas.spi(RESTART_CEKANI_SBERNICE_MS);
        spust_linky(start_);
        restart_hotov_.store_release(true);
    });
}

void rizeni::priprav_start(bool restart) {
    TAplikace& a = m.aplikace;
    if (restart) a.neni_com_port = false;
    start_ = start_komunikace{a.EUROMAP_COM, a.REGULATORY_COM, adresy_sbernice::z_nastaveni(a)};
    // The supervision takes the main card's enable at the moment the bus takes it
    // and its address; its counts begin anew.
    stav_hlavni_karty& h = m.hlavni_karta;
    const uint32_t ted = p_.cas.tick_ms();
    h.povolena = a.karty_povoleni_hlavni;
    h.cas_zmeny_civek = ted;
    h.cas_videno_potvrzeni = ted;
    h.nepotvrzeno = false;
    h.nepotvrzeno_dlouho = false;
}

void rizeni::spust_linky(start_komunikace& s) {
    euromap.nastav_jmeno_portu("COM" + std::to_string(s.EUROMAP_COM));
    // The main card's 5 s run from here, also when the bus cannot start (no
    // polling thread runs at this point).
    m.hlavni_karta.cas_odpovedi = p_.cas.tick_ms();
    // Each link on its own: a port that cannot be opened stops only its own link.
    try {
        if (s.EUROMAP_COM != 0) euromap.otevri_port();
    } catch (...) {
        s.linka_selhala = true;
    }
    try {
        if (s.REGULATORY_COM != 0) modbus.spust_modbus("COM" + std::to_string(s.REGULATORY_COM), s.adresy);
    } catch (...) {
        s.sbernice_selhala = true;
    }
    if (!s.linka_selhala) {
        try {
            euromap.spust_vlakno();
        } catch (...) {
            s.linka_selhala = true;
        }
    }
}

void rizeni::dokonci_start() {
    const std::string E = std::to_string(start_.EUROMAP_COM);
    const std::string R = std::to_string(start_.REGULATORY_COM);
    if (start_.sbernice_selhala && start_.linka_selhala) {
        hlaseni_startu_.push_back("NENÍ MOŽNOST OTEVŘÍT PORT COM " + R + "  !!! NENÍ MOŽNOST KOMUNIKACE!!!");
        hlaseni_startu_.push_back("NENÍ MOŽNOST OTEVŘÍT PORT COM" + E + "  nebo COM" + R +
                                  "  !!! NENÍ MOŽNOST KOMUNIKACE!!!");
    } else if (start_.sbernice_selhala) {
        hlaseni_startu_.push_back("NENÍ MOŽNOST OTEVŘÍT PORT COM " + R + "  !!! NENÍ MOŽNOST KOMUNIKACE!!!");
    } else if (start_.linka_selhala) {
        hlaseni_startu_.push_back("NENÍ MOŽNOST OTEVŘÍT PORT COM" + E + "  !!! NENÍ MOŽNOST KOMUNIKACE!!!");
    }
    if (start_.sbernice_selhala || start_.linka_selhala) m.aplikace.neni_com_port = true;
    if (!restart_bezi_) {
        // Start-up shows its boxes at once, as before.
        std::vector<std::string> texty;
        texty.swap(hlaseni_startu_);
        for (const std::string& t : texty) p_.hlaseni.chyba(t);
    }
}

void rizeni::dokonci_restart() {
    if (!restart_bezi_ || !restart_hotov_.load_acquire()) return;
    if (vlakno_restartu_.joinable()) vlakno_restartu_.join();
    dokonci_start();
    restart_bezi_ = false;
}

bool rizeni::linka_otevrena() const {
    // The link object belongs to a restart's thread while that runs.
    return !restart_bezi_ && euromap.port_otevren();
}

bool rizeni::restart_bezi() {
    dokonci_restart();
    std::vector<std::string> texty;
    texty.swap(hlaseni_startu_);
    for (const std::string& t : texty) p_.hlaseni.chyba(t);
    return restart_bezi_;
}

void rizeni::pockej_na_restart() {
    if (vlakno_restartu_.joinable()) vlakno_restartu_.join();
    restart_bezi();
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
    // The shutdown has begun: no pass may hand the bus a power any more.
    if (ukonceno_) return;
    TAplikace& a = m.aplikace;
    dokonci_restart();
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
    posud_karty(ted);
    a.stavovy_text += zpravy_srovnavacich_teplot(m, ted);
    krok_rovnomerneho_nabehu(m);
    for (int z = 1; z <= POCET_ZON; ++z) {
        // A silent main card holds every zone at 0 % within the zone's own pass.
        regulace_zony(m, z, ted);
        p_.obr.zobraz_zonu(z, aktualizace_zony(a, m.zona(z)));
    }
    dokonci_pruchod(m);
    nastav_stykac(ted);

    if (a.porucha_euromap && linka_otevrena()) {
        a.stavovy_text += ZPRAVA_EUROMAP;
        for (regulatory& zona : m.zony) zona.povoleno_strojem = false;
        for (auto& povoleni : a.povoleni_skupin) povoleni = false;
    }

    if (historie_) {
        historie_->po_sekunde(m, linka_otevrena());
        if (historie_->v_poruse()) a.stavovy_text += ZPRAVA_HISTORIE;
        if (historie_->zalozena_nova()) a.stavovy_text += ZPRAVA_HISTORIE_NOVA;
    }
    if (mqtt_) mqtt_->po_sekunde(m, a.stavovy_text);

    p_.obr.zobraz_stavovy_radek(a.stavovy_text);
    rozhodni_o_suseni();
}

void rizeni::spust_historii(uint32_t perioda_potvrzeni_ms) {
    if (historie_) return;
    spust_mqtt();
    historie_ = std::make_unique<historie>(cti_nastaveni_historie(p_.soubory, m.aplikace.adresar), p_.cas,
                                           perioda_potvrzeni_ms);
    if (mqtt_->zapnuto()) historie_->pri_udalosti([this](const udalost& u) { mqtt_->udalost(u); });
    historie_->spusteni(m, linka_otevrena());
}

void rizeni::spust_mqtt(volby_vysilace v) {
    if (mqtt_) return;
    mqtt_ = std::make_unique<spojeni_mqtt>(p_.soubory, m.aplikace.adresar, p_.cas, jmeno_tohoto_stroje(), v);
}

void rizeni::posud_hlavni_kartu(uint32_t ted) {
    TAplikace& a = m.aplikace;
    stav_hlavni_karty& h = m.hlavni_karta;
    if (!h.povolena) {
        a.porucha_hlavni_karty = false;
        h.neslysi = false;
        return;
    }
    // Silent: no good reply at all for 5 s.
    const uint32_t odpovedi = h.pocet_odpovedi.load_acquire();
    if (odpovedi != h.videno_odpovedi) {
        h.videno_odpovedi = odpovedi;
        h.neslysi = false;
    } else if (uplynulo_ms(h.cas_odpovedi, ted) >= HLAVNI_KARTA_TICHA_MS) {
        // Stays until the module answers, also when the tick wraps round meanwhile.
        h.neslysi = true;
    }
    // Or the coils it drives are not those the station asks for: 5 s from the first
    // change it has not confirmed (refused, wrongly echoed, unanswered, or lost to
    // its own timeout). Reads, however good, confirm no coil.
    const uint32_t potvrzene = h.potvrzene_civky.load_acquire();
    if ((potvrzene & CIVKY_DRZI) && (potvrzene & 0xFFu) == h.civky) {
        h.nepotvrzeno = false;
        h.nepotvrzeno_dlouho = false;
        h.cas_videno_potvrzeni = ted;
    } else {
        if (!h.nepotvrzeno) {
            // Since the image changed, or else since the module was last seen holding it.
            h.nepotvrzeno = true;
            h.cas_nepotvrzeni = pozdeji(h.cas_videno_potvrzeni, h.cas_zmeny_civek);
        }
        if (uplynulo_ms(h.cas_nepotvrzeni, ted) >= HLAVNI_KARTA_TICHA_MS) h.nepotvrzeno_dlouho = true;
    }
    a.porucha_hlavni_karty = h.neslysi || h.nepotvrzeno_dlouho;
}

void rizeni::posud_karty(uint32_t ted) {
    TAplikace& a = m.aplikace;
    for (int k = 0; k < POCET_KARET; ++k) {
        cerstvost_karty& c = m.karty[k];
        // Silent: polled while the bus runs, heard at some time, and no decoded read
        // for 5 s (since this start of the bus, when it has not been heard since).
        bool mlci = false;
        if (m.sbernice_bezi && c.obsluhovana && c.odpovedela) {
            mlci = c.precteno.load_acquire() ? !karta_cerstva(m, k, ted)
                                             : uplynulo_ms(m.cas_startu_sbernice, ted) > KARTA_CERSTVA_MS;
        }
        if (mlci) a.stavovy_text += ZPRAVA_KARTA + std::to_string(k + 1);
        // The card switches its last acknowledged patterns on by itself, unsupervised:
        // past the safety time of its zones the contactor takes the mains from it.
        // A stopped bus (a restart) neither counts nor forgives.
        if (!m.vykony[k].topi || (m.sbernice_bezi && !mlci)) {
            c.sekund_ticha_s_vykonem = 0;
            continue;
        }
        if (!mlci) continue;
        c.sekund_ticha_s_vykonem += 1;
        double nejkratsi_min = 0;
        for (int j = 0; j < ZON_NA_KARTU; ++j) {
            const double t = m.zona(zona_karty(k, j)).Bezpecnostni_cas_ALL;
            if (j == 0 || t < nejkratsi_min) nejkratsi_min = t;
        }
        const double mez_s = nejkratsi_min > 0 ? nejkratsi_min * 60.0 : NEJKRATSI_TICHO_KARTY_S;
        if (a.STYKACU && c.sekund_ticha_s_vykonem > mez_s) a.stykac_vypnut_kartami |= static_cast<uint8_t>(1u << k);
    }
}

void rizeni::nastav_stykac(uint32_t ted) {
    TAplikace& a = m.aplikace;
    // A safety-time cut holds until an operator switches zones on: a stuck output
    // would otherwise cycle the contactor around the emergency temperature.
    bool zapnuto_obsluhou = false;
    for (regulatory& zona : m.zony) {
        zapnuto_obsluhou = zapnuto_obsluhou || zona.zapnuto_obsluhou;
        zona.zapnuto_obsluhou = false;
    }
    if (zapnuto_obsluhou) {
        a.stykac_zablokovan = false;
        a.stykac_vypnut_kartami = 0;
        // A card still silent has its time counted again from the release.
        for (cerstvost_karty& c : m.karty) c.sekund_ticha_s_vykonem = 0;
    }
    if (a.STYKACU && a.prekrocen_cas_havarie) a.stykac_zablokovan = true;
    a.stykac = a.STYKACU && !a.prekrocen_cas_havarie && a.nejaka_zona_zapnuta && !a.stykac_zablokovan &&
               a.stykac_vypnut_kartami == 0;
    if (a.stykac_zablokovan) a.stavovy_text += ZPRAVA_STYKAC;
    for (int k = 0; k < POCET_KARET; ++k)
        if (a.stykac_vypnut_kartami & (1u << k))
            a.stavovy_text += ZPRAVA_STYKAC_KARTA + std::to_string(k + 1) + ZPRAVA_STYKAC_KARTA_KONEC;
    stav_hlavni_karty& h = m.hlavni_karta;
    const uint8_t civky = civky_vystupu(a);
    if (civky != h.civky) h.cas_zmeny_civek = ted;
    h.civky = civky;

    vstupy_vystupy v;
    for (int n = 1; n <= 8; ++n) v.vstupy[static_cast<std::size_t>(n - 1)] = a.vstupy[n];
    v.stykac = a.stykac;
    v.vystup = a.vystup;
    v.ventilator = a.Ventilator && a.stykac;
    if (h.povolena) {
        // What the module confirmed it switches, not what is asked of it.
        const vystupy_civek potvrzene = vystupy_z_civek(a, static_cast<uint8_t>(h.potvrzene_civky.load_acquire()));
        v.stykac = potvrzene.stykac;
        v.vystup = potvrzene.vystup;
        v.ventilator = potvrzene.ventilator;
    }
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
    // A restart under way owns the links until it ends (its boxes go unshown).
    if (vlakno_restartu_.joinable()) vlakno_restartu_.join();
    dokonci_restart();
    ukonceno_ = true;
    // The heat off first: every card and the contactor would otherwise go on with
    // what they were last told until their own timeouts, if they have any.
    modbus.vypni_vystupy_a_zastav();
    if (historie_) historie_->ukonceni();
    // After the history's last event, which it still publishes.
    if (mqtt_) mqtt_->ukonceni();
    m.aplikace.euromap_bezi = false;
    p_.cas.spi(UKONCENI_CEKANI_MS);
    euromap.zastav_vlakno();
    euromap.zavri_port();
}

}  // namespace stanice
