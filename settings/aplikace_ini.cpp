#include "settings/aplikace_ini.h"

#include <algorithm>
#include <string>

#include "platform/ini_soubor.h"
#include "settings/parametry_regulatoru.h"
#include "settings/soubory_nastaveni.h"

namespace stanice {

namespace {

constexpr const char* CHYBI_APLIKACE_PRO_FORMY =
    "NEEXISTUJE SOUBOR \"APLIKACE.INI\"!!! NÁZEV TLAČÍTKA NELZE ULOŽIT!!!";

const char* const ROZVADEC = "ROZVADEC";
const char* const KARTY_ADRESA_MODULU = "[KARTY_ADRESA]";
const char* const FAZE[] = {"L1", "L2", "L3"};

std::string cislo(int n) { return std::to_string(n); }

void cti_kalibraci(const ini_soubor& ini, const std::string& sekce, TKalibrace& k) {
    k.Konst = ini.cti_desetinne(sekce, "Konst", 0);
    k.Offset = ini.cti_desetinne(sekce, "Offset", 0);
    k.Multiplikace = ini.cti_desetinne(sekce, "Multiplikace", 0);
}

void zapis_kalibraci(ini_soubor& ini, const std::string& sekce, const TKalibrace& k) {
    ini.zapis_desetinne(sekce, "Konst", k.Konst);
    ini.zapis_desetinne(sekce, "Offset", k.Offset);
    ini.zapis_desetinne(sekce, "Multiplikace", k.Multiplikace);
}

}  // namespace

namespace {

// The reader; false when the file has no section ROZVADEC.
bool cti_aplikaci(TAplikace& a, souborovy_system& soubory) {
    const ini_soubor ini = nacti_ini(soubory, cesta_aplikace(a.adresar));

    for (int n = 1; n <= POCET_SKUPIN; ++n) a.RACK_ADRESA[n] = ini.cti_cele("RACK_ADRESA", "RACK" + cislo(n), 1);

    // The main card: no address and no enable in a file from before it existed.
    a.karty_adresa_hlavni = ini.cti_cele("KARTY_ADRESA", "HLAVNI", 0);
    a.karty_povoleni_hlavni = ini.cti_bool("KARTY_POVOLENI", "HLAVNI", false);
    a.STYKACU = ini.cti_bool("KARTY_POVOLENI", "STYKACU", true);
    a.DALKOVE = ini.cti_bool("KARTY_POVOLENI", "DALKOVE", false);

    a.EUROMAP_COM = ini.cti_cele("COM_cislo", "EUROMAP_COM", 1);
    a.REGULATORY_COM = ini.cti_cele("COM_cislo", "REGULATORY_COM", 2);

    // Passwords stay in their stored form; the gate compares against it. The
    // installation's default stands in for a missing key; without one that
    // password number matches nothing.
    const std::string vychozi_heslo = ini.cti_text("PASS", "vychozi", "");
    a.hesla[0].clear();
    for (int n = 1; n <= 10; ++n) a.hesla[n] = ini.cti_text("PASS", cislo(n), vychozi_heslo);

    a.teplota_chladice_min = ini.cti_desetinne(ROZVADEC, "teplota_chladice_min", 20);
    a.teplota_chladice_max = ini.cti_desetinne(ROZVADEC, "teplota_chladice_max", 30);
    a.teplota_chladice_havar = ini.cti_desetinne(ROZVADEC, "teplota_chladice_havar", 50);
    a.teplota_rozvadece_min = ini.cti_desetinne(ROZVADEC, "teplota_rozvadece_min", 20);
    a.teplota_rozvadece_max = ini.cti_desetinne(ROZVADEC, "teplota_rozvadece_max", 30);
    a.teplota_rozvadece_havar = ini.cti_desetinne(ROZVADEC, "teplota_rozvadece_havar", 50);
    a.konstanta = ini.cti_desetinne(ROZVADEC, "konstanta", 20);
    a.korekce_podle_cidla = ini.cti_bool(ROZVADEC, "korekce_podle_cidla", false);
    // An empty value keeps the default type rather than a NUL letter.
    const std::string typ = ini.cti_text(ROZVADEC, "Termoclanky", "J");
    a.Termoclanky = typ.empty() ? 'J' : typ[0];
    a.Linearizovat = ini.cti_bool(ROZVADEC, "Linearizovat", true);
    a.interval_kontroly_teles = ini.cti_cele(ROZVADEC, "interval_kontroly_teles", 3);
    a.mereni_chladice = ini.cti_bool(ROZVADEC, "mereni_chladice", true);
    a.Ventilator = ini.cti_bool(ROZVADEC, "Ventilator", true);

    a.DELAY_Paket = ini.cti_cele("DELAY", "Paket", 50);
    a.DELAY_Wait = ini.cti_cele("DELAY", "Wait", 1);

    a.PRIRADENI_Stykac = ini.cti_cele("PRIRADENI", "Stykac", 1);
    a.PRIRADENI_Vystup = ini.cti_cele("PRIRADENI", "Vystup", 2);
    a.PRIRADENI_Ventilator = ini.cti_cele("PRIRADENI", "Ventilator", 3);
    if (a.PRIRADENI_Stykac > 3) a.PRIRADENI_Stykac = 1;
    if (a.PRIRADENI_Vystup > 3) a.PRIRADENI_Vystup = 2;
    if (a.PRIRADENI_Stykac == a.PRIRADENI_Vystup) {
        a.PRIRADENI_Stykac = 1;
        a.PRIRADENI_Vystup = 2;
    }
    a.PRIRADENI_Dalkove_ovl = ini.cti_cele("PRIRADENI", "Dalkove_ovl", 1);
    a.PRIRADENI_T_chladic = ini.cti_cele("PRIRADENI", "T_chladic", 2);

    // A file from before the section keeps the controller as it was: no even
    // heat-up, the Ziegler-Nichols table.
    a.rovnomerny_nabeh = ini.cti_bool("REGULACE", "rovnomerny_nabeh", false);
    a.pravidlo_ladeni = ini.cti_cele("REGULACE", "pravidlo_ladeni", PRAVIDLO_ZIEGLER_NICHOLS);
    a.zapojeni_max_s = std::clamp(ini.cti_cele("REGULACE", "test_zapojeni_s", ZAPOJENI_MAX_S), ZAPOJENI_MAX_S_NEJMENE,
                                  ZAPOJENI_MAX_S);

    a.Filtr_A = ini.cti_desetinne("FILTR", "Filtr_A", 0.99);
    a.Start_t = ini.cti_desetinne("FILTR", "Start_t", 20);

    for (int z = 1; z <= POCET_ZON; ++z) a.ZONA_FAZE[z] = ini.cti_cele("ZONA_FAZE", "ZONA" + cislo(z), 0);

    for (int f = 1; f <= 3; ++f) cti_kalibraci(ini, std::string("KALIBRACE_U_") + FAZE[f - 1], a.kalibrace_U[f]);
    for (int f = 1; f <= 3; ++f) cti_kalibraci(ini, std::string("KALIBRACE_I_") + FAZE[f - 1], a.kalibrace_I[f]);

    for (int n = 1; n <= POCET_KARET; ++n)
        a.adresa_modulu[n] = ini.cti_cele(KARTY_ADRESA_MODULU, "Modul_" + cislo(n), n);

    // Where "COM" + n leads on this machine; an empty value leaves the default device.
    a.porty.clear();
    for (int n = 1; n <= 255; ++n) {
        std::string zarizeni = ini.cti_text("PORTY", "COM" + cislo(n), "");
        if (!zarizeni.empty()) a.porty[n] = zarizeni;
    }
    return ini.ma_sekci(ROZVADEC);
}

}  // namespace

void cteni_aplikace_z_ini(TAplikace& a, souborovy_system& soubory) { cti_aplikaci(a, soubory); }

void cteni_aplikace_z_ini(TAplikace& a, souborovy_system& soubory, hlaseni_operatorovi& hlaseni) {
    if (!cti_aplikaci(a, soubory)) hlaseni.chyba(CHYBI_ROZVADEC);
}

bool zapis_aplikace_do_ini(const TAplikace& a, souborovy_system& soubory, hlaseni_operatorovi& hlaseni) {
    return zmen_soubor(soubory, hlaseni, cesta_aplikace(a.adresar), [&](ini_soubor& ini) {
        for (int n = 1; n <= POCET_SKUPIN; ++n) ini.zapis_cele("RACK_ADRESA", "RACK" + cislo(n), a.RACK_ADRESA[n]);
        ini.zapis_cele("COM_cislo", "EUROMAP_COM", a.EUROMAP_COM);
        ini.zapis_cele("COM_cislo", "REGULATORY_COM", a.REGULATORY_COM);
        ini.zapis_cele("KARTY_ADRESA", "HLAVNI", a.karty_adresa_hlavni);
        ini.zapis_bool("KARTY_POVOLENI", "HLAVNI", a.karty_povoleni_hlavni);
        ini.zapis_bool("KARTY_POVOLENI", "STYKACU", a.STYKACU);
        ini.zapis_bool("KARTY_POVOLENI", "DALKOVE", a.DALKOVE);
        for (int n = 1; n <= POCET_KARET; ++n)
            ini.zapis_cele(KARTY_ADRESA_MODULU, "Modul_" + cislo(n), a.adresa_modulu[n]);
        for (int z = 1; z <= POCET_ZON; ++z) ini.zapis_cele("ZONA_FAZE", "ZONA" + cislo(z), a.ZONA_FAZE[z]);
        ini.zapis_desetinne(ROZVADEC, "teplota_chladice_min", a.teplota_chladice_min);
        ini.zapis_desetinne(ROZVADEC, "teplota_chladice_max", a.teplota_chladice_max);
        ini.zapis_desetinne(ROZVADEC, "teplota_chladice_havar", a.teplota_chladice_havar);
        ini.zapis_desetinne(ROZVADEC, "teplota_rozvadece_min", a.teplota_rozvadece_min);
        ini.zapis_desetinne(ROZVADEC, "teplota_rozvadece_max", a.teplota_rozvadece_max);
        ini.zapis_desetinne(ROZVADEC, "teplota_rozvadece_havar", a.teplota_rozvadece_havar);
        ini.zapis_desetinne(ROZVADEC, "konstanta", a.konstanta);
        ini.zapis_bool(ROZVADEC, "korekce_podle_cidla", a.korekce_podle_cidla);
        ini.zapis_bool(ROZVADEC, "Linearizovat", a.Linearizovat);
        ini.zapis_bool(ROZVADEC, "Ventilator", a.Ventilator);
        const char typ = a.Termoclanky;
        ini.zapis_text(ROZVADEC, "Termoclanky", typ == '\0' ? std::string() : std::string(1, typ));
        ini.zapis_bool("REGULACE", "rovnomerny_nabeh", a.rovnomerny_nabeh);
        ini.zapis_cele("REGULACE", "pravidlo_ladeni", a.pravidlo_ladeni);
        ini.zapis_cele("REGULACE", "test_zapojeni_s", a.zapojeni_max_s);
        for (int f = 1; f <= 3; ++f)
            zapis_kalibraci(ini, std::string("KALIBRACE_I_") + FAZE[f - 1], a.kalibrace_I[f]);
        for (int f = 1; f <= 3; ++f)
            zapis_kalibraci(ini, std::string("KALIBRACE_U_") + FAZE[f - 1], a.kalibrace_U[f]);
    });
}

pole<std::string, 1, 12> cti_formy(souborovy_system& soubory, const std::string& adresar) {
    const ini_soubor ini = nacti_ini(soubory, cesta_aplikace(adresar));
    pole<std::string, 1, 12> popisy;
    for (int k = 1; k <= 12; ++k) popisy[k] = ini.cti_text("FORMY", cislo(k), "chyba");
    return popisy;
}

bool prejmenuj_formu(const TAplikace& a, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, int k) {
    if (k < 1 || k > 12) return false;
    const std::string& program = a.aktualni_program;
    if (!platne_jmeno_programu(program)) {
        hlaseni.chyba(NEPLATNE_JMENO_PROGRAMU);
        return false;
    }
    const std::string cesta = cesta_aplikace(a.adresar);
    if (!soubory.existuje(cesta)) {
        hlaseni.chyba(CHYBI_APLIKACE_PRO_FORMY);
        return false;
    }
    const std::string popis = program.size() > 4 ? program.substr(0, program.size() - 4) : std::string();
    return zmen_soubor(soubory, hlaseni, cesta, [&](ini_soubor& ini) { ini.zapis_text("FORMY", cislo(k), popis); });
}

}  // namespace stanice
