#include "settings/receptury.h"

#include "platform/ini_soubor.h"
#include "settings/soubory_nastaveni.h"

namespace stanice {

namespace {

constexpr const char* PRIPONA = ".INI";
constexpr const char* PREPSAT = "SOUBOR S TÍMHLE JMÉNEM JIŽ EXITUJE. CHCETE JEJ PŘEPSAT???";
constexpr const char* NEEXISTUJE = "SOUBOR S TÍMHLE JMÉNEM NEXITUJE!!!";
constexpr const char* NELZE_SMAZAT = "SOUBOR  REGULATORY.INI NELZE SMAZAT???  ";

// A quick button names its recipe by a value of aplikace.ini: a name that the INI
// layer would read back otherwise (blanks around it, a pair of quotes around it)
// would make a recipe that its own button cannot find.
bool prezije_ini(const std::string& text) {
    ini_soubor ini;
    ini.zapis_text("FORMY", "1", text);
    return ini.cti_text("FORMY", "1", "") == text;
}

}  // namespace

std::vector<std::string> seznam_programu(souborovy_system& soubory, const std::string& adresar) {
    std::vector<std::string> jmena;
    for (std::string& jmeno : soubory.seznam(slozka_programu(adresar))) {
        if (jmeno.size() >= 4 && mala_pismena(jmeno.substr(jmeno.size() - 4)) == ".ini")
            jmena.push_back(std::move(jmeno));
    }
    return jmena;
}

bool nacti_program(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, const std::string& jmeno) {
    if (!over_program(soubory, hlaseni, m.aplikace.adresar, jmeno)) return false;
    if (!hlaseni.otazka("CHCETE OPRAVDU NAČÍST SOUBOR   " + jmeno + "  ?")) return false;
    return cteni_regulatoru_z_ini(m, soubory, hlaseni, jmeno);
}

bool nacti_program_tlacitkem(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                             const std::string& popis) {
    const std::string jmeno = popis + PRIPONA;
    if (!over_program(soubory, hlaseni, m.aplikace.adresar, jmeno)) return false;
    if (!program_existuje(soubory, m.aplikace.adresar, jmeno)) {
        hlaseni.zprava(NEEXISTUJE);
        return false;
    }
    return cteni_regulatoru_z_ini(m, soubory, hlaseni, jmeno);
}

bool uloz_program(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, const std::string& text,
                  const postup_zapisu& postup) {
    if (text.empty()) return false;
    const std::string jmeno = text + PRIPONA;
    if (!over_program(soubory, hlaseni, m.aplikace.adresar, jmeno)) return false;
    if (!prezije_ini(text)) {
        hlaseni.chyba(NEPLATNE_JMENO_PROGRAMU);
        return false;
    }
    if (program_existuje(soubory, m.aplikace.adresar, jmeno) && !hlaseni.otazka(PREPSAT)) return false;
    return zapis_regulatoru_do_ini(m, soubory, hlaseni, jmeno, postup);
}

bool smaz_program(const std::string& adresar, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                  const std::string& jmeno) {
    if (jmeno.empty()) return false;
    if (!over_program(soubory, hlaseni, adresar, jmeno)) return false;
    if (mala_pismena(jmeno) == "regulatory.ini") {
        hlaseni.zprava(NELZE_SMAZAT);
        return false;
    }
    if (!hlaseni.otazka("CHCETE OPRAVDU ODSTRANIT SOUBOR   " + jmeno + "  ??? ")) return false;
    auto na_disku = najdi_program(soubory, adresar, jmeno);
    if (!na_disku || !soubory.smaz(slozka_programu(adresar) + "/" + *na_disku)) {
        hlaseni.chyba("SOUBOR " + jmeno + " NELZE SMAZAT!!!");
        return false;
    }
    return true;
}

}  // namespace stanice
