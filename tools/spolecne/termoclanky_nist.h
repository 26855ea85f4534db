#pragma once
// Thermocouple EMF as the standard reference functions give it (ITS-90, reference
// junction at 0 °C): what a measurement card really sees at its terminals. The
// simulated cards use it forwards (temperature → microvolts); the station converts
// back with its own inverse polynomial, so any mismatch between the two is the
// station's, as it would be on a real plant.
#include <array>
#include <cmath>
#include <cstddef>

namespace stanice::nastroje {

namespace nist {

// One range of a reference function: E(t) = Σ c[i]·t^i in millivolts, t in °C,
// valid from `od` to `po`.
struct rozsah {
    double od;
    double po;
    std::array<double, 15> c;
    std::size_t pocet;
};

// Coefficients in ascending powers (c0 first), millivolts.
inline constexpr rozsah E_zaporny{-270.0, 0.0,
    {0.0, 0.586655087080e-1, 0.454109771240e-4, -0.779980486860e-6, -0.258001608430e-7,
     -0.594525830570e-9, -0.932140586670e-11, -0.102876055340e-12, -0.803701236210e-15,
     -0.439794973910e-17, -0.164147763550e-19, -0.396736195160e-22, -0.558273287210e-25,
     -0.346578420130e-28}, 14};
inline constexpr rozsah E_kladny{0.0, 1000.0,
    {0.0, 0.586655087100e-1, 0.450322755820e-4, 0.289084072120e-7, -0.330568966520e-9,
     0.650244032700e-12, -0.191974955040e-15, -0.125366004970e-17, 0.214892175690e-20,
     -0.143880417820e-23, 0.359608994810e-27}, 11};

inline constexpr rozsah J_dolni{-210.0, 760.0,
    {0.0, 0.503811878150e-1, 0.304758369300e-4, -0.856810657200e-7, 0.132281952950e-9,
     -0.170529583370e-12, 0.209480906970e-15, -0.125383953360e-18, 0.156317256970e-22}, 9};
inline constexpr rozsah J_horni{760.0, 1200.0,
    {0.296456256810e3, -0.149761277860e1, 0.317871039240e-2, -0.318476867010e-5,
     0.157208190040e-8, -0.306913690560e-12}, 6};

inline constexpr rozsah K_zaporny{-270.0, 0.0,
    {0.0, 0.394501280250e-1, 0.236223735980e-4, -0.328589067840e-6, -0.499048287770e-8,
     -0.675090591730e-10, -0.574103274280e-12, -0.310888728940e-14, -0.104516093650e-16,
     -0.198892668780e-19, -0.163226974860e-22}, 11};
inline constexpr rozsah K_kladny{0.0, 1372.0,
    {-0.176004136860e-1, 0.389212049750e-1, 0.185587700320e-4, -0.994575928740e-7,
     0.318409457190e-9, -0.560728448890e-12, 0.560750590590e-15, -0.320207200030e-18,
     0.971511471520e-22, -0.121047212750e-25}, 10};
// Type K above 0 °C adds a0·exp(a1·(t − a2)²).
inline constexpr double K_a0 = 0.118597600000e0;
inline constexpr double K_a1 = -0.118343200000e-3;
inline constexpr double K_a2 = 0.126968600000e3;

inline constexpr rozsah N_zaporny{-270.0, 0.0,
    {0.0, 0.261591059620e-1, 0.109574842280e-4, -0.938411115540e-7, -0.464120397590e-10,
     -0.263033577160e-11, -0.226534380030e-13, -0.760893007910e-16, -0.934196678350e-19}, 9};
inline constexpr rozsah N_kladny{0.0, 1300.0,
    {0.0, 0.259293946010e-1, 0.157101418800e-4, 0.438256272370e-7, -0.252611697940e-9,
     0.643118193390e-12, -0.100634715190e-14, 0.997453389920e-18, -0.608632456070e-21,
     0.208492293390e-24, -0.306821961510e-28}, 11};

inline constexpr rozsah T_zaporny{-270.0, 0.0,
    {0.0, 0.387481063640e-1, 0.441944343470e-4, 0.118443231050e-6, 0.200329735540e-7,
     0.901380195590e-9, 0.226511565930e-10, 0.360711542050e-12, 0.384939398830e-14,
     0.282135219250e-16, 0.142515947790e-18, 0.487686622860e-21, 0.107955392700e-23,
     0.139450270620e-26, 0.797951539270e-30}, 15};
inline constexpr rozsah T_kladny{0.0, 400.0,
    {0.0, 0.387481063640e-1, 0.332922278800e-4, 0.206182434040e-6, -0.218822568460e-8,
     0.109968809280e-10, -0.308157587720e-13, 0.454791352900e-16, -0.275129016730e-19}, 9};

inline double polynom(const rozsah& r, double t) {
    double soucet = 0.0;
    for (std::size_t i = r.pocet; i-- > 0;) soucet = soucet * t + r.c[i];
    return soucet;
}

}  // namespace nist

inline bool znamy_typ(char typ) {
    return typ == 'E' || typ == 'J' || typ == 'K' || typ == 'N' || typ == 'T';
}

// Thermo-EMF in microvolts of a thermocouple of type `typ` whose hot end is at `t`
// °C and whose reference junction is at 0 °C. Beyond a type's range the nearest
// range's polynomial is extended (the simulated plant never goes there on purpose).
// An unknown type gives 0.
inline double emf_uV(char typ, double t) {
    using namespace nist;
    double mV = 0.0;
    switch (typ) {
        case 'E': mV = polynom(t < 0 ? E_zaporny : E_kladny, t); break;
        case 'J': mV = polynom(t < 760.0 ? J_dolni : J_horni, t); break;
        case 'K':
            if (t < 0) {
                mV = polynom(K_zaporny, t);
            } else {
                const double u = t - K_a2;
                mV = polynom(K_kladny, t) + K_a0 * std::exp(K_a1 * u * u);
            }
            break;
        case 'N': mV = polynom(t < 0 ? N_zaporny : N_kladny, t); break;
        case 'T': mV = polynom(t < 0 ? T_zaporny : T_kladny, t); break;
        default: return 0.0;
    }
    return mV * 1000.0;
}

// What a card reads on a channel: the EMF of the hot end minus that of the cold
// junction (its terminals), both against 0 °C.
inline double napeti_kanalu_uV(char typ, double t_horky, double t_studeny) {
    return emf_uV(typ, t_horky) - emf_uV(typ, t_studeny);
}

}  // namespace stanice::nastroje
