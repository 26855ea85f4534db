#pragma once
// The limits within which a zone's parameters may be set: the operator's entries
// are held to them, and so is every value read from a parameter file, so that no
// file can turn a controller into a heater above its set point (a negative gain) or
// pin the measured temperature where the emergency cut never trips (a sensor gain
// of 0).
#include <cstdint>

namespace stanice {

struct meze {
    double min;
    double max;
    constexpr double omez(double x) const { return x < min ? min : (x > max ? max : x); }
    constexpr int32_t omez(int32_t x) const {
        return x < min ? static_cast<int32_t>(min) : (x > max ? static_cast<int32_t>(max) : x);
    }
};

inline constexpr meze MEZE_P_GAIN{0, 300};
inline constexpr meze MEZE_I_TIME{0, 999};  // s
inline constexpr meze MEZE_D_TIME{0, 999};  // s
inline constexpr meze MEZE_OFFSET{-50, 50};  // K
inline constexpr meze MEZE_ZESILENI{0.5, 2};
// Poz_P, Max_P_rampa, Max_P_provoz, %.
inline constexpr meze MEZE_VYKONU{0, 100};
// T_smycka, s: 0 switches the loop-break watch off.
inline constexpr meze MEZE_T_SMYCKA{0, 3600};

}  // namespace stanice
