// The operator's actions as the zone dialog and the service page take them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/obsluha.h"
#include "nahradni.h"
#include "platform/cisla.h"
#include "settings/parametry_regulatoru.h"

namespace stanice {
namespace {

// The keyboard as the dialogs see it: it stores the scripted value when it lies
// within the limits, and nothing when it does not or when the entry is cancelled.
struct klavesnice {
    std::optional<int32_t> hodnota;  // nothing: CANCEL
    double minimum = -1;
    double maximum = -1;
    int32_t videno = 0;  // what the entry showed on opening

    zadani_celeho_cisla funkce() {
        return [this](int32_t& cil, double min, double max) {
            minimum = min;
            maximum = max;
            videno = cil;
            if (hodnota && *hodnota >= min && *hodnota <= max) cil = *hodnota;
            return cil;
        };
    }
};

TEST(TlacitkaRezimu, NastavujiRezimAPozadavekAutomatu) {
    struct pripad {
        const char* nazev;
        int32_t rezim_pred;
        bool pozadovan_pred;
        bool dalkove_vstup;
        int tlacitko;  // 0 VYPNOUT, 2 RUČNĚ, 3 AUTOMAT
        int32_t rezim_po;
        bool pozadovan_po;
    };
    const pripad pripady[] = {
        {"VYPNOUT clears the request", AUTOMATICKY, true, true, 0, VYPNUTO, false},
        {"RUCNE keeps the request", AUTOMATICKY, true, false, 2, RUCNE, true},
        {"AUTOMAT with the remote input on requests", RUCNE, false, true, 3, AUTOMATICKY, true},
        {"AUTOMAT with the remote input off does not", RUCNE, false, false, 3, AUTOMATICKY, false},
        {"AUTOMAT keeps an earlier request", VYPNUTO, true, false, 3, AUTOMATICKY, true},
        {"RUCNE leaves the heater test", TEST_TELES, false, false, 2, RUCNE, false},
    };
    for (const pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        TAplikace a;
        a.PRIRADENI_Dalkove_ovl = 4;
        a.vstupy[4] = p.dalkove_vstup;
        regulatory zona;
        zona.REZIM = p.rezim_pred;
        zona.automat_pozadovan = p.pozadovan_pred;
        if (p.tlacitko == 0) tlacitko_vypnout(zona);
        if (p.tlacitko == 2) tlacitko_rucne(zona);
        if (p.tlacitko == 3) tlacitko_automat(zona, a);
        EXPECT_EQ(zona.REZIM, p.rezim_po);
        EXPECT_EQ(zona.automat_pozadovan, p.pozadovan_po);
    }
}

TEST(TlacitkaRezimu, DalkovyVstupMimoRozsahJeVypnuty) {
    TAplikace a;
    a.PRIRADENI_Dalkove_ovl = 9;  // no such input
    regulatory zona;
    tlacitko_automat(zona, a);
    EXPECT_EQ(zona.REZIM, AUTOMATICKY);
    EXPECT_FALSE(zona.automat_pozadovan);
}

TEST(ZadaniHodnot, RucniZadanaSeZaokrouhliIPriZruseni) {
    struct pripad {
        double sp_pred;
        std::optional<int32_t> zadano;
        int32_t videno;
        double sp_po;
    };
    const pripad pripady[] = {
        {185.6, std::nullopt, 186, 186},  // cancelled: rounded all the same
        {184.5, std::nullopt, 184, 184},  // halves to even
        {185.5, std::nullopt, 186, 186},
        {185.6, 250, 186, 250},
        {185.6, 401, 186, 186},           // refused by the keyboard's limits
        {185.6, 0, 186, 0},
        {185.6, 400, 186, 400},
    };
    for (const pripad& p : pripady) {
        SCOPED_TRACE(obecny_tvar(p.sp_pred, '.'));
        regulatory zona;
        zona.SP_ruc = p.sp_pred;
        klavesnice k{p.zadano};
        zadej_SP_ruc(zona, k.funkce());
        EXPECT_EQ(k.videno, p.videno);
        EXPECT_EQ(k.minimum, 0);
        EXPECT_EQ(k.maximum, 400);
        EXPECT_EQ(zona.SP_ruc, p.sp_po);
    }
}

TEST(ZadaniHodnot, KonstantniVykonPrimoDoPozP) {
    const std::optional<int32_t> zadani[] = {35, 101, -1, std::nullopt, 100, 0};
    const int32_t ocekavano[] = {35, 20, 20, 20, 100, 0};
    for (std::size_t i = 0; i < std::size(zadani); ++i) {
        SCOPED_TRACE(i);
        regulatory zona;
        zona.Poz_P = 20;
        klavesnice k{zadani[i]};
        zadej_Poz_P(zona, k.funkce());
        EXPECT_EQ(k.videno, 20);
        EXPECT_EQ(k.minimum, 0);
        EXPECT_EQ(k.maximum, 100);
        EXPECT_EQ(zona.Poz_P, ocekavano[i]);
    }
}

struct ServisniAkce : ::testing::Test {
    test::pametove_soubory soubory;
    test::skriptovane_hlaseni hlaseni;
    model m;

    void SetUp() override {
        m.aplikace.adresar = soubory.adresar;
        // The program file: zone 1 in RUČNĚ, zone 2 in AUTOMATICKY, the rest off.
        soubory.soubory[soubory.adresar + "/regulatory/forma.ini"] =
            "[REGULATOR_1]\nREZIM=2\nSP_ruc=210\n[REGULATOR_2]\nREZIM=3\nSP_ruc=220\n";
        ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "forma.ini"));
    }
};

TEST_F(ServisniAkce, VypnoutAZapnoutVsechny) {
    zapnout_vsechny(m);
    for (const regulatory& zona : m.zony) EXPECT_EQ(zona.REZIM, RUCNE);
    EXPECT_EQ(m.zona(1).SP_ruc, 210);  // nothing but the mode changes
    vypnout_vsechny(m);
    for (const regulatory& zona : m.zony) EXPECT_EQ(zona.REZIM, VYPNUTO);
}

TEST_F(ServisniAkce, ZapnoutPodleProgramuObnoviRezimyASouboru) {
    vypnout_vsechny(m);
    m.zona(1).SP_ruc = 300;  // an unsaved change
    ASSERT_TRUE(zapnout_podle_programu(m, soubory, hlaseni));
    EXPECT_EQ(m.zona(1).REZIM, RUCNE);
    EXPECT_EQ(m.zona(2).REZIM, AUTOMATICKY);
    EXPECT_EQ(m.zona(3).REZIM, VYPNUTO);
    EXPECT_EQ(m.zona(1).SP_ruc, 210);
    EXPECT_EQ(m.aplikace.aktualni_program, "forma.ini");
    EXPECT_TRUE(hlaseni.zaznamy.empty());
}

// The program's file gone (deleted, or a save that never happened): "Zapnout"
// switches nothing and resets no zone to the defaults.
TEST_F(ServisniAkce, ZapnoutPodleChybejicihoProgramuNicNezmeni) {
    soubory.soubory.erase(soubory.adresar + "/regulatory/forma.ini");
    m.zona(1).Havarijni_eplota = 280;
    vypnout_vsechny(m);
    EXPECT_FALSE(zapnout_podle_programu(m, soubory, hlaseni));
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
    EXPECT_EQ(hlaseni.zaznamy[0].text, "SOUBOR forma.ini NELZE NAČÍST!!! NASTAVENÍ REGULÁTORŮ SE NEMĚNÍ!!!");
    for (const regulatory& zona : m.zony) {
        EXPECT_EQ(zona.REZIM, VYPNUTO);
        EXPECT_FALSE(zona.zapnuto_obsluhou);
    }
    EXPECT_EQ(m.zona(1).Havarijni_eplota, 280);
    EXPECT_EQ(m.zona(1).SP_ruc, 210);
}

// A heater test or an auto-tuning experiment begun by the operator: what a file
// keeps for the zone meanwhile is the mode it interrupted.
TEST_F(ServisniAkce, ZkouskaSiPamatujePredchoziRezim) {
    regulatory& z3 = m.zona(3);
    z3.REZIM = RUCNE;
    tlacitko_autoladeni(z3);
    EXPECT_EQ(z3.REZIM, AUTOLADENI_REZIM);
    EXPECT_EQ(rezim_k_ulozeni(z3), RUCNE);

    hlaseni.odpovedi = {true};
    ASSERT_TRUE(test_teles(m, hlaseni));
    EXPECT_EQ(m.zona(1).REZIM, TEST_TELES);
    EXPECT_EQ(rezim_k_ulozeni(m.zona(1)), RUCNE);
    EXPECT_EQ(rezim_k_ulozeni(m.zona(2)), AUTOMATICKY);
    EXPECT_EQ(rezim_k_ulozeni(m.zona(3)), RUCNE) << "the experiment's mode before it, not 5";
    EXPECT_EQ(rezim_k_ulozeni(m.zona(4)), VYPNUTO);
}

// The wiring test asks with the heating time of the setting, and a file saved
// meanwhile keeps the mode each zone had: not one remembered from an earlier
// experiment (zone 3 was tuned from RUČNĚ, then switched off).
TEST_F(ServisniAkce, TestZapojeniPtaSeNaDobuAPamatujeSiRezim) {
    m.aplikace.zapojeni_max_s = 15;
    regulatory& z3 = m.zona(3);
    tlacitko_rucne(z3);
    tlacitko_autoladeni(z3);
    tlacitko_vypnout(z3);

    EXPECT_FALSE(test_zapojeni(m, hlaseni));
    EXPECT_EQ(m.zona(1).REZIM, RUCNE);
    hlaseni.odpovedi = {true};
    ASSERT_TRUE(test_zapojeni(m, hlaseni));
    ASSERT_EQ(hlaseni.zaznamy.size(), 2u);
    EXPECT_EQ(hlaseni.zaznamy[1].druh, "otazka");
    EXPECT_EQ(hlaseni.zaznamy[1].text,
              "CHCETE OPRAVDU OTESTOVAT ZAPOJENÍ TĚLES A TERMOČLÁNKŮ ???  Každá zóna topí až 15 s");
    EXPECT_TRUE(m.aplikace.test_zapojeni);
    EXPECT_EQ(m.zona(1).REZIM, TEST_TELES);
    EXPECT_EQ(rezim_k_ulozeni(m.zona(1)), RUCNE);
    EXPECT_EQ(rezim_k_ulozeni(m.zona(2)), AUTOMATICKY);
    EXPECT_EQ(rezim_k_ulozeni(z3), VYPNUTO);
}

}  // namespace
}  // namespace stanice
