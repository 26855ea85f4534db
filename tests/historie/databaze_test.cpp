// historie.db: rows and events written and read back, thinning and pruning at
// day boundaries, the size cap.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "historie/databaze.h"
#include "pomocne.h"

namespace stanice {
namespace {

using test::DEN_TESTU;
using test::POLEDNE;
using test::radek;

struct Databaze : ::testing::Test {
    test::docasna_slozka slozka;
    std::string cesta = slozka / "historie.db";

    void zapis(databaze_historie& db, int64_t od_s, int64_t pocet, int16_t posun_sp = 0) {
        db.zacni();
        for (int64_t t = od_s; t < od_s + pocet; ++t) db.zapis(radek(t, posun_sp));
        db.potvrd();
    }
    std::vector<vzorek_trendu> precti(databaze_historie& db, int64_t od_s, int64_t do_s) {
        std::vector<vzorek_trendu> v;
        db.cti_trendy(od_s, do_s, [&](const vzorek_trendu& r) {
            v.push_back(r);
            return true;
        });
        return v;
    }
};

TEST_F(Databaze, RadkySeCtouZpetSeZadanymiNesenymiDopredu) {
    {
        databaze_historie db(cesta);
        zapis(db, POLEDNE, 150);
        // A set point change in the middle of a minute travels with its row.
        db.zacni();
        db.zapis(radek(POLEDNE + 150, 5));
        db.zapis(radek(POLEDNE + 151, 5));
        db.potvrd();
    }
    databaze_historie db(cesta, true);  // a reader of its own, as the window and the export
    // Starting inside a stretch of rows that do not carry their set points.
    const auto v = precti(db, POLEDNE + 100, POLEDNE + 151);
    ASSERT_EQ(v.size(), 52u);
    for (const auto& r : v) {
        const auto o = radek(r.cas_s, r.cas_s >= POLEDNE + 150 ? 5 : 0);
        EXPECT_EQ(r.T, o.T) << r.cas_s;
        EXPECT_EQ(r.SP, o.SP) << r.cas_s;
        EXPECT_EQ(r.P, o.P) << r.cas_s;
    }
    EXPECT_EQ(v.front().cas_s, POLEDNE + 100);
    EXPECT_EQ(v.back().cas_s, POLEDNE + 151);
}

TEST_F(Databaze, CteniPresPulnocSpojiDvaDny) {
    databaze_historie db(cesta);
    const int64_t pulnoc = (DEN_TESTU + 1) * 86400;
    zapis(db, pulnoc - 30, 60);
    EXPECT_EQ(db.dny('s'), (std::vector<int64_t>{DEN_TESTU, DEN_TESTU + 1}));
    EXPECT_EQ(jmeno_tabulky('s', DEN_TESTU), "s_20261216");
    const auto v = precti(db, pulnoc - 10, pulnoc + 10);
    ASSERT_EQ(v.size(), 21u);
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].cas_s, pulnoc - 10 + static_cast<int64_t>(i));
        EXPECT_EQ(v[i].SP, radek(0).SP);
    }
}

TEST_F(Databaze, UdalostiSeCtouNejnovejsiPrvniSFiltrem) {
    databaze_historie db(cesta);
    const udalost a{1000, 3, druh_udalosti::cidlo, "", "1", "3", zdroj_zmeny::regulator, 0};
    const udalost b{2000, 4, druh_udalosti::zadana, "SP_ruc", "200", "210.5", zdroj_zmeny::servis, 3};
    const udalost c{3000, 0, druh_udalosti::linka_porucha, "", "", "", zdroj_zmeny::regulator, 0};
    db.zacni();
    for (const auto& u : {a, b, c}) db.zapis(u);
    db.potvrd();
    const uint32_t vse = ~0u;
    EXPECT_EQ(db.cti_udalosti(0, 5000, 0, vse, 100), (std::vector<udalost>{c, b, a}));
    EXPECT_EQ(db.cti_udalosti(0, 5000, 4, vse, 100), (std::vector<udalost>{b}));
    EXPECT_EQ(db.cti_udalosti(0, 5000, 0, 1u << int(druh_udalosti::cidlo), 100), (std::vector<udalost>{a}));
    EXPECT_EQ(db.cti_udalosti(1500, 5000, 0, vse, 1), (std::vector<udalost>{c}));
    EXPECT_EQ(db.pocet_udalosti(0, 2000), 2);
}

TEST_F(Databaze, StareDnySeProridiNaMinutyAPakZahodi) {
    databaze_historie db(cesta);
    const int64_t dnes = DEN_TESTU;
    struct {
        int64_t den;
        bool sekundy_zustanou, minuty_vzniknou;
    } dny[] = {
        {dnes - 29, true, false},  // still within the 30 days
        {dnes - 30, false, true},  // thinned
        {dnes - 364, false, true},
        {dnes - 365, false, false},  // beyond a year: gone altogether
    };
    for (auto d : dny) zapis(db, d.den * 86400 + 3600, 120);
    db.zacni();
    db.zapis(udalost{(dnes - 365) * 86400 * 1000 + 5, 1, druh_udalosti::rezim, "", "0", "2", zdroj_zmeny::dialog_zony, 0});
    db.zapis(udalost{(dnes - 364) * 86400 * 1000, 1, druh_udalosti::rezim, "", "2", "0", zdroj_zmeny::dialog_zony, 0});
    db.potvrd();

    db.udrzba(dnes, int64_t{1} << 40);
    // Thinning again later changes nothing already thinned.
    db.udrzba(dnes, int64_t{1} << 40);

    for (auto d : dny) {
        const auto s = db.dny('s'), m = db.dny('m');
        EXPECT_EQ(std::count(s.begin(), s.end(), d.den) == 1, d.sekundy_zustanou) << d.den;
        EXPECT_EQ(std::count(m.begin(), m.end(), d.den) == 1, d.minuty_vzniknou) << d.den;
    }
    // Two minutes of seconds became two means: T of a zone rises by 1 each
    // second (0.1 K), so the means lie at the middle of each minute.
    const int64_t od = (dnes - 30) * 86400 + 3600;
    const auto v = precti(db, od, od + 3600);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].cas_s, od);
    EXPECT_EQ(v[1].cas_s, od + 60);
    EXPECT_EQ(v[0].T[0], radek(od + 30).T[0]);  // 0..59 → 29.5 rounds to 30
    EXPECT_EQ(v[0].SP, radek(od).SP);
    EXPECT_EQ(v[0].P, radek(od).P);
    EXPECT_EQ(db.pocet_udalosti(0, INT64_MAX), 1);
}

TEST_F(Databaze, VelikostniStropZahodiNejstarsiDnyNikdyDnesek) {
    databaze_historie db(cesta);
    const int64_t dnes = DEN_TESTU;
    for (int64_t d = dnes - 3; d <= dnes; ++d) zapis(db, d * 86400, 2000);
    const int64_t den_bajtu = db.velikost_bajtu() / 4;
    // Room for a little more than two days: the two oldest go.
    db.udrzba(dnes, den_bajtu * 2 + den_bajtu / 2);
    EXPECT_EQ(db.dny('s'), (std::vector<int64_t>{dnes - 1, dnes}));
    // A cap below one day still keeps today.
    db.udrzba(dnes, 1);
    EXPECT_EQ(db.dny('s'), (std::vector<int64_t>{dnes}));
    EXPECT_EQ(db.kontrola_integrity(), "ok");
}

TEST_F(Databaze, CiziSouborSeNeotevre) {
    std::FILE* f = std::fopen(cesta.c_str(), "wb");
    std::fputs("not a database, just text that is long enough to fill a header page .......................", f);
    std::fclose(f);
    EXPECT_THROW(databaze_historie{cesta}, chyba_historie);
    EXPECT_THROW(databaze_historie{slozka / "chybi/historie.db"}, chyba_historie);
    // Only a damaged file is told as such: the writer sets it aside, never a file
    // it merely cannot reach.
    auto poskozena = [](const std::string& c) {
        try {
            databaze_historie db(c);
        } catch (const chyba_historie& e) {
            return e.poskozena;
        }
        return false;
    };
    EXPECT_TRUE(poskozena(cesta));
    EXPECT_FALSE(poskozena(slozka / "chybi/historie.db"));
}

// The history is no more readable by others than the umask allows (the units give
// 0027), the database and its journal alike.
TEST_F(Databaze, SouboryDbajiUmasky) {
    const mode_t puvodni = ::umask(0027);
    {
        databaze_historie db(cesta);
        zapis(db, POLEDNE, 3);
        ::umask(puvodni);
        for (const std::string& c : {cesta, cesta + "-wal"}) {
            struct stat st{};
            ASSERT_EQ(::stat(c.c_str(), &st), 0) << c;
            EXPECT_EQ(st.st_mode & 07777, 0640u) << c;
        }
    }
    ::umask(puvodni);
}

}  // namespace
}  // namespace stanice
