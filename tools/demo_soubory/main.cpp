// Lays out a working directory for the station against the simulated plant:
// aplikace.ini (ports, addresses, thermocouple type, phases, calibration, demo
// passwords in stored form) and regulatory/regulatory.ini with a recipe copy
// forma_demo.ini and the recipes KRYT, VIKO and ZATKA on quick buttons 1..3,
// written through the station's own settings writers.
//
//   demo_soubory --adresar DIR --stroj DEVICE --karty DEVICE [--profil bezny|rychly]
//
// The profile matches the card simulator's: "bezny" for the slow manifold and
// nozzles of a real tool, "rychly" for the fast plant (short drying, quick PID).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/model.h"
#include "regulation/ochrany_zony.h"
#include "platform/hlaseni.h"
#include "platform/ini_soubor.h"
#include "platform/soubory.h"
#include "settings/aplikace_ini.h"
#include "settings/hesla.h"
#include "settings/parametry_regulatoru.h"
#include "settings/soubory_nastaveni.h"
#include "tools/spolecne/volby.h"

using namespace stanice;

namespace {

class hlaseni_na_chybovy_vystup final : public hlaseni_operatorovi {
public:
    void chyba(const std::string& t) override { std::fprintf(stderr, "demo_soubory: %s\n", t.c_str()); }
    void zprava(const std::string& t) override { std::fprintf(stderr, "demo_soubory: %s\n", t.c_str()); }
    bool otazka(const std::string& t) override {
        std::fprintf(stderr, "demo_soubory: %s\n", t.c_str());
        return false;
    }
};

// The demo's operator passwords by number (levels 1, 2, 3, 4 and 9 grant
// something); the other numbers stay unset and match nothing.
struct heslo {
    int cislo;
    const char* text;
};
constexpr heslo DEMO_HESLA[] = {{1, "1111"}, {2, "2222"}, {3, "3333"}, {4, "4444"}, {9, "9999"}};

// Parameters of one zone. Channels 0 and 1 of each card heat the manifold, the
// rest the nozzles, as in the card simulator.
void parametry_zony(regulatory& r, int z, bool rychly) {
    const int kanal = (z - 1) % 8;
    const bool rozdelovac = kanal < 2;
    // Set points 200..260 °C in steps of 10 across each group's zones.
    r.SP_ruc = 200 + 10 * ((z - 1) % 7);
    r.AL_dif_plus = 15;
    r.AL_dif_minus = 15;
    r.OSC_dif_plus = 5;
    r.OSC_dif_minus = 5;
    r.Havarijni_eplota = 350;
    r.OFFSET = 0;
    r.ZESILENI = 1;
    r.Max_P_provoz = 100;
    r.Poz_P = 30;
    r.Proudova_reference = rozdelovac ? 10.4 : 1.3;
    r.Vykon_telesa = rozdelovac ? 2400 : 300;
    r.T_standby = 150;
    r.P_zap = true;
    r.I_zap = true;
    r.D_zap = false;
    r.D_Time = 0;
    r.AUTOLADENI = true;
    r.T_smycka = T_SMYCKA_VYCHOZI;
    r.REZIM = RUCNE;  // "Zapnout podle programu" switches every zone to manual
    if (rychly) {
        r.SP_sus = 180;
        r.T_prah_dif = 10;
        r.Rampa = 480;
        r.TIME_VYDRZE = 0.1;
        r.T_vydrz = 0.1;
        r.Max_P_rampa = 80;
        r.P_Gain = 0.8;
        r.I_Time = 15;
        r.Bezpecnostni_cas_ALL = 0.5;
    } else {
        r.SP_sus = 100;
        r.T_prah_dif = 10;
        r.Rampa = 10;
        r.TIME_VYDRZE = 5;
        r.T_vydrz = 5;
        r.Max_P_rampa = 40;
        r.P_Gain = rozdelovac ? 6 : 1;
        r.I_Time = rozdelovac ? 600 : 150;
        r.Bezpecnostni_cas_ALL = 2;
    }
}

// The demo's recipes on quick buttons 1..3: the demo set with its set points moved.
struct demo_forma {
    const char* jmeno;
    double posun_SP;
};
constexpr demo_forma DEMO_FORMY[] = {{"KRYT", -20}, {"VIKO", 0}, {"ZATKA", 10}};
constexpr int POCET_DEMO_FOREM = 3;

bool slozka(const std::string& cesta) {
    if (::mkdir(cesta.c_str(), 0755) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "demo_soubory: %s: %s\n", cesta.c_str(), std::strerror(errno));
    return false;
}

// The working directory of a new installation: no port, the readers' defaults
// and every zone VYPNUTO, so that the station starts and heats nothing until it
// is configured; no password. `export` names the history export folder.
int vychozi_soubory(const std::string& adresar, const std::string& export_slozka) {
    posix_soubory soubory;
    hlaseni_na_chybovy_vystup hlaseni;
    model m;
    TAplikace& a = m.aplikace;
    a.adresar = adresar;
    if (!slozka(a.adresar) || !slozka(slozka_programu(a.adresar))) return 1;
    cteni_aplikace_z_ini(a, soubory);
    a.EUROMAP_COM = 0;
    a.REGULATORY_COM = 0;
    // A new installation heats its zones up together and tunes without overshoot.
    a.rovnomerny_nabeh = true;
    a.pravidlo_ladeni = PRAVIDLO_TYREUS_LUYBEN;
    if (!zapis_aplikace_do_ini(a, soubory, hlaseni)) return 1;
    if (!export_slozka.empty()) {
        ini_soubor ini = nacti_ini(soubory, cesta_aplikace(a.adresar));
        ini.zapis_text("HISTORIE", "export", export_slozka);
        if (!uloz_ini(soubory, cesta_aplikace(a.adresar), ini)) return 1;
    }
    // Every key's default, REZIM 0 included.
    const std::string slozka_p = slozka_programu(a.adresar);
    vychozi_nastaveni_regulatoru(m);
    for (int z = 1; z <= POCET_ZON; ++z) m.zona(z).REZIM = VYPNUTO;
    if (!zapis_regulatoru_do_ini(m, soubory, hlaseni, "vychozi.ini")) return 1;
    auto obsah = soubory.precti(slozka_p + "/vychozi.ini");
    if (!obsah || !soubory.zapis_nahrazenim(slozka_p + "/regulatory.ini", *obsah) ||
        !soubory.smaz(slozka_p + "/vychozi.ini")) {
        std::fprintf(stderr, "demo_soubory: cannot write %s/regulatory.ini\n", slozka_p.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    nastroje::volby v(argc, argv, {"vychozi"});
    if (v.ma("vychozi") && v.chyba().empty() && v.nezname({"adresar", "vychozi", "export"}).empty() && v.ma("adresar"))
        return vychozi_soubory(v.text("adresar"), v.text("export"));
    const std::set<std::string> zname{"adresar", "stroj", "karty", "profil"};
    const std::string profil = v.text("profil", "bezny");
    if (!v.chyba().empty() || !v.nezname(zname).empty() || !v.ma("adresar") || !v.ma("stroj") || !v.ma("karty") ||
        (profil != "bezny" && profil != "rychly")) {
        std::fprintf(stderr,
                     "usage: demo_soubory --adresar DIR --stroj DEVICE --karty DEVICE [--profil bezny|rychly]\n"
                     "       demo_soubory --adresar DIR --vychozi [--export DIR]\n");
        return 2;
    }
    const bool rychly = profil == "rychly";
    posix_soubory soubory;
    hlaseni_na_chybovy_vystup hlaseni;
    model m;
    TAplikace& a = m.aplikace;
    a.adresar = v.text("adresar");
    if (!slozka(a.adresar) || !slozka(slozka_programu(a.adresar))) return 1;

    // What only the installation sets: the devices behind COM1 and COM2, and no
    // cabinet temperature input on this plant.
    ini_soubor ini = nacti_ini(soubory, cesta_aplikace(a.adresar));
    ini.zapis_text("PORTY", "COM1", v.text("stroj"));
    ini.zapis_text("PORTY", "COM2", v.text("karty"));
    ini.zapis_bool("ROZVADEC", "mereni_chladice", false);
    ini.zapis_cele("ROZVADEC", "interval_kontroly_teles", 3);
    if (!uloz_ini(soubory, cesta_aplikace(a.adresar), ini)) {
        std::fprintf(stderr, "demo_soubory: cannot write %s\n", cesta_aplikace(a.adresar).c_str());
        return 1;
    }

    // What the service notebook edits, through its writer.
    for (int g = 1; g <= POCET_SKUPIN; ++g) a.RACK_ADRESA[g] = g;
    a.EUROMAP_COM = 1;
    a.REGULATORY_COM = 2;
    a.STYKACU = true;
    a.DALKOVE = false;
    for (int k = 1; k <= POCET_KARET; ++k) a.adresa_modulu[k] = k;
    for (int z = 1; z <= POCET_ZON; ++z) a.ZONA_FAZE[z] = (z - 1) % 3 + 1;
    a.teplota_chladice_min = 20;
    a.teplota_chladice_max = 30;
    a.teplota_chladice_havar = 50;
    a.teplota_rozvadece_min = 20;
    a.teplota_rozvadece_max = 30;
    a.teplota_rozvadece_havar = 50;
    a.konstanta = 20;
    a.Linearizovat = true;
    a.Ventilator = true;
    a.Termoclanky = 'J';
    a.rovnomerny_nabeh = true;
    a.pravidlo_ladeni = PRAVIDLO_TYREUS_LUYBEN;
    // The simulated cards send (10·U)² and (100·I)²; the station's root of it is
    // scaled back here.
    for (int f = 1; f <= 3; ++f) {
        a.kalibrace_U[f].Konst = 0.1;
        a.kalibrace_U[f].Multiplikace = 1;
        a.kalibrace_U[f].Offset = 0;
        a.kalibrace_I[f].Konst = 0.01;
        a.kalibrace_I[f].Multiplikace = 1;
        a.kalibrace_I[f].Offset = 0;
    }
    if (!zapis_aplikace_do_ini(a, soubory, hlaseni)) return 1;
    for (const heslo& h : DEMO_HESLA)
        if (!zapis_heslo(a, soubory, hlaseni, h.cislo, h.text)) return 1;

    // The parameter writer keeps regulatory.ini for the operator's "ULOŽIT" only,
    // so the set is written as a recipe and regulatory.ini made from it.
    for (int z = 1; z <= POCET_ZON; ++z) parametry_zony(m.zona(z), z, rychly);
    if (!zapis_regulatoru_do_ini(m, soubory, hlaseni, "forma_demo.ini")) return 1;
    const std::string slozka_p = slozka_programu(a.adresar);
    auto obsah = soubory.precti(slozka_p + "/forma_demo.ini");
    if (!obsah || !soubory.zapis_nahrazenim(slozka_p + "/regulatory.ini", *obsah)) {
        std::fprintf(stderr, "demo_soubory: cannot write %s/regulatory.ini\n", slozka_p.c_str());
        return 1;
    }
    // Three moulds on the first three quick buttons, so that a new user finds named
    // buttons that load: each a recipe saved and bound the way the notebook does it.
    for (int k = 1; k <= POCET_DEMO_FOREM; ++k) {
        const demo_forma& f = DEMO_FORMY[k - 1];
        for (int z = 1; z <= POCET_ZON; ++z) {
            parametry_zony(m.zona(z), z, rychly);
            m.zona(z).SP_ruc += f.posun_SP;
        }
        if (!zapis_regulatoru_do_ini(m, soubory, hlaseni, std::string(f.jmeno) + ".INI") ||
            !prejmenuj_formu(a, soubory, hlaseni, k))
            return 1;
    }
    std::fprintf(stderr, "demo_soubory: %s ready (profile %s)\n", a.adresar.c_str(), profil.c_str());
    return 0;
}
