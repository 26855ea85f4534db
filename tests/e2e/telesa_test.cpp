// The heater test, auto-tuning and the current measurement on the simulated
// plant: the station, the cards and their heaters as separate processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>

#include "prostredi.h"
#include "tools/simulator_karet/zavod.h"

namespace stanice::e2e {
namespace {

using namespace std::chrono_literals;
using hodiny_testu = std::chrono::steady_clock;

double sekund_od(hodiny_testu::time_point t) {
    return std::chrono::duration<double>(hodiny_testu::now() - t).count();
}

// The whole run: 56 lines in zone order, the weakened heater below the limit,
// every other heater OK.
void beh_testu_teles(instalace& i, int slaba_zona) {
    i.karty("teleso_slabe " + nastroje::cislo(slaba_zona) + " 30");
    i.stanice("odpoved ano");
    const auto start = hodiny_testu::now();
    i.stanice("test teles");
    ASSERT_TRUE(i.cekej_az([&] { return i.stav(1, 1).testovana_zona > POCET_ZON; }, 240s)) << i.diagnostika();
    std::cerr << "e2e: heater test of 56 zones took " << nastroje::cislo(sekund_od(start), 0) << " s\n";
    const auto radky = i.vysledky();
    ASSERT_EQ(radky.size(), 56u);
    for (int z = 1; z <= POCET_ZON; ++z) {
        const std::string konec = z == slaba_zona ? "  Chyba Výkon je podlimit" : "  OK";
        EXPECT_EQ(radky[static_cast<std::size_t>(z - 1)], "zona č:" + nastroje::cislo(z) + konec);
    }
}

TEST(TestTeles, SlabeTelesoPodLimitemOstatniOk) {
    instalace i;
    beh_testu_teles(i, 5);
}

// Neighbouring zones share a phase: the next zone is judged only once the
// previous one's 0 % is on its card and out of the measuring window.
TEST(TestTeles, SousedniZonyNaJedneFazi) {
    instalace::volby v;
    v.faze_po_sobe = true;
    instalace i(v);
    beh_testu_teles(i, 10);
}

// Three cards fitted (the phase cards among them) and a measuring zone: every heater
// fitted is powered and judged; the measuring zone and the 32 zones of the empty
// slots get their line at once and are never switched. Were each empty zone to wait
// out its measurement, the run would take over four minutes.
TEST(TestTeles, PreskociMericiZonuAPrazdneSloty) {
    constexpr int KARET = 3, MERICI = 8, SLABA = 5;
    instalace::volby v;
    v.karet = KARET;
    v.uprav_zonu = [](regulatory& r, int z) { r.JEN_MERENI = z == MERICI; };
    instalace i(v);
    i.karty("teleso_slabe " + nastroje::cislo(SLABA) + " 30");
    i.stanice("odpoved ano");
    const auto start = hodiny_testu::now();
    i.stanice("test teles");
    double podil_merici = 0;
    ASSERT_TRUE(i.cekej_az(
        [&] {
            podil_merici = std::max(podil_merici, i.podil_vzoru(MERICI));
            return i.stav(1, 1).testovana_zona > POCET_ZON;
        },
        120s))
        << i.diagnostika();
    std::cerr << "e2e: heater test of " << KARET << " cards took " << nastroje::cislo(sekund_od(start), 0) << " s\n";
    EXPECT_EQ(podil_merici, 0.0);
    const auto radky = i.vysledky();
    ASSERT_EQ(radky.size(), 56u);
    for (int z = 1; z <= POCET_ZON; ++z) {
        std::string konec = "  OK";
        if (z == SLABA) konec = "  Chyba Výkon je podlimit";
        if (z == MERICI) konec = "  přeskočena: jen měření";
        if (z > KARET * ZON_NA_KARTU) konec = "  přeskočena: bez karty";
        EXPECT_EQ(radky[static_cast<std::size_t>(z - 1)], "zona č:" + nastroje::cislo(z) + konec);
    }
}

// Critical gain and period of the plant's zone under a proportional controller:
// heater and body (K, tau), sheath (tau_c) and the transport delay, with about a
// second of the station's own (the 1 s sample held, the bus's round).
void kriticke_hodnoty(const nastroje::parametry_zony& p, double& Ku, double& Tu) {
    const double K = p.rozsah_K / 100.0;  // K per percent
    const double L = p.zpozdeni_s + 1.0;
    double od = 1e-4, po = 10.0;
    auto faze = [&](double w) { return w * L + std::atan(w * p.tau_s) + std::atan(w * p.cidlo_s); };
    for (int k = 0; k < 100; ++k) {
        const double w = (od + po) / 2;
        (faze(w) < M_PI ? od : po) = w;
    }
    const double w = od;
    Ku = std::sqrt((1 + w * w * p.tau_s * p.tau_s) * (1 + w * w * p.cidlo_s * p.cidlo_s)) / K;
    Tu = 2 * M_PI / w;
}

TEST(Autoladeni, RelePokusDaKonstantyAZonaDrziZadanou) {
    constexpr int Z = 3;  // a nozzle; PI (P and I on, D off)
    instalace i;
    i.stanice("zona " + nastroje::cislo(Z) + " autoladeni");
    const auto start = hodiny_testu::now();
    ASSERT_TRUE(i.cekej_az([&] { return i.stav(Z, Z).zony.at(Z).rezim == RUCNE; }, 900s)) << i.diagnostika();
    std::cerr << "e2e: auto-tuning took " << nastroje::cislo(sekund_od(start), 0) << " s\n";
    const zona_stanice hotovo = i.stav(Z, Z).zony.at(Z);
    EXPECT_EQ(i.stav(Z, Z).radek.find("Autoladeni nedokonceno"), std::string::npos);

    double Ku = 0, Tu = 0;
    kriticke_hodnoty(nastroje::parametry_profilu(nastroje::profil::rychly, Z), Ku, Tu);
    std::cerr << "e2e: plant Ku " << nastroje::cislo(Ku, 2) << " Tu " << nastroje::cislo(Tu, 1) << " s; station Kp "
              << nastroje::cislo(hotovo.Kp, 3) << " (" << nastroje::cislo(hotovo.Kp / 0.4, 2) << ") Ti "
              << nastroje::cislo(hotovo.Ti, 1) << " (" << nastroje::cislo(hotovo.Ti / 0.8, 1) << ")\n";
    EXPECT_NEAR(hotovo.Kp, 0.4 * Ku, 0.25 * 0.4 * Ku);
    EXPECT_NEAR(hotovo.Ti, 0.8 * Tu, 0.25 * 0.8 * Tu);

    // With the new constants the zone settles and holds its set point.
    int drzeno = 0;
    double nejvetsi = 0;
    const auto konec = hodiny_testu::now() + 300s;
    while (drzeno < 30 && hodiny_testu::now() < konec) {
        const zona_stanice z = i.stav(Z, Z).zony.at(Z);
        std::this_thread::sleep_for(1s);
        if (z.cidlo != CIDLO_PLATNE || std::fabs(z.T - z.SP) > 1.0) {
            drzeno = 0;
            continue;
        }
        nejvetsi = std::max(nejvetsi, std::fabs(z.T - z.SP));
        ++drzeno;
    }
    EXPECT_GE(drzeno, 30) << i.diagnostika();
    EXPECT_EQ(i.stav(Z, Z).zony.at(Z).rezim, RUCNE);
}

TEST(MereniProudu, ProudyTelesJednotliveAOtevreneTeleso) {
    constexpr int OTEVRENA = 7;
    instalace i;
    i.karty("teleso_vadne " + nastroje::cislo(OTEVRENA));
    i.stanice("zapnout vsechny");
    // Every zone on: RUČNĚ with a valid thermocouple.
    ASSERT_TRUE(i.cekej_az(
        [&] {
            const auto s = i.stav();
            for (const auto& [z, zs] : s.zony)
                if (zs.rezim != RUCNE || zs.cidlo != CIDLO_PLATNE) return false;
            return true;
        },
        30s));
    i.stanice("odpoved ano");
    const auto start = hodiny_testu::now();
    i.stanice("mereni proudu");
    ASSERT_TRUE(i.cekej_az([&] { return i.stav(1, 1).proudy_platne; }, 120s)) << i.diagnostika();
    std::cerr << "e2e: current measurement of 56 zones took " << nastroje::cislo(sekund_od(start), 0) << " s\n";
    const auto s = i.stav();
    for (int z = 1; z <= POCET_ZON; ++z) {
        const double I = s.zony.at(z).I;
        if (z == OTEVRENA) {
            EXPECT_LT(I, 0.5) << "zone " << z;
            continue;
        }
        const double simulator = i.proud_telesa(z);
        EXPECT_NEAR(I, simulator, 0.1 * simulator) << "zone " << z;
    }
}

}  // namespace
}  // namespace stanice::e2e
