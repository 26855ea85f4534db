#include "regulation/regulace_zony.h"

namespace stanice {

void regulace_zony(model& m, int cislo, uint32_t) {
    regulatory& zona = m.zona(cislo);
    zona.P_vystup = 0;
}

void reset_regulatoru(regulatory& zona) {
    zona.P_vystup = 0;
    zona.faze_rampa = true;
    zona.faze_vydrz = false;
    zona.faze_provoz = false;
}

}  // namespace stanice
