#pragma once
// Controller parameter files in folder "regulatory": regulatory.ini and recipes.
#include <string>

#include "app/model.h"
#include "platform/soubory.h"

namespace stanice {

// Reads all 56 zone sections of file `jmeno` in folder regulatory;
// aktualni_program := jmeno. A missing file reads as all defaults.
void cteni_regulatoru_z_ini(model& m, souborovy_system& soubory, const std::string& jmeno);

}  // namespace stanice

namespace stanice {

// Whether parameter file `jmeno` exists in folder regulatory of `adresar`.
bool program_existuje(souborovy_system& soubory, const std::string& adresar, const std::string& jmeno);

}  // namespace stanice
