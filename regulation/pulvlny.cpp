#include "regulation/pulvlny.h"

#include <cstdint>

namespace stanice {

void vypocet_pulvln_procenta(TAplikace& a, int procento) {
    if (procento < 0 || procento > 100) return;
    // The shortest period with the exact share: the least flicker on the mains.
    for (int perioda = 2; perioda <= 100; ++perioda) {
        for (int vypnuto = 0; vypnuto <= perioda; ++vypnuto) {
            if ((perioda - vypnuto) * 100 == procento * perioda) {
                a.pulvlny[static_cast<std::size_t>(procento)] = {static_cast<uint8_t>(vypnuto),
                                                                 static_cast<uint8_t>(perioda - vypnuto)};
                return;
            }
        }
    }
}

}  // namespace stanice
