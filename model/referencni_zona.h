#pragma once
// Which zone a zone may follow (REFERENCNI_ZONA): the rule every place that sets
// the key applies, so that no chain or loop of following zones can form and no
// zone follows one that is never heated.
#include <cstdint>
#include <string>

#include "model/model.h"

namespace stanice {

// Whether zone `cislo` may output the power of zone `reference`; 0 (none) always may.
inline bool platna_reference(const model& m, int cislo, int32_t reference) {
    if (reference == 0) return true;
    if (reference < 1 || reference > POCET_ZON || reference == cislo) return false;
    const regulatory& vzor = m.zona(reference);
    // A zone that follows another, or is only measured, has no power of its own.
    if (vzor.REFERENCNI_ZONA != 0 || vzor.JEN_MERENI) return false;
    // A zone that others follow would pass on a power it does not compute.
    for (int z = 1; z <= POCET_ZON; ++z)
        if (z != cislo && m.zona(z).REFERENCNI_ZONA == cislo) return false;
    return true;
}

inline std::string text_odmitnute_reference(int cislo, int32_t reference) {
    return "Regulátor č. " + std::to_string(cislo) + " nemůže řídit podle zóny č. " + std::to_string(reference) +
           ": ta sama řídí podle jiné zóny, jen měří, nebo je to tatáž zóna. Referenční zóna je zrušena.";
}

}  // namespace stanice
