// The receive thread against a stand-in port that is safe to share between the
// test and the link thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "euromap/linka.h"
#include "pomocne.h"
#include "spolecne/nahradni.h"

namespace stanice::test {
namespace {

using namespace std::chrono_literals;

class sdileny_port final : public seriovy_port {
public:
    void otevri(const std::string& jmeno, const nastaveni_portu& n) override {
        std::lock_guard z(mx_);
        if (otevren_) return;
        jmeno_ = jmeno;
        nastaveni = n;
        otevren_ = true;
    }
    bool pripojen() const override {
        volani_pripojen.fetch_add(1);
        std::lock_guard z(mx_);
        return otevren_;
    }
    const std::string& jmeno() const override { return jmeno_; }
    int pocet_prijatych() override {
        std::lock_guard z(mx_);
        if (hazej) throw chyba_portu("COM5: Input/output error");
        return static_cast<int>(prijem_.size());
    }
    int pocet_k_odeslani() override { return 0; }
    void vymaz_prijate() override {
        std::lock_guard z(mx_);
        prijem_.clear();
    }
    void vymaz_k_odeslani() override {}
    void zapis(std::span<const uint8_t> data) override {
        std::lock_guard z(mx_);
        odeslano_.insert(odeslano_.end(), data.begin(), data.end());
        cv_.notify_all();
    }
    std::vector<uint8_t> precti(int n) override {
        std::lock_guard z(mx_);
        std::vector<uint8_t> v;
        while (n-- > 0 && !prijem_.empty()) {
            v.push_back(prijem_.front());
            prijem_.pop_front();
        }
        return v;
    }
    bool cekej_na_data(uint32_t ms) override {
        volani_cekani.fetch_add(1);
        std::unique_lock z(mx_);
        if (hazej) throw chyba_portu("COM5: Input/output error");
        return cv_.wait_for(z, std::chrono::milliseconds(ms), [&] { return !prijem_.empty(); });
    }
    void zavri() override {
        std::lock_guard z(mx_);
        otevren_ = false;
    }

    // The machine sends.
    void posli(const bajty& b) {
        std::lock_guard z(mx_);
        prijem_.insert(prijem_.end(), b.begin(), b.end());
        cv_.notify_all();
    }
    // What the station has sent, once there are at least n bytes or 5 s have passed.
    bajty odeslane(std::size_t n) {
        std::unique_lock z(mx_);
        cv_.wait_for(z, 5s, [&] { return odeslano_.size() >= n; });
        return odeslano_;
    }
    void nastav_hazeni(bool h) {
        std::lock_guard z(mx_);
        hazej = h;
    }

    nastaveni_portu nastaveni;
    mutable std::atomic<long> volani_pripojen{0};
    std::atomic<long> volani_cekani{0};

private:
    mutable std::mutex mx_;
    std::condition_variable cv_;
    std::deque<uint8_t> prijem_;
    bajty odeslano_;
    std::string jmeno_;
    bool otevren_ = false;
    bool hazej = false;
};

class sdilena_tovarna final : public tovarna_portu {
public:
    std::unique_ptr<seriovy_port> vytvor() override {
        auto p = std::make_unique<sdileny_port>();
        posledni = p.get();
        return p;
    }
    sdileny_port* posledni = nullptr;
};

class VlaknoEuromap : public ::testing::Test {
protected:
    void SetUp() override {
        vychozi_adresy(m);
        linka.nastav_jmeno_portu("COM5");
    }
    void TearDown() override { linka.zastav_vlakno(); }

    sdileny_port& port() { return *tovarna.posledni; }

    model m;
    sdilena_tovarna tovarna;
    linka_euromap linka{m, tovarna};
};

TEST_F(VlaknoEuromap, PortMaNastaveniLinky) {
    linka.otevri_port();
    EXPECT_TRUE(linka.port_otevren());
    EXPECT_EQ(port().jmeno(), "COM5");
    EXPECT_EQ(port().nastaveni.rychlost, 9600u);
    EXPECT_EQ(port().nastaveni.par, parita::suda);

    linka.nastav_jmeno_portu("COM5");
    EXPECT_TRUE(linka.port_otevren()) << "the same name keeps the port open";
    linka.nastav_jmeno_portu("COM6");
    EXPECT_FALSE(linka.port_otevren()) << "a new name closes the port for the next open";
}

TEST_F(VlaknoEuromap, OdpovidaNaRamecAResetujeWatchdog) {
    m.zona(1).T_skutecna = 230.5;
    m.aplikace.euromap_watchdog = 25;
    linka.otevri_port();
    linka.spust_vlakno();
    EXPECT_TRUE(m.aplikace.euromap_bezi);

    port().posli(cteni("010101PV"));
    const bajty ocekavane = ramec("010101PV000230.5");
    EXPECT_EQ(port().odeslane(ocekavane.size()), ocekavane);
    EXPECT_EQ(m.aplikace.euromap_watchdog, 0);
}

TEST_F(VlaknoEuromap, RamecRozdelenyMeziPruchodySeSlozi) {
    linka.otevri_port();
    linka.spust_vlakno();
    const bajty zapis = ramec("010101SA00230.00");
    port().posli(bajty(zapis.begin(), zapis.begin() + 7));
    // Let the thread drain the first part and wait a few passes.
    const long pred = port().volani_cekani.load();
    while (port().volani_cekani.load() < pred + 3) std::this_thread::sleep_for(1ms);
    port().posli(bajty(zapis.begin() + 7, zapis.end()));
    EXPECT_EQ(port().odeslane(1), jen(ACK));
    EXPECT_EQ(m.zona(1).SP_automat, 230);
}

TEST_F(VlaknoEuromap, KonciDoJednohoPruchoduPoZruseniPriznaku) {
    linka.otevri_port();
    linka.spust_vlakno();
    while (port().volani_cekani.load() < 2) std::this_thread::sleep_for(1ms);

    const auto zacatek = std::chrono::steady_clock::now();
    linka.zastav_vlakno();
    // One pass is 10 ms; the bound only has to tell "ended" from "never ends" on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - zacatek, 2s);
    EXPECT_FALSE(m.aplikace.euromap_bezi);

    // Nothing is read any more.
    port().posli(cteni("010101PV"));
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(port().odeslane(0).empty());
}

TEST_F(VlaknoEuromap, ZavrenyPortJenOdpocitavaPruchody) {
    linka.spust_vlakno();  // the port stays closed, as with EUROMAP_COM 0
    std::this_thread::sleep_for(300ms);
    linka.zastav_vlakno();
    // About 30 passes of 10 ms; a loop without its wait would run millions.
    EXPECT_GT(port().volani_pripojen.load(), 0);
    EXPECT_LT(port().volani_pripojen.load(), 1000);
}

TEST_F(VlaknoEuromap, ChybaPortuStojiJenPruchod) {
    linka.otevri_port();
    port().nastav_hazeni(true);
    linka.spust_vlakno();
    std::this_thread::sleep_for(300ms);
    const long pri_chybach = port().volani_cekani.load();
    EXPECT_GT(pri_chybach, 0);
    EXPECT_LT(pri_chybach, 1000) << "a failing port must not turn the loop into a busy one";

    port().nastav_hazeni(false);
    port().posli(ramec("010101SA00230.00"));
    EXPECT_EQ(port().odeslane(1), jen(ACK));
}

TEST_F(VlaknoEuromap, NoveSpusteniNahradiBeziciVlakno) {
    linka.otevri_port();
    linka.spust_vlakno();
    linka.spust_vlakno();  // must neither abort nor leave two readers on one port
    port().posli(cteni("010101CO"));
    const bajty ocekavane = ramec("010101CO00000000");
    EXPECT_EQ(port().odeslane(ocekavane.size()), ocekavane);
}

}  // namespace
}  // namespace stanice::test
