#pragma once
// aplikace.ini: the installation's settings.
#include "app/aplikace.h"
#include "platform/soubory.h"

namespace stanice {

// Reads adresar + "/aplikace.ini" into the application record; every missing or
// unreadable key takes its default.
void cteni_aplikace_z_ini(TAplikace& a, souborovy_system& soubory);

}  // namespace stanice
