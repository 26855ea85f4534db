#pragma once
// The simulated plant behind the cards: 56 heated zones, the cold junctions of the
// seven cards and the three mains phases. Time advances in mains half-waves
// (10 ms at 50 Hz), because that is the grain in which the cards switch heaters.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tools/spolecne/termoclanky_nist.h"

namespace stanice::nastroje {

inline constexpr int ZON = 56;
inline constexpr int KARET = 7;
inline constexpr double PULVLNA_S = 0.01;
inline constexpr int PULVLN_ZA_SEKUNDU = 100;
inline constexpr double SIT_V = 230.0;
// Impedance of the supply of one phase: a full phase of heaters pulls its voltage
// down by a few volts, as a cabinet's feed does.
inline constexpr double ODPOR_PRIVODU_OHM = 0.1;

enum class profil { bezny, rychly };

// One zone: a heater of rated power on a body that loses heat to its
// surroundings, seen by a thermocouple some seconds later and through its own
// sheath, which smooths the swing of a pattern that is on for half a second and
// off for the other half.
struct parametry_zony {
    double vykon_W = 0;     // rated heater power
    double rozsah_K = 0;    // steady rise above ambient at full power
    double tau_s = 0;       // time constant of the body
    double zpozdeni_s = 0;  // transport delay heater → thermocouple
    double cidlo_s = 1;     // time constant of the thermocouple in its sheath

    double ztraty_W_K() const { return vykon_W / rozsah_K; }
    double kapacita_J_K() const { return tau_s * ztraty_W_K(); }
};

// Channels 0 and 1 of every card heat the manifold (large, slow), channels 2..7
// the nozzles (small, quicker). The fast profile keeps the powers and makes every
// body answer within tens of seconds, for tests. Each zone differs a little from
// its neighbours, as real heaters do.
inline parametry_zony parametry_profilu(profil p, int zona) {
    const int kanal = (zona - 1) % 8;
    const bool rozdelovac = kanal < 2;
    // A fixed spread of ±10 % (time constant) and ±5 % (reach) over the zones.
    const double rozptyl = static_cast<double>((zona * 37) % 21 - 10) / 10.0;
    parametry_zony z;
    if (p == profil::bezny) {
        z = rozdelovac ? parametry_zony{2400, 420, 1200, 8, 10} : parametry_zony{300, 450, 150, 3, 4};
    } else {
        z = rozdelovac ? parametry_zony{2400, 400, 30, 2, 2} : parametry_zony{300, 400, 25, 2, 2};
    }
    z.tau_s *= 1.0 + 0.1 * rozptyl;
    z.rozsah_K *= 1.0 + 0.05 * rozptyl;
    return z;
}

struct poruchy_zony {
    bool prerusen = false;        // thermocouple open: the card reads full scale
    bool prepolovan = false;      // thermocouple connected the wrong way round
    bool mimo_otvor = false;      // thermocouple out of its bore: feels the ambient air
    int krizem = 0;               // crossed wiring: the zone whose heater heats this zone (0: its own)
    bool teleso_vadne = false;    // heater open: no power whatever the card switches
    bool teleso_sepnute = false;  // output stuck on: full power whatever the pattern
    double odchylka_vykonu = 0;   // heater weaker (< 0) or stronger (> 0) than rated, share
};

class zavod {
public:
    explicit zavod(profil p, double okoli = 25.0, uint32_t semeno = 1) : okoli_(okoli), nahoda_(semeno) {
        for (int z = 1; z <= ZON; ++z) {
            zona_& s = zony_[z - 1];
            s.par = parametry_profilu(p, z);
            s.faze = (z - 1) % 3 + 1;
            nastav_teplotu(z, okoli);
        }
        for (auto& f : ctverce_proudu_) f.fill(0.0);
        for (auto& f : ctverce_napeti_) f.fill(SIT_V * SIT_V);
    }

    // --- what the cards switch and read -------------------------------------

    // A zone's half-wave register: low byte half-waves off, high byte half-waves on.
    void nastav_vzor(int zona, uint16_t registr) {
        zona_& s = z(zona);
        s.vypnuto = static_cast<uint8_t>(registr & 0xFF);
        s.zapnuto = static_cast<uint8_t>(registr >> 8);
    }
    uint16_t vzor(int zona) const {
        const zona_& s = z(zona);
        return static_cast<uint16_t>(s.vypnuto | (s.zapnuto << 8));
    }

    // Microvolts at a card's channel: hot end against the card's terminals, with
    // a little noise, or what the fault makes of it.
    int32_t napeti_kanalu(int zona) {
        zona_& s = z(zona);
        if (s.poruchy.prerusen) return plny_rozsah_uV_;
        const double t = teplota_cidla(zona) + sum_(nahoda_) * sum_cidla_K_;
        double uV = napeti_kanalu_uV(typ_, t, studeny_konec((zona - 1) / 8));
        if (s.poruchy.prepolovan) uV = -uV;
        return static_cast<int32_t>(std::lround(uV));
    }

    // A card's terminal temperature: near the ambient of the cabinet, drifting
    // slowly; each card a little apart.
    double studeny_konec(int karta) const {
        const double t = cas_s();
        return studeny_konec_ + 0.15 * karta + 1.0 * std::sin(2.0 * M_PI * t / 1800.0 + 0.2 * karta);
    }

    // The supply's voltage of a phase without load, drifting slowly.
    double napeti_zdroje(int faze) const {
        const double t = cas_s();
        return SIT_V + 2.0 * std::sin(2.0 * M_PI * t / 300.0 + 2.1 * faze);
    }

    // What a card measures: the RMS over its window, the last second of
    // half-waves, of the phase voltage under the heaters switched on in each
    // half-wave, and of the phase current they drew.
    double napeti_faze(int faze) const { return efektivni(ctverce_napeti_[faze - 1]); }
    double proud_faze(int faze) const { return efektivni(ctverce_proudu_[faze - 1]); }

    // The current a zone's heater draws when it alone is on its phase, full on.
    double proud_telesa(int zona) const {
        const double G = vodivost(z(zona));
        return napeti_zdroje(z(zona).faze) * G / (1 + ODPOR_PRIVODU_OHM * G);
    }

    // --- time ----------------------------------------------------------------

    // One mains half-wave.
    void krok() {
        const uint64_t n = pulvlny_++;
        std::array<double, 3> vodivost_faze{};
        for (int i = 0; i < ZON; ++i) {
            zona_& s = zony_[i];
            const unsigned perioda = s.vypnuto + s.zapnuto;
            bool zapnuto = false;
            if (perioda > 0) {
                // The card spreads the on half-waves evenly over the period
                // (53 of 100 as on-off-on-off… rather than 47 off, then 53 on),
                // which keeps the heater's ripple to one half-wave's worth.
                s.pozice %= perioda;
                zapnuto = (s.pozice + 1) * s.zapnuto / perioda > s.pozice * s.zapnuto / perioda;
                s.pozice = (s.pozice + 1) % perioda;
            }
            if (s.poruchy.teleso_sepnute) zapnuto = true;
            if (!stykac_) zapnuto = false;  // the heaters' mains come through the contactor
            s.zapnuto_ted = zapnuto;
            if (zapnuto) vodivost_faze[s.faze - 1] += vodivost(s);
        }
        // The heaters of a phase in parallel behind the supply's impedance.
        std::array<double, 3> U{};
        for (int f = 0; f < 3; ++f) U[f] = napeti_zdroje(f + 1) / (1 + ODPOR_PRIVODU_OHM * vodivost_faze[f]);
        for (int i = 0; i < ZON; ++i) {
            zona_& s = zony_[i];
            // The heat counts at the nominal voltage: the supply's few volts of
            // drift and drop show in the measurements, not in the tool's tuning.
            const zona_& zdroj = s.poruchy.krizem ? zony_[s.poruchy.krizem - 1] : s;
            const double P = zdroj.zapnuto_ted ? SIT_V * SIT_V * vodivost(zdroj) : 0.0;
            s.T += PULVLNA_S * (P - s.par.ztraty_W_K() * (s.T - okoli_)) / s.par.kapacita_J_K();
            if (n % 10 == 0) s.zaznamenej();
            const double citi = s.poruchy.mimo_otvor ? okoli_ : s.zpozdena();
            s.T_cidla += (citi - s.T_cidla) * PULVLNA_S / s.par.cidlo_s;
        }
        const std::size_t misto = n % PULVLN_ZA_SEKUNDU;
        for (int f = 0; f < 3; ++f) {
            const double I = U[f] * vodivost_faze[f];
            ctverce_proudu_[f][misto] = I * I;
            ctverce_napeti_[f][misto] = U[f] * U[f];
        }
    }

    double cas_s() const { return static_cast<double>(pulvlny_) * PULVLNA_S; }

    // --- state for reports and tests ----------------------------------------------

    double teplota(int zona) const { return z(zona).T; }
    // What the thermocouple feels now: the body temperature of some seconds ago,
    // smoothed by the sheath.
    double teplota_cidla(int zona) const { return z(zona).T_cidla; }
    bool topi(int zona) const { return z(zona).zapnuto_ted; }
    // Share of power the current pattern asks for, 0..1.
    double podil_vzoru(int zona) const {
        const zona_& s = z(zona);
        const unsigned perioda = s.vypnuto + s.zapnuto;
        return perioda ? static_cast<double>(s.zapnuto) / perioda : 0.0;
    }
    const parametry_zony& parametry(int zona) const { return z(zona).par; }
    poruchy_zony& poruchy(int zona) { return z(zona).poruchy; }
    int faze(int zona) const { return z(zona).faze; }

    // --- settings ------------------------------------------------------------

    void nastav_teplotu(int zona, double T) {
        zona_& s = z(zona);
        s.T = T;
        const std::size_t delka = static_cast<std::size_t>(std::lround(s.par.zpozdeni_s * 10.0)) + 1;
        s.historie.assign(delka, T);
        s.hlava = 0;
        s.T_cidla = T;
    }
    void nastav_fazi(int zona, int faze) { z(zona).faze = faze; }
    void nastav_typ(char typ) { typ_ = typ; }
    char typ() const { return typ_; }
    void nastav_okoli(double T) { okoli_ = T; }
    void nastav_stykac(bool sepnut) { stykac_ = sepnut; }
    double okoli() const { return okoli_; }
    void nastav_studeny_konec(double T) { studeny_konec_ = T; }
    void nastav_plny_rozsah(int32_t uV) { plny_rozsah_uV_ = uV; }
    void nastav_sum(double K) { sum_cidla_K_ = K; }

private:
    bool stykac_ = true;
    struct zona_ {
        parametry_zony par;
        double T = 0;
        double T_cidla = 0;
        uint8_t vypnuto = 2;
        uint8_t zapnuto = 0;
        unsigned pozice = 0;
        bool zapnuto_ted = false;
        int faze = 1;
        poruchy_zony poruchy;
        // Body temperatures of the last `zpozdeni_s`, one every 100 ms; `hlava`
        // is the oldest.
        std::vector<double> historie;
        std::size_t hlava = 0;

        void zaznamenej() {
            historie[hlava] = T;
            hlava = (hlava + 1) % historie.size();
        }
        double zpozdena() const { return historie[hlava]; }
    };

    // Conductance of a heater: its rated power at the nominal voltage, changed by
    // its fault; an open heater conducts nothing.
    static double vodivost(const zona_& s) {
        if (s.poruchy.teleso_vadne) return 0.0;
        return std::max(0.0, s.par.vykon_W * (1 + s.poruchy.odchylka_vykonu)) / (SIT_V * SIT_V);
    }

    static double efektivni(const std::array<double, PULVLN_ZA_SEKUNDU>& ctverce) {
        double soucet = 0;
        for (double c : ctverce) soucet += c;
        return std::sqrt(soucet / PULVLN_ZA_SEKUNDU);
    }

    zona_& z(int zona) { return zony_[zona - 1]; }
    const zona_& z(int zona) const { return zony_[zona - 1]; }

    std::array<zona_, ZON> zony_;
    std::array<std::array<double, PULVLN_ZA_SEKUNDU>, 3> ctverce_proudu_;
    std::array<std::array<double, PULVLN_ZA_SEKUNDU>, 3> ctverce_napeti_;
    uint64_t pulvlny_ = 0;
    double okoli_;
    double studeny_konec_ = 25.0;
    char typ_ = 'J';
    // The card's positive full scale, what an open input reads with its burn-out
    // current: a ±100 mV input range.
    int32_t plny_rozsah_uV_ = 100000;
    double sum_cidla_K_ = 0.05;
    std::mt19937 nahoda_;
    std::normal_distribution<double> sum_{0.0, 1.0};
};

}  // namespace stanice::nastroje
