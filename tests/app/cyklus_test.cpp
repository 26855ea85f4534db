// The once-a-second cycle: contactor and ready outputs, timers, status line,
// the machine-link watchdog and the decision to skip drying.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/obsluha.h"
#include "app/rizeni.h"
#include "app/zobrazeni.h"
#include "nahradni.h"
#include "regulation/kontrola_cidla.h"
#include "regulation/test_telesa.h"

namespace stanice {
namespace {

using test::falesna_tovarna;
using test::pametove_soubory;
using test::skriptovane_hlaseni;
using test::testovaci_hodiny;
using test::zaznam_obrazovky;

struct Cyklus : ::testing::Test {
    testovaci_hodiny cas{1000};
    skriptovane_hlaseni hlaseni;
    pametove_soubory soubory;
    falesna_tovarna porty;
    zaznam_obrazovky obr;
    rizeni r{prostredi{cas, hlaseni, soubory, porty, obr}};
    model& m = r.m;
    TAplikace& a = r.m.aplikace;

    void SetUp() override {
        for (regulatory& zona : m.zony) {
            zona.ZESILENI = 1;
            zona.Havarijni_eplota = 300;
            zona.Bezpecnostni_cas_ALL = 1;
            zona.PID_max_hodnota = 100;
            zona.Max_P_rampa = 30;
            zona.Max_P_provoz = 100;
            zona.T_surova = 20;
        }
        a.PRIRADENI_T_chladic = 2;
        a.PRIRADENI_Dalkove_ovl = 1;
        r.inicializace_promennych();
    }

    // Every card has just delivered a reading, so every zone is evaluated.
    void sekunda() {
        cas.posun(1000);
        oznac_karty_ctene(m, cas.tick_ms());
        r.Po_sekunde();
    }

    // A good reply of the main card as the polling thread notes it; `civky`: the
    // module has confirmed it holds the image now published.
    void odpoved_hlavni_karty(bool civky = true) {
        stav_hlavni_karty& h = m.hlavni_karta;
        h.cas_odpovedi = cas.tick_ms();
        if (civky) h.potvrzene_civky.store_release(h.civky | CIVKY_DRZI);
        h.pocet_odpovedi.store_release(h.pocet_odpovedi + 1);
    }

    void otevri_linku() {
        a.EUROMAP_COM = 1;
        r.euromap.nastav_jmeno_portu("COM1");
        r.euromap.otevri_port();
    }
};

TEST(Cislovani, ZonyNaSkupinyKartyAKanaly) {
    struct {
        int zona, skupina, karta, kanal;
    } pripady[] = {{1, 1, 0, 0}, {8, 1, 0, 7}, {9, 2, 1, 0}, {56, 7, 6, 7}};
    for (auto p : pripady) {
        EXPECT_EQ(skupina_zony(p.zona), p.skupina) << p.zona;
        EXPECT_EQ(karta_zony(p.zona), p.karta) << p.zona;
        EXPECT_EQ(kanal_zony(p.zona), p.kanal) << p.zona;
        EXPECT_EQ(zona_karty(p.karta, p.kanal), p.zona);
    }
}

TEST(Model, NovyModelJeVynulovany) {
    model m;
    EXPECT_EQ(m.zona(1).REZIM, 0);
    EXPECT_EQ(m.zona(56).SP_ruc, 0);
    EXPECT_EQ(m.zona(56).SP_automat, 0);
    EXPECT_TRUE(m.zona(7).displej_text.empty());
    EXPECT_FALSE(m.aplikace.povoleni_skupin[7]);
    EXPECT_TRUE(m.aplikace.hesla[10].empty());
}

TEST(Model, KopieZonyNeseVsechnaPole) {
    regulatory zdroj;
    zdroj.SP_ruc = 230;
    zdroj.REZIM = RUCNE;
    zdroj.T_surova = 123.5;
    zdroj.displej_text = "123";
    regulatory kopie = zdroj;
    EXPECT_EQ(kopie.SP_ruc, 230);
    EXPECT_EQ(kopie.REZIM, RUCNE);
    EXPECT_EQ(kopie.T_surova, 123.5);
    EXPECT_EQ(kopie.displej_text, "123");
}

TEST_F(Cyklus, StykacSledujePruchodTeSekundyPripravenostTenPredchozi) {
    a.STYKACU = true;
    a.PRIRADENI_Stykac = 1;
    for (regulatory& zona : m.zony) zona.REZIM = RUCNE;
    sekunda();
    EXPECT_TRUE(a.stykac) << "formed right after the pass that had zones on";
    EXPECT_FALSE(a.vystup);
    EXPECT_EQ(m.hlavni_karta.civky, 0b001) << "contactor on coil 1 (Ventilator off)";
}

// The machine must not see "ready" on a tool whose zones the heater test drives,
// however well they kept their band before.
TEST_F(Cyklus, PripravenostZhasneBehemTestuTeles) {
    a.PRIRADENI_Vystup = 2;
    for (regulatory& zona : m.zony) {
        zona.REZIM = RUCNE;
        zona.SP_ruc = 20;
        zona.AL_dif_plus = 5;
        zona.AL_dif_minus = 5;
    }
    sekunda();
    sekunda();
    ASSERT_TRUE(a.vystup);
    EXPECT_EQ(m.hlavni_karta.civky & 0b010, 0b010);
    spust_test_teles(m);
    for (int s = 1; s <= 5; ++s) {
        sekunda();
        // The ready output shows the pass before: the first pass in mode 4 clears it.
        if (s == 1) continue;
        EXPECT_FALSE(a.vystup) << "second " << s;
        EXPECT_EQ(m.hlavni_karta.civky & 0b010, 0) << "second " << s;
    }
}

TEST_F(Cyklus, PoPruchoduBezZapnuteZonyJeStykacVypnutyCokolivRikaSTYKACU) {
    a.STYKACU = true;
    for (int i = 0; i < 3; ++i) {
        sekunda();
        EXPECT_FALSE(a.stykac);
        EXPECT_FALSE(a.vystup);
    }
}

TEST_F(Cyklus, PrekrocenyBezpecnostniCasDrziStykacVypnutyAzDoZapnutiObsluhou) {
    const std::string zprava = " <<Stykac vypnut po prekroceni bezpecnostniho casu";
    a.STYKACU = true;
    for (regulatory& zona : m.zony) zona.REZIM = RUCNE;
    m.zona(5).Bezpecnostni_cas_ALL = 0;
    m.zona(5).T_surova = 310;
    sekunda();
    EXPECT_TRUE(a.prekrocen_cas_havarie);
    EXPECT_FALSE(a.stykac) << "the pass that exceeds the time drops it at once";
    EXPECT_EQ(m.hlavni_karta.civky, 0);

    // Cooled below the emergency temperature, with the machine enabling every zone:
    // still dropped (a stuck output would cycle it around the emergency temperature).
    m.zona(5).T_surova = 250;
    for (regulatory& zona : m.zony) zona.povoleno_strojem = true;
    for (int i = 0; i < 3; ++i) {
        sekunda();
        EXPECT_FALSE(a.prekrocen_cas_havarie);
        EXPECT_FALSE(a.stykac);
        EXPECT_NE(a.stavovy_text.find(zprava), std::string::npos);
    }

    tlacitko_rucne(m.zona(9));
    sekunda();
    EXPECT_TRUE(a.stykac);
    EXPECT_EQ(a.stavovy_text.find(zprava), std::string::npos);
}

TEST_F(Cyklus, KazdeZapnutiObsluhouUvolniStykac) {
    const std::function<void()> akce[] = {
        [&] { tlacitko_rucne(m.zona(1)); },
        [&] { tlacitko_automat(m.zona(56), a); },
        [&] { zapnout_vsechny(m); },
        [&] { tlacitko_autoladeni(m.zona(3)); },
        [&] { mereni_proudu(m); },
        [&] {
            hlaseni.odpovedi.push_back(true);
            test_teles(m, hlaseni);
        },
    };
    a.STYKACU = true;
    for (const auto& zapni : akce) {
        for (regulatory& zona : m.zony) zona.REZIM = RUCNE;
        m.zona(5).Bezpecnostni_cas_ALL = 0;
        m.zona(5).T_surova = 310;
        sekunda();
        m.zona(5).T_surova = 250;
        sekunda();
        ASSERT_FALSE(a.stykac);
        zapni();
        sekunda();
        EXPECT_TRUE(a.stykac);
    }
}

TEST_F(Cyklus, BezStykacuSeNicNezablokuje) {
    a.STYKACU = false;
    for (regulatory& zona : m.zony) zona.REZIM = RUCNE;
    m.zona(5).Bezpecnostni_cas_ALL = 0;
    m.zona(5).T_surova = 310;
    sekunda();
    EXPECT_FALSE(a.stykac_zablokovan);
    EXPECT_EQ(a.stavovy_text.find("Stykac"), std::string::npos);
}

TEST_F(Cyklus, MlcociHlavniKartaDrziVsechnyZonyNaNuleAzDoOdpovedi) {
    const std::string zprava = " <<Porucha komunikace hlavni karty";
    a.karty_povoleni_hlavni = true;
    a.karty_adresa_hlavni = 9;
    r.restart_komunikace(false);  // the 5 s run from the start of communication
    for (regulatory& zona : m.zony) {
        zona.REZIM = RUCNE;
        zona.konstantni_vykon = true;
        zona.Poz_P = 40;
    }
    for (int s = 1; s <= 4; ++s) {
        sekunda();
        EXPECT_FALSE(a.porucha_hlavni_karty) << s;
        EXPECT_GT(m.zona(30).P_vystup, 0) << s;
    }
    std::vector<uint32_t> zapisy;
    for (const regulatory& zona : m.zony) zapisy.push_back(zona.P_vystup.pocet_zapisu());
    sekunda();  // 5 s without a reply
    EXPECT_TRUE(a.porucha_hlavni_karty);
    EXPECT_NE(a.stavovy_text.find(zprava), std::string::npos);
    for (int z = 1; z <= POCET_ZON; ++z) {
        EXPECT_EQ(m.zona(z).P_vystup, 0) << "zone " << z;
        // Held in the pass itself: the card thread never sees the controller's 40 %.
        EXPECT_EQ(m.zona(z).P_vystup.pocet_zapisu() - zapisy[static_cast<std::size_t>(z - 1)], 1u) << "zone " << z;
    }
    EXPECT_EQ(m.zona(30).T_skutecna, 20) << "still measured";

    // A reply, as the polling thread notes it; the 5 s count from the reply itself.
    cas.posun(400);
    odpoved_hlavni_karty();
    sekunda();
    EXPECT_FALSE(a.porucha_hlavni_karty);
    for (int s = 1; s <= 3; ++s) sekunda();
    EXPECT_FALSE(a.porucha_hlavni_karty) << "4.6 s after the reply";
    sekunda();
    EXPECT_TRUE(a.porucha_hlavni_karty) << "5.6 s after the reply";
    odpoved_hlavni_karty();
    sekunda();
    EXPECT_FALSE(a.porucha_hlavni_karty);
    EXPECT_GT(m.zona(30).P_vystup, 0);
    EXPECT_EQ(a.stavovy_text.find(zprava), std::string::npos);
}

// A module that answers reads but refuses (or loses) the coil write: the 5 s run
// from the change it did not confirm, its good reads notwithstanding, and the
// lamps show what it confirmed.
TEST_F(Cyklus, HlavniKartaKteraNepotvrdiCivkyJePoruchou) {
    a.karty_povoleni_hlavni = true;
    a.karty_adresa_hlavni = 9;
    a.STYKACU = true;
    a.PRIRADENI_Stykac = 1;
    r.restart_komunikace(false);
    for (int s = 1; s <= 8; ++s) {
        sekunda();
        odpoved_hlavni_karty();  // all off, confirmed
    }
    ASSERT_FALSE(a.porucha_hlavni_karty);
    for (regulatory& zona : m.zony) {
        zona.REZIM = RUCNE;
        zona.konstantni_vykon = true;
        zona.Poz_P = 40;
    }
    sekunda();  // the contactor is asked for
    ASSERT_EQ(m.hlavni_karta.civky, 0b001);
    EXPECT_FALSE(obr.vstupy_a_vystupy.stykac) << "the lamp shows the confirmed coil";
    for (int s = 1; s <= 4; ++s) {
        odpoved_hlavni_karty(false);  // reads only
        sekunda();
        EXPECT_FALSE(a.porucha_hlavni_karty) << s;
        EXPECT_GT(m.zona(30).P_vystup, 0) << s;
    }
    odpoved_hlavni_karty(false);
    sekunda();  // 5 s since the change
    EXPECT_TRUE(a.porucha_hlavni_karty);
    EXPECT_NE(a.stavovy_text.find(" <<Porucha komunikace hlavni karty"), std::string::npos);
    for (const regulatory& zona : m.zony) EXPECT_EQ(zona.P_vystup, 0);
    EXPECT_FALSE(obr.vstupy_a_vystupy.stykac);

    odpoved_hlavni_karty(true);  // the write goes through at last
    sekunda();
    EXPECT_FALSE(a.porucha_hlavni_karty);
    EXPECT_GT(m.zona(30).P_vystup, 0);
    EXPECT_TRUE(obr.vstupy_a_vystupy.stykac);
}

// The main card's enable (and address) take effect where the bus takes them: at
// the next start of communication, for the supervision too.
TEST_F(Cyklus, PovoleniHlavniKartyPlatiOdStartuKomunikace) {
    r.restart_komunikace(false);
    for (regulatory& zona : m.zony) {
        zona.REZIM = RUCNE;
        zona.konstantni_vykon = true;
        zona.Poz_P = 40;
    }
    a.karty_povoleni_hlavni = true;  // ticked on the KARTY page
    a.karty_adresa_hlavni = 9;
    for (int s = 1; s <= 8; ++s) {
        sekunda();
        EXPECT_FALSE(a.porucha_hlavni_karty) << s;
        EXPECT_GT(m.zona(30).P_vystup, 0) << s;
    }
    r.restart_komunikace(false);
    for (int s = 1; s <= 5; ++s) sekunda();
    EXPECT_TRUE(a.porucha_hlavni_karty) << "the module the bus now polls is silent";

    a.karty_povoleni_hlavni = false;  // unticked: the bus still drives the module
    sekunda();
    EXPECT_TRUE(a.porucha_hlavni_karty);
    EXPECT_EQ(m.zona(30).P_vystup, 0);
    r.restart_komunikace(false);
    sekunda();
    EXPECT_FALSE(a.porucha_hlavni_karty);
    EXPECT_GT(m.zona(30).P_vystup, 0);
}

// Card 3 (index 2) falls silent after it acknowledged patterns: the status line
// names it once it has been silent for 5 s, and past the shortest safety time of
// its zones the contactor drops and stays dropped, as after the safety time.
struct TichaKarta : Cyklus {
    void SetUp() override {
        Cyklus::SetUp();
        a.STYKACU = true;
        for (regulatory& zona : m.zony) zona.REZIM = RUCNE;
        for (cerstvost_karty& c : m.karty) {
            c.obsluhovana = true;
            c.odpovedela = true;
        }
        sekunda();
    }
    // A second in which every card but card 3 delivers a reading.
    void sekunda_bez_karty_3() {
        const uint32_t posledni = m.karty[2].cas_cteni;
        cas.posun(1000);
        oznac_karty_ctene(m, cas.tick_ms());
        m.karty[2].cas_cteni = posledni;
        r.Po_sekunde();
    }
    bool zprava(const std::string& text) const { return a.stavovy_text.find(text) != std::string::npos; }
    // Silent seconds until the contactor drops (0: not within `mez`); every second
    // from the sixth names the card.
    int vypnuto_po(int mez) {
        for (int s = 1; s <= mez; ++s) {
            sekunda_bez_karty_3();
            EXPECT_EQ(zprava(" <<Porucha komunikace karty c:3"), s >= 6) << s;
            if (!a.stykac) return s;
        }
        return 0;
    }
    const std::string vypnut = " <<Stykac vypnut: karta c:3 neodpovida";
};

TEST_F(TichaKarta, PoBezpecnostnimCaseVypneStykacAzDoZapnutiObsluhou) {
    m.zona(20).Bezpecnostni_cas_ALL = 0.5;  // the card's shortest: 30 s
    m.vykony[2].topi = true;
    EXPECT_EQ(vypnuto_po(40), 36) << "silent from the 6th second, more than 30 s";
    EXPECT_TRUE(zprava(vypnut));
    EXPECT_EQ(m.hlavni_karta.civky, 0);

    sekunda();  // the card answers again: the cut stays
    EXPECT_FALSE(zprava(" <<Porucha komunikace karty c:3"));
    EXPECT_FALSE(a.stykac);
    EXPECT_TRUE(zprava(vypnut));
    tlacitko_rucne(m.zona(1));
    sekunda();
    EXPECT_TRUE(a.stykac);
    EXPECT_FALSE(zprava(vypnut));
}

TEST_F(TichaKarta, UvolneniPriTrvajicimTichuPociteCasZnovu) {
    m.zona(20).Bezpecnostni_cas_ALL = 0.5;
    m.vykony[2].topi = true;
    ASSERT_EQ(vypnuto_po(40), 36);
    tlacitko_rucne(m.zona(1));
    sekunda_bez_karty_3();
    EXPECT_TRUE(a.stykac) << "released";
    for (int s = 1; s <= 30; ++s) {
        sekunda_bez_karty_3();
        ASSERT_TRUE(a.stykac) << s;
    }
    sekunda_bez_karty_3();
    EXPECT_FALSE(a.stykac) << "31 s after the release";
    EXPECT_TRUE(zprava(vypnut));
}

TEST_F(TichaKarta, MezPodleZonKartyAVykonu) {
    struct {
        const char* co;
        double cas_zony_20;
        bool topi;
        bool stykacu;
        int vypnuto;
    } pripady[] = {
        {"safety time 0: one minute", 0, true, true, 66},
        {"patterns that switch nothing", 0.5, false, true, 0},
        {"no contactor", 0.5, true, false, 0},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        m.zona(20).Bezpecnostni_cas_ALL = p.cas_zony_20;
        m.vykony[2].topi = p.topi;
        a.STYKACU = p.stykacu;
        sekunda();  // card 3 heard once more; everything on again
        tlacitko_rucne(m.zona(1));
        sekunda();
        ASSERT_EQ(a.stykac, p.stykacu);
        const int s = p.stykacu ? vypnuto_po(80) : 0;
        EXPECT_EQ(s, p.vypnuto);
        if (!p.stykacu) {
            for (int i = 1; i <= 80; ++i) sekunda_bez_karty_3();
            EXPECT_TRUE(zprava(" <<Porucha komunikace karty c:3")) << "named without a contactor too";
            EXPECT_FALSE(zprava(vypnut));
            EXPECT_EQ(a.stykac_vypnut_kartami, 0);
        }
    }
}

TEST_F(Cyklus, BezPovoleneHlavniKartyZadnaPorucha) {
    r.restart_komunikace(false);
    for (regulatory& zona : m.zony) {
        zona.REZIM = RUCNE;
        zona.konstantni_vykon = true;
        zona.Poz_P = 40;
    }
    for (int s = 0; s < 10; ++s) sekunda();
    EXPECT_FALSE(a.porucha_hlavni_karty);
    EXPECT_GT(m.zona(30).P_vystup, 0);
}

TEST_F(Cyklus, WatchdogLinkyHlasiPoruchuAzPriHodnote31) {
    struct {
        int32_t pred;
        bool porucha;
    } pripady[] = {{0, false}, {30, false}, {31, true}, {500, true}};
    for (auto p : pripady) {
        a.euromap_watchdog = p.pred;
        r.casovace();
        EXPECT_EQ(a.porucha_euromap, p.porucha) << p.pred;
        EXPECT_EQ(a.euromap_watchdog, p.pred + 1);
    }
}

TEST_F(Cyklus, PoDobremRamciSePoruchaRusiVPrvnimTiku) {
    for (int i = 0; i < 31; ++i) r.casovace();
    EXPECT_FALSE(a.porucha_euromap) << "31 ticks after a good frame";
    r.casovace();
    EXPECT_TRUE(a.porucha_euromap) << "the 32nd tick";
    a.euromap_watchdog = 0;  // the link saw a good frame
    r.casovace();
    EXPECT_FALSE(a.porucha_euromap);
}

TEST_F(Cyklus, ZvolenaVelicinaVydrziDesetCykluAVJedenactemSeVraci) {
    m.zona(3).SP_cilova = 0;
    zobraz_zadane(a);
    for (int i = 1; i <= 10; ++i) {
        sekunda();
        EXPECT_EQ(obr.hlavicka.Label1, "Požadovaná teplota") << "cycle " << i;
        EXPECT_EQ(obr.zony[3].text, "0") << "an off zone shows the set point 0";
        EXPECT_EQ(obr.zony[3].barva, CERVENA);
    }
    sekunda();
    EXPECT_EQ(obr.hlavicka.Label1, "Skutečná teplota");
    EXPECT_EQ(obr.zony[3].text, m.zona(3).displej_text);
}

TEST_F(Cyklus, SkutecneTeplotySeVraciHnedVDalsimTiku) {
    zobraz_vykony(a);
    sekunda();
    EXPECT_EQ(obr.hlavicka.Label1, "Aktuální výkony");
    EXPECT_EQ(obr.hlavicka.Label2, "%");
    zobraz_skutecne(a);
    sekunda();
    EXPECT_EQ(obr.hlavicka.Label1, "Skutečná teplota");
    EXPECT_EQ(obr.hlavicka.Label2, "°C");
}

TEST_F(Cyklus, StavovyRadekMaPevnePoradiAMezery) {
    a.neni_com_port = true;
    a.mereni_chladice = true;  // input 2 stays off: over-temperature
    otevri_linku();
    a.euromap_watchdog = 31;
    m.zona(1).REZIM = RUCNE;
    m.zona(1).T_surova = 2000;  // interrupted thermocouple
    sekunda();
    EXPECT_EQ(a.stavovy_text,
              " <<Není vybrán COM port  "
              " <<Prekrocena havarijni teplota chladice nebo rozvadece"
              " <<Prerusen termoclanek regulatoru c:1"
              " <<Porucha komunikace euromapu");
    EXPECT_EQ(obr.stavovy_radek, a.stavovy_text);

    a.neni_com_port = false;
    a.vstupy[2] = true;
    m.zona(1).REZIM = VYPNUTO;
    a.euromap_watchdog = 0;
    sekunda();
    EXPECT_EQ(a.stavovy_text, "");
    EXPECT_EQ(obr.stavovy_radek, "") << "an empty line hides the status display";
}

TEST_F(Cyklus, CislaVstupuMimoObrazVstupuCtouVypnuto) {
    a.mereni_chladice = true;
    for (int32_t vstup : {0, 9, -1, 1000000}) {
        a.PRIRADENI_T_chladic = vstup;
        a.PRIRADENI_Dalkove_ovl = vstup;
        for (int i = 1; i <= 8; ++i) a.vstupy[i] = true;
        sekunda();
        EXPECT_EQ(a.stavovy_text, " <<Prekrocena havarijni teplota chladice nebo rozvadece") << vstup;
        EXPECT_FALSE(obr.hlavicka.dalkove_zaskrtnuto) << vstup;
    }
    a.PRIRADENI_Dalkove_ovl = 8;
    sekunda();
    EXPECT_TRUE(obr.hlavicka.dalkove_zaskrtnuto);
}

TEST_F(Cyklus, VypadekLinkyOdebiraPovoleniJenPriOtevrenemPortu) {
    a.euromap_watchdog = 100;
    m.zona(9).povoleno_strojem = true;
    a.povoleni_skupin[2] = true;
    sekunda();
    EXPECT_TRUE(m.zona(9).povoleno_strojem) << "port closed: the enables stay";
    EXPECT_TRUE(a.povoleni_skupin[2]);
    EXPECT_EQ(a.stavovy_text.find("euromapu"), std::string::npos);

    otevri_linku();
    sekunda();
    EXPECT_FALSE(m.zona(9).povoleno_strojem);
    EXPECT_FALSE(a.povoleni_skupin[2]);
    sekunda();
    EXPECT_EQ(m.zona(9).REZIM, VYPNUTO) << "the zone pass after the withdrawal switches it off";
}

// "Aktuální I[A]" after the password: ten seconds of start delay, the steps, then
// the values stay valid for 100 seconds, during which the button is enabled.
TEST_F(Cyklus, MereniProuduPoOdpoctuPlatiStoSekund) {
    m.zona(3).REZIM = RUCNE;
    m.zona(3).SP_ruc = 200;
    m.zona(3).P_zap = true;
    m.zona(3).P_Gain = 1;
    a.ZONA_FAZE[3] = 2;
    mereni_proudu(m);
    for (int s = 1; s <= 9; ++s) {
        sekunda();
        ASSERT_TRUE(a.mereni_ceka) << "second " << s;
        ASSERT_FALSE(a.mereni_bezi) << "second " << s;
        ASSERT_NE(m.zona(3).P_vystup, 0) << "second " << s;
    }
    sekunda();  // the delay is over: the no-load step
    EXPECT_TRUE(a.mereni_bezi);
    EXPECT_EQ(m.zona(3).P_vystup, 0);
    sekunda();
    sekunda();
    EXPECT_EQ(m.zona(3).P_vystup, 100);  // zone 3's own step
    sekunda();
    EXPECT_FALSE(a.proudy_platne);
    EXPECT_FALSE(zobraz_proudy(a));
    sekunda();
    ASSERT_TRUE(a.proudy_platne);
    EXPECT_FALSE(obr.tlacitko_proudu_povoleno);
    EXPECT_TRUE(zobraz_proudy(a));
    for (int s = 1; s <= 99; ++s) {
        sekunda();
        ASSERT_TRUE(a.proudy_platne) << "second " << s << " of the validity";
    }
    EXPECT_TRUE(obr.tlacitko_proudu_povoleno);
    sekunda();
    EXPECT_FALSE(a.proudy_platne);
    EXPECT_FALSE(zobraz_proudy(a));
}

// "Chod" counts the seconds from the click again, and touches nothing else: the
// zones heat on and the contactor stays in.
TEST_F(Cyklus, ChodJenRestartujePocitadlo) {
    a.STYKACU = true;
    for (regulatory& zona : m.zony) {
        zona.REZIM = RUCNE;
        zona.SP_ruc = 200;
        zona.P_zap = true;
        zona.P_Gain = 1;
    }
    for (int s = 0; s < 5; ++s) sekunda();
    ASSERT_TRUE(a.stykac);
    ASSERT_GT(m.zona(1).P_vystup, 0);
    r.klik_chod();
    sekunda();
    sekunda();
    EXPECT_EQ(a.sekundy_od_chod, 2);
    EXPECT_TRUE(a.stykac);
    for (int z = 1; z <= POCET_ZON; ++z) {
        EXPECT_EQ(m.zona(z).REZIM, RUCNE) << "zone " << z;
        EXPECT_GT(m.zona(z).P_vystup, 0) << "zone " << z;
    }
}

// Drying is skipped when heating resumes after more than 30 minutes off while
// every automatic zone is still warm (60 °C or more) but not yet at 150 °C.
struct PripadSuseni {
    int32_t vypnuto_pred;
    int32_t zapnuto_po;
    double teplota_automatu;
    bool preskocit;
};

class RozhodnutiOSuseni : public Cyklus, public ::testing::WithParamInterface<PripadSuseni> {};

TEST_P(RozhodnutiOSuseni, PodleDobyVypnutiATeplotyAutomatickychZon) {
    const PripadSuseni p = GetParam();
    m.zona(1).REZIM = RUCNE;
    m.zona(2).povoleno_strojem = true;  // zone 2 runs in AUTOMATICKY
    m.zona(2).T_surova = p.teplota_automatu;
    a.sekundy_vypnuto = p.vypnuto_pred;
    a.sekundy_zapnuto = p.zapnuto_po - 1;
    sekunda();
    ASSERT_EQ(m.zona(2).REZIM, AUTOMATICKY);
    EXPECT_EQ(a.preskocit_suseni, p.preskocit);
}

INSTANTIATE_TEST_SUITE_P(Tabulka, RozhodnutiOSuseni,
                         ::testing::Values(PripadSuseni{1801, 21, 100, true},   // warm after a long stop
                                           PripadSuseni{1800, 21, 100, false},  // exactly 30 minutes
                                           PripadSuseni{1801, 20, 100, false},  // exactly 20 s of heating
                                           PripadSuseni{1801, 21, 59.9, false},  // a cold automatic zone
                                           PripadSuseni{1801, 21, 150, false}));  // already hot: cleared at once

TEST_F(Cyklus, PoDvacetiSekundachTopeniSePocitadlaNuluji) {
    m.zona(1).REZIM = RUCNE;
    a.sekundy_vypnuto = 5;
    a.sekundy_zapnuto = 20;
    sekunda();
    EXPECT_EQ(a.sekundy_vypnuto, 0);
    EXPECT_EQ(a.sekundy_zapnuto, 0);
}

}  // namespace
}  // namespace stanice
