// The simulators' own parts, checked against the station's decoders: what the
// cards put on the wire must read back through the station's frame and
// thermocouple code, and what the machine writes through the station's field parser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "euromap/protokol.h"
#include "modbus/hlavni_karta.h"
#include "modbus/ramce.h"
#include "modbus/termoclanky.h"
#include "platform/soubory.h"
#include "settings/aplikace_ini.h"
#include "settings/parametry_regulatoru.h"
#include "spolecne/nahradni.h"
#include "tools/simulator_karet/karty.h"
#include "tools/simulator_karet/zavod.h"
#include "tools/simulator_stroje/skript.h"
#include "tools/spolecne/termoclanky_nist.h"

namespace stanice::nastroje {
namespace {

TEST(TermoclankyNist, NapetiPodleTabulek) {
    // Values of the ITS-90 tables (reference junction 0 °C), microvolts.
    struct pripad {
        char typ;
        double t;
        double uV;
    };
    const pripad pripady[] = {
        {'K', 100, 4096}, {'K', 500, 20644}, {'K', 1000, 41276}, {'K', -100, -3554}, {'J', 100, 5269},
        {'J', 200, 10779}, {'J', 800, 45494}, {'J', -100, -4633}, {'E', 100, 6319}, {'E', -100, -5237},
        {'T', 100, 4279}, {'T', -100, -3379}, {'N', 100, 2774}, {'N', -100, -2407}, {'K', 0, 0},
    };
    for (const pripad& p : pripady) {
        SCOPED_TRACE(std::string(1, p.typ) + " " + cislo(p.t, 0));
        EXPECT_NEAR(emf_uV(p.typ, p.t), p.uV, 1.0);
    }
    EXPECT_EQ(emf_uV('R', 100), 0.0);
}

TEST(TermoclankyNist, StaniceSiTeplotuPrecteZpet) {
    // Against a cold junction at 0 °C the station's inverse functions give the
    // temperature back within their own accuracy.
    for (char typ : {'E', 'J', 'K', 'N', 'T'})
        for (double t : {50.0, 150.0, 250.0, 350.0}) {
            SCOPED_TRACE(std::string(1, typ) + " " + cislo(t, 0));
            EXPECT_NEAR(prepocet_termoclanku(typ, true, std::round(emf_uV(typ, t))), t, 0.1);
        }
}

struct Karty : ::testing::Test {
    zavod z{profil::rychly};
    karty k{z, {1, 2, 3, 4, 5, 6, 7}};

    void SetUp() override { z.nastav_sum(0); }

    static TModul modul(uint8_t adresa) {
        TModul m;
        m.adresa = adresa;
        return m;
    }
};

TEST_F(Karty, CteniDekodujeStanice) {
    z.nastav_teplotu(17, 230.0);  // card 3, channel 0
    TModul m = modul(3);
    const auto dotaz = sestav_dotaz_cteni(m);
    const odpoved_karty o = k.zpracuj(dotaz);
    ASSERT_EQ(o.karta, 2);
    ASSERT_EQ(o.data.size(), DELKA_ODPOVEDI_CTENI);
    ASSERT_TRUE(odpoved_platna(m, o.data));
    ASSERT_TRUE(zpracuj_odpoved_cteni(m, o.data));
    EXPECT_EQ(m.surove_hodnoty[0], z.napeti_kanalu(17));
    EXPECT_NEAR(m.studeny_konec, z.studeny_konec(2), 0.006);
    // What the station makes of it: the junction's EMF added to the channel's, then
    // the hot end. Within the inverse function's accuracy and the 1 µV and 0.01 K
    // steps of the registers; adding degrees instead would be some 2 K off here.
    EXPECT_NEAR(teplota_termoclanku('J', m.surove_hodnoty[0], m.studeny_konec), 230.0, 0.2);
}

TEST_F(Karty, FazoveKanalyNaDruheATretiKarte) {
    z.nastav_vzor(1, 0x0200);  // zone 1 (phase 1): full on
    for (int i = 0; i < 200; ++i) z.krok();
    // The heater's current at the phase's voltage (230 V drifting by a few volts).
    EXPECT_NEAR(z.proud_faze(1), z.proud_telesa(1), 0.005);
    EXPECT_NEAR(z.proud_faze(1), 2400.0 / 230.0, 0.1);
    EXPECT_EQ(z.proud_faze(2), 0.0);

    TModul druha = modul(2), treti = modul(3);
    ASSERT_TRUE(zpracuj_odpoved_cteni(druha, k.zpracuj(sestav_dotaz_cteni(druha)).data));
    ASSERT_TRUE(zpracuj_odpoved_cteni(treti, k.zpracuj(sestav_dotaz_cteni(treti)).data));
    // The station takes the root; with card calibrations of 1 it sees 10·U and 100·I.
    EXPECT_EQ(k.merici_kanal(1, 0), static_cast<int32_t>(std::round(std::pow(z.napeti_faze(1) * 10, 2))));
    EXPECT_NEAR(std::sqrt(k.merici_kanal(2, 0)) / 100.0, z.proud_faze(1), 0.01);
    EXPECT_EQ(k.merici_kanal(0, 0), 0);
}

TEST_F(Karty, ZapisVzoruAOdpoved) {
    TModul m = modul(5);
    for (int j = 0; j < 8; ++j) m.vzory[j] = static_cast<uint16_t>(0x0100 * (j + 1) + (10 - j));
    m.registr_9 = 3;
    const odpoved_karty o = k.zpracuj(sestav_dotaz_zapisu(m));
    ASSERT_EQ(o.data.size(), 8u);
    EXPECT_TRUE(odpoved_platna(m, o.data));
    EXPECT_EQ(o.data[1], FUNKCE_ZAPISU);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(z.vzor(33 + j), m.vzory[j]) << j;
    EXPECT_EQ(k.vystupy(4)[1], 3);
}

TEST_F(Karty, DotazyBezOdpovedi) {
    TModul m = modul(4);
    auto dotaz = sestav_dotaz_cteni(m);
    struct pripad {
        const char* nazev;
        std::function<void()> priprav;
        std::vector<uint8_t> ramec;
    };
    auto poskozeny = std::vector<uint8_t>(dotaz.begin(), dotaz.end());
    poskozeny[7] ^= 1;
    auto cizi = sestav_dotaz_cteni(modul(9));
    const pripad pripady[] = {
        {"damaged CRC", [] {}, poskozeny},
        {"address of no card", [] {}, std::vector<uint8_t>(cizi.begin(), cizi.end())},
        {"silent card", [&] { k.chovani(3).tiche = true; }, std::vector<uint8_t>(dotaz.begin(), dotaz.end())},
    };
    for (const pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        p.priprav();
        EXPECT_TRUE(k.zpracuj(p.ramec).data.empty());
    }
}

TEST_F(Karty, VsesmerovyZapisDostanouVsechnyKartyBezOdpovedi) {
    TModul m = modul(0);
    m.vzory.fill(0x0101);
    EXPECT_TRUE(k.zpracuj(sestav_dotaz_zapisu(m)).data.empty());
    for (int zona : {1, 20, 56}) EXPECT_EQ(z.vzor(zona), 0x0101);
}

TEST_F(Karty, NeznamaFunkceAVadneCrc) {
    std::vector<uint8_t> r{2, 0x03, 0, 0, 0, 1, 0, 0};
    const uint16_t crc = vypocet_crc(r);
    r[6] = crc & 0xFF;
    r[7] = crc >> 8;
    const auto o = k.zpracuj(r);
    ASSERT_EQ(o.data.size(), 5u);
    EXPECT_EQ(o.data[1], 0x83);
    EXPECT_EQ(o.data[2], NEZNAMA_FUNKCE);
    EXPECT_TRUE(odpoved_platna(modul(2), o.data));

    k.chovani(1).podil_vadnych_crc = 1.0;
    TModul m = modul(2);
    EXPECT_FALSE(odpoved_platna(m, k.zpracuj(sestav_dotaz_cteni(m)).data));
    EXPECT_EQ(k.stat().poskozene[1], 1u);
}

// The main card answers the station's own frames; its contactor coil feeds the
// heaters, and it drops its coils after 2 s without a word from the station.
TEST_F(Karty, HlavniModulVstupyCivkyATimeout) {
    hlavni_modul& h = k.modul();
    h.adresa = 9;
    h.civka_stykace = 2;
    h.vstupy = 0x81;
    const auto cteni = sestav_dotaz_vstupu(9);
    ASSERT_EQ(karty::delka_ramce(cteni), 8);
    EXPECT_EQ(odpoved_vstupu(9, k.zpracuj(cteni).data), std::optional<uint8_t>(0x81));

    EXPECT_FALSE(h.stykac_sepnut(z.cas_s()));
    const auto zapis = sestav_zapis_civek(9, 0x02);
    ASSERT_EQ(karty::delka_ramce(zapis), 10);
    EXPECT_TRUE(odpoved_civek_platna(9, k.zpracuj(zapis).data));
    EXPECT_EQ(h.civky, 0x02);
    EXPECT_TRUE(h.stykac_sepnut(z.cas_s()));
    EXPECT_FALSE(h.stykac_sepnut(z.cas_s() + 2.1)) << "its own communication timeout";

    // Another function: an exception, as a real module gives.
    const std::vector<uint8_t> cteni_registru = {9, FUNKCE_CTENI, 0, 0, 0, 23};
    auto s_crc = cteni_registru;
    pripoj_crc(s_crc);
    EXPECT_EQ(k.zpracuj(s_crc).data[1], FUNKCE_CTENI | 0x80);

    // Without a module the heaters always have mains.
    EXPECT_TRUE(hlavni_modul{}.stykac_sepnut(1e9));
}

TEST(Zavod, BezStykaceNetopiZadneTeleso) {
    zavod z(profil::rychly);
    z.nastav_sum(0);
    z.nastav_vzor(3, 0x0200);
    z.poruchy(4).teleso_sepnute = true;
    z.nastav_stykac(false);
    for (int i = 0; i < 1000; ++i) z.krok();
    EXPECT_NEAR(z.teplota(3), 25.0, 0.01);
    EXPECT_NEAR(z.teplota(4), 25.0, 0.01);
    z.nastav_stykac(true);
    for (int i = 0; i < 1000; ++i) z.krok();
    EXPECT_GT(z.teplota(4), 30.0);
}

TEST(DelkaRamce, PodleFunkce) {
    const std::vector<uint8_t> cteni{1, 4, 0, 0, 0, 23, 0, 0, 9};
    EXPECT_EQ(karty::delka_ramce(std::span(cteni).first(7)), 0);
    EXPECT_EQ(karty::delka_ramce(cteni), 8);
    std::vector<uint8_t> zapis(31, 0);
    zapis[1] = 0x10;
    zapis[6] = 22;
    EXPECT_EQ(karty::delka_ramce(std::span(zapis).first(6)), 0);
    EXPECT_EQ(karty::delka_ramce(std::span(zapis).first(30)), 0);
    EXPECT_EQ(karty::delka_ramce(zapis), 31);
    const std::vector<uint8_t> jina{1, 3, 0};
    EXPECT_EQ(karty::delka_ramce(jina), -1);
}

TEST(Zavod, OhrevAPoruchyTeles) {
    zavod z(profil::rychly);
    z.nastav_kolisani_site(0);
    const parametry_zony p = z.parametry(3);
    z.nastav_vzor(3, 0x0101);  // 50 %
    z.nastav_vzor(4, 0x0200);  // full
    z.nastav_vzor(5, 0x0200);
    z.poruchy(5).teleso_vadne = true;
    z.poruchy(6).teleso_sepnute = true;  // its pattern stays "off"
    const int pulvln = static_cast<int>(12 * p.tau_s * PULVLN_ZA_SEKUNDU);
    for (int i = 0; i < pulvln; ++i) z.krok();
    // The rated rise at 230 V, scaled by the square of the phase's voltage as it
    // sags under the heaters switched on.
    const auto dosah = [&](int zona, double podil) {
        const double u = z.napeti_faze(z.faze(zona)) / SIT_V;
        return 25.0 + podil * z.parametry(zona).rozsah_K * u * u;
    };
    EXPECT_LT(z.napeti_faze(z.faze(4)), SIT_V);
    EXPECT_NEAR(z.teplota(3), dosah(3, 0.5), 2.0);
    EXPECT_NEAR(z.teplota(4), dosah(4, 1.0), 1.0);
    EXPECT_NEAR(z.teplota(5), 25.0, 0.01);
    EXPECT_NEAR(z.teplota(6), dosah(6, 1.0), 1.0);
    EXPECT_NEAR(z.teplota(7), 25.0, 0.01);
}

// A card measures RMS over the half-waves actually switched in its window: a
// heater at 50 % draws 1/sqrt(2) of its current, not half of it; weak, strong and
// open heaters draw what their fault makes of them; the voltage sags under load.
TEST(Zavod, FazoveHodnotyZeSepnutychPulvln) {
    struct {
        const char* pripad;
        uint16_t vzor;
        double odchylka;
        bool vadne;
        double podil_proudu;  // of the rated heater's current at full power
    } pripady[] = {
        {"full power", 0x0200, 0, false, 1.0},
        {"50 %", 0x0101, 0, false, 1 / std::sqrt(2.0)},
        {"25 %", 0x0103, 0, false, 0.5},
        {"weak by 30 %", 0x0200, -0.3, false, 0.7},
        {"strong by 20 %", 0x0200, 0.2, false, 1.2},
        {"open heater", 0x0200, 0, true, 0.0},
        {"off", 0x0002, 0, false, 0.0},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        zavod z(profil::rychly);
        z.nastav_fazi(1, 2);  // 2400 W alone on phase 2
        for (int i = 2; i <= ZON; ++i) z.nastav_fazi(i, 1);
        z.nastav_vzor(1, p.vzor);
        z.poruchy(1).odchylka_vykonu = p.odchylka;
        z.poruchy(1).teleso_vadne = p.vadne;
        for (int i = 0; i < 3 * PULVLN_ZA_SEKUNDU; ++i) z.krok();
        const double jmenovity = 2400 / SIT_V;
        EXPECT_NEAR(z.proud_faze(2), p.podil_proudu * jmenovity * z.napeti_zdroje(2) / SIT_V, 0.02 * jmenovity);
        if (p.vzor == 0x0200) {
            EXPECT_NEAR(z.proud_telesa(1), z.proud_faze(2), 0.01 * jmenovity);
        }
        // The sag: about 0.1 ohm times the current (the supply drifts a little
        // within the window).
        const double pokles = z.napeti_zdroje(2) - z.napeti_faze(2);
        EXPECT_GE(pokles, -0.05);
        EXPECT_LT(pokles, 0.1 * jmenovity * 1.3);
        EXPECT_NEAR(z.proud_faze(1), 0, 1e-9);
        EXPECT_NEAR(z.napeti_faze(1), z.napeti_zdroje(1), 0.05);
    }
}

// Zones that take turns on one phase: once a second's window holds only the
// second zone's half-waves, the phase shows that zone alone.
TEST(Zavod, OknoMereniZapomenePredchoziZonu) {
    zavod z(profil::rychly);
    for (int i = 1; i <= ZON; ++i) z.nastav_fazi(i, 1);
    z.nastav_vzor(1, 0x0200);  // 2400 W
    for (int i = 0; i < PULVLN_ZA_SEKUNDU; ++i) z.krok();
    z.nastav_vzor(1, 0x0002);
    z.nastav_vzor(3, 0x0200);  // 300 W
    for (int i = 0; i < PULVLN_ZA_SEKUNDU / 2; ++i) z.krok();
    EXPECT_GT(z.proud_faze(1), 5.0);  // half the window still the big heater
    for (int i = 0; i < PULVLN_ZA_SEKUNDU / 2; ++i) z.krok();
    EXPECT_NEAR(z.proud_faze(1), z.proud_telesa(3), 0.01);
}

TEST(Zavod, CidloVidiTeplotuAzPoZpozdeni) {
    zavod z(profil::rychly);
    z.nastav_sum(0);
    z.nastav_vzor(8, 0x0200);
    const parametry_zony p = z.parametry(8);
    // Within the transport delay the thermocouple has not moved at all.
    for (int i = 0; i < static_cast<int>(p.zpozdeni_s * 100) - 20; ++i) z.krok();
    EXPECT_GT(z.teplota(8), 40.0);
    EXPECT_NEAR(z.teplota_cidla(8), 25.0, 1e-9);
    for (int i = 0; i < 1000; ++i) z.krok();
    EXPECT_GT(z.teplota_cidla(8), 40.0);
    EXPECT_LT(z.teplota_cidla(8), z.teplota(8));
}

TEST(Zavod, PoruchyTermoclanku) {
    zavod z(profil::rychly);
    z.nastav_sum(0);
    z.nastav_teplotu(9, 200.0);
    const int32_t zdrave = z.napeti_kanalu(9);
    EXPECT_GT(zdrave, 8000);
    z.poruchy(9).prepolovan = true;
    EXPECT_EQ(z.napeti_kanalu(9), -zdrave);
    z.poruchy(9).prerusen = true;
    EXPECT_EQ(z.napeti_kanalu(9), 100000);
    // The station reads an open type J thermocouple far above 1500 °C.
    EXPECT_GT(prepocet_termoclanku('J', true, z.napeti_kanalu(9)), 1500.0);
}

TEST(SkriptStroje, PoleJakoStroj) {
    struct pripad {
        double x;
        const char* pole;
    };
    const pripad pripady[] = {{230, "00230.00"}, {30, "00030.00"}, {-12.5, "00012-50"}, {0.25, "00000.25"},
                              {99999.4, "99999.40"}, {1234567, "01234567"}};
    for (const pripad& p : pripady) {
        SCOPED_TRACE(cislo(p.x, 2));
        auto pole = pole_cisla(p.x);
        ASSERT_TRUE(pole);
        EXPECT_EQ(*pole, p.pole);
        // The station reads back what the machine meant.
        auto zpet = hodnota_z_pole(*pole);
        ASSERT_TRUE(zpet);
        EXPECT_NEAR(*zpet, p.x, 0.051);
    }
    EXPECT_FALSE(pole_cisla(123456789));
}

TEST(SkriptStroje, CteniAProvedeni) {
    const skript s = nacti_skript(
        "# machine\n"
        "zapis HE 1 1 1 30\n"
        "zapis SA 01 01 03 230\n"
        "zapis MW 01 01 02 =00000010 =00000020\n"
        "opakuj 2\n"
        "  cti PV 01 01 08\n"
        "  opakuj 3\n"
        "    cekej 5\n"
        "  konec\n"
        "konec\n"
        "opakuj 0\n"
        "konec\n");
    ASSERT_EQ(s.chyba, "");
    ASSERT_GE(s.kroky.size(), 3u);
    EXPECT_EQ(s.kroky[0].hlavicka, "010101HE");
    EXPECT_EQ(s.kroky[0].pole, std::vector<std::string>{"00030.00"});
    EXPECT_EQ(s.kroky[1].pole, (std::vector<std::string>(3, "00230.00")));
    EXPECT_EQ(s.kroky[2].pole, (std::vector<std::string>{"00000010", "00000020"}));

    std::string provedeno;
    proved_skript(s, [&](const krok_skriptu& k) {
        provedeno += k.co == krok_skriptu::druh::cekej ? "c" : k.hlavicka.substr(6, 2);
        return true;
    });
    EXPECT_EQ(provedeno, "HESAMWPVcccPVccc");  // the empty endless block is skipped
}

TEST(SkriptStroje, ChybySRadkem) {
    struct pripad {
        const char* text;
        const char* chyba;
    };
    const pripad pripady[] = {
        {"cti PV 01 01 08\nkonec\n", "line 2: konec without opakuj"},
        {"opakuj 2\ncti PV 01 01 08\n", "line 1: opakuj without konec"},
        {"\nskoc 5\n", "line 2: unknown command skoc"},
        {"zapis SA 01 01 01 abc\n", "line 1: not a value: abc"},
        {"cekej -1\n", "line 1: cekej MS"},
    };
    for (const pripad& p : pripady) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(nacti_skript(p.text).chyba, p.chyba);
    }
}

// The demo's working directory: quick buttons 1..3 carry names, and each loads
// its recipe as the notebook's load mode does.
TEST(Demo, RychlaTlacitkaNactouSveReceptury) {
    const std::filesystem::path adresar =
        std::filesystem::temp_directory_path() / ("demo_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(adresar);
    const std::string prikaz = std::string(NASTROJE_DIR) + "/demo_soubory --adresar " + adresar.string() +
                               " --stroj /dev/null --karty /dev/null --profil rychly 2>/dev/null";
    ASSERT_EQ(std::system(prikaz.c_str()), 0);
    posix_soubory soubory;
    test::skriptovane_hlaseni hlaseni;
    const auto popisy = cti_formy(soubory, adresar.string());
    std::set<double> zadane;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(popisy[k], "chyba");
        model m;
        m.aplikace.adresar = adresar.string();
        ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, hlaseni, popisy[k] + ".INI"));
        EXPECT_EQ(m.zona(1).REZIM, RUCNE);
        zadane.insert(m.zona(1).SP_ruc);
    }
    EXPECT_EQ(zadane.size(), 3u) << "three moulds, three sets";
    EXPECT_EQ(popisy[4], "chyba");
    EXPECT_TRUE(hlaseni.zaznamy.empty());
    std::filesystem::remove_all(adresar);
}

}  // namespace
}  // namespace stanice::nastroje
