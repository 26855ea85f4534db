// The card bus over a real pseudo-terminal: the test holds the master and plays the
// cards; the bus opens the slave as "COM9" through section PORTY.
#include "modbus/sbernice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "odpovedi_karty.h"

#include "modbus/termoclanky.h"
#include "platform/seriovy_port_posix.h"
#include "regulation/kontrola_cidla.h"
#include "regulation/regulace_zony.h"

namespace stanice {
namespace {

using namespace std::chrono_literals;
using test::bajty;
using test::odpoved_cteni;
using test::odpoved_zapisu;
using test::s_crc;
using cas = std::chrono::steady_clock;

struct dotaz {
    bajty ramec;
    cas::time_point kdy;
    uint8_t adresa() const { return ramec[0]; }
    uint8_t funkce() const { return ramec[1]; }
};

// One part of a reply: sent this long after the request (or after the part before).
struct cast {
    std::chrono::milliseconds pauza;
    bajty data;
};

// The cards' end of the line: cuts the requests out of the byte stream, records
// them and answers each by the script (nothing, when the script gives nothing).
//
// A pseudo-terminal hands bytes over through a kernel worker, and on a loaded
// machine either side can lag by tens of ms: a reply may then land after the bus
// has given up its attempt. The tests below therefore judge what such a lag cannot
// fake (a value decoded, a bound kept, the order of cards in what the bus sent),
// not exact attempt counts where replies are involved.
class protejsek {
public:
    // Runs on the far end's thread until the peer is destroyed: it must own what it uses.
    using scenar = std::function<std::vector<cast>(const dotaz&, int poradi_stejneho)>;

    protejsek(pseudoterminal& pty, scenar s) : pty_(pty), scenar_(std::move(s)), vlakno_([this] { smycka(); }) {}
    ~protejsek() {
        konec_ = true;
        vlakno_.join();
    }

    std::vector<dotaz> dotazy() {
        std::lock_guard z(zamek_);
        return dotazy_;
    }
    // Waits until at least n requests have come.
    std::vector<dotaz> dockej(std::size_t n, std::chrono::milliseconds mez = 10s) {
        std::unique_lock z(zamek_);
        zmena_.wait_for(z, mez, [&] { return dotazy_.size() >= n; });
        return dotazy_;
    }

private:
    void smycka() {
        bajty buf;
        while (!konec_) {
            auto kus = pty_.precti(512, 1);
            buf.insert(buf.end(), kus.begin(), kus.end());
            while (buf.size() >= 2) {
                std::size_t delka = buf[1] == FUNKCE_CTENI          ? DELKA_DOTAZU_CTENI
                                    : buf[1] == FUNKCE_ZAPISU       ? DELKA_DOTAZU_ZAPISU
                                    : buf[1] == FUNKCE_CTENI_VSTUPU ? DELKA_DOTAZU_VSTUPU
                                    : buf[1] == FUNKCE_ZAPISU_CIVEK ? DELKA_ZAPISU_CIVEK
                                                                    : 1;
                if (buf.size() < delka) break;
                bajty ramec(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(delka));
                buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(delka));
                if (delka == 1) continue;  // not a request; resynchronise
                dotaz d{ramec, cas::now()};
                int poradi = 0;
                {
                    std::lock_guard z(zamek_);
                    for (const dotaz& p : dotazy_) poradi += p.ramec == ramec;
                    dotazy_.push_back(d);
                }
                zmena_.notify_all();
                auto kdy = d.kdy;
                for (cast& c : scenar_(d, poradi)) {
                    kdy += c.pauza;
                    plan_.emplace(kdy, std::move(c.data));
                }
            }
            // A late part of one reply does not hold back a later request's reply.
            while (!plan_.empty() && plan_.begin()->first <= cas::now()) {
                pty_.zapis(plan_.begin()->second);
                plan_.erase(plan_.begin());
            }
        }
    }

    pseudoterminal& pty_;
    scenar scenar_;
    std::multimap<cas::time_point, bajty> plan_;
    std::mutex zamek_;
    std::condition_variable zmena_;
    std::vector<dotaz> dotazy_;
    std::atomic<bool> konec_{false};
    std::thread vlakno_;
};

// What the bus sent, and when, noted in the bus thread as it sends: the exact order
// of requests whatever the far end makes of them, and times that a delay on a
// loaded machine can only pull apart, never push together, so lower bounds hold.
struct odeslany {
    cas::time_point kdy;
    bajty ramec;
    uint8_t adresa() const { return ramec[0]; }
    uint8_t funkce() const { return ramec[1]; }
};

class zaznamovy_port final : public seriovy_port {
public:
    zaznamovy_port(std::unique_ptr<seriovy_port> p, std::mutex& z, std::vector<odeslany>& zapisy,
                   const std::function<void(std::size_t)>& pri_zapisu)
        : p_(std::move(p)), zamek_(z), zapisy_(zapisy), pri_zapisu_(pri_zapisu) {}
    void otevri(const std::string& j, const nastaveni_portu& n) override { p_->otevri(j, n); }
    bool pripojen() const override { return p_->pripojen(); }
    const std::string& jmeno() const override { return p_->jmeno(); }
    int pocet_prijatych() override { return p_->pocet_prijatych(); }
    int pocet_k_odeslani() override { return p_->pocet_k_odeslani(); }
    void vymaz_prijate() override { p_->vymaz_prijate(); }
    void vymaz_k_odeslani() override { p_->vymaz_k_odeslani(); }
    void zapis(std::span<const uint8_t> data) override {
        std::size_t n = 0;
        {
            std::lock_guard z(zamek_);
            zapisy_.push_back({cas::now(), bajty(data.begin(), data.end())});
            n = zapisy_.size();
        }
        if (pri_zapisu_) pri_zapisu_(n);
        p_->zapis(data);
    }
    std::vector<uint8_t> precti(int n) override { return p_->precti(n); }
    bool cekej_na_data(uint32_t ms) override { return p_->cekej_na_data(ms); }
    void zavri() override { p_->zavri(); }

private:
    std::unique_ptr<seriovy_port> p_;
    std::mutex& zamek_;
    std::vector<odeslany>& zapisy_;
    const std::function<void(std::size_t)>& pri_zapisu_;
};

class zaznamova_tovarna final : public tovarna_portu {
public:
    explicit zaznamova_tovarna(const std::map<int, std::string>& porty) : posix_(porty) {}
    std::unique_ptr<seriovy_port> vytvor() override {
        return std::make_unique<zaznamovy_port>(posix_.vytvor(), zamek_, zapisy_, pri_zapisu);
    }
    std::vector<odeslany> zapisy() {
        std::lock_guard z(zamek_);
        return zapisy_;
    }
    void vymaz() {
        std::lock_guard z(zamek_);
        zapisy_.clear();
    }

    // Called in the bus thread with the count of requests so far, as each is sent;
    // set before the bus starts.
    std::function<void(std::size_t)> pri_zapisu;

private:
    posix_tovarna_portu posix_;
    std::mutex zamek_;
    std::vector<odeslany> zapisy_;
};

// The system tick, shifted so that a test can put the wrap where it wants it.
class posunute_hodiny final : public hodiny {
public:
    uint32_t tick_ms() override { return tick_v(cas::now()); }
    uint32_t tick_v(cas::time_point t) const {
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count()) +
               posun_.load();
    }
    void spi(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::string datum_a_cas() override { return {}; }
    // The tick will pass from its maximum to 0 in `ms` from now.
    void pretec_za(uint32_t ms) { posun_ = 0u - tick_v(cas::now()) + posun_.load() - ms; }
    // The tick jumps `ms` ahead, as if that much time had gone by at once.
    void preskoc(uint32_t ms) { posun_ += ms; }

private:
    std::atomic<uint32_t> posun_{0};
};

using adresa_a_funkce = std::pair<int, int>;

// The (address, function) of the first n requests sent.
std::vector<adresa_a_funkce> adresy_a_funkce(const std::vector<odeslany>& d, std::size_t n) {
    std::vector<adresa_a_funkce> v;
    for (std::size_t i = 0; i < n && i < d.size(); ++i) v.emplace_back(d[i].adresa(), d[i].funkce());
    return v;
}

// The same with each repeated attempt counted once.
std::vector<adresa_a_funkce> poradi_dotazu(const std::vector<odeslany>& d) {
    std::vector<adresa_a_funkce> v;
    for (const odeslany& x : d) {
        adresa_a_funkce a{x.adresa(), x.funkce()};
        if (v.empty() || v.back() != a) v.push_back(a);
    }
    return v;
}

// Polls a condition on what the bus thread writes, up to a generous bound.
template <class F>
bool dockej_az(F podminka, std::chrono::milliseconds mez = 20s) {
    const auto konec = cas::now() + mez;
    while (!podminka()) {
        if (cas::now() > konec) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

const std::array<int32_t, 8> KANALY_K{4096, 0, 20644, -1000, 0, 0, 0, 131071};
constexpr uint16_t STUDENY_25C = 0x09C4;
constexpr uint16_t STUDENY_30C = 0x0BB8;
constexpr uint16_t STUDENY_BEZ_CIDLA = 0xFFFF;  // 655.35 °C
// 4096 µV of type K with the junction at 25.00 °C: 4096 + 1000 µV against 0 °C.
constexpr double ZONA_4096_UV = 124.309;

bool blizko(double a, double b, double presnost = 0.005) { return a > b - presnost && a < b + presnost; }

// Every card answers at once: reads with the same channels, writes with an echo.
std::vector<cast> vsechny_odpovidaji(const dotaz& d, int) {
    if (d.funkce() == FUNKCE_CTENI)
        return {{0ms, odpoved_cteni(d.adresa(), KANALY_K, STUDENY_25C, {10000, 40000, 90000})}};
    return {{0ms, odpoved_zapisu(d.adresa())}};
}

std::vector<cast> nikdo_neodpovida(const dotaz&, int) { return {}; }

// Each attempt ends after more than 20 ms without a byte, and not much later
// (the upper bound is generous: a loaded machine may hold a thread for a while).
void ocekavej_cekani_na_ticho(const std::vector<odeslany>& zapisy, std::size_t n) {
    ASSERT_GE(zapisy.size(), n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto mezera = zapisy[i].kdy - zapisy[i - 1].kdy;
        EXPECT_GT(mezera, 20ms) << i;
        EXPECT_LT(mezera, 5s) << i;
    }
}

class sbernice_na_pty : public ::testing::Test {
protected:
    sbernice_na_pty() {
        TAplikace& a = m->aplikace;
        a.porty[9] = pty.jmeno_podrizeneho();
        for (int k = 1; k <= POCET_KARET; ++k) a.adresa_modulu[k] = k;
        a.Termoclanky = 'K';
        // Entry p: 100 - p half-waves off, p on; so a pattern shows its percent.
        for (int p = 0; p <= 100; ++p)
            a.pulvlny[static_cast<std::size_t>(p)] = {static_cast<uint8_t>(100 - p), static_cast<uint8_t>(p)};
    }
    ~sbernice_na_pty() override { bus.zastav_modbus(); }

    void spust(protejsek::scenar s) {
        peer = std::make_unique<protejsek>(pty, std::move(s));
        bus.spust_modbus("COM9");
        ASSERT_TRUE(bus.bezi());
    }
    bool dockej_odeslanych(std::size_t n) {
        return dockej_az([&] { return tovarna.zapisy().size() >= n; });
    }
    bool karta_0_prectena() { return m->karty[0].precteno && blizko(m->zona(1).T_surova, ZONA_4096_UV); }

    pseudoterminal pty;
    std::unique_ptr<model> m = std::make_unique<model>();
    zaznamova_tovarna tovarna{m->aplikace.porty};
    posunute_hodiny hodiny_;
    sbernice_modbus bus{*m, hodiny_, tovarna};
    std::unique_ptr<protejsek> peer;
};

TEST_F(sbernice_na_pty, dotazy_jdou_bajt_po_bajtu_a_v_poradi_karet) {
    m->aplikace.adresa_modulu[1] = 3;  // the first card at address 3
    spust(vsechny_odpovidaji);
    ASSERT_TRUE(dockej_az([&] { return poradi_dotazu(tovarna.zapisy()).size() >= 13; }));

    const bajty cteni{0x03, 0x04, 0x00, 0x00, 0x00, 0x17, 0xB1, 0xE6};
    // Zones at power 0 take entry 0 of the half-wave table (100 off, 0 on).
    bajty zapis{0x03, 0x10, 0x00, 0x00, 0x00, 0x0B, 0x16};
    for (int j = 0; j < 8; ++j) zapis.insert(zapis.end(), {0x00, 100});
    zapis.insert(zapis.end(), {0x00, 0x00, 0x00, 0x03, 0x00, 0x00});
    zapis = s_crc(zapis);

    // On the wire, as the cards see them.
    const auto d = peer->dotazy();
    auto prvni = [&](uint8_t funkce) {
        return std::find_if(d.begin(), d.end(), [&](const dotaz& x) { return x.adresa() == 3 && x.funkce() == funkce; });
    };
    ASSERT_NE(prvni(FUNKCE_CTENI), d.end());
    ASSERT_NE(prvni(FUNKCE_ZAPISU), d.end());
    EXPECT_EQ(prvni(FUNKCE_CTENI)->ramec, cteni);
    EXPECT_EQ(prvni(FUNKCE_ZAPISU)->ramec, zapis);

    // Each card read then written, in turn, then round again. Card index 2 has
    // address 3 too, which card index 0 already has: it is left out.
    const std::vector<adresa_a_funkce> poradi{{3, 4}, {3, 16}, {2, 4}, {2, 16}, {4, 4}, {4, 16}, {5, 4},
                                              {5, 16}, {6, 4}, {6, 16}, {7, 4}, {7, 16}, {3, 4}};
    auto skutecne = poradi_dotazu(tovarna.zapisy());
    skutecne.resize(poradi.size());
    EXPECT_EQ(skutecne, poradi);
}

TEST_F(sbernice_na_pty, cteni_plni_zony_faze_a_cerstvost) {
    TAplikace& a = m->aplikace;
    a.kalibrace_U[1] = {2.0, 1.0, 1.0};  // Konst, Offset, Multiplikace
    a.kalibrace_U[2] = {1.0, 0.0, 1.0};
    a.kalibrace_U[3] = {1.0, 0.0, 0.5};
    a.kalibrace_I[1] = {1.0, -10.0, 1.0};
    a.kalibrace_I[2] = {0.1, 0.0, 1.0};
    a.kalibrace_I[3] = {1.0, 0.0, 1.0};
    // Powers of card index 0's zones; out-of-range ones take the nearest entry.
    const int32_t vykony[8] = {0, 100, 37, -5, 150, 1, 99, 50};
    for (int j = 0; j < 8; ++j) m->zona(j + 1).P_vystup = vykony[j];

    // Card 7 (index 6) is silent; the others answer.
    spust([](const dotaz& d, int p) { return d.adresa() == 7 ? std::vector<cast>{} : vsechny_odpovidaji(d, p); });
    EXPECT_TRUE(m->sbernice_bezi);
    // Waits for the values themselves: on a loaded machine a reply may come late and
    // a card be read only in a later round.
    const bool vse = dockej_az([&] {
        for (int k = 0; k < 6; ++k)
            if (!m->karty[k].precteno) return false;
        return blizko(m->zona(1).T_surova, ZONA_4096_UV) && blizko(m->zona(9).T_surova, ZONA_4096_UV) &&
               blizko(m->zona(41).T_surova, ZONA_4096_UV) && blizko(a.napeti[1], 201.0) && blizko(a.proudy[3], 300.0);
    });
    bus.zastav_modbus();
    EXPECT_TRUE(vse);
    EXPECT_FALSE(m->sbernice_bezi);
    EXPECT_FALSE(m->karty[6].precteno);

    EXPECT_NEAR(m->zona(1).T_surova, ZONA_4096_UV, 0.005);
    EXPECT_EQ(m->zona(3).T_surova, teplota_termoclanku('K', 20644, 25.0));
    EXPECT_EQ(m->zona(8).T_surova, TERMOCLANEK_NAD_ROZSAHEM);  // the card's full scale
    EXPECT_NEAR(m->zona(9).T_surova, ZONA_4096_UV, 0.005);
    EXPECT_EQ(m->zona(12).T_surova, teplota_termoclanku('K', -1000, 25.0));
    EXPECT_DOUBLE_EQ(bus.teplota_studeneho_konce(), 25.0);
    // A silent card's zones are never given a temperature it did not deliver.
    EXPECT_EQ(m->zona(49).T_surova, 0.0);

    // Phase values: the cards' channels (√10000, √40000, √90000) through the phase calibrations.
    EXPECT_DOUBLE_EQ(a.napeti[1], 201.0);
    EXPECT_DOUBLE_EQ(a.napeti[2], 200.0);
    EXPECT_DOUBLE_EQ(a.napeti[3], 150.0);
    EXPECT_DOUBLE_EQ(a.proudy[1], 90.0);
    EXPECT_DOUBLE_EQ(a.proudy[2], 20.0);
    EXPECT_DOUBLE_EQ(a.proudy[3], 300.0);
    // The first card's first channel keeps its own factor.
    EXPECT_NEAR(bus.karta(0).efektivni_hodnoty[0], 15.86, 1e-12);

    // The write that follows the read carries the patterns of the powers at that moment.
    const auto d = tovarna.zapisy();
    auto zapis = std::find_if(d.begin(), d.end(), [](const odeslany& x) { return x.funkce() == FUNKCE_ZAPISU; });
    ASSERT_NE(zapis, d.end());
    EXPECT_EQ(zapis->adresa(), 1);
    const int procenta[8] = {0, 100, 37, 0, 100, 1, 99, 50};
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(zapis->ramec[7 + 2 * j], procenta[j]) << j;        // high byte: half-waves on
        EXPECT_EQ(zapis->ramec[8 + 2 * j], 100 - procenta[j]) << j;  // low byte: half-waves off
    }
}

TEST_F(sbernice_na_pty, neznamy_typ_termoclanku_da_chybovou_hodnotu) {
    m->aplikace.Termoclanky = 'R';
    spust(vsechny_odpovidaji);
    EXPECT_TRUE(dockej_az([&] {
        for (int z = 1; z <= 16; ++z)
            if (m->zona(z).T_surova != TERMOCLANEK_CHYBA) return false;
        return true;
    }));
}

TEST_F(sbernice_na_pty, mlcici_karta_stoji_tri_pokusy_na_dotaz) {
    for (cerstvost_karty& k : m->karty) k.precteno = true;  // from an earlier run of the bus
    spust(nikdo_neodpovida);
    ASSERT_TRUE(dockej_odeslanych(10));
    const auto d = tovarna.zapisy();
    const std::vector<adresa_a_funkce> poradi{{1, 4}, {1, 4}, {1, 4}, {1, 16}, {1, 16},
                                              {1, 16}, {2, 4}, {2, 4}, {2, 4}, {2, 16}};
    EXPECT_EQ(adresy_a_funkce(d, 10), poradi);
    ocekavej_cekani_na_ticho(d, 10);
    for (const cerstvost_karty& k : m->karty) EXPECT_FALSE(k.precteno);
}

TEST_F(sbernice_na_pty, odpoved_po_davkach_s_kratkymi_mezerami_se_slozi) {
    // Every read of card 1 is answered in three bursts 6 ms apart. Were the parts
    // not joined, each attempt would hold a fragment and the values never arrive.
    const bajty cela = odpoved_cteni(1, KANALY_K, STUDENY_25C);
    spust([cela](const dotaz& d, int p) -> std::vector<cast> {
        if (d.adresa() == 1 && d.funkce() == FUNKCE_CTENI)
            return {{0ms, bajty(cela.begin(), cela.begin() + 10)},
                    {6ms, bajty(cela.begin() + 10, cela.begin() + 30)},
                    {6ms, bajty(cela.begin() + 30, cela.end())}};
        return vsechny_odpovidaji(d, p);
    });
    EXPECT_TRUE(dockej_az([&] { return karta_0_prectena(); }));
}

TEST_F(sbernice_na_pty, dlouha_mezera_odpoved_rozdeli) {
    // The first read's reply stops after 20 bytes; the rest comes 2 s later.
    const bajty cela = odpoved_cteni(1, KANALY_K, STUDENY_25C);
    spust([cela](const dotaz& d, int p) -> std::vector<cast> {
        if (d.adresa() == 1 && d.funkce() == FUNKCE_CTENI && p == 0)
            return {{0ms, bajty(cela.begin(), cela.begin() + 20)}, {2000ms, bajty(cela.begin() + 20, cela.end())}};
        return vsechny_odpovidaji(d, p);
    });
    ASSERT_TRUE(dockej_odeslanych(2));
    const auto d = tovarna.zapisy();
    // The first part alone is no reply: the read is repeated without waiting for the rest...
    EXPECT_EQ(adresy_a_funkce(d, 2), (std::vector<adresa_a_funkce>{{1, 4}, {1, 4}}));
    EXPECT_LT(d[1].kdy - d[0].kdy, 2000ms);
    // ...and a repeat's whole reply is taken.
    EXPECT_TRUE(dockej_az([&] { return karta_0_prectena(); }, 1900ms));
}

struct chybna_odpoved {
    const char* nazev;
    bajty data;
};

class spatne_odpovedi : public sbernice_na_pty, public ::testing::WithParamInterface<chybna_odpoved> {};

TEST_P(spatne_odpovedi, se_opakuji) {
    // Card 1 answers its first two reads wrongly, later ones rightly.
    const bajty spatna = GetParam().data;
    spust([spatna](const dotaz& d, int p) -> std::vector<cast> {
        if (d.adresa() == 1 && d.funkce() == FUNKCE_CTENI && p < 2) return {{0ms, spatna}};
        return vsechny_odpovidaji(d, p);
    });
    ASSERT_TRUE(dockej_odeslanych(3));
    const auto d = tovarna.zapisy();
    EXPECT_EQ(adresy_a_funkce(d, 3), (std::vector<adresa_a_funkce>{{1, 4}, {1, 4}, {1, 4}}));
    ocekavej_cekani_na_ticho(d, 3);
    // Nothing of a wrong reply is taken; the right one is.
    EXPECT_TRUE(dockej_az([&] { return karta_0_prectena(); }));
}

bajty se_zmenenym_crc() {
    bajty b = odpoved_cteni(1, KANALY_K, STUDENY_25C);
    b[DELKA_ODPOVEDI_CTENI - 2] ^= 0x5A;
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    druhy, spatne_odpovedi,
    ::testing::Values(chybna_odpoved{"spatne_crc", se_zmenenym_crc()},
                      chybna_odpoved{"jina_adresa", odpoved_cteni(2, KANALY_K, STUDENY_25C)},
                      chybna_odpoved{"ctyri_bajty", bajty{0x01, 0x84, 0x02, 0xC2}}),
    [](const auto& info) { return std::string(info.param.nazev); });

TEST_F(sbernice_na_pty, vyjimka_je_platna_a_hodnoty_nemeni) {
    // Card 1 answers one good read, then only exceptions.
    auto dobre_cteni = std::make_shared<std::atomic<bool>>(false);
    spust([dobre_cteni](const dotaz& d, int p) -> std::vector<cast> {
        if (d.adresa() == 1 && d.funkce() == FUNKCE_CTENI && *dobre_cteni) return {{0ms, s_crc({0x01, 0x84, 0x02})}};
        return vsechny_odpovidaji(d, p);
    });
    ASSERT_TRUE(dockej_az([&] { return m->karty[0].precteno.load(); }));
    const uint32_t cas_cteni = m->karty[0].cas_cteni;
    *dobre_cteni = true;
    const std::size_t od = tovarna.zapisy().size();
    auto zapisu_karty_1 = [&] {
        const auto d = tovarna.zapisy();
        return std::count_if(d.begin() + static_cast<std::ptrdiff_t>(od), d.end(),
                             [](const odeslany& x) { return x.adresa() == 1 && x.funkce() == FUNKCE_ZAPISU; });
    };
    ASSERT_TRUE(dockej_az([&] { return zapisu_karty_1() >= 4; }));  // three full rounds of card 1
    bus.zastav_modbus();
    const auto d = tovarna.zapisy();
    // An exception is a valid reply: the write follows it without a repeat. (Were it
    // refused, every round would take three reads. One late reply on a loaded
    // machine spoils the next attempt too, so a single round may still take three.)
    int pokusu = 0;
    int nejmene = 3;
    for (std::size_t i = od; i < d.size(); ++i) {
        if (d[i].adresa() != 1) continue;
        if (d[i].funkce() == FUNKCE_CTENI) {
            ++pokusu;
        } else if (pokusu > 0) {
            nejmene = std::min(nejmene, pokusu);
            pokusu = 0;
        }
    }
    EXPECT_EQ(nejmene, 1);
    // The values stay as the good read left them; no fresh reading is claimed.
    EXPECT_EQ(m->karty[0].cas_cteni, cas_cteni);
    EXPECT_EQ(bus.karta(0).surove_hodnoty, KANALY_K);
    EXPECT_NEAR(m->zona(1).T_surova, ZONA_4096_UV, 0.005);
}

// Only the card's echo of the write acknowledges the patterns: the heater test and
// the current measurement start their windows from it, and a card that goes silent
// is cut for what it last acknowledged. Any valid reply still ends the write.
TEST_F(sbernice_na_pty, jen_ozvena_zapisu_potvrdi_vzory) {
    struct {
        const char* co;
        bajty odpoved;
        bool potvrzeno;
    } pripady[] = {
        {"echo", odpoved_zapisu(1), true},
        {"exception", s_crc({0x01, 0x90, 0x04}), false},
        {"echo of other registers", s_crc({0x01, 0x10, 0x00, 0x00, 0x00, 0x0A}), false},
    };
    for (int k = 3; k <= POCET_KARET; ++k) m->aplikace.adresa_modulu[k] = 0;
    m->zona(1).P_vystup = 40;
    m->zona(9).P_vystup = 40;
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        for (vykony_karty& v : m->vykony) {
            v.zapsany_pruchod = 0;
            v.topi = false;
        }
        m->cislo_pruchodu = 5;
        const bajty odpoved = p.odpoved;
        spust([odpoved](const dotaz& d, int poradi) -> std::vector<cast> {
            if (d.adresa() == 1 && d.funkce() == FUNKCE_ZAPISU) return {{0ms, odpoved}};
            return vsechny_odpovidaji(d, poradi);
        });
        // Card 2 is written after card 1's write has ended: once it has acknowledged,
        // card 1's reply has been judged.
        ASSERT_TRUE(dockej_az([&] { return m->vykony[1].zapsany_pruchod == 5u; }));
        bus.zastav_modbus();
        peer.reset();
        EXPECT_EQ(m->vykony[0].zapsany_pruchod == 5u, p.potvrzeno);
        EXPECT_EQ(m->vykony[0].topi.load(), p.potvrzeno);
        EXPECT_TRUE(m->vykony[1].topi);
        // Ended all the same: one write a round, not three attempts each.
        int nejvic_za_sebou = 0, za_sebou = 0;
        for (const odeslany& x : tovarna.zapisy()) {
            za_sebou = x.adresa() == 1 && x.funkce() == FUNKCE_ZAPISU ? za_sebou + 1 : 0;
            nejvic_za_sebou = std::max(nejvic_za_sebou, za_sebou);
        }
        EXPECT_LT(nejvic_za_sebou, 3);
        tovarna.vymaz();
    }
}

TEST_F(sbernice_na_pty, cekani_na_ticho_plati_i_pres_preteceni_ticku) {
    // The tick wraps 30 ms after the first request goes out, while the first card's
    // attempts wait out their silence. (Set as it goes out, in the bus thread before
    // it reads the tick for that attempt: a start slowed down by a busy machine or a
    // sanitizer cannot let the wrap pass before the attempts.)
    tovarna.pri_zapisu = [this](std::size_t n) {
        if (n == 1) hodiny_.pretec_za(30);
    };
    spust(nikdo_neodpovida);
    ASSERT_TRUE(dockej_odeslanych(12));
    const auto d = tovarna.zapisy();
    ocekavej_cekani_na_ticho(d, 12);
    bool preteceni_uvnitr = false;
    for (std::size_t i = 1; i < 12; ++i) preteceni_uvnitr |= hodiny_.tick_v(d[i].kdy) < hodiny_.tick_v(d[i - 1].kdy);
    EXPECT_TRUE(preteceni_uvnitr) << "the tick did not wrap during the attempts";
    EXPECT_EQ(adresy_a_funkce(d, 7),
              (std::vector<adresa_a_funkce>{{1, 4}, {1, 4}, {1, 4}, {1, 16}, {1, 16}, {1, 16}, {2, 4}}));
}

TEST_F(sbernice_na_pty, zastaveni_ukonci_vlakno_a_zavre_port) {
    spust(vsechny_odpovidaji);
    ASSERT_TRUE(dockej_odeslanych(3));
    bus.zastav_modbus();
    EXPECT_FALSE(bus.bezi());
    EXPECT_FALSE(m->sbernice_bezi);
    const std::size_t odeslano = tovarna.zapisy().size();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(tovarna.zapisy().size(), odeslano) << "requests after the stop";
    // The port is free again.
    posix_seriovy_port jiny(m->aplikace.porty);
    EXPECT_NO_THROW(jiny.otevri("COM9", nastaveni_portu{}));
    jiny.zavri();
    bus.zastav_modbus();  // again: harmless
}

TEST_F(sbernice_na_pty, restart_nahradi_port_az_po_zastaveni) {
    spust(vsechny_odpovidaji);
    ASSERT_TRUE(dockej_odeslanych(3));
    // A second start on the same device opens only if the first thread let go of it.
    const auto restart = cas::now();
    EXPECT_NO_THROW(bus.spust_modbus("COM9"));
    EXPECT_TRUE(bus.bezi());
    EXPECT_TRUE(m->sbernice_bezi);
    // The old thread has ended before the start's 100 ms pause; what is sent after
    // it is the new thread's, beginning at the first card's read.
    auto prvni_novy = [&](const std::vector<odeslany>& d) {
        std::size_t i = 0;
        while (i < d.size() && d[i].kdy < restart + 100ms) ++i;
        return i;
    };
    ASSERT_TRUE(dockej_az([&] {
        const auto d = tovarna.zapisy();
        return prvni_novy(d) < d.size();
    }));
    const auto d = tovarna.zapisy();
    const std::size_t novy = prvni_novy(d);
    EXPECT_EQ(d[novy].adresa(), 1);
    EXPECT_EQ(d[novy].funkce(), FUNKCE_CTENI);
}

TEST_F(sbernice_na_pty, drzeny_port_se_neotevre_a_vlakno_nevznikne) {
    posix_seriovy_port drzitel(m->aplikace.porty);
    drzitel.otevri("COM9", nastaveni_portu{});
    EXPECT_THROW(bus.spust_modbus("COM9"), chyba_portu);
    EXPECT_FALSE(bus.bezi());
    EXPECT_FALSE(m->sbernice_bezi);
    EXPECT_NO_THROW(bus.zastav_modbus());
}

// A zone of `m` switched on in RUČNĚ at 200 °C, with settings that heat it.
void zapni_rucne(model& m, int cislo) {
    regulatory& z = m.zona(cislo);
    z.REZIM = RUCNE;
    z.SP_ruc = 200;
    z.ZESILENI = 1;
    z.Havarijni_eplota = 300;
    z.Bezpecnostni_cas_ALL = 1;
    z.AL_dif_plus = 5;
    z.AL_dif_minus = 5;
    z.PID_max_hodnota = 100;
    z.P_zap = true;
    z.P_Gain = 2;
    z.Max_P_rampa = 100;
    z.Max_P_provoz = 100;
    z.Max_P_aktualni = 100;
    z.faze_provoz = true;
}

TEST_F(sbernice_na_pty, adresy_ktere_zadna_karta_nema_se_neobsluhuji) {
    // Slot 2 at the broadcast address, slot 3 above the highest, slot 5 at slot 1's
    // address, slot 6 negative: only slots 1, 4 and 7 have a card of their own.
    const int32_t adresy[POCET_KARET] = {1, 0, 248, 4, 1, -5, 7};
    for (int k = 1; k <= POCET_KARET; ++k) m->aplikace.adresa_modulu[k] = adresy[k - 1];
    m->aplikace.Ts = 1.0;
    for (int z : {1, 9, 17, 33, 41}) zapni_rucne(*m, z);
    spust(vsechny_odpovidaji);
    ASSERT_TRUE(dockej_az([&] { return poradi_dotazu(tovarna.zapisy()).size() >= 13; }));

    // Neither read nor written, not even once, and each card once a round.
    auto skutecne = poradi_dotazu(tovarna.zapisy());
    skutecne.resize(13);
    EXPECT_EQ(skutecne, (std::vector<adresa_a_funkce>{{1, 4}, {1, 16}, {4, 4}, {4, 16}, {7, 4}, {7, 16}, {1, 4},
                                                      {1, 16}, {4, 4}, {4, 16}, {7, 4}, {7, 16}, {1, 4}}));
    ASSERT_TRUE(dockej_az([&] { return m->karty[0].precteno && m->karty[3].precteno && m->karty[6].precteno; }));

    // Their zones are not evaluated and get no power, like those of a silent card;
    // a polled card's zone regulates.
    const uint32_t ted = hodiny_.tick_ms();
    for (int z : {1, 9, 17, 33, 41}) regulace_zony(*m, z, ted);
    EXPECT_EQ(m->zona(1).stav_cidla, CIDLO_PLATNE);
    EXPECT_GT(m->zona(1).P_vystup, 0);
    for (int z : {9, 17, 33, 41}) {
        EXPECT_EQ(m->zona(z).stav_cidla, CIDLO_NEVYHODNOCENO) << "zone " << z;
        EXPECT_EQ(m->zona(z).P_vystup, 0) << "zone " << z;
    }
    for (const odeslany& d : tovarna.zapisy()) EXPECT_TRUE(d.adresa() == 1 || d.adresa() == 4 || d.adresa() == 7);
}

TEST_F(sbernice_na_pty, bez_jedine_adresy_vlakno_jen_odpociva) {
    for (int k = 1; k <= POCET_KARET; ++k) m->aplikace.adresa_modulu[k] = 0;
    spust(vsechny_odpovidaji);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(bus.bezi());
    EXPECT_TRUE(tovarna.zapisy().empty());
}

// Type J cards. Card 1 at 25.00 °C and card 2 at 30.00 °C each compensate with
// their own junction; card 3's sensor is gone (FF FF) and it borrows card 1's.
// Channels 0: 11 069 µV; 6: strongly negative; 7: the full scale of an open input.
TEST_F(sbernice_na_pty, kazda_karta_kompenzuje_svou_srovnavaci_teplotou) {
    m->aplikace.Termoclanky = 'J';
    const std::array<int32_t, 8> kanaly{11069, 0, 0, 0, 0, 0, -20000, 131071};
    spust([kanaly](const dotaz& d, int) -> std::vector<cast> {
        if (d.funkce() != FUNKCE_CTENI) return {{0ms, odpoved_zapisu(d.adresa())}};
        const uint16_t studeny = d.adresa() == 2 ? STUDENY_30C : d.adresa() == 3 ? STUDENY_BEZ_CIDLA : STUDENY_25C;
        return {{0ms, odpoved_cteni(d.adresa(), kanaly, studeny)}};
    });
    ASSERT_TRUE(dockej_az([&] { return m->karty[0].precteno && m->karty[1].precteno && m->karty[2].precteno; }));

    // The standard's reference function reaches 11 069 µV + E(25 °C) = 12 346.3 µV
    // at 228.229 °C and 11 069 µV + E(30 °C) = 12 605.7 µV at 232.899 °C; the
    // inverse function is within 0.04 K of it.
    EXPECT_NEAR(m->zona(1).T_surova, 228.229, 0.04);
    EXPECT_NEAR(m->zona(9).T_surova, 232.899, 0.04);
    EXPECT_EQ(m->zona(17).T_surova, m->zona(1).T_surova);
    // Every card's junction is kept, the faulty one too.
    EXPECT_EQ(m->karty[0].studeny_konec, 25.0);
    EXPECT_EQ(m->karty[1].studeny_konec, 30.0);
    EXPECT_EQ(m->karty[2].studeny_konec, 655.35);
    EXPECT_DOUBLE_EQ(bus.teplota_studeneho_konce(), 25.0);

    const uint32_t ted = hodiny_.tick_ms();
    for (int z : {1, 9, 17}) {
        EXPECT_EQ(kontrola_cidla(*m, z, ted), CIDLO_PLATNE) << "zone " << z;
        EXPECT_EQ(kontrola_cidla(*m, z + 6, ted), CIDLO_PREPOLOVANE) << "zone " << z + 6;
        EXPECT_EQ(kontrola_cidla(*m, z + 7, ted), CIDLO_PRERUSENE) << "zone " << z + 7;
    }
    EXPECT_EQ(zpravy_srovnavacich_teplot(*m, ted), " <<Chybna srovnavaci teplota karty c:3");
}

// Card 2 has no junction sensor and borrows card 1's only while card 1 delivers it.
TEST_F(sbernice_na_pty, vypujcena_srovnavaci_teplota_jen_z_cerstve_karty_1) {
    m->aplikace.Termoclanky = 'J';
    auto karta_1_mluvi = std::make_shared<std::atomic<bool>>(true);
    spust([karta_1_mluvi](const dotaz& d, int) -> std::vector<cast> {
        if (d.adresa() == 1 && !*karta_1_mluvi) return {};
        if (d.funkce() != FUNKCE_CTENI) return {{0ms, odpoved_zapisu(d.adresa())}};
        const uint16_t studeny = d.adresa() == 2 ? STUDENY_BEZ_CIDLA : STUDENY_25C;
        return {{0ms, odpoved_cteni(d.adresa(), {11069, 0, 0, 0, 0, 0, 0, 0}, studeny)}};
    });
    ASSERT_TRUE(dockej_az([&] { return m->karty[0].precteno && m->karty[1].precteno; }));
    EXPECT_FALSE(m->karty[1].bez_srovnavaci_teploty);
    EXPECT_NEAR(m->zona(9).T_surova, 228.229, 0.04);

    // Card 1 falls silent and more than 5 s pass: card 2's next read has nothing to
    // borrow, its zones keep their temperature but are no longer evaluated.
    auto cteni_karty_1 = [&] {
        const auto d = peer->dotazy();
        return std::count_if(d.begin(), d.end(), [](const dotaz& x) { return x.adresa() == 1 && x.funkce() == FUNKCE_CTENI; });
    };
    const auto pred_umlcenim = cteni_karty_1();
    *karta_1_mluvi = false;
    // Once a read of card 1 goes unanswered, no earlier answer is still on its way.
    ASSERT_TRUE(dockej_az([&] { return cteni_karty_1() > pred_umlcenim + 1; }));
    hodiny_.preskoc(KARTA_CERSTVA_MS + 1000);
    const uint32_t po_skoku = hodiny_.tick_ms();
    ASSERT_TRUE(dockej_az([&] { return m->karty[1].cas_cteni - po_skoku < 0x80000000u; }));
    EXPECT_TRUE(m->karty[1].bez_srovnavaci_teploty);
    EXPECT_NEAR(m->zona(9).T_surova, 228.229, 0.04);
    EXPECT_EQ(kontrola_cidla(*m, 9, hodiny_.tick_ms()), CIDLO_NEVYHODNOCENO);
    EXPECT_EQ(zpravy_srovnavacich_teplot(*m, hodiny_.tick_ms()), " <<Chybna srovnavaci teplota karty c:2");
}

// Card 1 sends 0 (no sensor) and card 2 its full scale: no valid junction to
// compensate with, so their zones are not evaluated; card 3's zones are.
TEST_F(sbernice_na_pty, bez_platne_srovnavaci_teploty_se_zony_nevyhodnocuji) {
    m->aplikace.Termoclanky = 'J';
    spust([](const dotaz& d, int) -> std::vector<cast> {
        if (d.funkce() != FUNKCE_CTENI) return {{0ms, odpoved_zapisu(d.adresa())}};
        const uint16_t studeny = d.adresa() == 1 ? 0 : d.adresa() == 2 ? STUDENY_BEZ_CIDLA : STUDENY_25C;
        return {{0ms, odpoved_cteni(d.adresa(), {11069, 11069, 0, 0, 0, 0, 0, 0}, studeny)}};
    });
    ASSERT_TRUE(dockej_az([&] { return m->karty[0].precteno && m->karty[1].precteno && m->karty[2].precteno; }));
    const uint32_t ted = hodiny_.tick_ms();
    for (int z : {1, 2, 9, 10}) {
        EXPECT_EQ(kontrola_cidla(*m, z, ted), CIDLO_NEVYHODNOCENO) << "zone " << z;
        EXPECT_EQ(m->zona(z).T_surova, 0.0) << "zone " << z;
    }
    EXPECT_EQ(kontrola_cidla(*m, 17, ted), CIDLO_PLATNE);
    EXPECT_NEAR(m->zona(17).T_surova, 228.229, 0.04);
    EXPECT_EQ(zpravy_srovnavacich_teplot(*m, ted),
              " <<Chybna srovnavaci teplota karty c:1 <<Chybna srovnavaci teplota karty c:2");
}

// The main card at address 9 beside cards 1 and 2 (the other slots empty).
class hlavni_karta_na_pty : public sbernice_na_pty {
protected:
    hlavni_karta_na_pty() {
        TAplikace& a = m->aplikace;
        for (int k = 3; k <= POCET_KARET; ++k) a.adresa_modulu[k] = 0;
        a.karty_adresa_hlavni = 9;
        a.karty_povoleni_hlavni = true;
    }
    // The module answers reads with `vstupy` and writes with `zapis` (an echo unless given).
    static protejsek::scenar modul(uint8_t vstupy, std::optional<bajty> zapis = std::nullopt,
                                   std::optional<bajty> cteni = std::nullopt) {
        return [=](const dotaz& d, int p) -> std::vector<cast> {
            if (d.adresa() != 9) return vsechny_odpovidaji(d, p);
            if (d.funkce() == FUNKCE_CTENI_VSTUPU) return {{0ms, cteni.value_or(s_crc({9, 0x02, 0x01, vstupy}))}};
            return {{0ms, zapis.value_or(s_crc({9, 0x0F, 0x00, 0x00, 0x00, 0x08}))}};
        };
    }
    std::vector<odeslany> modulu(uint8_t funkce) {
        std::vector<odeslany> v;
        for (const odeslany& x : tovarna.zapisy())
            if (x.adresa() == 9 && x.funkce() == funkce) v.push_back(x);
        return v;
    }
    bool dockej_obehu(uint32_t n) { return dockej_az([&] { return bus.pocet_obehu() >= n; }); }
};

TEST_F(hlavni_karta_na_pty, cte_vstupy_kazde_kolo_a_civky_zapise_pri_zmene) {
    m->hlavni_karta.civky = 0x05;
    spust(modul(0xA5));
    ASSERT_TRUE(dockej_obehu(3));

    // The module is read at the start of each round; the coils go out right after a
    // read of the module or a card's write, never in the middle of a card's exchange.
    // (A reply lost to a lagging pseudo-terminal costs a repeat, so counts are bounds.)
    const auto poradi = poradi_dotazu(tovarna.zapisy());
    ASSERT_GE(poradi.size(), 2u);
    EXPECT_EQ(poradi.front(), adresa_a_funkce(9, 2));
    for (std::size_t i = 1; i < poradi.size(); ++i) {
        if (poradi[i] == adresa_a_funkce(9, 15)) {
            EXPECT_TRUE(poradi[i - 1] == adresa_a_funkce(9, 2) || poradi[i - 1].second == 16) << i;
        }
        if (poradi[i] == adresa_a_funkce(9, 2)) {
            EXPECT_EQ(poradi[i - 1], adresa_a_funkce(2, 16)) << i;
        }
    }
    EXPECT_EQ(modulu(FUNKCE_CTENI_VSTUPU).front().ramec, (bajty{0x09, 0x02, 0x00, 0x00, 0x00, 0x08, 0x78, 0x84}));
    ASSERT_GE(modulu(FUNKCE_ZAPISU_CIVEK).size(), 1u);
    EXPECT_EQ(modulu(FUNKCE_ZAPISU_CIVEK).front().ramec,
              (bajty{0x09, 0x0F, 0x00, 0x00, 0x00, 0x08, 0x01, 0x05, 0x3F, 0x30}));
    // While the image stays, no write each round.
    const std::size_t zapisu_pred = modulu(FUNKCE_ZAPISU_CIVEK).size();
    ASSERT_TRUE(dockej_obehu(bus.pocet_obehu() + 6));
    EXPECT_LE(modulu(FUNKCE_ZAPISU_CIVEK).size(), zapisu_pred + 2);

    // 0xA5: inputs 1, 3, 6 and 8 on.
    const bool zapnute[9] = {false, true, false, true, false, false, true, false, true};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(m->aplikace.vstupy[n], zapnute[n]) << n;
    EXPECT_GE(m->hlavni_karta.pocet_odpovedi, 4u);

    // A dropped contactor goes out at the next exchange slot.
    m->hlavni_karta.civky = 0x00;
    ASSERT_TRUE(dockej_az([&] { return modulu(FUNKCE_ZAPISU_CIVEK).back().ramec[7] == 0x00; }));
}

TEST_F(hlavni_karta_na_pty, vyjimka_neni_zapis_ani_cteni) {
    struct {
        const char* co;
        protejsek::scenar scenar;
        bool odpovedi;   // the module's good replies are counted
        bool opakovani;  // the coil write is tried again and again
        bool potvrzeno;  // the module is known to hold the image
    } pripady[] = {
        {"echo", modul(0x01), true, false, true},
        {"write exception", modul(0x01, s_crc({9, 0x8F, 0x04})), true, true, false},
        {"write echo of other coils", modul(0x01, s_crc({9, 0x0F, 0x00, 0x01, 0x00, 0x08})), true, true, false},
        {"read exception", modul(0x01, std::nullopt, s_crc({9, 0x82, 0x02})), false, false, false},
    };
    for (auto& p : pripady) {
        SCOPED_TRACE(p.co);
        m->hlavni_karta.pocet_odpovedi = 0;
        m->aplikace.vstupy[1] = false;
        m->hlavni_karta.civky = 0x01;
        spust(p.scenar);
        ASSERT_TRUE(dockej_obehu(6));
        bus.zastav_modbus();
        peer.reset();
        const std::size_t zapisu = modulu(FUNKCE_ZAPISU_CIVEK).size();
        if (p.opakovani) {
            EXPECT_GE(zapisu, 9u) << "round after round, three attempts";
        } else if (p.odpovedi) {
            EXPECT_LT(zapisu, 6u) << "once, and again only after a lost reply";
        } else {
            EXPECT_EQ(zapisu, 0u) << "never written to a module that does not answer";
        }
        EXPECT_EQ(m->hlavni_karta.pocet_odpovedi > 0, p.odpovedi);
        EXPECT_EQ(m->aplikace.vstupy[1], p.odpovedi);
        // Good reads of a module that refuses the write confirm no coil.
        EXPECT_EQ(m->hlavni_karta.potvrzene_civky == (0x01 | CIVKY_DRZI), p.potvrzeno);
        tovarna.vymaz();
    }
}

TEST_F(hlavni_karta_na_pty, nepovolena_nebo_kolidujici_se_neobsluhuje) {
    struct {
        const char* co;
        bool povoleni;
        int32_t adresa;
    } pripady[] = {{"not enabled", false, 9}, {"address 0", true, 0}, {"address 248", true, 248},
                   {"a card's address", true, 2}};
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        m->aplikace.karty_povoleni_hlavni = p.povoleni;
        m->aplikace.karty_adresa_hlavni = p.adresa;
        spust(modul(0xFF));
        ASSERT_TRUE(dockej_obehu(3));
        bus.zastav_modbus();
        peer.reset();
        for (const odeslany& x : tovarna.zapisy()) {
            EXPECT_TRUE(x.funkce() == FUNKCE_CTENI || x.funkce() == FUNKCE_ZAPISU);
            EXPECT_TRUE(x.adresa() == 1 || x.adresa() == 2);
        }
        EXPECT_EQ(m->hlavni_karta.pocet_odpovedi, 0u);
        tovarna.vymaz();
    }
}

// The end of the bus switches the heat off: the coils, then every polled card's
// patterns, one attempt each, a silent card included; then nothing more.
TEST_F(hlavni_karta_na_pty, zastaveni_s_vypnutim_posle_nuly_jednim_pokusem) {
    for (int z = 1; z <= 16; ++z) m->zona(z).P_vystup = 60;
    m->hlavni_karta.civky = 0x05;
    auto karta_2_mlci = std::make_shared<std::atomic<bool>>(false);
    auto jen_modul = modul(0x00);
    spust([karta_2_mlci, jen_modul](const dotaz& d, int p) -> std::vector<cast> {
        if (d.adresa() == 2 && *karta_2_mlci) return {};
        return jen_modul(d, p);
    });
    ASSERT_TRUE(dockej_az([&] {
        return m->hlavni_karta.potvrzene_civky == (0x05 | CIVKY_DRZI) && m->vykony[0].topi && m->vykony[1].topi;
    }));
    *karta_2_mlci = true;
    const std::size_t pred = tovarna.zapisy().size();
    bus.vypni_vystupy_a_zastav();
    EXPECT_FALSE(bus.bezi());
    EXPECT_FALSE(m->sbernice_bezi);

    // What went out after the stop was asked for: at most the request of the pass
    // then under way, then exactly the three frames.
    const auto d = tovarna.zapisy();
    std::vector<odeslany> po(d.begin() + static_cast<std::ptrdiff_t>(pred), d.end());
    ASSERT_TRUE(po.size() == 3u || po.size() == 4u) << po.size() << ": one attempt each";
    if (po.size() == 4u) po.erase(po.begin());
    const auto vse_vypnuto = sestav_zapis_civek(9, 0x00);
    EXPECT_EQ(po[0].ramec, bajty(vse_vypnuto.begin(), vse_vypnuto.end()));
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(po[i].adresa(), i);
        EXPECT_EQ(po[i].funkce(), FUNKCE_ZAPISU);
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(po[i].ramec[7 + 2 * j], 0) << j;     // no half-wave on
            EXPECT_EQ(po[i].ramec[8 + 2 * j], 100) << j;  // all off
        }
    }
    EXPECT_EQ(m->hlavni_karta.potvrzene_civky, CIVKY_DRZI) << "the module confirmed all coils off";
    EXPECT_FALSE(m->vykony[0].topi) << "card 1 acknowledged 0 %";
    EXPECT_TRUE(m->vykony[1].topi) << "silent card 2 still heats with what it had";
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(tovarna.zapisy().size(), d.size()) << "requests after the stop";
}

}  // namespace
}  // namespace stanice
