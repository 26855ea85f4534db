#include "modbus/termoclanky.h"

#include <array>

namespace stanice {

namespace {

using koeficienty = std::array<double, 10>;

// NIST ITS-90 inverse functions, temperature in °C from EMF in microvolts, each
// for the range that starts at 0 °C. Missing higher terms are zero.
constexpr koeficienty TYP_E{0.0,           1.7057035E-02,  -2.3301759E-07, 6.5435585E-12,  -7.3562749E-17,
                            -1.7896001E-21, 8.4036165E-26,  -1.3735879E-30, 1.0629823E-35,  -3.2447087E-41};  // 0..1000 °C
constexpr koeficienty TYP_J{0.0,           1.978425E-02,   -2.001204E-07,  1.036969E-11,   -2.549687E-16,
                            3.585153E-21,  -5.344285E-26,  5.099890E-31,   0.0,            0.0};  // 0..760 °C
constexpr koeficienty TYP_K{0.0,           2.508355E-02,   7.860106E-08,   -2.503131E-10,  8.315270E-14,
                            -1.228034E-17, 9.804036E-22,   -4.413030E-26,  1.057734E-30,   -1.052755E-35};  // 0..500 °C
constexpr koeficienty TYP_T{0.0,           2.592800E-02,   -7.602961E-07,  4.637791E-11,   -2.165394E-15,
                            6.048144E-20,  -7.293422E-25,  0.0,            0.0,            0.0};  // 0..400 °C

// Microvolts per degree of the linear method.
constexpr double CITLIVOST_E = 75.0;
constexpr double CITLIVOST_J = 54.312;
constexpr double CITLIVOST_K = 40.61;
constexpr double CITLIVOST_N = 30.39;
constexpr double CITLIVOST_T = 48.05;

double polynom(const koeficienty& c, double x) {
    // Rising powers by repeated multiplication, terms added in that order, so the
    // result is the same to the last bit wherever it is computed.
    double vysledek = c[0];
    double mocnina = 1.0;
    for (std::size_t i = 1; i < c.size(); ++i) {
        mocnina *= x;
        vysledek += c[i] * mocnina;
    }
    return vysledek;
}

double linearne(char typ, double hodnota) {
    switch (typ) {
        case 'E': return hodnota / CITLIVOST_E;
        case 'J': return hodnota / CITLIVOST_J;
        case 'K': return hodnota / CITLIVOST_K;
        case 'N': return hodnota / CITLIVOST_N;
        case 'T': return hodnota / CITLIVOST_T;
        default: return TERMOCLANEK_CHYBA;
    }
}

}  // namespace

double prepocet_termoclanku(char typ, bool linearizovat, double hodnota) {
    if (typ == 'N' || !linearizovat) return linearne(typ, hodnota);
    const koeficienty* c = nullptr;
    switch (typ) {
        case 'E': c = &TYP_E; break;
        case 'J': c = &TYP_J; break;
        case 'K': c = &TYP_K; break;
        case 'T': c = &TYP_T; break;
        default: return TERMOCLANEK_CHYBA;
    }
    if (hodnota >= TERMOCLANEK_MEZ_POLYNOMU) return TERMOCLANEK_CHYBA;
    return polynom(*c, hodnota);
}

}  // namespace stanice
