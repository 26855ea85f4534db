#include "regulation/pulvlny.h"

namespace stanice {

void vypocet_pulvln_procenta(TAplikace& a, int procento) {
    (void)a;
    (void)procento;
}

}  // namespace stanice
