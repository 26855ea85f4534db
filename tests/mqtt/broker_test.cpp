// The plant-data link against a real mosquitto: topics and payloads, the retained
// state, the last will, reconnects, the backlog of events, the refusals of a wrong
// password and of a foreign certificate, and a cycle that never waits on the broker.
#include <gtest/gtest.h>

#include <set>

#include "app/obsluha.h"
#include "app/rizeni.h"
#include "broker.h"
#include "json.h"
#include "mqtt/vysilac.h"
#include "nahradni.h"
#include "regulation/kontrola_cidla.h"

namespace stanice {
namespace {

using namespace std::chrono_literals;
using test::json;

nastaveni_mqtt stanice_na(int port, const std::string& id = "lis-1") {
    nastaveni_mqtt n;
    n.zapnuto = true;
    n.server = "127.0.0.1";
    n.port = port;
    n.id = id;
    return n;
}

snimek_stanice snimek(int64_t cas_ms) {
    snimek_stanice s;
    s.cas_ms = cas_ms;
    s.program = "forma.ini";
    return s;
}

udalost udalost_c(int64_t cas_ms, int zona) {
    return udalost{cas_ms, zona, druh_udalosti::rezim, "", "0", "2", zdroj_zmeny::dialog_zony, 0};
}

template <class F>
bool dockej(F&& podminka, std::chrono::milliseconds limit = 20s) {
    const auto konec = std::chrono::steady_clock::now() + limit;
    while (!podminka()) {
        if (std::chrono::steady_clock::now() > konec) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::vector<std::string> texty(const std::vector<test::zprava_mqtt>& z) {
    std::vector<std::string> v;
    for (const auto& x : z) v.push_back(x.obsah);
    return v;
}

// The zones of the events that arrived, each id once, in the order of arrival;
// fails on an id seen before with other content.
std::vector<int> zony_udalosti(const std::vector<test::zprava_mqtt>& z, const std::string& zacatek) {
    std::vector<int> zony;
    std::set<std::string> videno;
    for (const auto& x : z) {
        const json j = json::cti(x.obsah);
        EXPECT_EQ(j["id"].text.rfind(zacatek + "-", 0), 0u) << j["id"].text;
        if (videno.insert(j["id"].text).second) zony.push_back(static_cast<int>(j["zona"].cislo));
    }
    return zony;
}

// --- the whole station: rizeni with [MQTT] and its history ---

struct StaniceSBrokerem : ::testing::Test {
    test::broker_mqtt broker;
    test::nastavitelne_hodiny cas;
    test::skriptovane_hlaseni hlaseni;
    test::pametove_soubory soubory;
    test::falesna_tovarna porty;
    test::zaznam_obrazovky obr;
    test::docasna_slozka slozka;
    std::unique_ptr<rizeni> r;

    void spust(const std::string& mqtt) {
        soubory.adresar = slozka.cesta;
        soubory.soubory[slozka / "aplikace.ini"] = "[COM_cislo]\nEUROMAP_COM=0\n[MQTT]\n" + mqtt;
        r = std::make_unique<rizeni>(prostredi{cas, hlaseni, soubory, porty, obr});
        r->m.aplikace.adresar = slozka.cesta;
        r->m.aplikace.aktualni_program = "forma-7.ini";
        for (regulatory& z : r->m.zony) z.ZESILENI = 1, z.T_surova = 20, z.Havarijni_eplota = 300;
        r->inicializace_promennych();
        r->spust_historii(60000);
    }
    void sekunda() {
        cas.ms += 1000;
        oznac_karty_ctene(r->m, cas.tick_ms());
        r->Po_sekunde();
    }
};

TEST_F(StaniceSBrokerem, StavUdalostiAOnlineNaSvychTematech) {
    test::odberatel o(broker.port);
    spust("server=127.0.0.1\nport=" + std::to_string(broker.port) + "\nid=lis-7\n");
    ASSERT_TRUE(dockej([&] { return r->mqtt()->vysilac()->pripojeno(); }));
    EXPECT_EQ(r->mqtt()->stav(), "připojeno");
    sekunda();
    tlacitko_rucne(r->m.zona(5));
    sekunda();

    // The last second's state (a snapshot the thread had not taken yet when the
    // next came is overtaken, not sent).
    const auto posledni = [&] {
        const auto v = o.zpravy_bez_zamku("horke-vtoky/lis-7/stav");
        return !v.empty() && json::cti(v.back().obsah)["cas_ms"].cislo == double(cas.ms.load());
    };
    ASSERT_TRUE(o.cekej(posledni));
    const json s = json::cti(o.zpravy("horke-vtoky/lis-7/stav").back().obsah);
    EXPECT_EQ(s["program"].text, "forma-7.ini");
    EXPECT_EQ(s["zony"].pole.size(), std::size_t{POCET_ZON});
    EXPECT_EQ(s["zony"][4]["rezim"].cislo, RUCNE);
    EXPECT_EQ(s["zony"][4]["T"].cislo, 20);
    EXPECT_EQ(s["zony"][3]["rezim"].cislo, VYPNUTO);
    EXPECT_EQ(s["stav"].text, obr.stavovy_radek);

    // The start-up event and the zone's mode, as the history's list words them.
    auto udalosti = o.cekej_na("horke-vtoky/lis-7/udalosti", 2);
    ASSERT_GE(udalosti.size(), 2u);
    const json u0 = json::cti(udalosti[0].obsah), u1 = json::cti(udalosti[1].obsah);
    EXPECT_EQ(u0["druh"].text, "Spuštění");
    EXPECT_EQ(u0["nova"].text, "forma-7.ini");
    EXPECT_EQ(u1["druh"].text, "Režim");
    EXPECT_EQ(u1["zona"].cislo, 5);
    EXPECT_EQ(u1["nova"].text, "RUČNĚ");
    EXPECT_NE(u0["id"].text, u1["id"].text);
    EXPECT_FALSE(udalosti[0].drzena);

    // A consumer that comes later finds the state and "online" kept by the broker.
    {
        test::odberatel pozdni(broker.port);
        const auto drzeny = pozdni.cekej_na("horke-vtoky/lis-7/stav", 1);
        ASSERT_EQ(drzeny.size(), 1u);
        EXPECT_TRUE(drzeny[0].drzena);
        EXPECT_EQ(json::cti(drzeny[0].obsah)["cas_ms"].cislo, double(cas.ms.load()));
        const auto online = pozdni.cekej_na("horke-vtoky/lis-7/online", 1);
        ASSERT_EQ(online.size(), 1u);
        EXPECT_EQ(online[0].obsah, "1");
        EXPECT_TRUE(online[0].drzena);
        EXPECT_TRUE(pozdni.zpravy("horke-vtoky/lis-7/udalosti").empty());  // events are not retained
    }

    // A clean shutdown: its last event, then a retained "0".
    r->ukonceni();
    udalosti = o.cekej_na("horke-vtoky/lis-7/udalosti", 3);
    ASSERT_EQ(udalosti.size(), 3u);
    EXPECT_EQ(json::cti(udalosti[2].obsah)["druh"].text, "Ukončení");
    const auto online = o.cekej_na("horke-vtoky/lis-7/online", 2);
    EXPECT_EQ(texty(online), (std::vector<std::string>{"1", "0"}));
    EXPECT_FALSE(r->mqtt()->vysilac()->pripojeno());
}

TEST_F(StaniceSBrokerem, CyklusNecekaNaBrokerKteryNeodpovida) {
    // Stopped, not gone: the kernel still takes the connection, the broker never
    // answers it, so the station hangs in its attempt for the whole test.
    broker.zmraz();
    spust("server=127.0.0.1\nport=" + std::to_string(broker.port) + "\n");
    vysilac_mqtt& v = *r->mqtt()->vysilac();
    ASSERT_TRUE(dockej([&] { return v.pokusu() >= 1; }));
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        sekunda();
        const auto pruchod = std::chrono::steady_clock::now() - t0;
        // A pass that waited on the network would last the attempt's 10 s.
        EXPECT_LT(pruchod, 500ms) << "pass " << i;
    }
    EXPECT_EQ(v.spojeni(), 0u);
    EXPECT_EQ(v.pokusu(), 1u);
    broker.rozmraz();
}

// --- the publisher alone ---

TEST(VysilacMqtt, PosledniVulePoZabitiStanice) {
    test::broker_mqtt broker;
    test::odberatel o(broker.port);
    // This program again, running only the helper below: a station to kill.
    setenv("MQTT_TEST_PORT", std::to_string(broker.port).c_str(), 1);
    e2e::proces stanice({"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=VysilacMqtt.DISABLED_StaniceKZabiti"},
                        broker.slozka / "stanice.log");
    unsetenv("MQTT_TEST_PORT");
    ASSERT_EQ(texty(o.cekej_na("horke-vtoky/padla/online", 1)), std::vector<std::string>{"1"});
    ASSERT_EQ(o.cekej_na("horke-vtoky/padla/stav", 1).size(), 1u);
    ::kill(stanice.pid(), SIGKILL);
    EXPECT_EQ(texty(o.cekej_na("horke-vtoky/padla/online", 2)), (std::vector<std::string>{"1", "0"}));
    test::odberatel pozdni(broker.port);
    const auto drzene = pozdni.cekej_na("horke-vtoky/padla/online", 1);
    ASSERT_EQ(drzene.size(), 1u);
    EXPECT_EQ(drzene[0].obsah, "0");
    EXPECT_TRUE(drzene[0].drzena);
}

TEST(VysilacMqtt, DISABLED_StaniceKZabiti) {
    const char* port = std::getenv("MQTT_TEST_PORT");
    if (!port) GTEST_SKIP();
    vysilac_mqtt v(stanice_na(std::atoi(port), "padla"), "", 1);
    v.spust();
    for (int64_t s = 1;; ++s) {
        v.predej(snimek(s * 1000));
        std::this_thread::sleep_for(200ms);
    }
}

TEST(VysilacMqtt, PoRestartuBrokeruIhnedOnlineAStav) {
    test::broker_mqtt broker;
    vysilac_mqtt v(stanice_na(broker.port), "", 1);
    v.spust();
    v.predej(snimek(7000));
    {
        test::odberatel o(broker.port);
        ASSERT_EQ(o.cekej_na("horke-vtoky/lis-1/stav", 1).size(), 1u);
    }
    broker.zastav();
    ASSERT_TRUE(dockej([&] { return !v.pripojeno(); }));
    broker.spust();  // keeps nothing: its retained messages went with it
    ASSERT_TRUE(dockej([&] { return v.spojeni() == 2; }, 30s));

    // No new snapshot came: the state the broker holds again is the station's
    // last, published at once on the new connection.
    test::odberatel o(broker.port);
    const auto stav = o.cekej_na("horke-vtoky/lis-1/stav", 1);
    ASSERT_EQ(stav.size(), 1u);
    EXPECT_TRUE(stav[0].drzena);
    EXPECT_EQ(json::cti(stav[0].obsah)["cas_ms"].cislo, 7000);
    EXPECT_EQ(texty(o.cekej_na("horke-vtoky/lis-1/online", 1)), std::vector<std::string>{"1"});
}

TEST(VysilacMqtt, UdalostiZVypadkuSiteDoraziPoPoradku) {
    test::broker_mqtt broker;
    test::odberatel o(broker.port);
    test::prerusitelna_sit sit(broker.port);
    vysilac_mqtt v(stanice_na(sit.port), "", 500);
    v.spust();
    v.predej(udalost_c(7000, 1));
    ASSERT_EQ(o.cekej_na("horke-vtoky/lis-1/udalosti", 1).size(), 1u);

    sit.prerus();
    ASSERT_TRUE(dockej([&] { return !v.pripojeno(); }));
    // Recorded while the station cannot reach the broker.
    for (int z = 2; z <= 4; ++z) v.predej(udalost_c(8000, z));
    sit.obnov();

    // What QoS 1 delivers twice (sent, then cut before the acknowledgement) counts once.
    o.cekej([&] { return zony_udalosti(o.zpravy_bez_zamku("horke-vtoky/lis-1/udalosti"), "500").size() >= 4; }, 30s);
    EXPECT_EQ(zony_udalosti(o.zpravy("horke-vtoky/lis-1/udalosti"), "500"), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(v.spojeni(), 2u);
    EXPECT_TRUE(dockej([&] { return v.potvrzeno_udalosti() == 4; }));
}

TEST(VysilacMqtt, ZalohaDrziPosledniHodinuAZahozenePocita) {
    test::broker_mqtt broker;
    test::odberatel o(broker.port);
    volby_vysilace vo;
    vo.kapacita_snimku = 2;
    vysilac_mqtt v(stanice_na(broker.port), "", 900, vo);
    // Before the thread runs: the queue is full at once.
    v.predej(udalost_c(1000, 1));                // more than an hour before the rest
    v.predej(udalost_c(1000 + 3600 * 1000, 2));  // exactly an hour before: kept
    for (int i = 0; i < 5; ++i) v.predej(snimek(1001 + 3600 * 1000 + i));
    EXPECT_EQ(v.zahozeno_snimku(), 3u);
    v.spust();
    const auto stav = o.cekej_na("horke-vtoky/lis-1/stav", 1);
    ASSERT_EQ(stav.size(), 1u);
    const json s = json::cti(stav[0].obsah);
    EXPECT_EQ(s["cas_ms"].cislo, 1005 + 3600 * 1000);  // the newest
    EXPECT_EQ(s["zahozeno_snimku"].cislo, 3);
    EXPECT_EQ(s["zahozeno_udalosti"].cislo, 1);
    v.predej(udalost_c(2000 + 3600 * 1000, 3));
    // In order: had the old one gone out, it would stand before these.
    EXPECT_EQ(zony_udalosti(o.cekej_na("horke-vtoky/lis-1/udalosti", 2), "900"), (std::vector<int>{2, 3}));
}

TEST(VysilacMqtt, OpakovaniPoZdvojnasobujiciSeProdleve) {
    // A port that takes each connection and closes it at once: every attempt fails.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t d = sizeof a;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(s, 8), 0);
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &d), 0);
    volby_vysilace vo;
    vo.prvni_prodleva_ms = 100;
    vo.max_prodleva_ms = 400;
    vysilac_mqtt v(stanice_na(ntohs(a.sin_port)), "", 1, vo);
    v.spust();
    std::vector<std::chrono::steady_clock::time_point> pokusy;
    for (int i = 0; i < 5; ++i) {
        const int k = ::accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(k, 0);
        pokusy.push_back(std::chrono::steady_clock::now());
        ::close(k);
    }
    ::close(s);
    const int ocekavane[] = {100, 200, 400, 400};
    for (int i = 0; i < 4; ++i) {
        const auto mezera = std::chrono::duration_cast<std::chrono::milliseconds>(pokusy[i + 1] - pokusy[i]).count();
        // Never sooner than the wait; later only by what a loaded machine adds.
        EXPECT_GE(mezera, ocekavane[i] - 10) << "gap " << i;
        EXPECT_LT(mezera, ocekavane[i] + 1500) << "gap " << i;
    }
    EXPECT_EQ(v.spojeni(), 0u);
}

TEST(VysilacMqtt, TlsSHeslemJenSeSpravnymHeslemCertifikatemAJmenem) {
    test::broker_mqtt broker;
    test::odberatel o(broker.port);
    struct pripad {
        const char* nazev;
        const char* server;
        const char* ca;
        const char* heslo;
        bool spoji;
    };
    const pripad pripady[] = {
        {"spravne", "localhost", "ca.crt", test::HESLO_STANICE, true},
        {"spatne-heslo", "localhost", "ca.crt", "jine-heslo", false},
        {"cizi-ca", "localhost", "jiny_ca.crt", test::HESLO_STANICE, false},
        // The certificate is for "localhost": an address does not match its name.
        {"jine-jmeno", "127.0.0.1", "ca.crt", test::HESLO_STANICE, false},
    };
    for (const pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        nastaveni_mqtt n = stanice_na(broker.port_tls, p.nazev);
        n.server = p.server;
        n.tls_ca = broker.slozka / p.ca;
        n.uzivatel = test::UZIVATEL_STANICE;
        volby_vysilace vo;
        vo.prvni_prodleva_ms = 200;
        vysilac_mqtt v(n, p.heslo, 1, vo);
        v.spust();
        const std::string online = std::string("horke-vtoky/") + p.nazev + "/online";
        if (p.spoji) {
            EXPECT_EQ(texty(o.cekej_na(online, 1)), std::vector<std::string>{"1"});
            EXPECT_TRUE(v.pripojeno());
        } else {
            // Refused, and tried again after the wait.
            ASSERT_TRUE(dockej([&] { return v.pokusu() >= 2; }));
            EXPECT_EQ(v.spojeni(), 0u);
            EXPECT_TRUE(o.zpravy(online).empty());
        }
    }
}

}  // namespace
}  // namespace stanice
