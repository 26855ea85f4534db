// Start-up, communication restart and shutdown.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "app/rizeni.h"
#include "nahradni.h"
#include "platform/seriovy_port_posix.h"

namespace stanice {
namespace {

using test::falesna_tovarna;
using test::pametove_soubory;
using test::skriptovane_hlaseni;
using test::testovaci_hodiny;
using test::zaznam_obrazovky;

const char* const CHYBI_REGULATORY =
    "NEEXISTUJE SOUBOR \"REGULATORY.INI\"!!! NENÍ MOŽNOST INICIALIZOVAT REGULÁTORY. PROGRAM BUDE UKONČEN!!!";
const char* const CHYBI_APLIKACE =
    "NEEXISTUJE SOUBOR \"APLIKACE.INI\"!!! NENÍ MOŽNOST INICIALIZOVAT APLIKACI. PROGRAM BUDE UKONČEN!!!";

struct Spusteni : ::testing::Test {
    testovaci_hodiny cas;
    skriptovane_hlaseni hlaseni;
    pametove_soubory soubory;
    falesna_tovarna porty;
    zaznam_obrazovky obr;
    rizeni r{prostredi{cas, hlaseni, soubory, porty, obr}};
    TAplikace& a = r.m.aplikace;

    void regulatory_ini(const std::string& obsah = "[REGULATOR_1]\nSP_ruc=230\nREZIM=2\n") {
        soubory.soubory["/stanice/regulatory/regulatory.ini"] = obsah;
    }
    // A configured panel's file always has its section ROZVADEC.
    void aplikace_ini(const std::string& obsah) { soubory.soubory["/stanice/aplikace.ini"] = obsah + "[ROZVADEC]\n"; }

    std::vector<std::string> chyby() const {
        std::vector<std::string> v;
        for (const auto& z : hlaseni.zaznamy)
            if (z.druh == "chyba") v.push_back(z.text);
        return v;
    }
};

// A settings file missing, or something other than a file where it should be
// (a folder, a link: said as such): each is reported, start-up runs to its end,
// and the program ends. (One station per case: a station starts once, and a
// second start-up of the same one would open the machine link's port under its
// running thread.)
enum class polozka { chybi, soubor, slozka, odkaz };

struct pripad_bez_souboru {
    const char* nazev;
    polozka regulatory;
    polozka aplikace;
    std::vector<std::string> chyby;
};

void PrintTo(const pripad_bez_souboru& p, std::ostream* os) { *os << p.nazev; }

const char* const NENI_REGULATORY =
    "POLOŽKA \"REGULATORY.INI\" NENÍ SOUBOR!!! NENÍ MOŽNOST INICIALIZOVAT REGULÁTORY. PROGRAM BUDE UKONČEN!!!";
const char* const NENI_APLIKACE =
    "POLOŽKA \"APLIKACE.INI\" NENÍ SOUBOR!!! NENÍ MOŽNOST INICIALIZOVAT APLIKACI. PROGRAM BUDE UKONČEN!!!";

struct SpusteniBezSouboru : Spusteni, ::testing::WithParamInterface<pripad_bez_souboru> {};

TEST_P(SpusteniBezSouboru, HlaseniAKonec) {
    const pripad_bez_souboru& p = GetParam();
    // The program file is found whatever the case of its name.
    const std::string regulatory = "/stanice/regulatory/Regulatory.ini";
    switch (p.regulatory) {
        case polozka::chybi: break;
        case polozka::soubor: regulatory_ini(); break;
        case polozka::slozka: soubory.slozky.insert(regulatory); break;
        case polozka::odkaz: soubory.odkazy.insert(regulatory); break;
    }
    switch (p.aplikace) {
        case polozka::chybi: break;
        case polozka::soubor: aplikace_ini(""); break;
        case polozka::slozka: soubory.slozky.insert("/stanice/aplikace.ini"); break;
        case polozka::odkaz: soubory.odkazy.insert("/stanice/aplikace.ini"); break;
    }
    EXPECT_FALSE(r.spusteni());
    EXPECT_TRUE(r.ukoncit_program());
    EXPECT_EQ(chyby(), p.chyby);
    EXPECT_EQ(a.Ts, 1.0) << "start-up runs to its end";
}

INSTANTIATE_TEST_SUITE_P(
    Pripady, SpusteniBezSouboru,
    ::testing::Values(
        pripad_bez_souboru{"oba_chybi", polozka::chybi, polozka::chybi, {CHYBI_REGULATORY, CHYBI_APLIKACE}},
        pripad_bez_souboru{"chybi_aplikace", polozka::soubor, polozka::chybi, {CHYBI_APLIKACE}},
        pripad_bez_souboru{"slozky", polozka::slozka, polozka::slozka, {NENI_REGULATORY, NENI_APLIKACE}},
        pripad_bez_souboru{"odkaz_regulatory", polozka::odkaz, polozka::soubor, {NENI_REGULATORY}}),
    [](const ::testing::TestParamInfo<pripad_bez_souboru>& i) { return std::string(i.param.nazev); });

TEST_F(Spusteni, NactePametryVypneZonyAPostaviTabulkuPulvln) {
    regulatory_ini();
    aplikace_ini("[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n");
    EXPECT_TRUE(r.spusteni());
    EXPECT_TRUE(hlaseni.zaznamy.empty());
    EXPECT_EQ(a.adresar, "/stanice");
    EXPECT_EQ(a.aktualni_program, "regulatory.ini");
    EXPECT_EQ(obr.program, "Navolen program:  regulatory.ini");
    EXPECT_EQ(r.m.zona(1).SP_ruc, 230);
    EXPECT_EQ(r.m.zona(1).REZIM, VYPNUTO) << "every zone starts off whatever the file holds";
    EXPECT_EQ(a.pulvlny[100].zapnuto, 2);
    EXPECT_FALSE(a.neni_com_port);
}

TEST_F(Spusteni, BezSbernicePoLinceStrojeBezHlaseni) {
    regulatory_ini();
    aplikace_ini("[COM_cislo]\nEUROMAP_COM=3\nREGULATORY_COM=0\n");
    EXPECT_TRUE(r.spusteni());
    EXPECT_TRUE(hlaseni.zaznamy.empty());
    EXPECT_EQ(porty.otevreni, (std::vector<std::string>{"COM3"}));
    EXPECT_TRUE(r.euromap.port_otevren());
    EXPECT_TRUE(a.euromap_bezi);
    EXPECT_FALSE(r.modbus.bezi());
    EXPECT_FALSE(a.neni_com_port);
}

// A port that cannot be opened stops only its own link, and its box names it alone.
TEST_F(Spusteni, NeotevrenyPortZastaviJenSvouLinku) {
    struct {
        const char* co;
        std::set<std::string> nedostupne;
        std::vector<std::string> hlaseni;
        bool linka, sbernice;
    } pripady[] = {
        {"bus port", {"COM2"}, {"NENÍ MOŽNOST OTEVŘÍT PORT COM 2  !!! NENÍ MOŽNOST KOMUNIKACE!!!"}, true, false},
        {"link port", {"COM1"}, {"NENÍ MOŽNOST OTEVŘÍT PORT COM1  !!! NENÍ MOŽNOST KOMUNIKACE!!!"}, false, true},
        {"both",
         {"COM1", "COM2"},
         {"NENÍ MOŽNOST OTEVŘÍT PORT COM 2  !!! NENÍ MOŽNOST KOMUNIKACE!!!",
          "NENÍ MOŽNOST OTEVŘÍT PORT COM1  nebo COM2  !!! NENÍ MOŽNOST KOMUNIKACE!!!"},
         false, false},
    };
    regulatory_ini();
    aplikace_ini("[COM_cislo]\nEUROMAP_COM=1\nREGULATORY_COM=2\n");
    ASSERT_TRUE(r.spusteni());
    ASSERT_TRUE(chyby().empty());
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        hlaseni.zaznamy.clear();
        porty.nedostupne = p.nedostupne;
        r.euromap.zastav_vlakno();  // its port is then the test's to close
        r.euromap.zavri_port();
        r.restart_komunikace(true);
        r.pockej_na_restart();
        EXPECT_EQ(chyby(), p.hlaseni);
        EXPECT_TRUE(a.neni_com_port);
        EXPECT_EQ(a.euromap_bezi.load(), p.linka);
        EXPECT_EQ(r.euromap.port_otevren(), p.linka);
        EXPECT_EQ(r.modbus.bezi(), p.sbernice);
        r.Po_sekunde();
        EXPECT_EQ(a.stavovy_text.rfind(" <<Není vybrán COM port  ", 0), 0u);
    }
}

TEST_F(Spusteni, RestartCekaZastaviAZnovuOtevre) {
    regulatory_ini();
    aplikace_ini("[COM_cislo]\nEUROMAP_COM=1\nREGULATORY_COM=0\n");
    porty.nedostupne.insert("COM1");
    r.spusteni();
    ASSERT_TRUE(a.neni_com_port);

    porty.nedostupne.clear();
    const uint64_t pred = cas.prospano();
    r.restart_komunikace(true);
    r.pockej_na_restart();
    EXPECT_EQ(cas.prospano() - pred, 2500u);
    EXPECT_FALSE(a.neni_com_port);
    EXPECT_TRUE(r.euromap.port_otevren());
    EXPECT_TRUE(a.euromap_bezi);

    // An unchanged name leaves the open port as it is.
    r.restart_komunikace(true);
    r.pockej_na_restart();
    EXPECT_EQ(porty.otevreni, (std::vector<std::string>{"COM1"}));
    // A new number closes the port and opens the new one.
    a.EUROMAP_COM = 4;
    r.restart_komunikace(true);
    r.pockej_na_restart();
    EXPECT_EQ(porty.otevreni, (std::vector<std::string>{"COM1", "COM4"}));
}

// A clock whose sleeps on any thread but the test's own wait until the test opens
// its gate: the test looks at the station in the middle of a restart.
class hodiny_se_zavorou final : public hodiny {
public:
    uint32_t tick_ms() override { return tick_.load(); }
    void spi(uint32_t ms) override {
        if (std::this_thread::get_id() == test_) {
            spano_testem += ms;
        } else {
            std::unique_lock z(m_);
            ceka_ = true;
            cv_.notify_all();
            cv_.wait(z, [this] { return otevreno_; });
        }
        tick_ += ms;
    }
    std::string datum_a_cas() override { return {}; }
    void posun(uint32_t ms) { tick_ += ms; }
    void otevri() {
        std::lock_guard z(m_);
        otevreno_ = true;
        cv_.notify_all();
    }
    bool dockej_cekajiciho() {
        std::unique_lock z(m_);
        return cv_.wait_for(z, std::chrono::seconds(20), [this] { return ceka_; });
    }
    uint64_t spano_testem = 0;

private:
    std::thread::id test_ = std::this_thread::get_id();
    std::atomic<uint32_t> tick_{1000};
    std::mutex m_;
    std::condition_variable cv_;
    bool ceka_ = false;
    bool otevreno_ = false;
};

struct RestartSeZavorou : ::testing::Test {
    hodiny_se_zavorou cas;
    skriptovane_hlaseni hlaseni;
    pametove_soubory soubory;
    falesna_tovarna porty;
    zaznam_obrazovky obr;
    rizeni r{prostredi{cas, hlaseni, soubory, porty, obr}};
    TAplikace& a = r.m.aplikace;

    void SetUp() override {
        soubory.soubory["/stanice/regulatory/regulatory.ini"] = "[REGULATOR_1]\nSP_ruc=230\n";
        soubory.soubory["/stanice/aplikace.ini"] = "[COM_cislo]\nEUROMAP_COM=1\nREGULATORY_COM=0\n[ROZVADEC]\n";
        ASSERT_TRUE(r.spusteni());
        ASSERT_TRUE(a.euromap_bezi);
    }
    ~RestartSeZavorou() override { cas.otevri(); }
};

// The restart waits on a thread of its own: the main thread goes on with its cycle.
TEST_F(RestartSeZavorou, CyklusBeziDalARestartSeNezdvoji) {
    const uint32_t pruchod = r.m.cislo_pruchodu;
    r.restart_komunikace(true);
    ASSERT_TRUE(cas.dockej_cekajiciho());
    EXPECT_EQ(cas.spano_testem, 0u) << "no wait of the restart on the main thread";
    EXPECT_TRUE(r.restart_bezi());
    EXPECT_FALSE(a.euromap_bezi) << "the link is stopped meanwhile";
    for (int s = 0; s < 3; ++s) {
        cas.posun(1000);
        r.Po_sekunde();
    }
    EXPECT_EQ(r.m.cislo_pruchodu, pruchod + 3);
    r.restart_komunikace(true);  // the button once more: not a second restart
    EXPECT_TRUE(r.restart_bezi());

    cas.otevri();
    r.pockej_na_restart();
    EXPECT_FALSE(r.restart_bezi());
    EXPECT_TRUE(a.euromap_bezi);
    EXPECT_TRUE(r.euromap.port_otevren());
    EXPECT_EQ(porty.otevreni, (std::vector<std::string>{"COM1"}));
    EXPECT_TRUE(hlaseni.zaznamy.empty());
}

// A shutdown during a restart waits for it: the restart does not open the links
// again after the shutdown closed them.
TEST_F(RestartSeZavorou, UkonceniPockaNaKonecRestartu) {
    r.restart_komunikace(true);
    ASSERT_TRUE(cas.dockej_cekajiciho());
    auto konec = std::async(std::launch::async, [this] { r.ukonceni(); });
    EXPECT_EQ(konec.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    cas.otevri();
    konec.get();
    EXPECT_FALSE(r.restart_bezi());
    EXPECT_FALSE(a.euromap_bezi);
    EXPECT_FALSE(r.euromap.port_otevren());
}

// Shutdown with the card bus and the machine link running, each on the slave of a
// pseudo-terminal: the link stops, the wait, the bus's thread ends and both ports
// close; nothing is written.
struct UkonceniNaPty : ::testing::Test {
    pseudoterminal linka;
    pseudoterminal sbernice;
    testovaci_hodiny cas;
    skriptovane_hlaseni hlaseni;
    pametove_soubory soubory;
    posix_tovarna_portu porty;
    zaznam_obrazovky obr;
    rizeni r{prostredi{cas, hlaseni, soubory, porty, obr}};
    TAplikace& a = r.m.aplikace;
};

TEST_F(UkonceniNaPty, UkonceniZastaviLinkuPockaAZavrePorty) {
    soubory.soubory["/stanice/regulatory/regulatory.ini"] = "[REGULATOR_1]\nSP_ruc=230\nREZIM=2\n";
    soubory.soubory["/stanice/aplikace.ini"] = "[COM_cislo]\nEUROMAP_COM=1\nREGULATORY_COM=2\n[PORTY]\nCOM1=" +
                                               linka.jmeno_podrizeneho() + "\nCOM2=" + sbernice.jmeno_podrizeneho() +
                                               "\n[ROZVADEC]\n";
    porty.pouzij_porty(a.porty);
    ASSERT_TRUE(r.spusteni());
    ASSERT_TRUE(hlaseni.zaznamy.empty());
    ASSERT_TRUE(r.modbus.bezi());
    ASSERT_TRUE(a.euromap_bezi);
    // The bus polls: the first card's read request is on the line.
    ASSERT_EQ(sbernice.precti_presne(8, 5000).size(), 8u);

    const auto soubory_pred = soubory.soubory;
    const uint64_t pred = cas.prospano();
    const uint32_t pruchod = r.m.cislo_pruchodu;
    r.ukonceni();
    EXPECT_FALSE(a.euromap_bezi);
    EXPECT_EQ(cas.prospano() - pred, 1500u);
    r.Po_sekunde();
    EXPECT_EQ(r.m.cislo_pruchodu, pruchod) << "no pass after the shutdown began";
    EXPECT_FALSE(r.euromap.port_otevren());
    EXPECT_FALSE(r.modbus.bezi());
    EXPECT_FALSE(r.m.sbernice_bezi);
    EXPECT_EQ(soubory.soubory, soubory_pred) << "no file is written at shutdown";
}

TEST_F(Spusteni, InicializacePovoliSkupinyPodleDalkoveho) {
    a.DALKOVE = true;
    r.m.zona(4).P_vystup = 50;
    r.inicializace_promennych();
    EXPECT_EQ(a.Ts, 1.0);
    EXPECT_EQ(r.m.zona(4).P_vystup, 0);
    for (int g = 1; g <= POCET_SKUPIN; ++g) EXPECT_TRUE(a.povoleni_skupin[g]);
}

TEST_F(Spusteni, RegulatoryIniBezNastaveniHlasiAJedeNaVychozichHodnotach) {
    regulatory_ini("; prazdna sada\n[REGULATORY]\nSP_ruc=230\n");
    aplikace_ini("[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n");
    EXPECT_TRUE(r.spusteni());
    EXPECT_EQ(chyby(), (std::vector<std::string>{"SOUBOR \"regulatory.ini\" NEOBSAHUJE NASTAVENÍ ŽÁDNÉHO "
                                                 "REGULÁTORU!!! REGULÁTORY BUDOU MÍT VÝCHOZÍ NASTAVENÍ!!!"}));
    EXPECT_EQ(r.m.zona(1).Havarijni_eplota, 300);
    EXPECT_EQ(r.m.zona(1).ZESILENI, 1);
}

TEST_F(Spusteni, AplikaceIniBezRozvadeceHlasiChybejiciSekci) {
    regulatory_ini();
    soubory.soubory["/stanice/aplikace.ini"] = "[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n";
    EXPECT_TRUE(r.spusteni());
    EXPECT_EQ(chyby(), (std::vector<std::string>{"V SOUBORU \"APLIKACE.INI\" CHYBÍ SEKCE \"ROZVADEC\"!!! MĚŘENÍ "
                                                 "CHLADIČE A ROZVADĚČE MÁ VÝCHOZÍ NASTAVENÍ!!!"}));
    EXPECT_TRUE(a.mereni_chladice);
    EXPECT_TRUE(obr.teploty_viditelne);
}

}  // namespace
}  // namespace stanice
