#include "mqtt/vysilac.h"

#include <mosquitto.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace stanice {

namespace {

using hodiny_vlakna = std::chrono::steady_clock;
using std::chrono::milliseconds;

void inicializuj_knihovnu() {
    static std::once_flag jednou;
    std::call_once(jednou, [] { mosquitto_lib_init(); });
}

}  // namespace

vysilac_mqtt::vysilac_mqtt(nastaveni_mqtt n, std::string heslo, int64_t zacatek_ms, volby_vysilace v)
    : n_(std::move(n)),
      heslo_(std::move(heslo)),
      zacatek_ms_(zacatek_ms),
      v_(v),
      tema_stav_(n_.koren() + "stav"),
      tema_udalosti_(n_.koren() + "udalosti"),
      tema_online_(n_.koren() + "online"),
      klient_(n_.prefix + "/" + n_.id),
      snimky_(v.kapacita_snimku),
      udalosti_(v.kapacita_udalosti),
      prodleva_(v.prvni_prodleva_ms) {
    inicializuj_knihovnu();
    budik_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

vysilac_mqtt::~vysilac_mqtt() {
    if (vlakno_.joinable()) {
        {
            std::lock_guard<std::mutex> z(zamek_);
            konec_ = true;
        }
        zvon();
        vlakno_.join();
    }
    if (budik_ >= 0) ::close(budik_);
}

void vysilac_mqtt::spust() {
    if (vlakno_.joinable()) return;
    vlakno_ = std::thread([this] { smycka(); });
}

void vysilac_mqtt::zvon() {
    const uint64_t jedna = 1;
    // A counter that is already raised wakes the thread just the same.
    [[maybe_unused]] const ssize_t n = ::write(budik_, &jedna, sizeof jedna);
}

void vysilac_mqtt::predej(snimek_stanice s) {
    snimky_.vloz(std::move(s));
    zvon();
}

void vysilac_mqtt::predej(const udalost& u) {
    udalosti_.vloz(u);
    zvon();
}

void vysilac_mqtt::ukonceni(uint32_t limit_ms) {
    if (!vlakno_.joinable()) return;
    {
        std::lock_guard<std::mutex> z(zamek_);
        loucit_ = true;
        limit_louceni_ = hodiny_vlakna::now() + milliseconds(limit_ms);
    }
    zvon();
    vlakno_.join();
}

// --- the thread ---

void vysilac_mqtt::prevezmi() {
    std::vector<snimek_stanice> snimky;
    snimky_.vyber_vse(snimky);
    snimky_.vezmi_zahozene();
    if (!snimky.empty()) {
        // Only the newest state counts; the older ones are overtaken, not lost.
        posledni_ = std::move(snimky.back());
        novy_snimek_ = true;
        ted_ms_ = std::max(ted_ms_, posledni_->cas_ms);
    }
    std::vector<udalost> nove;
    udalosti_.vyber_vse(nove);
    if (const uint64_t n = udalosti_.vezmi_zahozene()) zahozeno_udalosti_ = zahozeno_udalosti_.load() + n;
    for (const udalost& u : nove) {
        zaznam z;
        // Unique over the station's runs: its start in ms, then the event's number.
        z.id = std::to_string(zacatek_ms_) + "-" + std::to_string(++poradi_);
        z.cas_ms = u.cas_ms;
        z.text = json_udalosti(u, z.id);
        ted_ms_ = std::max(ted_ms_, u.cas_ms);
        zaloha_.push_back(std::move(z));
    }
    // What waits for the broker: the last hour, and not beyond the cap. Only what
    // is not on its way can go (then nothing before it is on its way either).
    uint64_t zahozeno = 0;
    while (!zaloha_.empty() && zaloha_.front().mid == 0 &&
           (zaloha_.front().cas_ms < ted_ms_ - v_.stari_zalohy_ms || zaloha_.size() > v_.max_zalohy)) {
        zaloha_.pop_front();
        ++zahozeno;
    }
    if (zahozeno) zahozeno_udalosti_ = zahozeno_udalosti_.load() + zahozeno;
}

bool vysilac_mqtt::zacni_pokus() {
    pokusu_ = pokusu_.load() + 1;
    zacatek_pokusu_ = hodiny_vlakna::now();
    spojeno_ = false;
    chyba_ = false;
    // A new client for every attempt: nothing of the last connection is sent
    // again behind the station's back; the backlog below is the one record.
    mosq_ = mosquitto_new(klient_.c_str(), true, this);
    if (!mosq_) return false;
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq_, &vysilac_mqtt::na_spojeni);
    mosquitto_publish_callback_set(mosq_, &vysilac_mqtt::na_potvrzeni);
    mosquitto_disconnect_callback_set(mosq_, &vysilac_mqtt::na_odpojeni);
    if (mosquitto_will_set(mosq_, tema_online_.c_str(), 1, "0", 1, true) != MOSQ_ERR_SUCCESS) return false;
    if (n_.tls()) {
        const char* cert = n_.tls_cert.empty() ? nullptr : n_.tls_cert.c_str();
        const char* klic = n_.tls_key.empty() ? nullptr : n_.tls_key.c_str();
        if (mosquitto_tls_set(mosq_, n_.tls_ca.c_str(), nullptr, cert, klic, nullptr) != MOSQ_ERR_SUCCESS) return false;
        // The broker's certificate and its host name are checked, always.
        mosquitto_tls_opts_set(mosq_, 1, nullptr, nullptr);
        mosquitto_tls_insecure_set(mosq_, false);
    }
    if (!n_.uzivatel.empty())
        mosquitto_username_pw_set(mosq_, n_.uzivatel.c_str(), heslo_.empty() ? nullptr : heslo_.c_str());
    const int rc = mosquitto_connect_async(mosq_, n_.server.c_str(), n_.port, v_.keepalive_s);
    if (rc == MOSQ_ERR_SUCCESS || (rc == MOSQ_ERR_ERRNO && errno == EINPROGRESS)) return true;
    zaznamenej_chybu(rc == MOSQ_ERR_ERRNO ? std::string(std::strerror(errno)) : mosquitto_strerror(rc));
    return false;
}

void vysilac_mqtt::zaznamenej_chybu(const std::string& proc) {
    // Once per reason, not once per attempt; never with the password.
    if (proc == posledni_chyba_) return;
    posledni_chyba_ = proc;
    std::fprintf(stderr, "mqtt: no connection to %s:%d: %s\n", n_.server.c_str(), n_.port, proc.c_str());
}

void vysilac_mqtt::zahod(bool rozloucit) {
    if (!mosq_) return;
    if (rozloucit && spojeno_) {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_write(mosq_, 1);
    }
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
}

void vysilac_mqtt::ztrata_spojeni() {
    const bool bylo = spojeno_;
    zahod(false);
    spojeno_ = false;
    pripojeno_ = false;
    // Everything unacknowledged goes again on the next connection, in order;
    // a consumer drops what QoS 1 delivers twice by the id.
    for (zaznam& z : zaloha_) z.mid = 0;
    odeslano_ = 0;
    v_letu_ = 0;
    if (bylo) prodleva_ = v_.prvni_prodleva_ms;
    const uint32_t cekej = prodleva_.load();
    dalsi_pokus_ = hodiny_vlakna::now() + milliseconds(cekej);
    prodleva_ = std::min(cekej * 2, v_.max_prodleva_ms);
}

void vysilac_mqtt::na_spojeni(mosquitto* mosq, void* ja, int rc) {
    auto& v = *static_cast<vysilac_mqtt*>(ja);
    if (rc != 0) {
        v.chyba_ = true;
        v.zaznamenej_chybu(mosquitto_connack_string(rc));
        return;
    }
    std::fprintf(stderr, "mqtt: connected to %s:%d\n", v.n_.server.c_str(), v.n_.port);
    v.posledni_chyba_.clear();
    v.spojeno_ = true;
    v.pripojeno_ = true;
    v.spojeni_ = v.spojeni_.load() + 1;
    v.prodleva_ = v.v_.prvni_prodleva_ms;
    mosquitto_publish(mosq, nullptr, v.tema_online_.c_str(), 1, "1", 1, true);
    // The state at once, not at the next second.
    if (v.posledni_) v.novy_snimek_ = true;
}

void vysilac_mqtt::na_potvrzeni(mosquitto*, void* ja, int mid) {
    auto& v = *static_cast<vysilac_mqtt*>(ja);
    if (mid == v.mid_sbohem_) {
        v.sbohem_potvrzeno_ = true;
        return;
    }
    for (std::size_t i = 0; i < v.odeslano_; ++i) {
        zaznam& z = v.zaloha_[i];
        if (z.mid != mid || z.potvrzeno) continue;
        z.potvrzeno = true;
        --v.v_letu_;
        v.potvrzeno_ = v.potvrzeno_.load() + 1;
        break;
    }
    while (!v.zaloha_.empty() && v.zaloha_.front().potvrzeno) {
        v.zaloha_.pop_front();
        --v.odeslano_;
    }
}

void vysilac_mqtt::na_odpojeni(mosquitto*, void* ja, int) { static_cast<vysilac_mqtt*>(ja)->chyba_ = true; }

void vysilac_mqtt::odesli() {
    if (!mosq_ || !spojeno_) return;
    // A state waits while the last one is still leaving: a broker that stopped
    // reading must not grow the library's queue a snapshot a second.
    if (novy_snimek_ && posledni_ && !mosquitto_want_write(mosq_)) {
        const std::string j = json_stavu(*posledni_, snimky_.celkem_zahozeno(), zahozeno_udalosti_.load());
        if (mosquitto_publish(mosq_, nullptr, tema_stav_.c_str(), static_cast<int>(j.size()), j.data(), 0, true) ==
            MOSQ_ERR_SUCCESS)
            novy_snimek_ = false;
    }
    while (odeslano_ < zaloha_.size() && v_letu_ < v_.max_v_letu) {
        zaznam& z = zaloha_[odeslano_];
        int mid = 0;
        if (mosquitto_publish(mosq_, &mid, tema_udalosti_.c_str(), static_cast<int>(z.text.size()), z.text.data(), 1,
                              false) != MOSQ_ERR_SUCCESS)
            break;
        z.mid = mid;
        ++odeslano_;
        ++v_letu_;
    }
}

void vysilac_mqtt::smycka() {
    dalsi_pokus_ = hodiny_vlakna::now();
    for (;;) {
        bool konec, loucit;
        hodiny_vlakna::time_point limit_louceni;
        {
            std::lock_guard<std::mutex> z(zamek_);
            konec = konec_;
            loucit = loucit_;
            limit_louceni = limit_louceni_;
        }
        const auto ted = hodiny_vlakna::now();
        if (konec || (loucit && (!spojeno_ || ted >= limit_louceni))) break;
        prevezmi();

        if (!mosq_ && !loucit && ted >= dalsi_pokus_ && !zacni_pokus()) ztrata_spojeni();
        if (mosq_ && !spojeno_ && ted - zacatek_pokusu_ >= milliseconds(v_.limit_spojeni_ms)) ztrata_spojeni();
        odesli();
        if (loucit && spojeno_ && odeslano_ == zaloha_.size() && mid_sbohem_ == 0) {
            // After the last event: the station leaves on purpose.
            mosquitto_publish(mosq_, &mid_sbohem_, tema_online_.c_str(), 1, "0", 1, true);
        }
        if (loucit && sbohem_potvrzeno_ && zaloha_.empty()) {
            zahod(true);
            break;
        }

        pollfd fd[2] = {{budik_, POLLIN, 0}, {-1, 0, 0}};
        int pocet = 1;
        if (mosq_ && mosquitto_socket(mosq_) >= 0) {
            fd[1] = {mosquitto_socket(mosq_), static_cast<short>(POLLIN | (mosquitto_want_write(mosq_) ? POLLOUT : 0)), 0};
            pocet = 2;
        }
        auto do_ = ted + milliseconds(1000);
        if (!mosq_ && !loucit) do_ = std::min(do_, dalsi_pokus_);
        if (loucit) do_ = std::min(do_, limit_louceni);
        const auto cekani = std::chrono::duration_cast<milliseconds>(do_ - ted).count();
        ::poll(fd, static_cast<nfds_t>(pocet), static_cast<int>(std::max<int64_t>(cekani, 0)));

        if (fd[0].revents & POLLIN) {
            uint64_t n;
            [[maybe_unused]] const ssize_t r = ::read(budik_, &n, sizeof n);
        }
        if (!mosq_) continue;
        int rc = MOSQ_ERR_SUCCESS;
        if (pocet == 2 && (fd[1].revents & (POLLIN | POLLERR | POLLHUP))) rc = mosquitto_loop_read(mosq_, 1);
        if (rc == MOSQ_ERR_SUCCESS && pocet == 2 && (fd[1].revents & POLLOUT)) rc = mosquitto_loop_write(mosq_, 1);
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_misc(mosq_);
        if (rc != MOSQ_ERR_SUCCESS || chyba_ || mosquitto_socket(mosq_) < 0) {
            if (rc != MOSQ_ERR_SUCCESS && !chyba_)
                zaznamenej_chybu(rc == MOSQ_ERR_ERRNO ? std::string(std::strerror(errno)) : mosquitto_strerror(rc));
            else if (spojeno_)
                zaznamenej_chybu("connection lost");
            ztrata_spojeni();
        }
    }
    zahod(false);
    pripojeno_ = false;
}

}  // namespace stanice
