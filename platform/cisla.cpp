#include "platform/cisla.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>

namespace stanice {

char desetinny_oddelovac() {
    const std::lconv* lc = std::localeconv();
    if (lc == nullptr || lc->decimal_point == nullptr || lc->decimal_point[0] == '\0') return '.';
    return lc->decimal_point[0];
}

std::string obecny_tvar(double x, char oddelovac) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    if (x == 0) return "0";  // also -0
    char text[40];
    auto [konec, chyba] = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 15);
    if (chyba != std::errc{}) return "0";
    std::string s(text, konec);
    // Exponent written as the operator panel always showed it: "1E15", "1,5E-5".
    if (auto e = s.find('e'); e != std::string::npos) {
        std::string mantisa = s.substr(0, e);
        int exponent = std::stoi(s.substr(e + 1));
        s = mantisa + "E" + std::to_string(exponent);
    }
    if (auto tecka = s.find('.'); tecka != std::string::npos) s[tecka] = oddelovac;
    return s;
}

double zaokrouhli_sude(double x) { return std::nearbyint(x); }

}  // namespace stanice

namespace stanice {

std::string cela_cast(double x) {
    double t = std::trunc(x);
    if (std::isnan(t) || std::fabs(t) >= 9.2e18) return obecny_tvar(t, '.');
    return std::to_string(static_cast<long long>(t));
}

std::string pevny_tvar(double x, int desetin, char oddelovac) {
    if (!std::isfinite(x)) return obecny_tvar(x, oddelovac);
    char text[400];
    auto [konec, chyba] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, desetin);
    if (chyba != std::errc{}) return obecny_tvar(x, oddelovac);
    std::string s(text, konec);
    if (s.front() == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
    if (auto tecka = s.find('.'); tecka != std::string::npos) s[tecka] = oddelovac;
    return s;
}

}  // namespace stanice
