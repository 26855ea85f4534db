#include "settings/aplikace_ini.h"

namespace stanice {

void cteni_aplikace_z_ini(TAplikace& a, souborovy_system& soubory) {
    (void)soubory;
    a.EUROMAP_COM = 1;
    a.REGULATORY_COM = 2;
}

}  // namespace stanice
