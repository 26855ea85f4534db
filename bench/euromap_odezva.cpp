// Reply latency of the machine link over a pseudo-terminal: from the last byte of
// a request written by the "machine" to the first byte of the reply read back.
// Goal: median under 2 ms, 99th percentile under 12 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "euromap/linka.h"
#include "euromap/protokol.h"
#include "platform/seriovy_port_posix.h"

namespace {

using namespace stanice;

std::vector<uint8_t> cteni_pv() {
    const std::string text = "010108PV\x05\x03";
    std::vector<uint8_t> b{STX};
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(blokova_kontrola(text));
    return b;
}

double percentil(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

void BM_OdezvaLinkyPty(benchmark::State& state) {
    pseudoterminal pty;
    std::map<int, std::string> porty{{5, pty.jmeno_podrizeneho()}};
    posix_tovarna_portu tovarna(porty);
    model m;
    m.aplikace.RACK_ADRESA[1] = 1;
    for (int z = 1; z <= 8; ++z) m.zona(z).T_skutecna = 200.0 + z / 3.0;
    linka_euromap linka(m, tovarna);
    linka.nastav_jmeno_portu("COM5");
    linka.otevri_port();
    linka.spust_vlakno();

    const std::vector<uint8_t> pozadavek = cteni_pv();
    const std::span<const uint8_t> bez_posledniho(pozadavek.data(), pozadavek.size() - 1);
    const std::span<const uint8_t> posledni(pozadavek.data() + pozadavek.size() - 1, 1);
    const std::size_t delka_odpovedi = 1 + 8 + 8 * 8 + 2;

    std::vector<double> odezvy_ms;
    odezvy_ms.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        pty.zapis(bez_posledniho);
        const auto zacatek = std::chrono::steady_clock::now();
        pty.zapis(posledni);
        const std::vector<uint8_t> prvni = pty.precti(1, 5000);
        const auto konec = std::chrono::steady_clock::now();
        if (prvni.size() != 1 || prvni[0] != STX) {
            state.SkipWithError("no reply");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(konec - zacatek).count();
        odezvy_ms.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        if (pty.precti_presne(delka_odpovedi - 1, 5000).size() != delka_odpovedi - 1) {
            state.SkipWithError("short reply");
            break;
        }
    }
    linka.zastav_vlakno();
    if (!odezvy_ms.empty()) {
        state.counters["median_ms"] = percentil(odezvy_ms, 0.5);
        state.counters["p99_ms"] = percentil(odezvy_ms, 0.99);
        state.counters["max_ms"] = percentil(odezvy_ms, 1.0);
    }
}

BENCHMARK(BM_OdezvaLinkyPty)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
