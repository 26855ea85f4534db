#include "regulation/kompenzace_napeti.h"

#include <algorithm>
#include <cmath>

#include "regulation/kontrola_cidla.h"
#include "regulation/mereni_faze.h"

namespace stanice {

double omez_cinitel_napeti(double cinitel) {
    if (!std::isfinite(cinitel)) return 1.0;
    return std::clamp(cinitel, CINITEL_NAPETI_MIN, CINITEL_NAPETI_MAX);
}

double cinitel_pro_napeti(double U) {
    if (!(U >= NAPETI_PLATNE_MIN_V && U <= NAPETI_PLATNE_MAX_V)) return 1.0;
    const double pomer = NAPETI_JMENOVITE_V / U;
    return omez_cinitel_napeti(pomer * pomer);
}

bool napeti_zony_zname(model& m, int cislo, uint32_t ted) {
    const TAplikace& a = m.aplikace;
    if (a.puvodni_regulace) return false;
    const int faze = faze_napajeni(a, cislo);
    // A card that no longer reads leaves its last voltage standing: not a measurement.
    if (faze == 0 || !karta_cerstva(m, KARTA_NAPETI, ted)) return false;
    const double U = a.napeti[faze];
    return U >= NAPETI_PLATNE_MIN_V && U <= NAPETI_PLATNE_MAX_V;
}

}  // namespace stanice
