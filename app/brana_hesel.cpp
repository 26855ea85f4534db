#include "app/brana_hesel.h"

#include <algorithm>

#include "settings/hesla.h"

namespace stanice {

zadatel_hesla zadatel_podle_jmena(std::string_view jmeno_tlacitka) {
    if (jmeno_tlacitka == "Button4") return zadatel_hesla::servis;
    if (jmeno_tlacitka == "Button3") return zadatel_hesla::proudy;
    if (jmeno_tlacitka == "Button8") return zadatel_hesla::pid;
    if (jmeno_tlacitka == "ButtonExport") return zadatel_hesla::export_historie;
    return zadatel_hesla::jiny;
}

int cislo_hesla(const ulozena_hesla& hesla, std::string_view zadane) {
    for (int cislo : PORADI_HESEL)
        if (over_heslo(zadane, hesla[cislo])) return cislo;
    return 0;
}

namespace {

stranky_zalozek stranky_servisu(int cislo_hesla) {
    stranky_zalozek s;
    switch (cislo_hesla) {
        case 9:
            s.set(STRANKA_RS232).set(STRANKA_EUROMAP);
            [[fallthrough]];
        case 4:
            s.set(STRANKA_KARTY);
            [[fallthrough]];
        case 3:
            s.set(STRANKA_TEPLOTY);
            [[fallthrough]];
        case 2:
            s.set(STRANKA_REGULATORY);
            [[fallthrough]];
        case 1:
            s.set(STRANKA_APLIKACE);
            break;
        default:
            break;
    }
    return s;
}

}  // namespace

povoleni_hesla povoleni(zadatel_hesla zadatel, int cislo_hesla) {
    povoleni_hesla p;
    switch (zadatel) {
        case zadatel_hesla::servis:
            p.stranky = stranky_servisu(cislo_hesla);
            break;
        case zadatel_hesla::proudy:
            p.mereni_proudu = cislo_hesla == 1 || cislo_hesla == 9;
            break;
        case zadatel_hesla::pid:
            p.skupiny_pid = cislo_hesla == 9;
            break;
        case zadatel_hesla::export_historie:
            // Any password that grants anything includes the first level's rights.
            p.export_historie = std::find(PORADI_HESEL.begin(), PORADI_HESEL.end(), cislo_hesla) != PORADI_HESEL.end();
            break;
        case zadatel_hesla::jiny:
            break;
    }
    return p;
}

uint32_t pocitadlo_chybnych_hesel::zamceno_s() {
    if (!zamceno_) return 0;
    const uint32_t uplynulo = uplynulo_ms(od_, cas_.tick_ms());
    if (uplynulo >= ZAMCENI_BRANY_MS) {
        zamceno_ = false;
        chybnych_ = 0;
        return 0;
    }
    return (ZAMCENI_BRANY_MS - uplynulo + 999) / 1000;
}

void pocitadlo_chybnych_hesel::pokus(int cislo) {
    if (zamceno_s() > 0) return;
    if (cislo != 0) {
        chybnych_ = 0;
        return;
    }
    if (++chybnych_ >= CHYBNYCH_HESEL_DO_ZAMCENI) {
        zamceno_ = true;
        od_ = cas_.tick_ms();
    }
}

std::string zprava_zamceni(uint32_t zbyva_s) {
    return "PŘÍLIŠ MNOHO CHYBNÝCH HESEL. DALŠÍ POKUS ZA " + std::to_string(zbyva_s) + " s !!!";
}

}  // namespace stanice
