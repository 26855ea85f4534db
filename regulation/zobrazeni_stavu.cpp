#include "regulation/zobrazeni_stavu.h"

#include <utility>

#include "platform/cisla.h"
#include "regulation/kontrola_telesa.h"
#include "regulation/mereni_proudu.h"
#include "regulation/ochrany_zony.h"
#include "regulation/pid.h"

namespace stanice {

void nastav_displej(regulatory& zona, bool posun, int32_t barva, std::string text) {
    zona.posun_displeje = posun;
    zona.barva_displeje = barva;
    zona.displej_text = std::move(text);
}

std::string text_teploty(double teplota) { return cela_cast(zaokrouhli_sude(teplota)); }

namespace {

void zobraz_platne_cidlo(regulatory& zona) {
    const std::string teplota = text_teploty(zona.T_skutecna);
    const bool rucne = zona.REZIM == RUCNE;
    zona.displej_text = teplota;
    switch (zona.stav_alarmu) {
        case ALARM_V_PASMU:
            nastav_displej(zona, false, rucne ? ZLUTA : ZELENA, teplota);
            break;
        case ALARM_POD:
        case ALARM_NAD:
            if (rucne)
                nastav_displej(zona, true, CERVENA, TEXT_RUCNE_MIMO + teplota);
            else
                nastav_displej(zona, false, CERVENA, teplota);
            break;
        case ALARM_HAVARIJNI_TEPLOTA:
            if (rucne)
                nastav_displej(zona, true, CERVENA, TEXT_HAVARIJNI_TEPLOTA + teplota);
            else
                nastav_displej(zona, false, CERVENA, teplota);
            break;
        case ALARM_HAVARIJNI_CAS:
            nastav_displej(zona, true, CERVENA, TEXT_HAVARIJNI_CAS + teplota);
            break;
        default:
            // No alarm check has run in this mode yet: the text alone is renewed.
            break;
    }
}

}  // namespace

void zobrazeni_stavu(regulatory& zona, int cislo, TAplikace& a) {
    const std::string N = std::to_string(cislo);

    if (zona.REZIM == VYPNUTO) {
        nastav_displej(zona, false, CERVENA, TEXT_VYPNUTO);
        zastav_kontrolu_telesa(zona);
    } else {
        // A measuring zone is never heated: it switches nothing on.
        if (!zona.JEN_MERENI) a.nejaka_zona_zapnuta = true;
        if (zona.porucha_telesa) a.stavovy_text += TEXT_PORUCHA_TELESA + N;

        switch (zona.stav_cidla) {
            case CIDLO_PLATNE:
                zobraz_platne_cidlo(zona);
                break;
            case CIDLO_PREPOLOVANE:
                nastav_displej(zona, true, CERVENA, TEXT_PREPOLOVAN);
                a.stavovy_text += std::string(TEXT_PREPOLOVAN) + TEXT_REGULATORU + N;
                break;
            case CIDLO_PRERUSENE:
                nastav_displej(zona, true, CERVENA, TEXT_PRERUSEN);
                a.stavovy_text += std::string(TEXT_PRERUSEN) + TEXT_REGULATORU + N;
                break;
            case CIDLO_NEVYHODNOCENO:
                nastav_displej(zona, true, CERVENA, TEXT_NEVYHODNOCENO);
                break;
            default:
                break;
        }
    }

    if (zona.havarie) a.stavovy_text += TEXT_HAVARIE + N;
    if (zona.autoladeni_hlaseni > 0) {
        zona.autoladeni_hlaseni -= 1;
        a.stavovy_text += TEXT_AUTOLADENI_NEDOKONCENO + N;
    }
    if (proud_mimo_referenci(a, zona, cislo)) a.stavovy_text += TEXT_PROUD_MIMO_REFERENCI + N;
    if (zona.smycka_prerusena) a.stavovy_text += TEXT_PRERUSENA_SMYCKA + N;
    // Without a temperature the display shows the power the zone runs on.
    if (zona.nahradni_vykon_bezi) {
        a.stavovy_text += TEXT_NAHRADNI_VYKON + N;
        nastav_displej(zona, false, ZLUTA, std::to_string(omez_procenta(zona.P_vystup.load())) + " %");
    }

    // The power shown is the one the cards receive.
    if (zona.REZIM == RUCNE && zona.konstantni_vykon)
        nastav_displej(zona, true, CERVENA, TEXT_KONSTANTNI_VYKON + std::to_string(omez_procenta(zona.Poz_P)));
}

}  // namespace stanice
