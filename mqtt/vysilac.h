#pragma once
// The publisher: a thread of its own that owns the libmosquitto client, so that
// the cycle only puts a snapshot into a bounded queue and never waits on the
// network. The thread drives the library's non-blocking calls (read, write,
// keep-alive) and decides on reconnects itself: the library's own loop gives up
// for good after a TLS or protocol error (a renewed certificate would never be
// tried) and backs off quadratically.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "historie/fronta.h"
#include "historie/zaznamy.h"
#include "mqtt/nastaveni_mqtt.h"
#include "mqtt/zpravy.h"
#include "platform/sdilene.h"

struct mosquitto;

namespace stanice {

struct volby_vysilace {
    std::size_t kapacita_snimku = 4;         // seconds the thread may fall behind
    std::size_t kapacita_udalosti = 10000;   // events between the cycle and the thread
    std::size_t max_zalohy = 100000;         // events kept for the broker
    int64_t stari_zalohy_ms = 3600 * 1000;   // an older event is not sent any more
    uint32_t prvni_prodleva_ms = 1000;       // the wait after a failed attempt, doubling
    uint32_t max_prodleva_ms = 60000;
    uint32_t limit_spojeni_ms = 10000;       // TCP, TLS and the broker's answer
    int keepalive_s = 10;
    int max_v_letu = 100;                    // events sent and not yet acknowledged
};

class vysilac_mqtt {
public:
    // `heslo` from the password file (empty: none); event ids begin with `zacatek_ms`.
    vysilac_mqtt(nastaveni_mqtt n, std::string heslo, int64_t zacatek_ms, volby_vysilace v = {});
    // Ends the thread without a goodbye: the broker then publishes the last will.
    ~vysilac_mqtt();
    vysilac_mqtt(const vysilac_mqtt&) = delete;
    vysilac_mqtt& operator=(const vysilac_mqtt&) = delete;

    void spust();
    // Any thread; never waits on the network.
    void predej(snimek_stanice s);
    void predej(const udalost& u);
    // Clean shutdown: the queued events and a retained "0" on online, acknowledged
    // by the broker, then DISCONNECT; waits `limit_ms` at most, after which the
    // socket is simply closed (the broker's will says "0" then).
    void ukonceni(uint32_t limit_ms);

    bool pripojeno() const { return pripojeno_.load(); }
    uint64_t spojeni() const { return spojeni_.load(); }   // connections so far
    uint64_t pokusu() const { return pokusu_.load(); }     // attempts so far
    uint64_t zahozeno_snimku() const { return snimky_.celkem_zahozeno(); }
    uint64_t zahozeno_udalosti() const { return zahozeno_udalosti_.load(); }
    uint64_t potvrzeno_udalosti() const { return potvrzeno_.load(); }
    uint32_t prodleva_ms() const { return prodleva_.load(); }  // the next wait after a failure
    const nastaveni_mqtt& nastaveni() const { return n_; }

private:
    struct zaznam {
        std::string id;
        int64_t cas_ms = 0;
        std::string text;
        int mid = 0;  // 0: not sent on this connection
        bool potvrzeno = false;
    };

    void smycka();
    void zvon();
    void prevezmi();
    bool zacni_pokus();
    void ztrata_spojeni();
    void odesli();
    void zahod(bool rozloucit);
    void zaznamenej_chybu(const std::string& proc);

    static void na_spojeni(mosquitto*, void* ja, int rc);
    static void na_potvrzeni(mosquitto*, void* ja, int mid);
    static void na_odpojeni(mosquitto*, void* ja, int rc);

    const nastaveni_mqtt n_;
    const std::string heslo_;
    const int64_t zacatek_ms_;
    const volby_vysilace v_;
    const std::string tema_stav_, tema_udalosti_, tema_online_, klient_;

    // Between the cycle and the thread.
    omezena_fronta<snimek_stanice> snimky_;
    omezena_fronta<udalost> udalosti_;
    int budik_ = -1;  // eventfd
    std::mutex zamek_;
    bool konec_ = false;
    bool loucit_ = false;
    std::chrono::steady_clock::time_point limit_louceni_{};
    std::thread vlakno_;
    sdilene<bool> pripojeno_;
    sdilene<uint64_t> spojeni_, pokusu_, zahozeno_udalosti_, potvrzeno_;
    sdilene<uint32_t> prodleva_;

    // The thread's own.
    mosquitto* mosq_ = nullptr;
    bool spojeno_ = false;  // the broker accepted
    bool chyba_ = false;    // a callback saw the connection end
    std::chrono::steady_clock::time_point zacatek_pokusu_{}, dalsi_pokus_{};
    std::optional<snimek_stanice> posledni_;
    bool novy_snimek_ = false;
    int64_t ted_ms_ = 0;  // the station's clock, as the newest snapshot or event gives it
    uint64_t poradi_ = 0;
    std::deque<zaznam> zaloha_;
    std::size_t odeslano_ = 0;  // zaloha_[0, odeslano_) went out on this connection
    int v_letu_ = 0;
    std::string posledni_chyba_;
    int mid_sbohem_ = 0;
    bool sbohem_potvrzeno_ = false;
};

}  // namespace stanice
