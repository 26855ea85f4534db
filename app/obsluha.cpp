#include "app/obsluha.h"

#include <cmath>

#include "platform/cisla.h"
#include "regulation/mereni_proudu.h"
#include "regulation/ochrany_zony.h"
#include "regulation/test_telesa.h"
#include "regulation/test_zapojeni.h"
#include "settings/parametry_regulatoru.h"

namespace stanice {

void tlacitko_vypnout(regulatory& zona) {
    zona.REZIM = VYPNUTO;
    zona.automat_pozadovan = false;
    rezim_zmenen_obsluhou(zona);
}

void tlacitko_rucne(regulatory& zona) {
    zona.REZIM = RUCNE;
    zona.zapnuto_obsluhou = true;
    rezim_zmenen_obsluhou(zona);
}

void tlacitko_automat(regulatory& zona, const TAplikace& a) {
    zona.REZIM = AUTOMATICKY;
    zona.zapnuto_obsluhou = true;
    rezim_zmenen_obsluhou(zona);
    if (vstup_zapnut(a, a.PRIRADENI_Dalkove_ovl)) zona.automat_pozadovan = true;
}

void zadej_SP_ruc(regulatory& zona, const zadani_celeho_cisla& zadani) {
    // A set point beyond the 32-bit range cannot come from the dialog's entry; it is
    // held at the entry's limits rather than converted out of range.
    const double zaokrouhleno = zaokrouhli_sude(zona.SP_ruc);
    int32_t kopie = 0;
    if (std::isfinite(zaokrouhleno))
        kopie = static_cast<int32_t>(std::fmax(-2147483648.0, std::fmin(2147483647.0, zaokrouhleno)));
    zadani(kopie, SP_RUC_MIN, SP_RUC_MAX);
    zona.SP_ruc = kopie;
}

void zadej_Poz_P(regulatory& zona, const zadani_celeho_cisla& zadani) { zadani(zona.Poz_P, POZ_P_MIN, POZ_P_MAX); }

void nastav_konstantni_vykon(regulatory& zona, bool zapnuto) {
    zona.konstantni_vykon = zapnuto;
    rezim_zmenen_obsluhou(zona);
}

bool zapnout_podle_programu(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni) {
    if (!cteni_regulatoru_z_ini(m, soubory, hlaseni, m.aplikace.aktualni_program)) return false;
    for (regulatory& zona : m.zony) {
        zona.zapnuto_obsluhou = true;
        rezim_zmenen_obsluhou(zona);
    }
    return true;
}

void zapnout_vsechny(model& m) {
    for (regulatory& zona : m.zony) {
        zona.REZIM = RUCNE;
        zona.zapnuto_obsluhou = true;
        rezim_zmenen_obsluhou(zona);
    }
}

void vypnout_vsechny(model& m) {
    // Also the Cancel of the wiring test.
    m.aplikace.test_zapojeni = false;
    for (regulatory& zona : m.zony) {
        zona.REZIM = VYPNUTO;
        rezim_zmenen_obsluhou(zona);
    }
}

}  // namespace stanice

namespace stanice {

void tlacitko_autoladeni(regulatory& zona) {
    zapamatuj_rezim_pred_zkouskou(zona);
    zona.REZIM = AUTOLADENI_REZIM;
    zona.autoladeni_start = true;
    zona.zapnuto_obsluhou = true;
    rezim_zmenen_obsluhou(zona);
}

bool test_teles(model& m, hlaseni_operatorovi& hlaseni) {
    if (!hlaseni.otazka(OTAZKA_TEST_TELES)) return false;
    m.aplikace.test_zapojeni = false;
    spust_test_teles(m);
    for (regulatory& zona : m.zony) {
        zona.zapnuto_obsluhou = true;
        rezim_zmenen_obsluhou(zona);
    }
    return true;
}

std::string otazka_test_zapojeni(const TAplikace& a) {
    return "CHCETE OPRAVDU OTESTOVAT ZAPOJENÍ TĚLES A TERMOČLÁNKŮ ???  Každá zóna topí až " +
           std::to_string(a.zapojeni_max_s) + " s";
}

bool test_zapojeni(model& m, hlaseni_operatorovi& hlaseni) {
    if (!hlaseni.otazka(otazka_test_zapojeni(m.aplikace))) return false;
    spust_test_zapojeni(m);
    for (regulatory& zona : m.zony) {
        zona.zapnuto_obsluhou = true;
        rezim_zmenen_obsluhou(zona);
    }
    return true;
}

void mereni_proudu(model& m) {
    zahaj_mereni_proudu(m.aplikace);
    for (regulatory& zona : m.zony) zona.zapnuto_obsluhou = true;
}

}  // namespace stanice
