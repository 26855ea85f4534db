// Events found by comparing one second with the next, and the source each takes.
#include <gtest/gtest.h>

#include <functional>

#include "historie/sledovani.h"

namespace stanice {
namespace {

struct Sledovani : ::testing::Test {
    model m;
    sledovani_zmen s;
    bool linka = true;

    void SetUp() override {
        for (regulatory& r : m.zony) r.stav_cidla = CIDLO_PLATNE, r.stav_alarmu = ALARM_V_PASMU;
        m.aplikace.aktualni_program = "regulatory.ini";
        s.zacni(m, linka);
    }
    std::vector<udalost> sekunda() {
        std::vector<udalost> v;
        s.porovnej(m, linka, 5000, v);
        return v;
    }
};

TEST_F(Sledovani, ZmenyZonyDavajiUdalostSeZdrojem) {
    struct pripad {
        const char* co;
        std::function<void(model&, sledovani_zmen&)> zmena;
        int zona;
        druh_udalosti druh;
        const char* polozka;
        const char* stara;
        const char* nova;
        zdroj_zmeny zdroj;
        int uroven;
    };
    using D = druh_udalosti;
    using Z = zdroj_zmeny;
    const pripad pripady[] = {
        {"thermocouple breaks", [](model& m, sledovani_zmen&) { m.zona(3).stav_cidla = CIDLO_PRERUSENE; },
         3, D::cidlo, "", "1", "3", Z::regulator, 0},
        {"over the emergency temperature", [](model& m, sledovani_zmen&) { m.zona(9).stav_alarmu = ALARM_HAVARIJNI_TEPLOTA; },
         9, D::alarm, "", "1", "4", Z::regulator, 0},
        {"safety time cut", [](model& m, sledovani_zmen&) { m.zona(9).havarie = true; },
         9, D::havarie, "", "0", "1", Z::regulator, 0},
        {"heater check", [](model& m, sledovani_zmen&) { m.zona(56).porucha_telesa = true; },
         56, D::porucha_telesa, "", "0", "1", Z::regulator, 0},
        {"loop break cuts", [](model& m, sledovani_zmen&) { m.zona(4).smycka_prerusena = true; },
         4, D::parametr, "smycka_prerusena", "0", "1", Z::regulator, 0},
        {"substitute power starts", [](model& m, sledovani_zmen&) { m.zona(4).nahradni_vykon_bezi = true; },
         4, D::parametr, "nahradni_vykon_bezi", "0", "1", Z::regulator, 0},
        {"service sets a reference zone", [](model& m, sledovani_zmen& s) {
             s.zdroj_zacina(Z::servis, 0, 2);
             m.zona(7).REFERENCNI_ZONA = 8;
         }, 7, D::parametr, "REFERENCNI_ZONA", "0", "8", Z::servis, 2},
        {"machine enables the group", [](model& m, sledovani_zmen&) { m.zona(1).REZIM = AUTOMATICKY; },
         1, D::rezim, "REZIM", "0", "3", Z::stroj, 0},
        {"zone dialog: RUČNĚ", [](model& m, sledovani_zmen& s) {
             s.zdroj_zacina(Z::dialog_zony, 5, 0);
             m.zona(5).REZIM = RUCNE;
         }, 5, D::rezim, "REZIM", "0", "2", Z::dialog_zony, 0},
        {"another zone's dialog is no source", [](model& m, sledovani_zmen& s) {
             s.zdroj_zacina(Z::dialog_zony, 5, 0);
             m.zona(6).SP_ruc = 230;
         }, 6, D::zadana, "SP_ruc", "0", "230", Z::regulator, 0},
        {"notebook at level 3", [](model& m, sledovani_zmen& s) {
             s.zdroj_zacina(Z::servis, 0, 3);
             m.zona(7).P_Gain = 2.5;
         }, 7, D::parametr, "P_Gain", "0", "2.5", Z::servis, 3},
        {"the machine's set point stays the machine's", [](model& m, sledovani_zmen& s) {
             s.zdroj_zacina(Z::dialog_zony, 2, 0);
             m.zona(2).SP_automat = 245.5;
         }, 2, D::zadana, "SP_automat", "0", "245.5", Z::stroj, 0},
    };
    for (const pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        SetUp();
        p.zmena(m, s);
        const auto v = sekunda();
        ASSERT_EQ(v.size(), 1u);
        const udalost ocekavana{5000, p.zona, p.druh, p.polozka, p.stara, p.nova, p.zdroj, p.uroven};
        EXPECT_EQ(v[0], ocekavana);
        m = model{};
        s = sledovani_zmen{};
    }
}

TEST_F(Sledovani, BezZmenyZadnaUdalostZdrojKonciPoDalsiSekunde) {
    EXPECT_TRUE(sekunda().empty());
    s.zdroj_zacina(zdroj_zmeny::dialog_zony, 4, 0);
    s.zdroj_konci(4);  // the dialog closed just after its last touch
    m.zona(4).Poz_P = 40;
    auto v = sekunda();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].zdroj, zdroj_zmeny::dialog_zony);
    m.zona(4).Poz_P = 50;
    v = sekunda();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].zdroj, zdroj_zmeny::regulator);
}

TEST_F(Sledovani, PrvniVyhodnoceniAPasmaVypnutychZon) {
    model cerstvy;  // states 0: not yet evaluated
    s.zacni(cerstvy, linka);
    cerstvy.zona(1).stav_cidla = CIDLO_PLATNE;
    cerstvy.zona(2).stav_cidla = CIDLO_PRERUSENE;
    cerstvy.zona(3).stav_alarmu = ALARM_NAD;                  // off: its band means nothing
    cerstvy.zona(4).stav_alarmu = ALARM_HAVARIJNI_TEPLOTA;    // off, yet overheating
    std::vector<udalost> v;
    s.porovnej(cerstvy, linka, 1, v);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].zona, 2);
    EXPECT_EQ(v[1].zona, 4);
}

TEST_F(Sledovani, NactenyProgramJeZdrojemSvychHodnot) {
    s.zdroj_zacina(zdroj_zmeny::servis, 0, 2);
    m.aplikace.aktualni_program = "forma_b.ini";
    m.zona(10).SP_ruc = 250;
    const auto v = sekunda();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], (udalost{5000, 0, druh_udalosti::program_nacten, "", "regulatory.ini", "forma_b.ini", zdroj_zmeny::servis, 2}));
    EXPECT_EQ(v[1].zdroj, zdroj_zmeny::soubor);
    EXPECT_EQ(v[1].polozka, "SP_ruc");
}

TEST_F(Sledovani, LinkaAKarty) {
    m.aplikace.porucha_euromap = true;
    m.sbernice_bezi = true;
    m.karty[2].zastarale = true;
    auto v = sekunda();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].druh, druh_udalosti::linka_porucha);
    EXPECT_EQ(v[1].druh, druh_udalosti::karta_mlci);
    EXPECT_EQ(v[1].polozka, "karta 3");
    m.karty[2].zastarale = false;
    m.aplikace.porucha_euromap = false;
    v = sekunda();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].druh, druh_udalosti::linka_obnovena);
    EXPECT_EQ(v[1].druh, druh_udalosti::karta_odpovida);
    // A link whose port is not open has no failure to tell.
    linka = false;
    m.aplikace.porucha_euromap = true;
    EXPECT_TRUE(sekunda().empty());
}

TEST(Vzorek, PreruseneCidloNemaTeplotu) {
    model m;
    m.zona(1).T_skutecna = 201.26;
    m.zona(1).stav_cidla = CIDLO_PLATNE;
    m.zona(1).SP_aktualni = 200;
    m.zona(1).P_vystup = 42;
    m.zona(2).T_skutecna = 1372;
    m.zona(2).stav_cidla = CIDLO_PRERUSENE;
    const vzorek_trendu v = sledovani_zmen::vzorek(m, 77);
    EXPECT_EQ(v.cas_s, 77);
    EXPECT_EQ(v.T[0], 2013);
    EXPECT_EQ(v.SP[0], 2000);
    EXPECT_EQ(v.P[0], 42);
    EXPECT_EQ(v.T[1], BEZ_HODNOTY);
}

}  // namespace
}  // namespace stanice
