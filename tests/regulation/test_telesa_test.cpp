// The heater test run over all zones, its power bounds, and the Ziegler-Nichols
// constants of auto-tuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/cislovani.h"
#include "regulation/autoladeni.h"
#include "regulation/mereni_faze.h"
#include "regulation/test_telesa.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

TEST(TestTelesa, MezeVykonu) {
    struct {
        double proud;  // A at 100 V
        int vysledek;
    } pripady[] = {{11.0, TEST_OK}, {11.01, TEST_NAD_LIMIT}, {9.0, TEST_OK}, {8.99, TEST_POD_LIMIT}, {10, TEST_OK},
                   {0, TEST_POD_LIMIT}};
    for (const auto& p : pripady) {
        TAplikace a;
        a.ZONA_FAZE[5] = 2;
        a.napeti[2] = 100;
        a.proudy[2] = p.proud;
        regulatory z;
        z.Vykon_telesa = 1000;
        EXPECT_EQ(test_telesa(z, 5, a), TEST_BEZ_VYSLEDKU);
        EXPECT_EQ(test_telesa(z, 5, a), TEST_BEZ_VYSLEDKU);
        EXPECT_EQ(test_telesa(z, 5, a), p.vysledek) << p.proud * 100 << " W";
        EXPECT_EQ(z.test_citac, 3);
    }
}

TEST(TestTelesa, ZonaBezFazeNemuzeBytZmerena) {
    for (int faze : {0, 4, -1}) {
        TAplikace a;
        a.ZONA_FAZE[5] = faze;
        for (int f = 1; f <= 3; ++f) {
            a.napeti[f] = 230;
            a.proudy[f] = 4;
        }
        regulatory z;
        z.Vykon_telesa = 920;
        EXPECT_EQ(test_telesa(z, 5, a), TEST_BEZ_FAZE) << "phase " << faze;
    }
}

TEST(TestTelesa, BezCerstveFazeCekaPetSekundNaMereni) {
    TAplikace a;
    a.ZONA_FAZE[3] = 1;
    a.napeti[1] = 230;
    a.proudy[1] = 0;  // a broken heater, were the reading fresh
    regulatory z;
    z.Vykon_telesa = 1000;
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(test_telesa(z, 3, a, false), TEST_BEZ_VYSLEDKU) << "second " << s;
    EXPECT_EQ(test_telesa(z, 3, a, false), TEST_CHYBA_MERENI);
}

TEST(TestTelesa, NulovyJmenovityVykonJeNadLimitem) {
    TAplikace a;
    a.ZONA_FAZE[1] = 1;
    a.napeti[1] = 230;
    a.proudy[1] = 0.01;
    regulatory z;
    for (int s = 0; s < 2; ++s) test_telesa(z, 1, a);
    EXPECT_EQ(test_telesa(z, 1, a), TEST_NAD_LIMIT);
}

TEST(TestTelesa, RadkyVysledku) {
    EXPECT_EQ(radek_vysledku_testu(7, TEST_OK), "zona č:7  OK");
    EXPECT_EQ(radek_vysledku_testu(12, TEST_NAD_LIMIT), "zona č:12  Chyba Výkon je nad limit");
    EXPECT_EQ(radek_vysledku_testu(56, TEST_POD_LIMIT), "zona č:56  Chyba Výkon je podlimit");
    EXPECT_EQ(radek_vysledku_testu(9, TEST_CHYBA_MERENI), "zona č:9  Chyba měření fáze");
    EXPECT_EQ(radek_vysledku_testu(10, TEST_BEZ_FAZE), "zona č:10  Chyba fáze není nastavena");
    EXPECT_EQ(radek_vysledku_testu(25, TEST_BEZ_KARTY), "zona č:25  přeskočena: bez karty");
    EXPECT_EQ(radek_vysledku_testu(8, TEST_JEN_MERENI), "zona č:8  přeskočena: jen měření");
}

// All 56 zones in mode 4, every phase showing 1000 W, zone 7 on phase 3 too weak.
struct BehTestu : test::ZonaPodTestem {
    std::vector<std::string> radky;

    BehTestu() {
        a.vysledky_testu_teles = [this](const std::string& r) { radky.push_back(r); };
        for (int f = 1; f <= 3; ++f) {
            a.napeti[f] = 200;
            a.proudy[f] = 5;
        }
        for (int c = 1; c <= POCET_ZON; ++c) {
            a.ZONA_FAZE[c] = (c - 1) % 3 + 1;
            zona(c).Vykon_telesa = c == 7 ? 1200 : 1000;
        }
        spust();
    }

    // What the notebook's "Test těles" does.
    void spust() {
        spust_test_teles(m);
        radky.clear();
    }

    // One second in which the bus took the powers and read every card except
    // those in `mlci` (bit k for card index k).
    void sekunda_bez_karet(uint8_t mlci) {
        std::vector<vykony_karty> pred(m.vykony.begin(), m.vykony.end());
        ted += 1000;
        oznac_karty_ctene(m, ted);
        for (int k = 0; k < POCET_KARET; ++k)
            if (mlci & (1u << k)) m.vykony[k] = pred[static_cast<std::size_t>(k)];
        zacni_pruchod();
        for (int z = 1; z <= POCET_ZON; ++z) regulace_zony(m, z, ted);
        dokonci_pruchod(m);
    }

    std::vector<int> zony_na_plny_vykon() {
        std::vector<int> v;
        for (int c = 1; c <= POCET_ZON; ++c) {
            if (zona(c).P_vystup == 100)
                v.push_back(c);
            else
                EXPECT_EQ(zona(c).P_vystup, 0) << "zone " << c;
        }
        return v;
    }
};

TEST_F(BehTestu, ZonyPoSobeNaPlnyVykon) {
    struct {
        int sekunda;
        std::vector<int> na_plny_vykon;
        size_t radku;
        int testovana_zona;
    } prubeh[] = {
        {1, {1}, 0, 1},   {2, {1}, 0, 1},   {3, {1, 2}, 1, 2}, {4, {2}, 1, 2},
        {5, {2, 3}, 2, 3}, {6, {3}, 2, 3}, {7, {3, 4}, 3, 4},
    };
    for (const auto& r : prubeh) {
        sekunda_vsech();
        SCOPED_TRACE(testing::Message() << "second " << r.sekunda);
        EXPECT_EQ(zony_na_plny_vykon(), r.na_plny_vykon);
        EXPECT_EQ(radky.size(), r.radku);
        EXPECT_EQ(a.testovana_zona, r.testovana_zona);
    }
}

TEST_F(BehTestu, CelyBehTrva113SekundAHlasiKazdouZonu) {
    int s = 0;
    while (a.testovana_zona <= POCET_ZON && s < 500) {
        sekunda_vsech();
        ++s;
    }
    EXPECT_EQ(s, 113);
    EXPECT_EQ(a.testovana_zona, 57);
    ASSERT_EQ(radky.size(), 56u);
    for (int c = 1; c <= POCET_ZON; ++c) {
        const std::string konec = c == 7 ? "  Chyba Výkon je podlimit" : "  OK";
        EXPECT_EQ(radky[c - 1], "zona č:" + std::to_string(c) + konec);
        EXPECT_EQ(zona(c).vysledek_testu, c == 7 ? TEST_POD_LIMIT : TEST_OK);
        EXPECT_EQ(zona(c).REZIM, TEST_TELES);
    }

    // After the run every zone stays in the test at 0 %.
    for (int i = 0; i < 5; ++i) sekunda_vsech();
    EXPECT_TRUE(zony_na_plny_vykon().empty());

    // A second run waits again two seconds per zone before measuring.
    spust();
    sekunda_vsech();
    sekunda_vsech();
    EXPECT_TRUE(radky.empty());
    sekunda_vsech();
    EXPECT_EQ(radky.size(), 1u);
}

// A zone is judged only on phase readings taken after its own 100 % and the
// previous zone's 0 % reached their cards; otherwise, five seconds after the
// settling time, the measurement fails and the run goes on.
TEST_F(BehTestu, ZastaraleFazeDajiChybuMereni) {
    struct {
        const char* pripad;
        int zona;       // the run is at this zone
        uint8_t mlci;   // cards that neither take powers nor are read
        int sekunda;    // second of the zone's result
        const char* konec;
    } pripady[] = {
        {"voltage card silent", 1, bit_karty(KARTA_NAPETI), 7, "  Chyba měření fáze"},
        {"current card silent", 1, bit_karty(KARTA_PROUDU), 7, "  Chyba měření fáze"},
        {"the zone's own card takes no powers", 1, bit_karty(0), 7, "  Chyba měření fáze"},
        {"the previous zone's card takes no powers", 9, bit_karty(0), 7, "  Chyba měření fáze"},
        {"a card with no part in it silent", 9, bit_karty(5), 3, "  OK"},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        spust();
        a.testovana_zona = p.zona;
        int s = 0;
        while (radky.empty() && s < 20) {
            sekunda_bez_karet(p.mlci);
            ++s;
            if (radky.empty()) {
                EXPECT_EQ(zona(p.zona).P_vystup, 100) << "second " << s;
            }
        }
        EXPECT_EQ(s, p.sekunda);
        ASSERT_EQ(radky.size(), 1u);
        EXPECT_EQ(radky[0], "zona č:" + std::to_string(p.zona) + p.konec);
        EXPECT_EQ(a.testovana_zona, p.zona + 1);
    }
}

// Zones 1 and 2 on one phase: zone 1 still heats in the second it is measured,
// so zone 2 waits until that second's 0 % is out of the measuring window.
TEST_F(BehTestu, SousedniZonaNaStejneFaziCekaNaCeleOkno) {
    a.ZONA_FAZE[2] = a.ZONA_FAZE[1];
    struct {
        int sekunda;
        std::vector<int> na_plny_vykon;
        size_t radku;
    } prubeh[] = {{3, {1, 2}, 1}, {4, {2}, 1}, {5, {2}, 1}, {6, {2, 3}, 2}, {8, {3, 4}, 3}};
    int s = 0;
    for (const auto& r : prubeh) {
        while (s < r.sekunda) {
            sekunda_vsech();
            ++s;
        }
        SCOPED_TRACE(testing::Message() << "second " << s);
        EXPECT_EQ(zony_na_plny_vykon(), r.na_plny_vykon);
        EXPECT_EQ(radky.size(), r.radku);
    }
    EXPECT_EQ(radky[1], "zona č:2  OK");
}

TEST_F(BehTestu, ZonaBezFazeSeNenapajiAHlasiSeHned) {
    a.ZONA_FAZE[2] = 0;
    a.ZONA_FAZE[3] = 7;
    for (int s = 1; s <= 6; ++s) {
        sekunda_vsech();
        EXPECT_EQ(zona(2).P_vystup, 0) << "second " << s;
        EXPECT_EQ(zona(3).P_vystup, 0) << "second " << s;
    }
    ASSERT_EQ(radky.size(), 4u);
    EXPECT_EQ(radky[0], "zona č:1  OK");
    EXPECT_EQ(radky[1], "zona č:2  Chyba fáze není nastavena");
    EXPECT_EQ(radky[2], "zona č:3  Chyba fáze není nastavena");
    // Powered from second 3; on zone 1's phase, so measured in second 6, once
    // zone 1's 0 % is out of the whole measuring window.
    EXPECT_EQ(radky[3], "zona č:4  OK");
    EXPECT_EQ(zona(2).vysledek_testu, TEST_BEZ_FAZE);
}

// Phase readings made by the powers the cards really hold: a reading requested at
// `ted` covers the second before it, in which each card switched the powers it took
// a second earlier. Every heater draws `skutecny` W. Cards in `mlci` take no powers
// (they keep switching their last pattern) and are not read; slots in `bez_karty`
// have no card: the bus does not poll them.
struct FazeZDrzenychVykonu : BehTestu {
    pole<double, 1, POCET_ZON> skutecny{};
    pole<int32_t, 1, POCET_ZON> drzeno{};
    pole<uint32_t, 1, POCET_ZON> vypnuto_od{};  // tick the zone's card took its 0 %
    std::vector<uint32_t> casy;                 // tick of each result line
    uint8_t mlci = 0;
    uint8_t bez_karty = 0;

    FazeZDrzenychVykonu() {
        for (int c = 1; c <= POCET_ZON; ++c) {
            zona(c).Vykon_telesa = 1000;
            skutecny[c] = 1000;
        }
        a.vysledky_testu_teles = [this](const std::string& r) {
            radky.push_back(r);
            casy.push_back(ted);
        };
    }

    void sekunda_zatizena() {
        ted += 1000;
        for (int f = 1; f <= 3; ++f) {
            double P = 0;
            for (int z = 1; z <= POCET_ZON; ++z)
                if (a.ZONA_FAZE[z] == f) P += skutecny[z] * drzeno[z] / 100;
            a.proudy[f] = P / a.napeti[f];
        }
        std::vector<vykony_karty> pred(m.vykony.begin(), m.vykony.end());
        std::vector<uint32_t> cteno;
        for (const cerstvost_karty& k : m.karty) cteno.push_back(k.cas_cteni);
        oznac_karty_ctene(m, ted);
        for (int k = 0; k < POCET_KARET; ++k) {
            if ((mlci | bez_karty) & bit_karty(k)) {
                m.vykony[k] = pred[static_cast<std::size_t>(k)];
                m.karty[k].cas_cteni = cteno[static_cast<std::size_t>(k)];
            }
            if (bez_karty & bit_karty(k)) m.karty[k].obsluhovana = false;
        }
        for (int z = 1; z <= POCET_ZON; ++z) {
            if ((mlci | bez_karty) & bit_karty(karta_zony(z))) continue;
            if (drzeno[z] != 0 && zona(z).P_vystup == 0) vypnuto_od[z] = ted;
            drzeno[z] = zona(z).P_vystup;
        }
        zacni_pruchod();
        for (int z = 1; z <= POCET_ZON; ++z) regulace_zony(m, z, ted);
        dokonci_pruchod(m);
    }

    void az_do_radku(std::size_t n) {
        for (int s = 0; s < 30 && radky.size() < n; ++s) sekunda_zatizena();
        ASSERT_GE(radky.size(), n);
    }
};

// Zones 2 and 3 have no phase, so zone 4 follows zone 1 on the same phase: it is
// judged only on a reading whose whole window lies after zone 1's 0 % reached
// its card, and so its heater, 30 % weak, is found weak.
TEST_F(FazeZDrzenychVykonu, ZonaCekaNaPosledniNapajenouZonuSveFaze) {
    a.ZONA_FAZE[1] = 1;
    a.ZONA_FAZE[2] = 0;
    a.ZONA_FAZE[3] = 0;
    a.ZONA_FAZE[4] = 1;
    skutecny[4] = 700;
    az_do_radku(4);
    EXPECT_EQ(radky[0], "zona č:1  OK");
    EXPECT_EQ(radky[3], "zona č:4  Chyba Výkon je podlimit");
    ASSERT_NE(vypnuto_od[1], 0u);
    EXPECT_GE(casy[3] - vypnuto_od[1], OKNO_MERENI_FAZE_MS);
}

// Zone 8's card falls silent while it still switches zone 8 at 100 %. Zone 9, on
// another phase, cannot see zone 8's 0 %; zone 10 follows zone 8 on its phase and
// must not be judged with zone 8's heater in its phase either.
TEST_F(FazeZDrzenychVykonu, MlciciKartaPredchoziZonyNaFaziNedovoliMereni) {
    a.ZONA_FAZE[8] = 1;
    a.ZONA_FAZE[9] = 2;
    a.ZONA_FAZE[10] = 1;
    a.testovana_zona = 8;
    az_do_radku(1);
    ASSERT_EQ(radky[0], "zona č:8  OK");
    mlci = bit_karty(karta_zony(8));
    az_do_radku(3);
    EXPECT_EQ(drzeno[8], 100);
    EXPECT_EQ(radky[1], "zona č:9  Chyba měření fáze");
    EXPECT_EQ(radky[2], "zona č:10  Chyba měření fáze");
}

// Zones the test cannot switch: a measuring zone (no heater) and the zones of a
// slot without a card. The whole run with one weak heater right after them, on
// the phase of the zone powered before them.
struct PreskoceneZony {
    const char* pripad;
    std::vector<int> jen_mereni;
    uint8_t bez_karty;
    std::vector<int> preskocene;  // the zones passed over
    const char* konec;            // their line's end
    int vysledek;                 // and their vysledek_testu
    int slaba;                    // the weak heater, 30 % under its rating
    int pred_slabou;              // the zone powered before it, on its phase too
};

void PrintTo(const PreskoceneZony& p, std::ostream* os) { *os << p.pripad; }

struct PreskoceniZon : FazeZDrzenychVykonu, ::testing::WithParamInterface<PreskoceneZony> {};

// A passed-over zone is never powered, costs no time, and is never "the zone
// powered before" that the next one waits on: the weak heater after it is
// judged on a reading whose window lies wholly after the 0 % of the zone really
// powered before it, and found weak. Every other heater is still tested.
TEST_P(PreskoceniZon, NenapajiSeANikdoNaNiNeceka) {
    const PreskoceneZony& p = GetParam();
    SCOPED_TRACE(p.pripad);
    for (int z : p.jen_mereni) zona(z).JEN_MERENI = true;
    bez_karty = p.bez_karty;
    a.ZONA_FAZE[p.slaba] = a.ZONA_FAZE[p.pred_slabou];
    skutecny[p.slaba] = 700;
    auto preskocena = [&](int z) {
        return std::find(p.preskocene.begin(), p.preskocene.end(), z) != p.preskocene.end();
    };
    int s = 0;
    for (; a.testovana_zona <= POCET_ZON && s < 300; ++s) {
        sekunda_zatizena();
        for (int z : p.preskocene) ASSERT_EQ(zona(z).P_vystup, 0) << "zone " << z << ", second " << s;
    }
    // After the run too.
    for (int i = 0; i < 3; ++i) sekunda_zatizena();
    for (int z : p.preskocene) EXPECT_EQ(zona(z).P_vystup, 0) << "zone " << z;

    ASSERT_EQ(radky.size(), size_t(POCET_ZON));
    for (int z = 1; z <= POCET_ZON; ++z) {
        std::string konec = "  OK";
        if (preskocena(z)) konec = p.konec;
        if (z == p.slaba) konec = "  Chyba Výkon je podlimit";
        EXPECT_EQ(radky[size_t(z - 1)], "zona č:" + std::to_string(z) + konec);
        // In the second of the line before it: a zone passed over costs no time.
        if (preskocena(z) && z > 1) {
            EXPECT_EQ(casy[size_t(z - 1)], casy[size_t(z - 2)]) << "zone " << z;
        }
    }
    ASSERT_NE(vypnuto_od[p.pred_slabou], 0u);
    EXPECT_GE(casy[size_t(p.slaba - 1)] - vypnuto_od[p.pred_slabou], OKNO_MERENI_FAZE_MS);
    for (int z : p.preskocene) EXPECT_EQ(zona(z).vysledek_testu, p.vysledek) << "zone " << z;
}

// Zone 2 on L2 between zones 1 and 3 on L1; slot 3 (zones 25..32) between zones 24
// and 33 on L3, its zones on all three phases.
INSTANTIATE_TEST_SUITE_P(
    TestTelesa, PreskoceniZon,
    ::testing::Values(PreskoceneZony{"measuring zone", {2}, 0, {2}, "  přeskočena: jen měření", TEST_JEN_MERENI, 3, 1},
                      PreskoceneZony{"slot without a card", {}, bit_karty(3), {25, 26, 27, 28, 29, 30, 31, 32},
                                     "  přeskočena: bez karty", TEST_BEZ_KARTY, 33, 24},
                      PreskoceneZony{"measuring zones on an empty slot", {27, 30}, bit_karty(3),
                                     {25, 26, 27, 28, 29, 30, 31, 32}, "  přeskočena: bez karty", TEST_BEZ_KARTY, 33, 24}),
    [](const ::testing::TestParamInfo<PreskoceneZony>& i) { return "pripad" + std::to_string(i.index); });

// A polled card that falls silent at its zones' turn is a fault, not an empty slot:
// its zone is powered and, with no reading under its power, fails as a measurement.
TEST_F(FazeZDrzenychVykonu, MlciciKartaNeniPreskocena) {
    a.testovana_zona = 24;
    az_do_radku(1);
    ASSERT_EQ(radky[0], "zona č:24  OK");
    mlci = bit_karty(karta_zony(25));
    for (int s = 1; s < 30 && radky.size() < 2; ++s) {
        sekunda_zatizena();
        if (radky.size() < 2) {
            EXPECT_EQ(zona(25).P_vystup, 100) << "second " << s;
        }
    }
    ASSERT_EQ(radky.size(), 2u);
    EXPECT_EQ(zona(25).stav_cidla, CIDLO_NEVYHODNOCENO);
    EXPECT_EQ(radky[1], "zona č:25  Chyba měření fáze");
    // Its whole wait, from the second zone 24 was measured in.
    EXPECT_EQ(casy[1] - casy[0], 1000u * (TEST_USTALENI_S + TEST_CEKANI_NA_FAZI_S - 1));
}

// The emergency supervision runs during the test: a zone under test at its
// emergency temperature gets no power and fails as below the limit.
TEST_F(BehTestu, HavarijniTeplotaOdpojiZonuVTestu) {
    zona(1).T_surova = 300;
    for (int s = 1; s <= 3; ++s) {
        sekunda_vsech();
        EXPECT_EQ(zona(1).stav_alarmu, ALARM_HAVARIJNI_TEPLOTA);
        EXPECT_EQ(zona(1).P_vystup, 0) << "second " << s;
    }
}

TEST_F(BehTestu, BezPrijemceSeVysledkyJenUlozi) {
    a.vysledky_testu_teles = nullptr;
    for (int s = 0; s < 3; ++s) sekunda_vsech();
    EXPECT_EQ(zona(1).vysledek_testu, TEST_OK);
    EXPECT_EQ(a.testovana_zona, 2);
}

// Ku 8, Tu 120 by the Ziegler-Nichols table and by Tyreus-Luyben.
TEST(VypocetKonstant, ZieglerNicholsATyreusLuyben) {
    constexpr int32_t ZN = PRAVIDLO_ZIEGLER_NICHOLS, TL = PRAVIDLO_TYREUS_LUYBEN;
    struct {
        int32_t pravidlo;
        bool P, I, D;
        bool pouzito;
        double P_Gain, I_Time, D_Time;
    } pripady[] = {
        {ZN, true, false, false, true, 4, 7, 3},
        {ZN, true, true, false, true, 3.2, 96, 3},
        {ZN, true, true, true, true, 4.8, 60, 15},
        {ZN, true, false, true, false, 1, 7, 3},
        {ZN, false, true, false, false, 1, 7, 3},
        {ZN, false, false, false, false, 1, 7, 3},
        {TL, true, false, false, true, 1.6, 7, 3},
        {TL, true, true, false, true, 2.5, 264, 3},
        {TL, true, true, true, true, 8 / 2.2, 264, 120 / 6.3},
        {TL, false, true, true, false, 1, 7, 3},
        {7, true, true, false, true, 3.2, 96, 3},  // an unknown rule is the table
    };
    for (const auto& p : pripady) {
        regulatory z;
        z.P_zap = p.P;
        z.I_zap = p.I;
        z.D_zap = p.D;
        z.P_Gain = 1;
        z.I_Time = 7;
        z.D_Time = 3;
        z.autoladeni_zisk = 8;
        z.autoladeni_perioda = 120;
        SCOPED_TRACE(testing::Message() << "rule " << p.pravidlo << " P " << p.P << " I " << p.I << " D " << p.D);
        EXPECT_EQ(vypocet_konstant(z, p.pravidlo), p.pouzito);
        EXPECT_DOUBLE_EQ(z.P_Gain, p.P_Gain);
        EXPECT_DOUBLE_EQ(z.I_Time, p.I_Time);
        EXPECT_DOUBLE_EQ(z.D_Time, p.D_Time);
    }
}

}  // namespace
}  // namespace stanice
