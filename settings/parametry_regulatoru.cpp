#include "settings/parametry_regulatoru.h"

namespace stanice {

void cteni_regulatoru_z_ini(model& m, souborovy_system& soubory, const std::string& jmeno) {
    (void)soubory;
    m.aplikace.aktualni_program = jmeno;
}

}  // namespace stanice

namespace stanice {

bool program_existuje(souborovy_system& soubory, const std::string& adresar, const std::string& jmeno) {
    return soubory.existuje(adresar + "/regulatory/" + jmeno);
}

}  // namespace stanice
