#include "settings/parametry_regulatoru.h"

#include "model/meze_parametru.h"
#include "model/referencni_zona.h"
#include "platform/ini_soubor.h"
#include "settings/soubory_nastaveni.h"

namespace stanice {

namespace {

constexpr const char* VYCHOZI_PROGRAM = "regulatory.ini";
constexpr const char* NELZE_PREPSAT = "SOUBOR  REGULATORY.INI NELZE PŘEPSAT???  ";

std::string sekce_zony(int z) { return "REGULATOR_" + std::to_string(z); }

bool je_vychozi_program(const std::string& jmeno) { return mala_pismena(jmeno) == VYCHOZI_PROGRAM; }

std::string zprava_o_souboru(const std::string& jmeno, const char* co) {
    return "SOUBOR \"" + jmeno + "\" " + co + "!!! REGULÁTORY BUDOU MÍT VÝCHOZÍ NASTAVENÍ!!!";
}

std::string nelze_nacist(const std::string& jmeno) {
    return "SOUBOR " + jmeno + " NELZE NAČÍST!!! NASTAVENÍ REGULÁTORŮ SE NEMĚNÍ!!!";
}

// The path a read or write of `jmeno` uses: the file on disk when there is one
// (in any case), else a new file of exactly that name.
std::string cesta_programu(souborovy_system& soubory, const std::string& adresar, const std::string& jmeno) {
    auto na_disku = najdi_program(soubory, adresar, jmeno);
    return slozka_programu(adresar) + "/" + (na_disku ? *na_disku : jmeno);
}

struct polozka {
    std::string jmeno;
    druh_polozky druh;
};

// The entries of folder regulatory that `jmeno` names: the exact name first, then
// those that differ from it only in case, as the panel's file system matched them.
std::vector<polozka> polozky_jmena(souborovy_system& soubory, const std::string& adresar, const std::string& jmeno) {
    std::vector<polozka> v;
    if (!platne_jmeno_programu(jmeno)) return v;
    const std::string slozka = slozka_programu(adresar);
    if (druh_polozky d = soubory.druh(slozka + "/" + jmeno); d != druh_polozky::zadna) v.push_back({jmeno, d});
    const std::string hledane = mala_pismena(jmeno);
    for (std::string& na_disku : soubory.seznam(slozka))
        if (na_disku != jmeno && mala_pismena(na_disku) == hledane) {
            const druh_polozky d = soubory.druh(slozka + "/" + na_disku);
            v.push_back({std::move(na_disku), d});
        }
    return v;
}

void cti_zonu(const ini_soubor& ini, const std::string& s, regulatory& r) {
    r.SP_ruc = ini.cti_desetinne(s, "SP_ruc", 0);
    r.SP_automat = r.SP_ruc;
    r.SP_automat_standby = r.SP_ruc;
    r.SP_sus = ini.cti_desetinne(s, "SP_sus", 0);
    r.T_prah_dif = ini.cti_desetinne(s, "T_prah_dif", 0);
    r.AL_dif_plus = ini.cti_desetinne(s, "AL_dif_plus", 0);
    r.AL_dif_minus = ini.cti_desetinne(s, "AL_dif_minus", 0);
    r.OSC_dif_plus = ini.cti_desetinne(s, "OSC_dif_plus", 0);
    r.OSC_dif_minus = ini.cti_desetinne(s, "OSC_dif_minus", 0);
    r.Max_P_rampa = MEZE_VYKONU.omez(ini.cti_cele(s, "Max_P_rampa", 0));
    r.Max_P_provoz = MEZE_VYKONU.omez(ini.cti_cele(s, "Max_P_provoz", 0));
    r.Poz_P = MEZE_VYKONU.omez(ini.cti_cele(s, "Poz_P", 0));
    r.Proudova_reference = ini.cti_cele(s, "Proudova_reference", 30);
    r.Rampa = ini.cti_desetinne(s, "Rampa", 0);
    r.T_vydrz = ini.cti_desetinne(s, "T_vydrz", 0);
    r.T_standby = ini.cti_desetinne(s, "T_standby", 0);
    r.P_Gain = MEZE_P_GAIN.omez(ini.cti_desetinne(s, "P_Gain", 0));
    r.I_Time = MEZE_I_TIME.omez(ini.cti_desetinne(s, "I_Time", 0));
    r.D_Time = MEZE_D_TIME.omez(ini.cti_desetinne(s, "D_Time", 0));
    r.OFFSET = MEZE_OFFSET.omez(ini.cti_desetinne(s, "OFFSET", 0));
    r.ZESILENI = MEZE_ZESILENI.omez(ini.cti_desetinne(s, "ZESILENI", 1));
    r.TIME_VYDRZE = ini.cti_desetinne(s, "TIME_VYDRZE", 0);
    r.PID_max_hodnota = ini.cti_desetinne(s, "PID_max_hodnota", 10000);
    r.Bezpecnostni_cas_ALL = ini.cti_desetinne(s, "Bezpecnostni_cas_ALL", 0);
    r.Havarijni_eplota = ini.cti_desetinne(s, "Havarijni_eplota", 300);
    // A heater test or an experiment is never started by loading a file.
    const int32_t rezim = ini.cti_cele(s, "REZIM", 0);
    r.REZIM = rezim == TEST_TELES || rezim == AUTOLADENI_REZIM ? VYPNUTO : rezim;
    r.P_zap = ini.cti_bool(s, "P_zap", true);
    r.I_zap = ini.cti_bool(s, "I_zap", true);
    r.D_zap = ini.cti_bool(s, "D_zap", false);
    r.AUTOLADENI = ini.cti_bool(s, "AUTOLADENI", true);
    r.automat_pozadovan = r.REZIM == AUTOMATICKY;
    r.Vykon_telesa = ini.cti_desetinne(s, "Vykon_telesa", 0);
    // The protections: a file that lacks them leaves every one off.
    r.T_smycka = MEZE_T_SMYCKA.omez(ini.cti_cele(s, "T_smycka", 0));
    r.NAHRADNI_VYKON = ini.cti_bool(s, "NAHRADNI_VYKON", false);
    r.REFERENCNI_ZONA = ini.cti_cele(s, "REFERENCNI_ZONA", 0);
    r.JEN_MERENI = ini.cti_bool(s, "JEN_MERENI", false);
}

void zapis_zonu(ini_soubor& ini, const std::string& s, const regulatory& r) {
    ini.zapis_desetinne(s, "SP_ruc", r.SP_ruc);
    ini.zapis_desetinne(s, "SP_sus", r.SP_sus);
    ini.zapis_desetinne(s, "T_prah_dif", r.T_prah_dif);
    ini.zapis_desetinne(s, "AL_dif_plus", r.AL_dif_plus);
    ini.zapis_desetinne(s, "AL_dif_minus", r.AL_dif_minus);
    ini.zapis_desetinne(s, "OSC_dif_plus", r.OSC_dif_plus);
    ini.zapis_desetinne(s, "OSC_dif_minus", r.OSC_dif_minus);
    // Integral values in the decimal form are plain integers ("80"), which the
    // reader takes back as integers.
    ini.zapis_desetinne(s, "Max_P_rampa", r.Max_P_rampa);
    ini.zapis_desetinne(s, "Max_P_provoz", r.Max_P_provoz);
    ini.zapis_desetinne(s, "Poz_P", r.Poz_P);
    ini.zapis_desetinne(s, "Rampa", r.Rampa);
    ini.zapis_desetinne(s, "Proudova_reference", r.Proudova_reference);
    ini.zapis_desetinne(s, "T_vydrz", r.T_vydrz);
    ini.zapis_desetinne(s, "T_standby", r.T_standby);
    ini.zapis_desetinne(s, "P_Gain", r.P_Gain);
    ini.zapis_desetinne(s, "I_Time", r.I_Time);
    ini.zapis_desetinne(s, "D_Time", r.D_Time);
    ini.zapis_desetinne(s, "OFFSET", r.OFFSET);
    ini.zapis_desetinne(s, "ZESILENI", r.ZESILENI);
    ini.zapis_desetinne(s, "TIME_VYDRZE", r.TIME_VYDRZE);
    ini.zapis_desetinne(s, "PID_max_hodnota", 100);
    ini.zapis_desetinne(s, "Bezpecnostni_cas_ALL", r.Bezpecnostni_cas_ALL);
    ini.zapis_desetinne(s, "Havarijni_eplota", r.Havarijni_eplota);
    ini.zapis_cele(s, "REZIM", rezim_k_ulozeni(r));
    ini.zapis_bool(s, "P_zap", r.P_zap);
    ini.zapis_bool(s, "I_zap", r.I_zap);
    ini.zapis_bool(s, "D_zap", r.D_zap);
    ini.zapis_bool(s, "AUTOLADENI", r.AUTOLADENI);
    ini.zapis_desetinne(s, "Vykon_telesa", r.Vykon_telesa);
    ini.zapis_cele(s, "T_smycka", r.T_smycka);
    ini.zapis_bool(s, "NAHRADNI_VYKON", r.NAHRADNI_VYKON);
    ini.zapis_cele(s, "REFERENCNI_ZONA", r.REFERENCNI_ZONA);
    ini.zapis_bool(s, "JEN_MERENI", r.JEN_MERENI);
}

// The fields behind the keys of zapis_zonu, REZIM excepted; a key added there
// belongs here too (the copy's test compares the two).
void kopiruj_klice_zony(const regulatory& z, regulatory& r) {
    r.SP_ruc = z.SP_ruc;
    r.SP_sus = z.SP_sus;
    r.T_prah_dif = z.T_prah_dif;
    r.AL_dif_plus = z.AL_dif_plus;
    r.AL_dif_minus = z.AL_dif_minus;
    r.OSC_dif_plus = z.OSC_dif_plus;
    r.OSC_dif_minus = z.OSC_dif_minus;
    r.Max_P_rampa = z.Max_P_rampa;
    r.Max_P_provoz = z.Max_P_provoz;
    r.Poz_P = z.Poz_P;
    r.Rampa = z.Rampa;
    r.Proudova_reference = z.Proudova_reference;
    r.T_vydrz = z.T_vydrz;
    r.T_standby = z.T_standby;
    r.P_Gain = z.P_Gain;
    r.I_Time = z.I_Time;
    r.D_Time = z.D_Time;
    r.OFFSET = z.OFFSET;
    r.ZESILENI = z.ZESILENI;
    r.TIME_VYDRZE = z.TIME_VYDRZE;
    r.PID_max_hodnota = z.PID_max_hodnota;
    r.Bezpecnostni_cas_ALL = z.Bezpecnostni_cas_ALL;
    r.Havarijni_eplota = z.Havarijni_eplota;
    r.P_zap = z.P_zap;
    r.I_zap = z.I_zap;
    r.D_zap = z.D_zap;
    r.AUTOLADENI = z.AUTOLADENI;
    r.Vykon_telesa = z.Vykon_telesa;
    r.T_smycka = z.T_smycka;
    r.NAHRADNI_VYKON = z.NAHRADNI_VYKON;
    r.REFERENCNI_ZONA = z.REFERENCNI_ZONA;
    r.JEN_MERENI = z.JEN_MERENI;
}

// Text that a settings file can hold: the bytes of any 8-bit code page, but no NUL
// and no control character other than the blanks and line ends (and the old
// end-of-file mark).
bool je_text(std::string_view t) {
    for (unsigned char c : t)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f' && c != 0x1A) return false;
    return true;
}

bool ma_sekci_regulatoru(const ini_soubor& ini) {
    for (int z = 1; z <= POCET_ZON; ++z)
        if (ini.ma_sekci(sekce_zony(z))) return true;
    return false;
}

// What a read found, for the reader's callers that report it.
enum class nalez { precteno, odmitnuto, chybi, nelze_cist, neni_text, bez_regulatoru };

// Reads the file only when it is a parameter file; otherwise nothing changes, not
// even aktualni_program.
std::vector<std::pair<int, int32_t>> odmitni_reference(model& m);

nalez cti_program(model& m, souborovy_system& soubory, const std::string& jmeno,
                  std::vector<std::pair<int, int32_t>>* odmitnute = nullptr) {
    TAplikace& a = m.aplikace;
    const druh_polozky druh = druh_programu(soubory, a.adresar, jmeno);
    if (!platne_jmeno_programu(jmeno) || druh == druh_polozky::odkaz) return nalez::odmitnuto;
    if (druh == druh_polozky::zadna) return nalez::chybi;
    if (druh != druh_polozky::soubor) return nalez::nelze_cist;
    auto text = soubory.precti(cesta_programu(soubory, a.adresar, jmeno));
    if (!text) return nalez::nelze_cist;
    if (!je_text(*text)) return nalez::neni_text;
    const ini_soubor ini(std::move(*text));
    if (!ma_sekci_regulatoru(ini)) return nalez::bez_regulatoru;
    for (int z = 1; z <= POCET_ZON; ++z) cti_zonu(ini, sekce_zony(z), m.zona(z));
    a.aktualni_program = jmeno;
    auto reference = odmitni_reference(m);
    if (odmitnute) *odmitnute = std::move(reference);
    return nalez::precteno;
}

// Zones whose reference the rule refuses, judged on the file as read; their
// reference becomes 0.
std::vector<std::pair<int, int32_t>> odmitni_reference(model& m) {
    std::vector<std::pair<int, int32_t>> odmitnute;
    for (int z = 1; z <= POCET_ZON; ++z)
        if (!platna_reference(m, z, m.zona(z).REFERENCNI_ZONA)) odmitnute.emplace_back(z, m.zona(z).REFERENCNI_ZONA);
    for (const auto& [z, ref] : odmitnute) m.zona(z).REFERENCNI_ZONA = 0;
    return odmitnute;
}

}  // namespace

bool platne_jmeno_programu(const std::string& jmeno) {
    if (jmeno.empty() || jmeno == "." || jmeno.find("..") != std::string::npos) return false;
    for (unsigned char c : jmeno)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string text_odkazu_programu(const std::string& jmeno) {
    return "SOUBOR \"" + jmeno + "\" JE ODKAZ NA JINÝ SOUBOR!!! NASTAVENÍ REGULÁTORŮ SMÍ LEŽET JEN PŘÍMO VE SLOŽCE "
           "REGULATORY!!!";
}

druh_polozky druh_programu(souborovy_system& soubory, const std::string& adresar, const std::string& jmeno) {
    const std::vector<polozka> polozky = polozky_jmena(soubory, adresar, jmeno);
    if (polozky.empty()) return druh_polozky::zadna;
    for (const polozka& p : polozky)
        if (p.druh == druh_polozky::odkaz) return druh_polozky::odkaz;
    for (const polozka& p : polozky)
        if (p.druh == druh_polozky::soubor) return druh_polozky::soubor;
    return polozky.front().druh;
}

bool over_program(souborovy_system& soubory, hlaseni_operatorovi& hlaseni, const std::string& adresar,
                  const std::string& jmeno) {
    if (!platne_jmeno_programu(jmeno)) {
        hlaseni.chyba(NEPLATNE_JMENO_PROGRAMU);
        return false;
    }
    if (druh_programu(soubory, adresar, jmeno) == druh_polozky::odkaz) {
        hlaseni.chyba(text_odkazu_programu(jmeno));
        return false;
    }
    return true;
}

std::optional<std::string> najdi_program(souborovy_system& soubory, const std::string& adresar,
                                         const std::string& jmeno) {
    const std::vector<polozka> polozky = polozky_jmena(soubory, adresar, jmeno);
    for (const polozka& p : polozky)
        if (p.druh == druh_polozky::odkaz) return std::nullopt;
    for (const polozka& p : polozky)
        if (p.druh == druh_polozky::soubor) return p.jmeno;
    return std::nullopt;
}

bool program_existuje(souborovy_system& soubory, const std::string& adresar, const std::string& jmeno) {
    return najdi_program(soubory, adresar, jmeno).has_value();
}

void vychozi_nastaveni_regulatoru(model& m) {
    const ini_soubor prazdny;
    for (int z = 1; z <= POCET_ZON; ++z) cti_zonu(prazdny, sekce_zony(z), m.zona(z));
}

int32_t rezim_k_ulozeni(const regulatory& r) {
    const int32_t rezim = r.REZIM;
    return rezim == TEST_TELES || rezim == AUTOLADENI_REZIM ? r.rezim_pred_zkouskou : rezim;
}

void zkopiruj_nastaveni_zony(const regulatory& zdroj, regulatory& cil) {
    if (&zdroj != &cil) kopiruj_klice_zony(zdroj, cil);
}

bool cteni_regulatoru_z_ini(model& m, souborovy_system& soubory, const std::string& jmeno) {
    return cti_program(m, soubory, jmeno) == nalez::precteno;
}

bool cteni_regulatoru_z_ini(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                            const std::string& jmeno) {
    if (!over_program(soubory, hlaseni, m.aplikace.adresar, jmeno)) return false;
    std::vector<std::pair<int, int32_t>> odmitnute;
    const nalez n = cti_program(m, soubory, jmeno, &odmitnute);
    for (const auto& [z, ref] : odmitnute) hlaseni.chyba(text_odmitnute_reference(z, ref));
    switch (n) {
        case nalez::precteno:
            return true;
        case nalez::odmitnuto:
            return false;
        default:
            hlaseni.chyba(nelze_nacist(jmeno));
            return false;
    }
}

bool cteni_regulatoru_pri_spusteni(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni) {
    const std::string jmeno = VYCHOZI_PROGRAM;
    const nalez n = cti_program(m, soubory, jmeno);
    if (n == nalez::precteno) return true;
    vychozi_nastaveni_regulatoru(m);
    m.aplikace.aktualni_program = jmeno;
    switch (n) {
        case nalez::neni_text:
            hlaseni.chyba(zprava_o_souboru(jmeno, "NENÍ TEXTOVÝ SOUBOR"));
            break;
        case nalez::bez_regulatoru:
            hlaseni.chyba(zprava_o_souboru(jmeno, "NEOBSAHUJE NASTAVENÍ ŽÁDNÉHO REGULÁTORU"));
            break;
        default:
            hlaseni.chyba(zprava_o_souboru(jmeno, "NELZE PŘEČÍST"));
            break;
    }
    return false;
}

bool zapis_regulatoru_do_ini(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                             const std::string& jmeno, const postup_zapisu& postup) {
    auto hlas_postup = [&](int z) {
        if (postup) postup(z);
    };
    TAplikace& a = m.aplikace;
    if (!over_program(soubory, hlaseni, a.adresar, jmeno)) return false;
    if (je_vychozi_program(jmeno)) {
        hlaseni.zprava(NELZE_PREPSAT);
        hlas_postup(0);
        return false;
    }
    bool ok = zmen_soubor(soubory, hlaseni, cesta_programu(soubory, a.adresar, jmeno), [&](ini_soubor& ini) {
        for (int z = 1; z <= POCET_ZON; ++z) {
            zapis_zonu(ini, sekce_zony(z), m.zona(z));
            hlas_postup(z);
        }
    }, odkazy::nenasledovat);
    hlas_postup(0);
    // Only a file that holds the zones may become the current program: "Zapnout
    // podle programu" and OK read and write it.
    if (ok) a.aktualni_program = jmeno;
    return ok;
}

namespace {

// Changes some keys of one zone in the current program file, whatever its name.
template <class Zmena>
bool zmen_zonu_programu(const model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, int zona,
                        Zmena zmena) {
    const TAplikace& a = m.aplikace;
    if (zona < 1 || zona > POCET_ZON) return false;
    if (!over_program(soubory, hlaseni, a.adresar, a.aktualni_program)) return false;
    return zmen_soubor(
        soubory, hlaseni, cesta_programu(soubory, a.adresar, a.aktualni_program),
        [&](ini_soubor& ini) { zmena(ini, sekce_zony(zona), m.zona(zona)); }, odkazy::nenasledovat);
}

}  // namespace

bool uloz_pid_zony(const model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, int zona) {
    return zmen_zonu_programu(m, soubory, hlaseni, zona, [](ini_soubor& ini, const std::string& s, const regulatory& r) {
        ini.zapis_desetinne(s, "P_Gain", r.P_Gain);
        ini.zapis_desetinne(s, "I_Time", r.I_Time);
        ini.zapis_desetinne(s, "D_Time", r.D_Time);
        ini.zapis_desetinne(s, "OFFSET", r.OFFSET);
        ini.zapis_desetinne(s, "ZESILENI", r.ZESILENI);
        ini.zapis_bool(s, "P_zap", r.P_zap);
        ini.zapis_bool(s, "I_zap", r.I_zap);
        ini.zapis_bool(s, "D_zap", r.D_zap);
    });
}

bool uloz_zonu_pri_zavreni(const model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, int zona) {
    const TAplikace& a = m.aplikace;
    if (!a.DALKOVE || je_vychozi_program(a.aktualni_program)) return true;
    return zmen_zonu_programu(m, soubory, hlaseni, zona, [](ini_soubor& ini, const std::string& s, const regulatory& r) {
        ini.zapis_desetinne(s, "SP_ruc", r.SP_ruc);
        ini.zapis_cele(s, "REZIM", rezim_k_ulozeni(r));
        ini.zapis_cele(s, "Poz_P", r.Poz_P);
    });
}

}  // namespace stanice
