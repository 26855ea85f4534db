// The station, the simulated cards and the simulated machine as separate
// processes over pseudo-terminals, with the fast plant. Each test is its own
// installation, so that the test runner can run them side by side.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "prostredi.h"

namespace stanice::e2e {
namespace {

using namespace std::chrono_literals;

// Zones 1..16: both kinds of body (manifold and nozzles) on two cards, one of
// them the card with the phase voltages.
constexpr int POSLEDNI_SLEDOVANA = 16;

bool vsechny(const stav_stanice& s, int od, int po, const std::function<bool(const zona_stanice&)>& f) {
    for (int z = od; z <= po; ++z)
        if (!s.zony.count(z) || !f(s.zony.at(z))) return false;
    return true;
}

TEST(Stanice, RucneZonyDosahnouZadaneADrziJi) {
    instalace i;
    i.stanice("zapnout vsechny");
    i.stanice("zona 1 sp 215");  // the dialog's entry, which rounds nothing here

    // From cold through drying up to the set point: settled once every zone has
    // been within 1.5 K of its set point for ten seconds in a row; then it holds,
    // every second for half a minute within ±1.5 K (the loop's own swing on this
    // plant stays near 1 K), and what the station reads stays within 0.5 K of what
    // the thermocouple in the plant feels: each card's junction at its own
    // temperature, 0.05 K of sensor noise, and the two looked at a moment apart.
    // A temperature formed by adding degrees instead of EMFs reads type J about
    // 2 K high at these set points. A second in which the station
    // went without card readings (state 5: this machine starved the plant or the
    // station of CPU for seconds) is a disturbance from outside the loop: the
    // zones settle again and the hold starts over.
    int v_pasmu = 0;
    int drzeno = 0;
    int poruch = 0;
    std::string odchylky;
    auto konec = std::chrono::steady_clock::now() + 240s;
    while (drzeno < 30 && odchylky.empty() && std::chrono::steady_clock::now() < konec) {
        const auto s = i.stav(1, POSLEDNI_SLEDOVANA);
        const auto cidla = i.teploty_cidel(1, POSLEDNI_SLEDOVANA);
        std::this_thread::sleep_for(1s);
        if (!vsechny(s, 1, POSLEDNI_SLEDOVANA, [](const zona_stanice& z) { return z.cidlo != CIDLO_NEVYHODNOCENO; })) {
            if (++poruch <= 4) konec += 60s;
            v_pasmu = drzeno = 0;
            continue;
        }
        if (v_pasmu < 10) {
            const bool ok = vsechny(s, 1, POSLEDNI_SLEDOVANA, [](const zona_stanice& z) {
                return z.rezim == RUCNE && z.cidlo == CIDLO_PLATNE && std::fabs(z.T - z.SP) <= 1.5;
            });
            v_pasmu = ok ? v_pasmu + 1 : 0;
            continue;
        }
        for (int z = 1; z <= POSLEDNI_SLEDOVANA; ++z) {
            const zona_stanice& zs = s.zony.at(z);
            const double cidlo = cidla.count(z) ? cidla.at(z) : NAN;
            if (std::fabs(zs.T - zs.SP) > 1.5 || !(std::fabs(zs.T - cidlo) <= 0.5) || zs.P <= 0 || zs.P >= 100)
                odchylky += "zone " + nastroje::cislo(z) + " T " + nastroje::cislo(zs.T, 2) + " in the plant " +
                            nastroje::cislo(cidlo, 2) + " SP " + nastroje::cislo(zs.SP, 1) + " P " +
                            nastroje::cislo(zs.P) + " at second " + nastroje::cislo(drzeno) + " of the hold\n";
        }
        ++drzeno;
    }
    EXPECT_EQ(odchylky, "");
    ASSERT_GE(drzeno, 30) << "settled " << v_pasmu << " s, held " << drzeno << " s, " << poruch
                          << " seconds without readings\n"
                          << i.diagnostika();
    if (poruch > 0) std::cerr << "e2e: " << poruch << " seconds without card readings (a busy machine)\n";

    const auto s = i.stav(1, POSLEDNI_SLEDOVANA);
    EXPECT_EQ(s.zony.at(1).SP, 215);
    EXPECT_EQ(s.zony.at(2).SP, 210);
    EXPECT_TRUE(s.stykac);
}

// The status word the machine reads for group 1, from its log.
std::string posledni_pole(const std::vector<std::string>& log, const std::string& kod) {
    std::string pole;
    for (const std::string& r : log) {
        const auto w = nastroje::slova(r);
        if (w.size() >= 7 && w[1] == "pole" && w[2] == kod) pole = r.substr(r.find(w[6]));
    }
    return pole;
}

TEST(Stanice, StrojZapneSkupinuAutomatickyACtePvAHs) {
    instalace::volby v;
    v.stroj = true;
    v.skript_stroje =
        "cekej 1000\n"
        "zapis HE 01 01 01 30\n"
        "zapis SA 01 01 08 230\n"
        "zapis MW 01 01 08 =00000000\n"
        "opakuj 0\n"
        "  cti PV 01 01 08\n"
        "  cti CO 01 01 08\n"
        "  cti HS 01 01 01\n"
        "  cekej 200\n"
        "konec\n";
    instalace i(v);

    // The machine's enable switches the group's zones to AUTOMATICKY on its set
    // point; the other groups stay off.
    ASSERT_TRUE(i.cekej_az(
        [&] {
            const auto s = i.stav(1, 9);
            return vsechny(s, 1, 8, [](const zona_stanice& z) { return z.rezim == AUTOMATICKY && z.SP > 0; }) &&
                   s.zony.at(9).rezim == VYPNUTO;
        },
        30s))
        << i.diagnostika();

    // The machine reads temperatures near its set point once the zones have come up.
    const bool pv_u_zadane = i.cekej_az(
        [&] {
            const std::string pole = posledni_pole(i.log_stroje(), "PV");
            const auto w = nastroje::slova(pole);
            if (w.size() != 8) return false;
            for (const std::string& f : w) {
                auto x = nastroje::realne(f);
                if (!x || std::fabs(*x - 230.0) > 2.0) return false;
            }
            return true;
        },
        240s);
    ASSERT_TRUE(pv_u_zadane) << "last PV: " << posledni_pole(i.log_stroje(), "PV") << "\n" << i.diagnostika();
    EXPECT_EQ(posledni_pole(i.log_stroje(), "HS"), "00000000");
    const auto co = nastroje::slova(posledni_pole(i.log_stroje(), "CO"));
    ASSERT_EQ(co.size(), 8u);
    for (const std::string& f : co) EXPECT_GT(nastroje::cele(f).value_or(-1), 0) << f;

    // A broken thermocouple in zone 2 shows in the status word: a thermocouple
    // fault in the group (5th character 1) at zone 2 (8th character 2).
    i.karty("prerus 2");
    ASSERT_TRUE(i.cekej_az([&] { return posledni_pole(i.log_stroje(), "HS") == "00001002"; }, 30s))
        << "last HS: " << posledni_pole(i.log_stroje(), "HS");
    EXPECT_EQ(i.stav(2, 2).zony.at(2).P, 0);
}

TEST(Stanice, PrerusenyAPrepolovanyTermoclanekBezVykonu) {
    instalace i;
    // Start-up leaves every zone off whatever the program file says; switching on
    // by program reads the modes (RUČNĚ) from it.
    EXPECT_TRUE(vsechny(i.stav(), 1, POCET_ZON, [](const zona_stanice& z) { return z.rezim == VYPNUTO; }));
    i.stanice("zapnout program");
    // Reversed at room temperature a thermocouple reads about right; it is told
    // apart once its zone is warm.
    ASSERT_TRUE(i.cekej_az([&] { return i.stav(4, 4).zony.at(4).T > 120; }, 60s)) << i.diagnostika();
    i.karty("prerus 3");
    i.karty("prepoluj 4");

    ASSERT_TRUE(i.cekej_az(
        [&] {
            const auto s = i.stav(3, 4);
            return s.zony.at(3).cidlo == CIDLO_PRERUSENE && s.zony.at(4).cidlo == CIDLO_PREPOLOVANE;
        },
        30s))
        << i.diagnostika();
    // The pass after the judgement ends with both on the status line, having set the
    // zones' display and power before; the bus takes the patterns to the card
    // within its next round.
    stav_stanice s;
    ASSERT_TRUE(i.cekej_az(
        [&] {
            s = i.stav(3, 5);
            return s.radek.find("regulatoru c:3") != std::string::npos &&
                   s.radek.find("regulatoru c:4") != std::string::npos;
        },
        10s))
        << i.diagnostika();
    EXPECT_EQ(s.zony.at(3).text, " <<Prerusen termoclanek");
    EXPECT_EQ(s.zony.at(4).text, " <<Prepolovan termoclanek");
    EXPECT_EQ(s.zony.at(3).P, 0);
    EXPECT_EQ(s.zony.at(4).P, 0);
    EXPECT_NE(s.radek.find(" <<Prerusen termoclanek regulatoru c:3"), std::string::npos) << s.radek;
    EXPECT_NE(s.radek.find(" <<Prepolovan termoclanek regulatoru c:4"), std::string::npos) << s.radek;
    EXPECT_EQ(s.zony.at(5).cidlo, CIDLO_PLATNE);
    EXPECT_TRUE(i.cekej_az([&] { return i.podil_vzoru(3) == 0.0 && i.podil_vzoru(4) == 0.0; }, 5s))
        << "patterns on the card: zone 3 " << i.podil_vzoru(3) << ", zone 4 " << i.podil_vzoru(4);
}

TEST(Stanice, MlciciKartaDaNevyhodnoceneZonyBezVykonu) {
    instalace i;
    i.stanice("zapnout program");
    ASSERT_TRUE(i.cekej_az(
        [&] { return vsechny(i.stav(17, 24), 17, 24, [](const zona_stanice& z) { return z.P > 0; }); }, 30s))
        << i.diagnostika();
    i.karty("ticho 3");  // the card of zones 17..24

    ASSERT_TRUE(i.cekej_az(
        [&] {
            return vsechny(i.stav(17, 24), 17, 24, [](const zona_stanice& z) {
                return z.cidlo == CIDLO_NEVYHODNOCENO && z.text == " <<  " && z.P == 0;
            });
        },
        30s))
        << i.diagnostika();
    const auto s = i.stav(16, 25);
    EXPECT_EQ(s.zony.at(16).cidlo, CIDLO_PLATNE);
    EXPECT_EQ(s.zony.at(25).cidlo, CIDLO_PLATNE);
    EXPECT_EQ(s.radek.find("regulatoru c:17"), std::string::npos) << s.radek;

    // Answering again, the card's zones are judged again.
    i.karty("mluv 3");
    EXPECT_TRUE(i.cekej_az(
        [&] { return vsechny(i.stav(17, 24), 17, 24, [](const zona_stanice& z) { return z.cidlo == CIDLO_PLATNE; }); },
        30s));
}

TEST(Stanice, RusenaSberniceNevadiMereni) {
    instalace i;
    i.karty("crc 0.2");
    i.karty("davky 4 6");  // gaps well within the station's 20 ms silence
    i.stanice("zapnout vsechny");
    ASSERT_TRUE(i.cekej_az(
        [&] { return vsechny(i.stav(), 1, POCET_ZON, [](const zona_stanice& z) { return z.cidlo == CIDLO_PLATNE; }); },
        30s))
        << i.diagnostika();
    // For a while every zone keeps being read and heated. A reply cut at a burst
    // gap or a damaged CRC not retried would leave cards unread for good; a busy
    // test machine may at most cost a second here and there.
    std::map<int, int> nevyhodnoceno;
    for (int n = 0; n < 15; ++n) {
        const auto s = i.stav();
        for (int z = 1; z <= POCET_ZON; ++z) {
            ASSERT_NE(s.zony.at(z).cidlo, CIDLO_PRERUSENE) << "zone " << z;
            ASSERT_NE(s.zony.at(z).cidlo, CIDLO_PREPOLOVANE) << "zone " << z;
            if (s.zony.at(z).cidlo == CIDLO_NEVYHODNOCENO) ++nevyhodnoceno[z];
        }
        std::this_thread::sleep_for(1s);
    }
    for (const auto& [z, n] : nevyhodnoceno) EXPECT_LE(n, 3) << "zone " << z << " unread for " << n << " s";
    // Still held: every zone on in its mode, heated and warming. A card whose
    // replies were damaged a few times running is unread for a moment and its zones
    // get 0 % meanwhile, so the look waits (briefly) for a pass with every card read.
    i.cekej_az(
        [&] { return vsechny(i.stav(), 1, POCET_ZON, [](const zona_stanice& z) { return z.cidlo == CIDLO_PLATNE; }); },
        10s);
    const auto s = i.stav();
    for (int z = 1; z <= POCET_ZON; ++z) {
        EXPECT_EQ(s.zony.at(z).rezim, RUCNE) << "zone " << z;
        EXPECT_GT(s.zony.at(z).P, 0) << "zone " << z;
        EXPECT_GT(s.zony.at(z).T, 40.0) << "zone " << z;
    }
    // ...through a bus that really was disturbed: every card's replies, a fifth of
    // them damaged (over the few hundred replies of all cards, well within 10..30 %).
    int karet = 0;
    double odpovedi = 0;
    double poskozene = 0;
    for (const std::string& r : i.karty("statistika")) {
        if (r.rfind("karta ", 0) != 0) continue;
        ++karet;
        const auto h = hodnoty_radku(r);
        EXPECT_GE(cislo_z(h, "odpovedi"), 10) << r;
        EXPECT_GE(cislo_z(h, "poskozene"), 1) << r;
        odpovedi += cislo_z(h, "odpovedi");
        poskozene += cislo_z(h, "poskozene");
    }
    EXPECT_GT(poskozene, 0.1 * odpovedi) << poskozene << " of " << odpovedi << " replies damaged";
    EXPECT_LT(poskozene, 0.3 * odpovedi) << poskozene << " of " << odpovedi << " replies damaged";
    EXPECT_EQ(karet, POCET_KARET);
}

// A recipe loaded from the notebook's list while the machine polls: the machine
// reads the recipe's set points from the next poll on.
TEST(Stanice, NactenaRecepturaDaStrojiNoveZadane) {
    instalace::volby v;
    v.stroj = true;
    v.skript_stroje =
        "opakuj 0\n"
        "  cti SA 01 01 08\n"
        "  cekej 200\n"
        "konec\n";
    instalace i(v);
    auto zadane_na_lince = [&] {
        std::vector<double> sa;
        for (const std::string& f : nastroje::slova(posledni_pole(i.log_stroje(), "SA")))
            sa.push_back(nastroje::realne(f).value_or(-1));
        return sa;
    };
    auto zadane = [](const std::function<double(int)>& sp) {
        std::vector<double> v;
        for (int z = 1; z <= 8; ++z) v.push_back(sp(z));
        return v;
    };
    const auto z_regulatory_ini = zadane([](int z) { return 200.0 + 10 * ((z - 1) % 7); });
    const auto z_receptury = zadane([](int z) { return 150.0 + z; });
    ASSERT_TRUE(i.cekej_az([&] { return zadane_na_lince() == z_regulatory_ini; }, 30s))
        << "last SA: " << posledni_pole(i.log_stroje(), "SA") << "\n" << i.diagnostika();

    {
        posix_soubory soubory;
        test::skriptovane_hlaseni hlaseni;
        model m;
        m.aplikace.adresar = i.adresar();
        for (int z = 1; z <= POCET_ZON; ++z) {
            parametry_zony(m.zona(z), z);
            m.zona(z).SP_ruc = 150 + z;
        }
        ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "FORMA1.INI"));
    }
    i.stanice("odpoved ano");
    i.stanice("program FORMA1.INI");
    ASSERT_TRUE(i.cekej_az([&] { return zadane_na_lince() == z_receptury; }, 30s))
        << "last SA: " << posledni_pole(i.log_stroje(), "SA") << "\n" << i.diagnostika();
}

TEST(Stanice, HlavniKartaVypneStykacATelesoVychladne) {
    using hodiny = std::chrono::steady_clock;
    volby_instalace v;
    v.hlavni_karta = true;
    instalace i(v);
    i.stanice("zapnout program");
    ASSERT_TRUE(i.cekej_az([&] { return i.stav(1, 1).stykac && i.stykac_karet(); }, 30s)) << i.diagnostika();
    i.karty("teleso_sepnute 20");

    // From the first second the station finds zone 20 at its emergency temperature,
    // the safety time (15 s) runs; the module's contactor drops within 2 s of its end.
    std::optional<hodiny::time_point> nad_havarijni;
    std::optional<hodiny::time_point> vypnuto;
    double T_pri_vypnuti = 0;
    const auto konec = hodiny::now() + 150s;
    while (!vypnuto && hodiny::now() < konec) {
        const auto s = i.stav(20, 20);
        if (!nad_havarijni && s.zony.at(20).T >= 350.0) nad_havarijni = hodiny::now();
        if (nad_havarijni && !i.stykac_karet()) {
            vypnuto = hodiny::now();
            T_pri_vypnuti = s.zony.at(20).T;
        }
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(nad_havarijni && vypnuto) << i.diagnostika();
    const double po_s = std::chrono::duration<double>(*vypnuto - *nad_havarijni).count();
    EXPECT_GE(po_s, 14.0);
    EXPECT_LE(po_s, 15.0 + 2.0 + 1.0) << "the station sees the temperature up to a second late";
    EXPECT_GE(T_pri_vypnuti, 350.0) << "the stuck output keeps heating until the contactor drops";

    // The station's own record of the cut: the zone in emergency at 0 % with its
    // text, the safety limit on the status line, its contactor value off (it
    // decides the cut; the module's coil follows at the next exchange).
    const std::string limit = " <<Prekrocen bezpecnostni casovy limit pretopeni regulatoru c: 20";
    stav_stanice po_vypnuti;
    ASSERT_TRUE(i.cekej_az(
        [&] {
            po_vypnuti = i.stav(20, 20);
            return po_vypnuti.radek.find(limit) != std::string::npos && !po_vypnuti.stykac;
        },
        10s))
        << "contactor " << po_vypnuti.stykac << ", status line: " << po_vypnuti.radek << "\n" << i.diagnostika();
    EXPECT_EQ(po_vypnuti.zony.at(20).havarie, 1);
    EXPECT_EQ(po_vypnuti.zony.at(20).P, 0);
    EXPECT_EQ(po_vypnuti.zony.at(20).text.rfind("Havarijni cas pretopeni prekrocen ", 0), 0u)
        << po_vypnuti.zony.at(20).text;

    // The stuck zone cools with its output still stuck; nothing closes the contactor
    // again, not even the zone falling below its emergency temperature.
    const std::string zprava = " <<Stykac vypnut po prekroceni bezpecnostniho casu";
    ASSERT_TRUE(i.cekej_az([&] { return i.teploty_cidel(20, 20).at(20) < 250.0; }, 120s)) << i.diagnostika();
    const auto s = i.stav(20, 20);
    EXPECT_FALSE(s.stykac);
    EXPECT_FALSE(i.stykac_karet());
    EXPECT_NE(s.radek.find(zprava), std::string::npos) << s.radek;

    // The operator has the output mended and switches on: heating again.
    i.karty("oprav 20");
    i.stanice("zapnout program");
    ASSERT_TRUE(i.cekej_az([&] { return i.stav(1, 1).stykac && i.stykac_karet(); }, 10s)) << i.diagnostika();
    EXPECT_EQ(i.stav(20, 20).radek.find(zprava), std::string::npos);
}

TEST(Stanice, MlciciHlavniKartaDrziVsechnyZonyNaNule) {
    using hodiny = std::chrono::steady_clock;
    volby_instalace v;
    v.hlavni_karta = true;
    instalace i(v);
    i.stanice("zapnout vsechny");
    ASSERT_TRUE(i.cekej_az(
        [&] { return vsechny(i.stav(), 1, POCET_ZON, [](const zona_stanice& z) { return z.P > 0; }); }, 30s))
        << i.diagnostika();
    i.karty("vstup 3 1");
    i.karty("ticho hlavni");
    const auto ticho = hodiny::now();
    stav_stanice s;
    ASSERT_TRUE(i.cekej_az(
        [&] {
            s = i.stav();
            return vsechny(s, 1, POCET_ZON, [](const zona_stanice& z) { return z.P == 0; });
        },
        20s))
        << i.diagnostika();
    const double po_s = std::chrono::duration<double>(hodiny::now() - ticho).count();
    EXPECT_LE(po_s, 6.5) << "every zone at 0 % within 6 s (and the status poll)";
    EXPECT_TRUE(s.porucha_hlavni);
    EXPECT_NE(s.radek.find(" <<Porucha komunikace hlavni karty"), std::string::npos) << s.radek;
    EXPECT_TRUE(vsechny(s, 1, POCET_ZON, [](const zona_stanice& z) { return z.cidlo == CIDLO_PLATNE; }))
        << "still measured";

    i.karty("mluv hlavni");
    EXPECT_TRUE(i.cekej_az(
        [&] { return vsechny(i.stav(), 1, POCET_ZON, [](const zona_stanice& z) { return z.P > 0; }); }, 10s))
        << i.diagnostika();
}

}  // namespace
}  // namespace stanice::e2e
