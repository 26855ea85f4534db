#pragma once
// A shared value whose writer counts its stores. The zone pass stores each zone's
// output power once, after every override has acted on it: any further store would
// let the card thread pick up a power the pass takes back. The count lets a test
// see every store of a pass, not only the value it ends with.
#include <cstdint>

#include "platform/sdilene.h"

namespace stanice {

template <class T>
class sdilene_pocitane {
public:
    constexpr sdilene_pocitane(T v = T{}) noexcept : h_(v) {}
    sdilene_pocitane(const sdilene_pocitane& o) noexcept = default;
    sdilene_pocitane& operator=(const sdilene_pocitane& o) noexcept {
        store(o.load());
        return *this;
    }
    sdilene_pocitane& operator=(T v) noexcept {
        store(v);
        return *this;
    }

    operator T() const noexcept { return h_.load(); }
    T load() const noexcept { return h_.load(); }
    void store(T v) noexcept {
        h_.store(v);
        zapisu_ += 1;
    }

    // Stores since the value was made (wraps round); a copy carries it over.
    uint32_t pocet_zapisu() const noexcept { return zapisu_; }

private:
    sdilene<T> h_;
    sdilene<uint32_t> zapisu_;  // changed by the writer only
};

}  // namespace stanice
