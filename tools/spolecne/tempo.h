#pragma once
// Bytes onto a line at the pace of a UART: a pseudo-terminal would deliver a whole
// reply at once, which no real card or machine does.
#include <chrono>
#include <cstdint>
#include <span>
#include <thread>

#include "platform/seriovy_port.h"

namespace stanice::nastroje {

using hodiny_tempa = std::chrono::steady_clock;

// Time one character takes on the wire: start bit, eight data bits, parity bit if
// any, one stop bit.
inline std::chrono::nanoseconds doba_znaku(uint32_t rychlost, bool parita) {
    const int bitu = 10 + (parita ? 1 : 0);
    return std::chrono::nanoseconds(1'000'000'000LL * bitu / rychlost);
}

// Sends `data` with the first byte leaving at `zacatek` and each next one a
// character time later; returns when the last byte has been handed over, with the
// moment the line falls silent. Bytes go out in slices of about `kvantum`: a
// thread woken for every single byte would, on a busy machine, wait for the CPU at
// each of them and stretch a reply far beyond its wire time. For the same reason,
// once a wake-up comes later than `zpozdeni`, the rest goes out at once: pacing
// further would only add gaps that a real line never has.
inline hodiny_tempa::time_point zapis_tempem(seriovy_port& port, std::span<const uint8_t> data,
                                             std::chrono::nanoseconds znak, hodiny_tempa::time_point zacatek,
                                             std::chrono::nanoseconds kvantum = std::chrono::milliseconds(1),
                                             std::chrono::nanoseconds zpozdeni = std::chrono::milliseconds(3)) {
    std::size_t odeslano = 0;
    while (odeslano < data.size()) {
        const auto ted = hodiny_tempa::now();
        // Every byte whose start time comes within the slice goes out in one write.
        std::size_t splatne = odeslano;
        while (splatne < data.size() && zacatek + znak * static_cast<int64_t>(splatne) <= ted + kvantum) ++splatne;
        if (ted > zacatek + znak * static_cast<int64_t>(odeslano) + zpozdeni) splatne = data.size();
        if (splatne > odeslano && zacatek + znak * static_cast<int64_t>(odeslano) <= ted) {
            port.zapis(data.subspan(odeslano, splatne - odeslano));
            odeslano = splatne;
        } else {
            std::this_thread::sleep_until(zacatek + znak * static_cast<int64_t>(odeslano));
        }
    }
    return zacatek + znak * static_cast<int64_t>(data.size());
}

}  // namespace stanice::nastroje
