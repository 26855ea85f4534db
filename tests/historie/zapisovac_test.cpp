// The writer: a full queue drops its oldest samples instead of holding the cycle,
// and a station killed at any moment leaves a whole, readable database.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <random>

#include "historie/databaze.h"
#include "historie/historie.h"
#include "historie/zapisovac.h"
#include "pomocne.h"

namespace stanice {
namespace {

using test::POLEDNE;
using test::radek;

TEST(Fronta, PlnaFrontaZahodiNejstarsiAPocita) {
    omezena_fronta<int> f(3);
    for (int i = 1; i <= 5; ++i) f.vloz(i);
    std::vector<int> v;
    f.vyber_vse(v);
    EXPECT_EQ(v, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(f.vezmi_zahozene(), 2u);
    EXPECT_EQ(f.vezmi_zahozene(), 0u);
    EXPECT_EQ(f.celkem_zahozeno(), 2u);
}

TEST(Zapisovac, ZastavenyDiskNezdrziCyklusZtrataSeZapise) {
    test::docasna_slozka slozka;
    volby_zapisovace v;
    v.cesta = slozka / "historie.db";
    v.kapacita_vzorku = 5;
    zapisovac_historie z(v);  // its thread not running: nothing is taken from the queue
    for (int i = 0; i < 8; ++i) z.vloz(radek(POLEDNE + i));
    EXPECT_EQ(z.zahozeno_vzorku(), 3u);
    z.zapis_davku();
    EXPECT_FALSE(z.v_poruse());

    databaze_historie db(v.cesta, true);
    std::vector<int64_t> casy;
    db.cti_trendy(POLEDNE, POLEDNE + 10, [&](const vzorek_trendu& r) {
        casy.push_back(r.cas_s - POLEDNE);
        return true;
    });
    EXPECT_EQ(casy, (std::vector<int64_t>{3, 4, 5, 6, 7}));
    const auto u = db.cti_udalosti(0, INT64_MAX, 0, ~0u, 10);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].druh, druh_udalosti::ztrata_vzorku);
    EXPECT_EQ(u[0].nova, "3");
}

// A full disk as SQLite meets it: the default file system with every write
// refused (SQLITE_FULL) while `plny` is set. The real file's methods work on the
// same file object, so only the write is replaced.
namespace plny_disk {
std::atomic<bool> plny{false};
sqlite3_vfs vfs;
sqlite3_vfs* puvodni = nullptr;
// The database, its journal and its WAL may each have methods of their own.
constexpr int TABULEK = 8;
const sqlite3_io_methods* puvodni_metody[TABULEK] = {};
sqlite3_io_methods metody[TABULEK];
int zapis(sqlite3_file* f, const void* data, int n, sqlite3_int64 kde) {
    if (plny) return SQLITE_FULL;
    const auto i = f->pMethods - metody;
    return puvodni_metody[i]->xWrite(f, data, n, kde);
}
int otevri(sqlite3_vfs*, sqlite3_filename jmeno, sqlite3_file* f, int priznaky, int* vystup) {
    const int r = puvodni->xOpen(puvodni, jmeno, f, priznaky, vystup);
    if (r != SQLITE_OK || !f->pMethods) return r;
    for (int i = 0; i < TABULEK; ++i) {
        if (!puvodni_metody[i]) {
            puvodni_metody[i] = f->pMethods;
            metody[i] = *f->pMethods;
            metody[i].xWrite = zapis;
        }
        if (puvodni_metody[i] == f->pMethods) {
            f->pMethods = &metody[i];
            break;
        }
    }
    return r;
}
void pouzij() {
    if (puvodni) return;
    puvodni = sqlite3_vfs_find(nullptr);
    vfs = *puvodni;
    vfs.zName = "plny_disk";
    vfs.xOpen = otevri;
    sqlite3_vfs_register(&vfs, 1);
}
}  // namespace plny_disk

udalost udalost_c(int64_t t, int c) {
    return udalost{t * 1000, 1, druh_udalosti::parametr, "P_Gain", "", std::to_string(c), zdroj_zmeny::regulator, 0};
}

// On a full disk a failed batch waits for the next (the oldest dropped past the
// bounds), the write error itself is kept, and once the disk takes writes again one
// event tells exactly how many samples and events were lost.
TEST(Zapisovac, PlnyDiskDrziDavkuAZtratuSpocita) {
    plny_disk::pouzij();
    test::docasna_slozka slozka;
    volby_zapisovace v;
    v.cesta = slozka / "historie.db";
    v.kapacita_vzorku = 5;
    v.kapacita_udalosti = 3;
    zapisovac_historie z(v);
    z.vloz(radek(POLEDNE));
    z.vloz(radek(POLEDNE + 1));
    z.zapis_davku();
    ASSERT_FALSE(z.v_poruse());

    plny_disk::plny = true;
    for (int i = 2; i <= 4; ++i) z.vloz(radek(POLEDNE + i));
    z.vloz(udalost_c(POLEDNE + 4, 1));
    z.zapis_davku();  // waiting: samples 2..4, event 1 and the write error
    EXPECT_TRUE(z.v_poruse());
    for (int i = 5; i <= 7; ++i) z.vloz(radek(POLEDNE + i));
    z.zapis_davku();  // six samples waiting: 2 dropped
    z.vloz(udalost_c(POLEDNE + 7, 2));
    z.vloz(udalost_c(POLEDNE + 7, 3));
    z.zapis_davku();  // four events waiting: event 1 dropped
    EXPECT_TRUE(z.v_poruse());
    plny_disk::plny = false;
    z.zapis_davku();
    EXPECT_FALSE(z.v_poruse());
    // The writer's own events also reach those who follow the events as they come:
    // the error when it happened, the loss once it is on the disk.
    std::vector<udalost> vlastni;
    z.vyber_vlastni_udalosti(vlastni);
    std::vector<druh_udalosti> druhy;
    for (const udalost& x : vlastni) druhy.push_back(x.druh);
    EXPECT_EQ(druhy, (std::vector<druh_udalosti>{druh_udalosti::chyba_zapisu, druh_udalosti::ztrata_vzorku}));

    databaze_historie db(v.cesta, true);
    std::vector<int64_t> casy;
    db.cti_trendy(POLEDNE, POLEDNE + 10, [&](const vzorek_trendu& r) {
        casy.push_back(r.cas_s - POLEDNE);
        return true;
    });
    EXPECT_EQ(casy, (std::vector<int64_t>{0, 1, 3, 4, 5, 6, 7}));
    auto u = db.cti_udalosti(0, INT64_MAX, 0, ~0u, 10);
    std::reverse(u.begin(), u.end());
    std::vector<std::string> popis;
    for (const udalost& x : u) popis.push_back(nazev_druhu(x.druh) + " " + x.polozka + " " + x.nova.substr(0, 20));
    // In time order: the loss at the first sample kept, so the gap lies before it.
    EXPECT_EQ(popis, (std::vector<std::string>{"Ztráta vzorků vzorky 1, události 1 1",
                                               "Chyba zápisu historie  historie: database o",
                                               "Parametr P_Gain 2", "Parametr P_Gain 3"}));
}

// A historie.db that is no database is set aside under a dated name and a new one
// begun at the start: the history goes on, the event says where the old file went,
// and the status line tells it for a minute.
TEST(Zapisovac, PoskozenaDatabazeSeOdloziAZalozi) {
    test::docasna_slozka slozka;
    nastaveni_historie n;
    n.databaze = slozka / "historie.db";
    const std::string smeti(4096, 'x');
    { std::ofstream(n.databaze, std::ios::binary) << smeti; }
    test::nastavitelne_hodiny cas;
    model m;
    std::vector<druh_udalosti> predane;
    {
        historie h(n, cas, 60000);
        h.pri_udalosti([&](const udalost& u) { predane.push_back(u.druh); });
        h.spusteni(m, false);
        h.po_sekunde(m, false);
        EXPECT_TRUE(h.zalozena_nova());
        EXPECT_FALSE(h.v_poruse());
        cas.ms += 59999;
        h.po_sekunde(m, false);
        EXPECT_TRUE(h.zalozena_nova());
        cas.ms += 1;
        h.po_sekunde(m, false);
        EXPECT_FALSE(h.zalozena_nova());
        h.ukonceni();
    }
    // The writer's own event is handed on like the cycle's (the plant-data link).
    EXPECT_EQ(std::count(predane.begin(), predane.end(), druh_udalosti::historie_poskozena), 1);
    std::vector<std::string> odlozene;
    for (const auto& e : std::filesystem::directory_iterator(slozka.cesta))
        if (e.path().filename().string().rfind("historie.db.poskozena-", 0) == 0) odlozene.push_back(e.path().filename());
    ASSERT_EQ(odlozene.size(), 1u);
    std::ifstream f(slozka / odlozene[0], std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), {}), smeti);
    databaze_historie db(n.databaze, true);
    EXPECT_EQ(db.kontrola_integrity(), "ok");
    const auto u = db.cti_udalosti(0, INT64_MAX, 0, 1u << static_cast<int>(druh_udalosti::historie_poskozena), 10);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].nova, odlozene[0]);
    int radku = 0;
    db.cti_trendy(POLEDNE - 10, POLEDNE + 100, [&](const vzorek_trendu&) { return ++radku, true; });
    EXPECT_EQ(radku, 3);
}

TEST(Zapisovac, NezapisovatelnaCestaJePoruchaNeVyjimka) {
    volby_zapisovace v;
    v.cesta = "/proc/nelze/historie.db";
    zapisovac_historie z(v);
    z.vloz(radek(POLEDNE));
    z.zapis_davku();
    EXPECT_TRUE(z.v_poruse());
}

TEST(Zapisovac, VlaknoPotvrzujeVDavkachAZastaveniDopise) {
    test::docasna_slozka slozka;
    volby_zapisovace v;
    v.cesta = slozka / "historie.db";
    v.perioda_potvrzeni_ms = 60000;  // no batch falls due during the test
    {
        zapisovac_historie z(v);
        z.spust();
        for (int i = 0; i < 30; ++i) z.vloz(radek(POLEDNE + i));
        z.zastav();
        EXPECT_EQ(z.potvrzeni(), 1u);  // thirty samples, one commit
    }
    databaze_historie db(v.cesta, true);
    int n = 0;
    db.cti_trendy(POLEDNE, POLEDNE + 100, [&](const vzorek_trendu&) { return ++n, true; });
    EXPECT_EQ(n, 30);
}

// A child process writes as fast as it can with a short commit period, one
// event beside each sample; the parent kills it with SIGKILL at random moments.
// After each kill the file must pass SQLite's integrity check and hold the
// samples and the events each as one unbroken run from the first: a batch is
// committed whole or not at all, and a new run goes on after the last.
TEST(Zapisovac, KillMinusDevetNikdyNeposkodiDatabazi) {
    test::docasna_slozka slozka;
    const std::string cesta = slozka / "historie.db";
    std::mt19937 nahoda(20261216);
    int64_t dalsi = POLEDNE;
    for (int kolo = 0; kolo < 5; ++kolo) {
        int roura[2];
        ASSERT_EQ(::pipe(roura), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            volby_zapisovace v;
            v.cesta = cesta;
            v.perioda_potvrzeni_ms = 20;
            v.kapacita_vzorku = 1 << 16;
            zapisovac_historie z(v);
            z.spust();
            bool ohlaseno = false;
            for (int64_t t = dalsi;; ++t) {
                z.vloz(radek(t, static_cast<int16_t>(t % 7)));
                z.vloz(udalost{t * 1000, 1, druh_udalosti::parametr, "P_Gain", "", std::to_string(t), zdroj_zmeny::regulator, 0});
                if (t % 20 == 0) ::usleep(1000);
                // Tells the parent once the first batch is in, so that the kill
                // falls among later ones.
                if (!ohlaseno && z.potvrzeni() > 0) ohlaseno = ::write(roura[1], "x", 1) == 1;
            }
        }
        ::close(roura[1]);
        char c;
        ASSERT_EQ(::read(roura[0], &c, 1), 1);
        ::close(roura[0]);
        ::usleep(std::uniform_int_distribution<int>(0, 200)(nahoda) * 1000);
        ::kill(pid, SIGKILL);
        int stav = 0;
        ::waitpid(pid, &stav, 0);
        ASSERT_TRUE(WIFSIGNALED(stav));

        databaze_historie db(cesta);
        ASSERT_EQ(db.kontrola_integrity(), "ok") << "round " << kolo;
        int64_t ocekavany = POLEDNE;
        db.cti_trendy(POLEDNE, INT64_MAX / 2, [&](const vzorek_trendu& r) {
            EXPECT_EQ(r.cas_s, ocekavany);
            EXPECT_EQ(r.SP, radek(r.cas_s, static_cast<int16_t>(r.cas_s % 7)).SP);
            ++ocekavany;
            return true;
        });
        // The events leave no hole either; a value may come twice, when a run
        // re-sends what its predecessor committed beyond the samples.
        const auto u = db.cti_udalosti(0, INT64_MAX, 0, ~0u, SIZE_MAX >> 1);
        int64_t predchozi = POLEDNE - 1;
        for (auto it = u.rbegin(); it != u.rend(); ++it) {
            const int64_t t = std::stoll(it->nova);
            ASSERT_TRUE(t == predchozi || t == predchozi + 1) << t << " after " << predchozi << ", round " << kolo;
            predchozi = t;
        }
        ASSERT_GT(ocekavany, dalsi) << "round " << kolo;
        dalsi = ocekavany;  // the next run goes on where the file ends
    }
}

}  // namespace
}  // namespace stanice
