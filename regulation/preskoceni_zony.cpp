#include "regulation/preskoceni_zony.h"

#include "model/cislovani.h"

namespace stanice {

preskoceni proc_preskocit_zonu(const model& m, int cislo) {
    if (!m.karty[karta_zony(cislo)].obsluhovana) return preskoceni::bez_karty;
    if (m.zona(cislo).JEN_MERENI) return preskoceni::jen_mereni;
    return preskoceni::zadne;
}

}  // namespace stanice
