#pragma once
// The machine's script: what the simulated moulding machine asks of the station,
// line by line.
//
//   # comment
//   cekej MS                        pause
//   zapis KOD ADR OD DO H [H...]    write request, one value per zone of OD..DO,
//                                   or one value for all of them
//   cti KOD ADR OD DO               read request (also the information commands)
//   opakuj N … konec                the lines between, N times (0: for ever)
//
// A value is a number, put into the eight-character field as a machine does
// ("230" → "00230.00", "-12.5" → "00012-50": the minus stands for the decimal
// point), or a field given literally after "=" ("=00000010").
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/spolecne/text.h"

namespace stanice::nastroje {

struct krok_skriptu {
    enum class druh { cekej, cti, zapis, opakuj, konec };
    druh co = druh::cekej;
    int ms = 0;                  // cekej
    std::string hlavicka;        // cti, zapis: the eight header characters
    std::vector<std::string> pole;  // zapis: one field per zone
    int pocet = 0;               // opakuj: repetitions, 0 for ever
    std::size_t par = 0;         // opakuj: index of its konec; konec: index of its opakuj
    int radek = 0;
};

struct skript {
    std::vector<krok_skriptu> kroky;
    std::string chyba;  // empty when the text was read whole
};

// The eight-character field of a number, as the machine writes it; nothing when
// the number does not fit.
inline std::optional<std::string> pole_cisla(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    for (int desetin = 2; desetin >= 0; --desetin) {
        std::string t = cislo(std::fabs(x), desetin);
        if (x < 0) {
            // The machine's minus is its decimal point.
            auto tecka = t.find('.');
            if (tecka == std::string::npos)
                t += '-';
            else
                t[tecka] = '-';
        }
        if (t.size() <= 8) return std::string(8 - t.size(), '0') + t;
    }
    return std::nullopt;
}

inline std::string dvojcisli(int64_t x) {
    std::string t = cislo(x);
    return t.size() < 2 ? "0" + t : t;
}

inline skript nacti_skript(std::string_view text) {
    skript s;
    std::vector<std::size_t> otevrene;
    int cislo_radku = 0;
    std::size_t i = 0;
    auto chyba = [&](const std::string& t) {
        s.chyba = "line " + cislo(cislo_radku) + ": " + t;
        return s;
    };
    while (i <= text.size()) {
        std::size_t j = text.find('\n', i);
        if (j == std::string_view::npos) j = text.size();
        std::string_view radek = text.substr(i, j - i);
        i = j + 1;
        ++cislo_radku;
        const auto w = slova(radek);
        if (w.empty()) continue;
        krok_skriptu k;
        k.radek = cislo_radku;
        const std::string& p = w[0];
        if (p == "cekej") {
            auto ms = w.size() == 2 ? cele(w[1]) : std::nullopt;
            if (!ms || *ms < 0) return chyba("cekej MS");
            k.co = krok_skriptu::druh::cekej;
            k.ms = static_cast<int>(*ms);
        } else if (p == "cti" || p == "zapis") {
            if (w.size() < 5 || w[1].size() != 2) return chyba(p + " KOD ADR OD DO" + (p == "zapis" ? " VALUE..." : ""));
            auto adr = cele(w[2]), od = cele(w[3]), po = cele(w[4]);
            if (!adr || !od || !po || *adr < 0 || *adr > 99 || *od < 0 || *od > 99 || *po < 0 || *po > 99)
                return chyba("address and zones are numbers 0..99");
            k.hlavicka = dvojcisli(*adr) + dvojcisli(*od) + dvojcisli(*po) + w[1];
            if (p == "cti") {
                if (w.size() != 5) return chyba("cti KOD ADR OD DO");
                k.co = krok_skriptu::druh::cti;
            } else {
                k.co = krok_skriptu::druh::zapis;
                for (std::size_t n = 5; n < w.size(); ++n) {
                    if (w[n].size() == 9 && w[n][0] == '=') {
                        k.pole.push_back(w[n].substr(1));
                        continue;
                    }
                    auto x = realne(w[n]);
                    auto pole = x ? pole_cisla(*x) : std::nullopt;
                    if (!pole) return chyba("not a value: " + w[n]);
                    k.pole.push_back(*pole);
                }
                if (k.pole.empty()) return chyba("zapis needs a value");
                const int zon = static_cast<int>(*po - *od + 1);
                if (k.pole.size() == 1 && zon > 1) k.pole.assign(static_cast<std::size_t>(zon), k.pole[0]);
            }
        } else if (p == "opakuj") {
            auto n = w.size() == 2 ? cele(w[1]) : std::nullopt;
            if (!n || *n < 0) return chyba("opakuj N");
            k.co = krok_skriptu::druh::opakuj;
            k.pocet = static_cast<int>(*n);
            otevrene.push_back(s.kroky.size());
        } else if (p == "konec") {
            if (w.size() != 1 || otevrene.empty()) return chyba("konec without opakuj");
            k.co = krok_skriptu::druh::konec;
            k.par = otevrene.back();
            s.kroky[otevrene.back()].par = s.kroky.size();
            otevrene.pop_back();
        } else {
            return chyba("unknown command " + p);
        }
        s.kroky.push_back(std::move(k));
    }
    if (!otevrene.empty()) {
        cislo_radku = s.kroky[otevrene.back()].radek;
        return chyba("opakuj without konec");
    }
    return s;
}

// Runs through the steps, calling `krok` for each cekej, cti and zapis, until the
// script ends or `krok` returns false.
template <class F>
void proved_skript(const skript& s, F&& krok) {
    struct blok {
        std::size_t zacatek;
        int zbyva;  // -1 for ever
    };
    std::vector<blok> bloky;
    std::size_t i = 0;
    while (i < s.kroky.size()) {
        const krok_skriptu& k = s.kroky[i];
        switch (k.co) {
            case krok_skriptu::druh::opakuj:
                // An empty block would only spin.
                if (k.par == i + 1) {
                    i = k.par + 1;
                    break;
                }
                bloky.push_back({i, k.pocet == 0 ? -1 : k.pocet});
                ++i;
                break;
            case krok_skriptu::druh::konec: {
                blok& b = bloky.back();
                if (b.zbyva > 0) --b.zbyva;
                if (b.zbyva != 0) {
                    i = b.zacatek + 1;
                } else {
                    bloky.pop_back();
                    ++i;
                }
                break;
            }
            default:
                if (!krok(k)) return;
                ++i;
        }
    }
}

}  // namespace stanice::nastroje
