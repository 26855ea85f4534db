// The zone protections against the fast simulated plant: a thermocouple pulled
// during production, and one that falls out of its bore.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "prostredi.h"

namespace stanice::e2e {
namespace {

using namespace std::chrono_literals;

// Zone 3 (a nozzle, set point 220 °C) with substitute power; it must have been in
// its band for the whole of the shortened stable run before the thermocouple is
// pulled. The tool then stays within 5 K of the set point for three minutes on the
// zone's mean power, production going on.
TEST(Ochrany, VytrzenyTermoclanekNahradniVykonDrziTeplotu) {
    instalace::volby v;
    v.uprav_zonu = [](regulatory& r, int z) { r.NAHRADNI_VYKON = z == 3; };
    instalace i(v);
    // The simulated mains drifts by its default ±2 V: the substitute power, held
    // open loop, must follow it as the heaters' heat does.
    i.stanice("stabilita 60");
    i.stanice("zapnout program");
    const double SP = 220;
    // In the band (±15 K) without a break for the stable run, then a margin.
    int v_pasmu = 0;
    ASSERT_TRUE(i.cekej_az(
        [&] {
            const zona_stanice z = i.stav(3, 3).zony.at(3);
            v_pasmu = z.cidlo == CIDLO_PLATNE && std::fabs(z.T - SP) <= 3 ? v_pasmu + 1 : 0;
            return v_pasmu >= 75;
        },
        300s))
        << i.diagnostika();
    i.karty("prerus 3");
    ASSERT_TRUE(i.cekej_az([&] { return i.stav(3, 3).zony.at(3).cidlo == CIDLO_PRERUSENE; }, 10s)) << i.diagnostika();
    // The pass that reads the broken thermocouple starts the substitute power: its
    // message on the status line and the zone's display showing its power.
    stav_stanice s;
    ASSERT_TRUE(i.cekej_az(
        [&] {
            s = i.stav(3, 3);
            return s.radek.find(" <<Porucha cidla - nahradni vykon regulatoru c:3") != std::string::npos &&
                   s.zony.at(3).text.find('%') != std::string::npos;
        },
        10s))
        << i.diagnostika();
    const zona_stanice& z = s.zony.at(3);
    EXPECT_GT(z.P, 0);
    EXPECT_LT(z.P, 100);
    EXPECT_EQ(z.text, std::to_string(z.P) + " %");
    EXPECT_NE(s.radek.find(" <<Porucha cidla - nahradni vykon regulatoru c:3"), std::string::npos) << s.radek;

    std::string odchylky;
    double nejdal = 0;
    const auto konec = std::chrono::steady_clock::now() + 180s;
    while (std::chrono::steady_clock::now() < konec) {
        const double T = i.teploty_cidel(3, 3).at(3);
        nejdal = std::max(nejdal, std::fabs(T - SP));
        if (!(std::fabs(T - SP) <= 5)) odchylky += "plant " + nastroje::cislo(T, 2) + "\n";
        std::this_thread::sleep_for(1s);
    }
    EXPECT_EQ(odchylky, "") << i.diagnostika();
    std::cerr << "e2e: substitute power " << z.P << " %, furthest from the set point " << nejdal << " K\n";
    EXPECT_NE(i.stav(3, 3).radek.find("nahradni vykon regulatoru c:3"), std::string::npos);
}

// Zone 5 with a loop-break time of 20 s: its thermocouple out of its bore reads the
// ambient air while the heater runs at its limit; the zone is cut T_smycka (+2 s)
// after the station's output reached its limit below the band, and stays cut.
TEST(Ochrany, TermoclanekMimoOtvorPrerusiSmycku) {
    constexpr int T_SMYCKA = 20;
    instalace::volby v;
    v.uprav_zonu = [](regulatory& r, int z) { r.T_smycka = z == 5 ? T_SMYCKA : 0; };
    instalace i(v);
    i.stanice("zapnout program");
    ASSERT_TRUE(i.cekej_az(
        [&] {
            const zona_stanice z = i.stav(5, 5).zony.at(5);
            return std::fabs(z.T - z.SP) <= 3;
        },
        180s))
        << i.diagnostika();
    i.karty("vytazen 5");
    // The reading falls; the PID runs up to its limit in force (80 % while the
    // zone dries again below 170 °C, else 100 %).
    ASSERT_TRUE(i.cekej_az(
        [&] {
            const zona_stanice z = i.stav(5, 5).zony.at(5);
            return z.P >= 80 && z.T < z.SP - 15;
        },
        30s))
        << i.diagnostika();
    const auto na_limitu = std::chrono::steady_clock::now();
    ASSERT_TRUE(i.cekej_az(
        [&] { return i.stav(5, 5).radek.find(" <<Prerusena smycka regulatoru c:5") != std::string::npos; },
        std::chrono::seconds(T_SMYCKA + 10)))
        << i.diagnostika();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - na_limitu).count();
    std::cerr << "e2e: loop cut " << s << " s after the output reached its limit\n";
    EXPECT_LE(s, T_SMYCKA + 2);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(i.stav(5, 5).zony.at(5).P, 0);
    EXPECT_EQ(i.podil_vzoru(5), 0.0);
    EXPECT_EQ(i.stav(6, 6).zony.at(6).cidlo, CIDLO_PLATNE);
}

}  // namespace
}  // namespace stanice::e2e
