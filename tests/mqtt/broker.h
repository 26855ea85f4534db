#pragma once
// A real mosquitto for the tests: a free port on 127.0.0.1 for plain MQTT and one
// for TLS, a CA and a server certificate made by openssl, a second CA that signed
// nothing of it, a password file and an ACL, all in a scratch folder. And a
// subscriber that collects what arrives.
#include <mosquitto.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/proces.h"
#include "historie/pomocne.h"

namespace stanice::test {

using namespace std::chrono_literals;

inline constexpr const char* UZIVATEL_STANICE = "stanice";
inline constexpr const char* HESLO_STANICE = "tajne-heslo-7";

// Started by root, mosquitto would become user "mosquitto" and lose the files.
inline std::string uzivatel() {
    const passwd* p = ::getpwuid(::geteuid());
    return p ? p->pw_name : "root";
}

inline int volny_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t d = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &d) != 0)
        throw std::runtime_error("no free port");
    ::close(s);
    return ntohs(a.sin_port);
}

inline bool prijima(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

inline void prikaz(const std::string& p) {
    if (std::system(p.c_str()) != 0) throw std::runtime_error("failed: " + p);
}

inline void zapis_soubor(const std::string& cesta, const std::string& obsah, mode_t prava = 0600) {
    std::ofstream(cesta) << obsah;
    ::chmod(cesta.c_str(), prava);
}

class broker_mqtt {
public:
    broker_mqtt() : port(volny_port()), port_tls(volny_port()) {
        const std::string d = slozka.cesta;
        // EC keys: made in milliseconds, also on a loaded machine.
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        zapis_soubor(d + "/san.ext", "subjectAltName=DNS:localhost\n");
        prikaz("cd " + d + " && openssl req -x509" + ec + " -keyout ca.key -out ca.crt -days 2 -subj /CN=ca-testu 2>/dev/null" +
               " && openssl req" + ec + " -keyout server.key -out server.csr -subj /CN=localhost 2>/dev/null" +
               " && openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2" +
               " -extfile san.ext 2>/dev/null" +
               " && openssl req -x509" + ec + " -keyout jiny_ca.key -out jiny_ca.crt -days 2 -subj /CN=jina-ca 2>/dev/null");
        prikaz("mosquitto_passwd -c -b " + d + "/hesla " + UZIVATEL_STANICE + " " + HESLO_STANICE + " >/dev/null 2>&1");
        // Stations write their own subtree; anyone on the plain listener reads it.
        zapis_soubor(d + "/acl", std::string("topic readwrite horke-vtoky/#\n\nuser ") + UZIVATEL_STANICE +
                                     "\ntopic readwrite horke-vtoky/#\n");
        zapis_soubor(d + "/mosquitto.conf",
                     "per_listener_settings true\nuser " + uzivatel() + "\npersistence false\nlog_dest stderr\nlog_type error\nlog_type warning\n"
                     "listener " + std::to_string(port) + " 127.0.0.1\nallow_anonymous true\nacl_file " + d + "/acl\n"
                     "listener " + std::to_string(port_tls) + " 127.0.0.1\nallow_anonymous false\npassword_file " + d +
                         "/hesla\nacl_file " + d + "/acl\ncafile " + d + "/ca.crt\ncertfile " + d +
                         "/server.crt\nkeyfile " + d + "/server.key\n");
        spust();
    }
    ~broker_mqtt() { zastav(); }

    void spust() {
        // A test program that dies takes its broker with it.
        p_ = std::make_unique<e2e::proces>(
            std::vector<std::string>{"/usr/bin/setpriv", "--pdeathsig", "KILL", "/usr/sbin/mosquitto", "-c",
                                     slozka / "mosquitto.conf"},
            slozka / "mosquitto.log");
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (!(prijima(port) && prijima(port_tls))) {
            if (std::chrono::steady_clock::now() > limit || !p_->bezi()) throw std::runtime_error("mosquitto did not start");
            std::this_thread::sleep_for(10ms);
        }
    }
    void zastav() {
        if (!p_) return;
        ::kill(p_->pid(), SIGCONT);
        p_->ukonci(10s);
        p_.reset();
    }
    // Stopped, not ended: connections stay open and nothing answers.
    void zmraz() { ::kill(p_->pid(), SIGSTOP); }
    void rozmraz() { ::kill(p_->pid(), SIGCONT); }

    docasna_slozka slozka;
    const int port, port_tls;

private:
    std::unique_ptr<e2e::proces> p_;
};

struct zprava_mqtt {
    std::string tema;
    std::string obsah;
    bool drzena = false;  // retained
};

// Subscribes to horke-vtoky/# on the plain listener.
class odberatel {
public:
    explicit odberatel(int port, const std::string& filtr = "horke-vtoky/#") : filtr_(filtr) {
        mosquitto_lib_init();
        m_ = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(m_, [](mosquitto* m, void* ja, int rc) {
            if (rc == 0) mosquitto_subscribe(m, nullptr, static_cast<odberatel*>(ja)->filtr_.c_str(), 1);
        });
        mosquitto_subscribe_callback_set(m_, [](mosquitto*, void* ja, int, int, const int*) {
            auto& o = *static_cast<odberatel*>(ja);
            std::lock_guard z(o.zamek_);
            ++o.odebirano_;
            o.cv_.notify_all();
        });
        mosquitto_message_callback_set(m_, [](mosquitto*, void* ja, const mosquitto_message* msg) {
            auto& o = *static_cast<odberatel*>(ja);
            std::lock_guard z(o.zamek_);
            o.zpravy_.push_back({msg->topic, std::string(static_cast<const char*>(msg->payload), msg->payloadlen), msg->retain});
            o.cv_.notify_all();
        });
        if (mosquitto_connect(m_, "127.0.0.1", port, 10) != MOSQ_ERR_SUCCESS) throw std::runtime_error("no subscriber");
        mosquitto_loop_start(m_);
        if (!cekej([this] { return odebirano_ > 0; }, 20s)) throw std::runtime_error("not subscribed");
    }
    ~odberatel() {
        mosquitto_disconnect(m_);
        mosquitto_loop_stop(m_, false);
        mosquitto_destroy(m_);
    }

    // Waits until `p` holds over what has arrived (the lock held); false at the deadline.
    bool cekej(const std::function<bool()>& p, std::chrono::milliseconds limit = 20s) {
        std::unique_lock z(zamek_);
        return cv_.wait_for(z, limit, p);
    }
    // The messages of one topic so far.
    std::vector<zprava_mqtt> zpravy(const std::string& tema) {
        std::lock_guard z(zamek_);
        return vyber(tema);
    }
    // Waits until `tema` has at least `n` messages; returns them.
    std::vector<zprava_mqtt> cekej_na(const std::string& tema, std::size_t n, std::chrono::milliseconds limit = 20s) {
        cekej([&] { return vyber(tema).size() >= n; }, limit);
        return zpravy(tema);
    }
    // For a condition of cekej (the lock is held there).
    std::vector<zprava_mqtt> zpravy_bez_zamku(const std::string& tema) const { return vyber(tema); }
    int odebirano() {
        std::lock_guard z(zamek_);
        return odebirano_;
    }

private:
    std::vector<zprava_mqtt> vyber(const std::string& tema) const {
        std::vector<zprava_mqtt> v;
        for (const auto& z : zpravy_)
            if (z.tema == tema) v.push_back(z);
        return v;
    }

    std::string filtr_;
    mosquitto* m_ = nullptr;
    std::mutex zamek_;
    std::condition_variable cv_;
    std::vector<zprava_mqtt> zpravy_;
    int odebirano_ = 0;
};

// A TCP relay between the station and the broker that the test can cut: the
// network between them fails while the broker and its subscribers go on.
class prerusitelna_sit {
public:
    explicit prerusitelna_sit(int cil) : cil_(cil) {
        naslouchani_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = adresa(0);
        socklen_t d = sizeof a;
        if (::bind(naslouchani_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(naslouchani_, 8) != 0 ||
            ::getsockname(naslouchani_, reinterpret_cast<sockaddr*>(&a), &d) != 0 || ::pipe2(budik_, O_CLOEXEC) != 0)
            throw std::runtime_error("no relay");
        port = ntohs(a.sin_port);
        vlakno_ = std::thread([this] { smycka(); });
    }
    ~prerusitelna_sit() {
        konec_ = true;
        zvon();
        vlakno_.join();
        for (int fd : {naslouchani_, budik_[0], budik_[1]}) ::close(fd);
    }
    // Every relayed connection ends; new ones are taken and closed at once.
    void prerus() {
        preruseno_ = true;
        zvon();
    }
    void obnov() { preruseno_ = false; }

    int port = 0;

private:
    static sockaddr_in adresa(int p) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(p));
        return a;
    }
    void zvon() { [[maybe_unused]] auto n = ::write(budik_[1], "x", 1); }
    void smycka() {
        std::vector<std::pair<int, int>> pary;
        auto zavri = [&](std::size_t i) {
            ::close(pary[i].first);
            ::close(pary[i].second);
            pary.erase(pary.begin() + static_cast<long>(i));
        };
        while (!konec_) {
            if (preruseno_)
                while (!pary.empty()) zavri(0);
            std::vector<pollfd> fd{{naslouchani_, POLLIN, 0}, {budik_[0], POLLIN, 0}};
            for (auto [a, b] : pary) fd.push_back({a, POLLIN, 0}), fd.push_back({b, POLLIN, 0});
            ::poll(fd.data(), fd.size(), 1000);
            if (fd[1].revents & POLLIN) {
                char c[16];
                [[maybe_unused]] auto n = ::read(budik_[0], c, sizeof c);
            }
            // The pairs polled above, before a new one joins.
            for (std::size_t i = (fd.size() - 2) / 2; i-- > 0;) {
                const pollfd& x = fd[2 + 2 * i];
                const pollfd& y = fd[3 + 2 * i];
                if (!prenes(x, pary[i].second) || !prenes(y, pary[i].first)) zavri(i);
            }
            if (fd[0].revents & POLLIN) {
                const int k = ::accept4(naslouchani_, nullptr, nullptr, SOCK_CLOEXEC);
                const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in a = adresa(cil_);
                if (preruseno_ || ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
                    ::close(k);
                    ::close(s);
                } else {
                    pary.push_back({k, s});
                }
            }
        }
        while (!pary.empty()) zavri(0);
    }
    static bool prenes(const pollfd& z, int kam) {
        if (!(z.revents & (POLLIN | POLLHUP | POLLERR))) return true;
        char buf[65536];
        const ssize_t n = ::read(z.fd, buf, sizeof buf);
        if (n <= 0) return false;
        return ::send(kam, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
    }

    const int cil_;
    int naslouchani_ = -1;
    int budik_[2] = {-1, -1};
    std::atomic<bool> preruseno_{false}, konec_{false};
    std::thread vlakno_;
};

}  // namespace stanice::test
