#pragma once
// Numbers in and out of the tools' command lines, scripts and reports. Only
// from_chars/to_chars: the tools share the station's rule that no number goes
// through the locale.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace stanice::nastroje {

// Fixed notation with `desetin` decimals ("230.4"); whole numbers with 0.
inline std::string cislo(double x, int desetin = 1) {
    char buf[64];
    auto [p, chyba] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, desetin);
    if (chyba != std::errc{}) return "?";
    return std::string(buf, p);
}

inline std::string cislo(int64_t x) {
    char buf[32];
    auto [p, chyba] = std::to_chars(buf, buf + sizeof buf, x);
    (void)chyba;
    return std::string(buf, p);
}

inline std::string cislo(int x) { return cislo(static_cast<int64_t>(x)); }
inline std::string cislo(uint32_t x) { return cislo(static_cast<int64_t>(x)); }

// The whole text as a number, or nothing.
inline std::optional<double> realne(std::string_view s) {
    double x = 0;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, chyba] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (s.empty() || chyba != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return x;
}

inline std::optional<int64_t> cele(std::string_view s) {
    int64_t x = 0;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, chyba] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (s.empty() || chyba != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return x;
}

// Words separated by blanks or tabs; a '#' starts a comment to the end of the line.
inline std::vector<std::string> slova(std::string_view radek) {
    std::vector<std::string> v;
    std::size_t i = 0;
    while (i < radek.size()) {
        while (i < radek.size() && (radek[i] == ' ' || radek[i] == '\t' || radek[i] == '\r')) ++i;
        if (i >= radek.size() || radek[i] == '#') break;
        std::size_t j = i;
        while (j < radek.size() && radek[j] != ' ' && radek[j] != '\t' && radek[j] != '\r') ++j;
        v.emplace_back(radek.substr(i, j - i));
        i = j;
    }
    return v;
}

// "a,b,c" split at commas.
inline std::vector<std::string> casti(std::string_view s, char oddelovac = ',') {
    std::vector<std::string> v;
    std::size_t i = 0;
    for (;;) {
        std::size_t j = s.find(oddelovac, i);
        v.emplace_back(s.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
        if (j == std::string_view::npos) break;
        i = j + 1;
    }
    return v;
}

// Bytes as hexadecimal pairs, for the logs.
inline std::string hex(const std::vector<uint8_t>& data) {
    static const char* cifry = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i) s += ' ';
        s += cifry[data[i] >> 4];
        s += cifry[data[i] & 15];
    }
    return s;
}

}  // namespace stanice::nastroje
