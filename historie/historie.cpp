#include "historie/historie.h"

namespace stanice {

historie::historie(const nastaveni_historie& n, hodiny& cas, uint32_t perioda_potvrzeni_ms)
    : nastaveni_(n), cas_(cas), zapisovac_(volby_zapisovace{n.databaze, n.max_bajtu, perioda_potvrzeni_ms}) {}

historie::~historie() { zapisovac_.zastav(); }

void historie::spusteni(const model& m, bool linka_otevrena) {
    sledovani_.zacni(m, linka_otevrena);
    zaznamenej(druh_udalosti::spusteni, 0, "", "", m.aplikace.aktualni_program, zdroj_zmeny::regulator);
    zapisovac_.spust();
    bezi_ = true;
}

void historie::po_sekunde(const model& m, bool linka_otevrena) {
    if (!bezi_) return;
    const int64_t ted_ms = cas_.cas_unix_ms();
    udalosti_.clear();
    predej_udalosti_zapisovace();
    sledovani_.porovnej(m, linka_otevrena, ted_ms, udalosti_);
    for (udalost& u : udalosti_) {
        if (pri_udalosti_) pri_udalosti_(u);
        zapisovac_.vloz(std::move(u));
    }
    zapisovac_.vloz(sledovani_zmen::vzorek(m, ted_ms / 1000));
    const uint32_t tik = cas_.tick_ms();
    if (const uint32_t n = zapisovac_.zalozeno_novych(); n != videno_novych_) {
        videno_novych_ = n;
        ukazat_novou_ = true;
        od_nove_ = tik;
    }
    if (ukazat_novou_ && uplynulo_ms(od_nove_, tik) >= ZPRAVA_HISTORIE_NOVA_MS) ukazat_novou_ = false;
}

void historie::ukonceni() {
    if (!bezi_) return;
    zaznamenej(druh_udalosti::ukonceni, 0, "", "", "", zdroj_zmeny::regulator);
    zapisovac_.zastav();
    // Its last batch may have told a loss.
    predej_udalosti_zapisovace();
    bezi_ = false;
}

void historie::predej_udalosti_zapisovace() {
    vlastni_.clear();
    zapisovac_.vyber_vlastni_udalosti(vlastni_);
    if (pri_udalosti_) {
        for (const udalost& u : vlastni_) pri_udalosti_(u);
    }
}

void historie::zaznamenej(druh_udalosti druh, int zona, const std::string& polozka, const std::string& stara,
                          const std::string& nova, zdroj_zmeny zdroj, int uroven) {
    udalost u{cas_.cas_unix_ms(), zona, druh, polozka, stara, nova, zdroj, uroven};
    if (pri_udalosti_) pri_udalosti_(u);
    zapisovac_.vloz(std::move(u));
}

}  // namespace stanice
