// Thermocouple conversion over every type byte, both methods and every bit pattern
// of the input (NaN and the infinities included). Input: type byte, method byte,
// eight bytes of the double, then two bytes of a cold junction temperature.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "modbus/termoclanky.h"
#include "vlastnost.h"

using namespace stanice;

namespace {

struct typ_clanku {
    char pismeno;
    double od_c, do_c;  // range of the standard's inverse functions
};
constexpr typ_clanku TYPY[] = {
    {'E', -200, 1000}, {'J', -210, 1200}, {'K', -200, 1372}, {'N', -200, 1300}, {'T', -200, 400},
};
// Above any type's Seebeck coefficient: 0.1 K of error is at most this many µV.
constexpr double UV_NA_DESETINU_K = 10.0;

bool stejne(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }
bool mimo_rozsah(double t) { return t == TERMOCLANEK_NAD_ROZSAHEM || t == TERMOCLANEK_POD_ROZSAHEM; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    const char typ = static_cast<char>(data[0]);
    const bool linearizovat = data[1] & 1;
    double x;
    std::memcpy(&x, data + 2, sizeof x);
    const double srovnavaci = SROVNAVACI_MIN + (data[10] << 8 | data[11]) * (SROVNAVACI_MAX - SROVNAVACI_MIN) / 65535.0;

    const double t = prepocet_termoclanku(typ, linearizovat, x);

    const typ_clanku* k = nullptr;
    for (const auto& c : TYPY)
        if (c.pismeno == typ) k = &c;
    if (!k) {
        VLASTNOST(t == TERMOCLANEK_CHYBA && teplota_termoclanku(typ, x, srovnavaci) == TERMOCLANEK_CHYBA);
        return 0;
    }
    if (!linearizovat) {
        // A fixed sensitivity through 0 µV = 0 °C: a voltage of either sign reads as
        // the same temperature mirrored, and more voltage is never less warm.
        if (std::isnan(x)) return 0;
        VLASTNOST(stejne(prepocet_termoclanku(typ, false, -x), -t));
        if (std::isfinite(x)) VLASTNOST(prepocet_termoclanku(typ, false, x + 50.0) >= t);
        return 0;
    }
    // The standard's functions: a temperature within the range, or one of the two
    // marks beyond it, never anything else.
    if (std::isnan(x)) return 0;
    VLASTNOST(mimo_rozsah(t) || (t >= k->od_c - 1 && t <= k->do_c + 1));
    if (x == INFINITY) VLASTNOST(t == TERMOCLANEK_NAD_ROZSAHEM);
    if (x == -INFINITY) VLASTNOST(t == TERMOCLANEK_POD_ROZSAHEM);
    if (!mimo_rozsah(t)) {
        // The inverse and the reference function agree to a tenth of a kelvin,
        // and the temperature rises with the voltage.
        VLASTNOST(std::fabs(emf_termoclanku(typ, t) - x) <= UV_NA_DESETINU_K);
        const double dal = prepocet_termoclanku(typ, true, x + 50.0);
        VLASTNOST(mimo_rozsah(dal) || dal >= t - 0.1);
    }
    // No voltage between the hot end and the card's terminals: the hot end is at
    // the terminals' temperature.
    VLASTNOST(std::fabs(teplota_termoclanku(typ, 0.0, srovnavaci) - srovnavaci) <= 0.1);
    return 0;
}
