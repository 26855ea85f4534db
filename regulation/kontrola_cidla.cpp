#include "regulation/kontrola_cidla.h"

#include "model/cislovani.h"
#include "platform/hodiny.h"

namespace stanice {

bool karta_cerstva(model& m, int karta, uint32_t ted) {
    if (!m.sbernice_bezi || !m.karty.platny(karta)) return false;
    cerstvost_karty& k = m.karty[karta];
    if (!k.precteno.load_acquire()) return false;
    const uint32_t cas_cteni = k.cas_cteni.load_acquire();
    if (cas_cteni != k.posouzene_cteni) {
        k.posouzene_cteni = cas_cteni;
        k.zastarale = false;
    }
    if (k.zastarale) return false;
    // The bus thread may decode a reply between the moment `ted` was taken and
    // this zone's turn; such a read lies just after `ted` and is as fresh as any.
    const bool cerstve =
        uplynulo_ms(cas_cteni, ted) <= KARTA_CERSTVA_MS || uplynulo_ms(ted, cas_cteni) <= KARTA_CERSTVA_MS;
    if (!cerstve) k.zastarale = true;
    return cerstve;
}

void oznac_karty_ctene(model& m, uint32_t ted) {
    for (cerstvost_karty& k : m.karty) {
        k.obsluhovana = true;
        k.bez_srovnavaci_teploty = false;
        k.cas_cteni.store_release(ted);
        k.precteno.store_release(true);
    }
    // As a bus that took the powers of the last pass and read every card since.
    const uint32_t pruchod = m.cislo_pruchodu;
    for (vykony_karty& v : m.vykony) {
        if (v.zapsany_pruchod != pruchod) v.cas_zapisu = ted;
        v.zapsany_pruchod = pruchod;
        v.cas_mereni = ted;
    }
    m.sbernice_bezi = true;
}

int vyhodnot_termoclanek(regulatory& zona) {
    // One reading for both the calibration and the classification: the bus thread
    // may replace it at any moment.
    const double R = zona.T_surova;
    zona.T_skutecna = R * zona.ZESILENI + zona.OFFSET;
    if (R > CIDLO_MIN && R < CIDLO_MAX) return CIDLO_PLATNE;
    if (R > CIDLO_MAX) return CIDLO_PRERUSENE;
    return CIDLO_PREPOLOVANE;
}

int kontrola_cidla(model& m, int cislo, uint32_t ted) {
    const int karta = karta_zony(cislo);
    if (!karta_cerstva(m, karta, ted) || m.karty[karta].bez_srovnavaci_teploty) return CIDLO_NEVYHODNOCENO;
    return vyhodnot_termoclanek(m.zona(cislo));
}

std::string zpravy_srovnavacich_teplot(model& m, uint32_t ted) {
    std::string zpravy;
    for (int k = 0; k < POCET_KARET; ++k)
        if (karta_cerstva(m, k, ted) && m.karty[k].studeny_konec_chybny)
            zpravy += TEXT_CHYBNA_SROVNAVACI + std::to_string(k + 1);
    return zpravy;
}

}  // namespace stanice
