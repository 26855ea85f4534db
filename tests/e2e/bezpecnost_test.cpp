// Faults on the card bus and the end of the station, on the simulated plant: a card
// that falls silent while it heats, the heat switched off when the station ends,
// and the communication restart beside the running cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "prostredi.h"

namespace stanice::e2e {
namespace {

using namespace std::chrono_literals;
using hodiny = std::chrono::steady_clock;

bool topi(const stav_stanice& s, int od, int po) {
    for (int z = od; z <= po; ++z)
        if (!s.zony.count(z) || s.zony.at(z).P <= 0) return false;
    return true;
}

// Card 3 (zones 17..24) stops answering while its zones heat: it goes on switching
// its last patterns by itself. The station names it within 6 s and, past the
// safety time of its zones (15 s), takes the mains with the contactor.
TEST(BezpecnostSbernice, MlciciKartaSVykonemVypneStykac) {
    volby_instalace v;
    v.hlavni_karta = true;
    instalace i(v);
    i.stanice("zapnout program");
    ASSERT_TRUE(i.cekej_az([&] { return topi(i.stav(17, 24), 17, 24) && i.stykac_karet(); }, 30s))
        << i.diagnostika();
    i.karty("ticho 3");
    const auto ticho = hodiny::now();

    const std::string porucha = " <<Porucha komunikace karty c:3";
    const std::string vypnut = " <<Stykac vypnut: karta c:3 neodpovida";
    std::optional<hodiny::time_point> ohlaseno;
    std::optional<hodiny::time_point> vypnuto;
    stav_stanice s;
    while (!vypnuto && hodiny::now() < ticho + 90s) {
        s = i.stav(17, 17);
        if (!ohlaseno && s.radek.find(porucha) != std::string::npos) ohlaseno = hodiny::now();
        if (s.radek.find(vypnut) != std::string::npos && !s.stykac && !i.stykac_karet()) vypnuto = hodiny::now();
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(ohlaseno && vypnuto) << s.radek << "\n" << i.diagnostika();
    EXPECT_LE(std::chrono::duration<double>(*ohlaseno - ticho).count(), 6.5) << "named within 6 s (and the poll)";
    // Silent for 5 s, then more than 15 s: never sooner, whatever the machine's load.
    EXPECT_GE(std::chrono::duration<double>(*vypnuto - ticho).count(), 19.0);
    EXPECT_GT(i.podil_vzoru(17), 0.0) << "the silent card still switches its last pattern";

    // Answering again, the card is no longer named; the cut holds until an operator
    // switches on.
    i.karty("mluv 3");
    ASSERT_TRUE(i.cekej_az([&] { return i.stav(17, 17).radek.find(porucha) == std::string::npos; }, 20s));
    s = i.stav(17, 17);
    EXPECT_FALSE(s.stykac);
    EXPECT_NE(s.radek.find(vypnut), std::string::npos) << s.radek;
    i.stanice("zapnout program");
    EXPECT_TRUE(i.cekej_az([&] { return i.stav(1, 1).stykac && i.stykac_karet(); }, 20s)) << i.diagnostika();
}

// The station's end switches the heat off: all coils of the main card and 0 % to
// every card, before the bus stops. A silent card (5) costs one attempt and keeps
// what it had.
TEST(BezpecnostSbernice, UkonceniVypneCivkyAVzoryKaret) {
    volby_instalace v;
    v.hlavni_karta = true;
    instalace i(v);
    i.stanice("zapnout vsechny");
    ASSERT_TRUE(i.cekej_az(
        [&] {
            const auto s = i.stav();
            return topi(s, 1, POCET_ZON) && i.stykac_karet() && i.podil_vzoru(1) > 0 && i.podil_vzoru(33) > 0 &&
                   i.podil_vzoru(56) > 0;
        },
        30s))
        << i.diagnostika();
    i.karty("ticho 5");  // zones 33..40
    ASSERT_TRUE(i.ukonci_stanici()) << i.diagnostika();

    EXPECT_EQ(i.civky_karet(), "00000000");
    EXPECT_FALSE(i.stykac_karet());
    std::string topi_dal;
    for (int z = 1; z <= POCET_ZON; ++z) {
        const bool ticha_karta = z >= 33 && z <= 40;
        if ((i.podil_vzoru(z) > 0) != ticha_karta) topi_dal += " " + nastroje::cislo(z);
    }
    EXPECT_EQ(topi_dal, "") << "zones whose pattern is not as expected";
}

// "Restart komunikace" runs beside the cycle: the passes go on while the links are
// stopped and started again, and afterwards the cards are read again.
TEST(BezpecnostSbernice, RestartKomunikaceNezastaviCyklus) {
    instalace i;
    i.stanice("zapnout vsechny");
    ASSERT_TRUE(i.cekej_az([&] { return topi(i.stav(1, 8), 1, 8); }, 30s)) << i.diagnostika();

    struct vzorek {
        hodiny::time_point kdy;
        int64_t pruchod;
        bool restart;
    };
    std::vector<vzorek> vzorky;
    i.stanice("restart");
    const auto start = hodiny::now();
    bool skoncil = false;
    while (hodiny::now() < start + 30s) {
        const auto s = i.stav(1, 1);
        vzorky.push_back({hodiny::now(), s.pruchod, s.restart});
        if (!s.restart) {
            skoncil = true;
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(skoncil) << i.diagnostika();

    // Passes seen while the restart ran, and the longest time between two of them.
    int pruchodu = 0;
    double nejdelsi_s = 0;
    std::optional<hodiny::time_point> minuly;
    for (std::size_t k = 1; k < vzorky.size(); ++k) {
        if (vzorky[k].pruchod == vzorky[k - 1].pruchod) continue;
        ++pruchodu;
        if (minuly) nejdelsi_s = std::max(nejdelsi_s, std::chrono::duration<double>(vzorky[k].kdy - *minuly).count());
        minuly = vzorky[k].kdy;
    }
    std::cerr << "e2e: restart took " << std::chrono::duration<double>(vzorky.back().kdy - start).count() << " s, "
              << pruchodu << " cycle passes meanwhile, longest gap between two " << nejdelsi_s << " s\n";
    EXPECT_GE(pruchodu, 1) << "the cycle ran during the restart";
    EXPECT_TRUE(i.cekej_az(
        [&] {
            const auto s = i.stav(1, 8);
            return topi(s, 1, 8) && s.zony.at(1).cidlo == CIDLO_PLATNE;
        },
        30s))
        << i.diagnostika();
}

}  // namespace
}  // namespace stanice::e2e
