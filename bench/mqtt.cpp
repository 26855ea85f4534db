// The plant-data link at the scale of a shop: one mosquitto on this machine and N
// stations' publishers (the station's own publishing code, vysilac_mqtt, each with
// its thread and connection), driven by prepared snapshots at one stav a second,
// spread over the second as independent stations would be. Prints per N the
// broker's CPU share, the publishers' CPU per station, and the delay from the
// hand-over (what the cycle does) to the subscriber's receipt: median and 99th
// percentile.
//
//   bench_mqtt [SECONDS per N (default 10)] [N ...  (default 1 10 100 500)]
#include <fcntl.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mqtt/vysilac.h"
#include "mqtt/zpravy.h"

extern char** environ;

namespace {

using namespace stanice;
using hodiny_b = std::chrono::steady_clock;

int volny_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t d = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &d);
    ::close(s);
    return ntohs(a.sin_port);
}

bool prijima(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

double cpu_procesu_s(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    const auto z = s.rfind(')');
    if (z == std::string::npos) return 0;
    char* p = s.data() + z + 2;
    unsigned long utime = 0, stime = 0;
    // Fields 14 and 15, counted after the state (field 3).
    std::sscanf(p, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double cpu_s(clockid_t c) {
    timespec t{};
    clock_gettime(c, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Sixty seconds of a tool running: temperatures wander around their set points,
// a zone now and then leaves its band. Prepared once, replayed round.
std::vector<snimek_stanice> zaznam_snimku() {
    std::vector<snimek_stanice> v(60);
    for (int t = 0; t < 60; ++t) {
        snimek_stanice& s = v[static_cast<std::size_t>(t)];
        s.program = "forma-7.ini";
        s.stykac = true;
        s.pripraven = t > 10;
        for (int z = 0; z < POCET_ZON; ++z) {
            zona_snimku& zs = s.zony[static_cast<std::size_t>(z)];
            zs.SP = 200 + z;
            zs.T = zs.SP + ((t * 7 + z * 13) % 23 - 11) * 0.1;
            zs.T_platna = true;
            zs.P = (t * 3 + z * 5) % 60;
            zs.rezim = AUTOMATICKY;
            zs.cidlo = CIDLO_PLATNE;
            zs.alarm = (t + z) % 50 == 0 ? ALARM_NAD : ALARM_V_PASMU;
            zs.faze = faze_zony::provoz;
        }
    }
    return v;
}

struct mereni {
    std::mutex zamek;
    // Hand-over moments by [station][second]; the subscriber's delays.
    std::vector<std::vector<hodiny_b::time_point>> predano;
    std::vector<double> zpozdeni_ms;
    long od_sekundy = 0;  // the warm-up's snapshots do not count
    bool meri = false;
};

void na_zpravu(mosquitto*, void* ja, const mosquitto_message* msg) {
    const auto ted = hodiny_b::now();
    auto& m = *static_cast<mereni*>(ja);
    // bench/s<i>/stav, payload {"cas":"...","cas_ms":<second>,...
    int i = -1;
    if (std::sscanf(msg->topic, "bench/s%d/stav", &i) != 1 || msg->retain) return;
    const char* p = static_cast<const char*>(msg->payload);
    const char* k = static_cast<const char*>(memmem(p, static_cast<std::size_t>(msg->payloadlen), "\"cas_ms\":", 9));
    if (!k) return;
    const long sekunda = std::strtol(k + 9, nullptr, 10);
    std::lock_guard<std::mutex> z(m.zamek);
    if (!m.meri || i < 0 || static_cast<std::size_t>(i) >= m.predano.size()) return;
    const auto& r = m.predano[static_cast<std::size_t>(i)];
    if (sekunda < m.od_sekundy || static_cast<std::size_t>(sekunda) >= r.size() || r[static_cast<std::size_t>(sekunda)] == hodiny_b::time_point{})
        return;
    m.zpozdeni_ms.push_back(std::chrono::duration<double, std::milli>(ted - r[static_cast<std::size_t>(sekunda)]).count());
}

double percentil(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    const int sekund = argc > 1 ? std::atoi(argv[1]) : 10;
    std::vector<int> pocty;
    for (int i = 2; i < argc; ++i) pocty.push_back(std::atoi(argv[i]));
    if (pocty.empty()) pocty = {1, 10, 100, 500};
    ::signal(SIGPIPE, SIG_IGN);
    // Each station holds a socket and an eventfd; the broker a socket per station.
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);

    char slozka[] = "/tmp/bench_mqtt_XXXXXX";
    if (!mkdtemp(slozka)) return 1;
    const int port = volny_port();
    const std::string konfigurace = std::string(slozka) + "/mosquitto.conf";
    std::ofstream(konfigurace) << "listener " << port << " 127.0.0.1\nallow_anonymous true\npersistence false\n"
                               << "max_queued_messages 100\nlog_dest none\n" << (geteuid() == 0 ? "user root\n" : "");
    pid_t broker = -1;
    const char* args[] = {"/usr/sbin/mosquitto", "-c", konfigurace.c_str(), nullptr};
    posix_spawn_file_actions_t akce;
    posix_spawn_file_actions_init(&akce);
    posix_spawn_file_actions_addopen(&akce, 2, "/dev/null", O_WRONLY, 0);
    const int spusten = posix_spawn(&broker, args[0], &akce, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&akce);
    if (spusten != 0) {
        std::fprintf(stderr, "bench_mqtt: mosquitto cannot be started\n");
        return 1;
    }
    for (int i = 0; i < 500 && !prijima(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    mereni m;
    mosquitto_lib_init();
    mosquitto* odber = mosquitto_new(nullptr, true, &m);
    mosquitto_message_callback_set(odber, na_zpravu);
    if (mosquitto_connect(odber, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) return 1;
    mosquitto_subscribe(odber, nullptr, "bench/+/stav", 0);
    std::thread vlakno_odberu([odber] { mosquitto_loop_forever(odber, 1000, 1); });
    clockid_t hodiny_odberu;
    pthread_getcpuclockid(vlakno_odberu.native_handle(), &hodiny_odberu);

    const std::vector<snimek_stanice> snimky = zaznam_snimku();
    std::printf("N stations | stav/s | broker CPU %% of a core | publishing CPU per station %% of a core | delay median ms | delay p99 ms | received\n");
    std::printf("---|---|---|---|---|---|---\n");
    for (const int n : pocty) {
        std::vector<std::unique_ptr<vysilac_mqtt>> stanice;
        for (int i = 0; i < n; ++i) {
            nastaveni_mqtt nm;
            nm.zapnuto = true;
            nm.server = "127.0.0.1";
            nm.port = port;
            nm.prefix = "bench";
            nm.id = "s" + std::to_string(i);
            stanice.push_back(std::make_unique<vysilac_mqtt>(nm, "", 1));
            stanice.back()->spust();
        }
        while (std::any_of(stanice.begin(), stanice.end(), [](const auto& s) { return !s->pripojeno(); }))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        const int zahrati = 3;
        const int celkem = zahrati + sekund;
        {
            std::lock_guard<std::mutex> z(m.zamek);
            m.predano.assign(static_cast<std::size_t>(n), std::vector<hodiny_b::time_point>(static_cast<std::size_t>(celkem)));
            m.zpozdeni_ms.clear();
            m.od_sekundy = zahrati;
            m.meri = false;
        }
        const auto start = hodiny_b::now();
        double cpu_b0 = 0, cpu_p0 = 0, cpu_o0 = 0;
        for (int t = 0; t < celkem; ++t) {
            if (t == zahrati) {
                std::lock_guard<std::mutex> z(m.zamek);
                m.meri = true;
                cpu_b0 = cpu_procesu_s(broker);
                cpu_p0 = cpu_s(CLOCK_PROCESS_CPUTIME_ID);
                cpu_o0 = cpu_s(hodiny_odberu);
            }
            for (int i = 0; i < n; ++i) {
                // Station i's cycle ends at its own point of the second.
                const auto kdy = start + std::chrono::milliseconds(1000 * t + 1000 * i / n);
                std::this_thread::sleep_until(kdy);
                snimek_stanice s = snimky[static_cast<std::size_t>(t % 60)];
                s.cas_ms = t;
                {
                    std::lock_guard<std::mutex> z(m.zamek);
                    m.predano[static_cast<std::size_t>(i)][static_cast<std::size_t>(t)] = hodiny_b::now();
                }
                stanice[static_cast<std::size_t>(i)]->predej(std::move(s));
            }
        }
        std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 * celkem + 500));
        const double cpu_b = cpu_procesu_s(broker) - cpu_b0;
        const double cpu_o = cpu_s(hodiny_odberu) - cpu_o0;
        const double cpu_p = cpu_s(CLOCK_PROCESS_CPUTIME_ID) - cpu_p0 - cpu_o;
        std::vector<double> d;
        {
            std::lock_guard<std::mutex> z(m.zamek);
            m.meri = false;
            d = m.zpozdeni_ms;
        }
        const double okno = sekund + 0.5;
        const std::size_t prijato = d.size();
        const double median = percentil(d, 0.5), p99 = percentil(d, 0.99);
        std::printf("%d | %d | %.2f | %.4f | %.1f | %.1f | %zu of %d\n", n, n, 100.0 * cpu_b / okno,
                    100.0 * cpu_p / okno / n, median, p99, prijato, n * sekund);
        std::fflush(stdout);
        stanice.clear();
    }
    mosquitto_disconnect(odber);
    vlakno_odberu.join();
    mosquitto_destroy(odber);
    ::kill(broker, SIGTERM);
    ::waitpid(broker, nullptr, 0);
    std::filesystem::remove_all(slozka);
    return 0;
}
