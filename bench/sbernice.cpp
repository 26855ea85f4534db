// The card bus against seven answering cards on a pseudo-terminal: the period of a
// full round (seven reads and seven writes) beside the least the bus rules allow,
// and the CPU time the polling thread spends per second of running.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "modbus/sbernice.h"
#include "platform/seriovy_port_posix.h"

namespace {

using namespace stanice;
using namespace std::chrono_literals;
using bajty = std::vector<uint8_t>;

bajty s_crc(bajty r) {
    r.push_back(0);
    r.push_back(0);
    const uint16_t crc = vypocet_crc(r);
    r[r.size() - 2] = static_cast<uint8_t>(crc & 0xFF);
    r[r.size() - 1] = static_cast<uint8_t>(crc >> 8);
    return r;
}

// Seven cards that answer every read and write at once, as fast as the line allows.
class karty_na_pty {
public:
    explicit karty_na_pty(pseudoterminal& pty) : pty_(pty), vlakno_([this] { smycka(); }) {}
    ~karty_na_pty() {
        konec_ = true;
        vlakno_.join();
    }

private:
    void smycka() {
        bajty buf;
        while (!konec_) {
            auto kus = pty_.precti(512, 5);
            buf.insert(buf.end(), kus.begin(), kus.end());
            while (buf.size() >= 2) {
                const std::size_t delka = buf[1] == FUNKCE_CTENI    ? DELKA_DOTAZU_CTENI
                                          : buf[1] == FUNKCE_ZAPISU ? DELKA_DOTAZU_ZAPISU
                                                                    : 1;
                if (buf.size() < delka) break;
                const uint8_t adresa = buf[0];
                buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(delka));
                if (delka == DELKA_DOTAZU_CTENI) {
                    bajty r{adresa, FUNKCE_CTENI, 46};
                    for (int i = 0; i < 8; ++i) r.insert(r.end(), {0x00, 0x00, 0x10, 0x00});  // 4096 µV
                    r.insert(r.end(), {0x09, 0xC4});                                         // 25.00 °C
                    for (int i = 0; i < 3; ++i) r.insert(r.end(), {0x00, 0x00, 0x27, 0x10});
                    pty_.zapis(s_crc(r));
                } else if (delka == DELKA_DOTAZU_ZAPISU) {
                    pty_.zapis(s_crc({adresa, FUNKCE_ZAPISU, 0x00, 0x00, 0x00, 0x0B}));
                }
            }
        }
    }

    pseudoterminal& pty_;
    std::atomic<bool> konec_{false};
    std::thread vlakno_;
};

// Least period of one round by the bus rules: per exchange the request and the reply
// on the wire at 115200 Bd (10 bits a byte), the 20 ms of silence that ends the
// reply, and at most 1 ms until the pass that sees it.
// A pseudo-terminal moves bytes without wire time, so the same bound without it is
// also given: that is what the measured period on the pseudo-terminal compares to.
double cas_vedeni_obehu_ms() {
    const double bajt_ms = 10.0 * 1000.0 / RYCHLOST_SBERNICE;
    return POCET_KARET * (DELKA_DOTAZU_CTENI + DELKA_ODPOVEDI_CTENI + DELKA_DOTAZU_ZAPISU + 8) * bajt_ms;
}
double pravidla_obehu_ms() { return POCET_KARET * 2.0 * (TICHO_ODPOVEDI_MS + PRUCHOD_MS); }
double minimum_obehu_ms() { return cas_vedeni_obehu_ms() + pravidla_obehu_ms(); }

void BM_obeh_sedmi_karet(benchmark::State& state) {
    pseudoterminal pty;
    karty_na_pty karty(pty);
    auto m = std::make_unique<model>();
    m->aplikace.porty[9] = pty.jmeno_podrizeneho();
    for (int k = 1; k <= POCET_KARET; ++k) m->aplikace.adresa_modulu[k] = k;
    m->aplikace.Termoclanky = 'K';
    systemove_hodiny hodiny;
    posix_tovarna_portu tovarna(m->aplikace.porty);
    sbernice_modbus bus(*m, hodiny, tovarna);
    bus.spust_modbus("COM9");

    auto dockej_obehu = [&](uint32_t n) {
        while (bus.pocet_obehu() < n) std::this_thread::sleep_for(200us);
    };
    dockej_obehu(1);  // the first round carries the start
    const uint32_t obeh0 = bus.pocet_obehu();
    const int64_t cpu0 = bus.cpu_vlakna_ns();
    const auto t0 = std::chrono::steady_clock::now();

    for (auto _ : state) {
        const auto zacatek = std::chrono::steady_clock::now();
        dockej_obehu(bus.pocet_obehu() + 1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count());
    }

    const auto t1 = std::chrono::steady_clock::now();
    const int64_t cpu1 = bus.cpu_vlakna_ns();
    const uint32_t obehu = bus.pocet_obehu() - obeh0;
    bus.zastav_modbus();

    const double sekund = std::chrono::duration<double>(t1 - t0).count();
    const double obeh_ms = sekund * 1000.0 / obehu;
    const double minimum = minimum_obehu_ms();
    const double cpu_ms_za_s = static_cast<double>(cpu1 - cpu0) / 1e6 / sekund;
    state.counters["obeh_ms"] = obeh_ms;
    state.counters["minimum_ms"] = minimum;
    state.counters["pomer"] = obeh_ms / minimum;
    state.counters["minimum_bez_vedeni_ms"] = pravidla_obehu_ms();
    state.counters["pomer_bez_vedeni"] = obeh_ms / pravidla_obehu_ms();
    state.counters["cpu_ms_za_s"] = cpu_ms_za_s;
    state.counters["cpu_podil_%"] = cpu_ms_za_s / 10.0;
    state.counters["precteno_karet"] = [&] {
        int n = 0;
        for (const cerstvost_karty& k : m->karty) n += k.precteno ? 1 : 0;
        return n;
    }();
}

BENCHMARK(BM_obeh_sedmi_karet)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
