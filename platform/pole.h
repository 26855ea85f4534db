#pragma once
// Fixed-size table indexed from Od to Do inclusive, so that code can use the
// numbering operators and service staff use (zones 1..56, groups 1..7, phases 1..3)
// without off-by-one translation at every use.
#include <array>
#include <cassert>
#include <cstddef>

namespace stanice {

template <class T, int Od, int Do>
class pole {
    static_assert(Do >= Od);

public:
    static constexpr int od = Od;
    static constexpr int po = Do;
    static constexpr std::size_t velikost = Do - Od + 1;

    static constexpr bool platny(int i) { return i >= Od && i <= Do; }

    T& operator[](int i) {
        assert(platny(i));
        return prvky_[static_cast<std::size_t>(i - Od)];
    }
    const T& operator[](int i) const {
        assert(platny(i));
        return prvky_[static_cast<std::size_t>(i - Od)];
    }

    auto begin() { return prvky_.begin(); }
    auto end() { return prvky_.end(); }
    auto begin() const { return prvky_.begin(); }
    auto end() const { return prvky_.end(); }

private:
    std::array<T, velikost> prvky_{};
};

}  // namespace stanice
