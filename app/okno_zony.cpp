#include "app/okno_zony.h"

#include "model/cislovani.h"
#include "platform/cisla.h"

namespace stanice {

namespace {

constexpr double T_SUROVA_CHYBA = 1500.0;

}  // namespace

int skupina_automatu(int zona) {
    if ((zona >= 1 && zona <= 36) || (zona >= 41 && zona <= POCET_ZON)) return skupina_zony(zona);
    return 0;
}

tlacitka_rezimu stav_tlacitek(const TAplikace& a, const regulatory& r, int zona) {
    tlacitka_rezimu t;
    switch (r.REZIM.load()) {
        case VYPNUTO:
            t = {"Režim regulátoru = VYPNUTO", true, false, true};
            break;
        case RUCNE:
            t = {"Režim regulátoru = RUČNĚ", true, true, false};
            break;
        case AUTOMATICKY:
            t = {"Režim regulátoru = AUTOMATICKY", true, true, true};
            break;
        case TEST_TELES:
            // Either way out of the test stays open, as out of an experiment.
            t = {a.test_zapojeni ? "Režim regulátoru = TEST ZAPOJENÍ" : "Režim regulátoru = TEST TĚLES", true, true,
                 true};
            break;
        case AUTOLADENI_REZIM:
            // Either way out of the experiment stays open.
            t = {"Režim regulátoru = AUTOLADĚNÍ", true, true, true};
            break;
        default:
            break;
    }
    // What the zone really does where its protections decide, after tests and tuning.
    const int32_t rezim = r.REZIM.load();
    if (rezim != TEST_TELES && rezim != AUTOLADENI_REZIM) {
        if (r.JEN_MERENI)
            t.text = "Režim regulátoru = JEN MĚŘENÍ";
        else if (r.REFERENCNI_ZONA != 0 && rezim != VYPNUTO)
            t.text = "Režim regulátoru = PODLE ZÓNY č. " + std::to_string(r.REFERENCNI_ZONA);
    }
    const int skupina = skupina_automatu(zona);
    t.automat = skupina != 0 && a.povoleni_skupin[skupina];
    return t;
}

std::string text_skutecne_teploty(double T_surova, double T_skutecna) {
    if (T_surova >= T_SUROVA_CHYBA) return "Err";
    return cislo_dialogu(zaokrouhli_sude(T_skutecna * 10.0) / 10.0);
}

std::string cislo_dialogu(double x) { return obecny_tvar(x, ','); }

std::string text_zadane_teploty(double SP_ruc) {
    std::string t = cislo_dialogu(SP_ruc);
    if (t.size() > ZNAKU_ZADANE_TEPLOTY) t = cislo_dialogu(zaokrouhli_sude(SP_ruc));
    return t;
}

std::string interni_hodnota(double x) { return pevny_tvar(x, 2, ','); }

}  // namespace stanice
