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

enum class profil { bezny, rychly, trysky };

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
    // Time constant of the nozzle body between the heater block and the thermocouple
    // (0: none, the thermocouple sits on the heated body itself).
    double telo_s = 0;

    double ztraty_W_K() const { return vykon_W / rozsah_K; }
    double kapacita_J_K() const { return tau_s * ztraty_W_K(); }
};

// The realistic nozzle plant: each zone a chain of three lags, heater block (which
// also carries the loss to ambient) -> nozzle body -> thermocouple. One row per kind
// of nozzle; the 56 zones take the rows by card channel, so every card carries the
// whole range and the block time constants spread 3:1 over the tool. Numbers from
// the heat-up curves of typical coil-heated nozzles at about 230 °C.
struct druh_trysky {
    double vykon_W;       // rated heater power
    double K_procento;    // steady rise above ambient per % of power
    double blok_s;        // heater block (coil, sleeve, ambient loss)
    double telo_s;        // nozzle body and tip
    double cidlo_s;       // thermocouple in its well
};
inline constexpr std::array<druh_trysky, 8> DRUHY_TRYSEK{{
    {100, 4.60, 35, 6, 2.0},   // micro tip, 6 mm shaft, 40 mm long: fastest, least mass
    {150, 4.50, 42, 7, 2.5},   // small nozzle, 8 mm shaft, 60 mm
    {200, 4.40, 50, 8, 2.5},   // small-medium, 10 mm shaft, 80 mm
    {250, 4.25, 60, 10, 3.0},  // standard 12 mm nozzle, 100 mm: the usual reference
    {300, 4.20, 68, 11, 3.0},  // standard 12 mm, 130 mm long
    {350, 4.00, 78, 13, 3.5},  // medium-large, 16 mm shaft, 150 mm
    {450, 3.90, 90, 15, 4.0},  // large, 18 mm shaft, 200 mm
    {600, 3.80, 105, 18, 4.0}, // large, 22 mm shaft, 250 mm, heavy tip insert
}};
// Rows the benchmark names small, medium and large.
inline constexpr int TRYSKA_MALA = 0;
inline constexpr int TRYSKA_STREDNI = 3;
inline constexpr int TRYSKA_VELKA = 7;

// The injection cycle as the nozzles feel it: while the melt is pushed through,
// shear warms the nozzle body. A 20 s cycle with a 2 s injection is a common thin-
// wall part; 0.6 K/s over 2 s is about 1 K of shear heat per shot.
struct vstrikovaci_cyklus {
    double perioda_s = 0;  // 0: the machine stands
    double delka_s = 2;
    double ohrev_K_s = 0.6;
};
inline constexpr vstrikovaci_cyklus CYKLUS_VYCHOZI{20, 2, 0.6};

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
    if (p == profil::trysky) {
        const druh_trysky& d = DRUHY_TRYSEK[static_cast<std::size_t>(kanal)];
        z = parametry_zony{d.vykon_W, d.K_procento * 100, d.blok_s, 0, d.cidlo_s, d.telo_s};
        // Heaters of one kind still differ a little: ±5 % block time, ±2 % reach.
        z.tau_s *= 1.0 + 0.05 * rozptyl;
        z.rozsah_K *= 1.0 + 0.02 * rozptyl;
        return z;
    }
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
        // The realistic plant sees the injection cycle once the machine runs.
        if (p == profil::trysky) cyklus_ = vstrikovaci_cyklus{0, CYKLUS_VYCHOZI.delka_s, CYKLUS_VYCHOZI.ohrev_K_s};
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
        double uV = napeti_kanalu_uV(typ_, teplota_merena(zona), studeny_konec((zona - 1) / 8));
        if (s.poruchy.prepolovan) uV = -uV;
        return static_cast<int32_t>(std::lround(uV));
    }

    // What the thermocouple feels plus its noise, in °C: the card's reading before
    // it becomes microvolts.
    double teplota_merena(int zona) { return teplota_cidla(zona) + sum_(nahoda_) * sum_cidla_K_; }

    // A card's terminal temperature: near the ambient of the cabinet, drifting
    // slowly; each card a little apart.
    double studeny_konec(int karta) const {
        const double t = cas_s();
        return studeny_konec_ + 0.15 * karta + 1.0 * std::sin(2.0 * M_PI * t / 1800.0 + 0.2 * karta);
    }

    // The supply's voltage of a phase without load, drifting slowly.
    double napeti_zdroje(int faze) const {
        const double t = cas_s();
        return SIT_V + kolisani_site_V_ * std::sin(2.0 * M_PI * t / 300.0 + 2.1 * faze);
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
        const bool vstrik = cyklus_.perioda_s > 0 && std::fmod(cas_s(), cyklus_.perioda_s) < cyklus_.delka_s;
        for (int i = 0; i < ZON; ++i) {
            zona_& s = zony_[i];
            // A heater's heat follows its phase's voltage (P = U^2 / R), the
            // supply's drift and the sag as the others switch, as the station
            // assumes when it scales its powers. Crossed wiring: the heater switched
            // for another zone heats this one.
            const zona_& zdroj = s.poruchy.krizem ? zony_[s.poruchy.krizem - 1] : s;
            const double Uz = U[static_cast<std::size_t>(zdroj.faze - 1)];
            const double P = zdroj.zapnuto_ted ? Uz * Uz * vodivost(zdroj) : 0.0;
            s.T += PULVLNA_S * (P - s.par.ztraty_W_K() * (s.T - okoli_)) / s.par.kapacita_J_K();
            if (n % 10 == 0) s.zaznamenej();
            // A thermocouple out of its bore feels the air around the tool.
            if (s.par.telo_s > 0) {
                s.T_telo += (s.zpozdena() - s.T_telo) * PULVLNA_S / s.par.telo_s;
                if (vstrik) s.T_telo += cyklus_.ohrev_K_s * PULVLNA_S;
                const double citi = s.poruchy.mimo_otvor ? okoli_ : s.T_telo;
                s.T_cidla += (citi - s.T_cidla) * PULVLNA_S / s.par.cidlo_s;
            } else {
                const double citi = s.poruchy.mimo_otvor ? okoli_ : s.zpozdena();
                s.T_cidla += (citi - s.T_cidla) * PULVLNA_S / s.par.cidlo_s;
            }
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
        s.T_telo = T;
        s.T_cidla = T;
    }
    // The machine's injection cycle (perioda_s 0: the machine stands). Only the
    // plant whose zones have a nozzle body feels it.
    void nastav_cyklus(const vstrikovaci_cyklus& c) { cyklus_ = c; }
    const vstrikovaci_cyklus& cyklus() const { return cyklus_; }
    void nastav_fazi(int zona, int faze) { z(zona).faze = faze; }
    void nastav_typ(char typ) { typ_ = typ; }
    char typ() const { return typ_; }
    void nastav_okoli(double T) { okoli_ = T; }
    void nastav_stykac(bool sepnut) { stykac_ = sepnut; }
    double okoli() const { return okoli_; }
    void nastav_studeny_konec(double T) { studeny_konec_ = T; }
    void nastav_plny_rozsah(int32_t uV) { plny_rozsah_uV_ = uV; }
    void nastav_sum(double K) { sum_cidla_K_ = K; }
    // Amplitude of the supply's slow drift (V, 2 by default).
    void nastav_kolisani_site(double V) { kolisani_site_V_ = V; }

private:
    bool stykac_ = true;
    struct zona_ {
        parametry_zony par;
        double T = 0;
        double T_telo = 0;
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
    double kolisani_site_V_ = 2.0;
    vstrikovaci_cyklus cyklus_{0, 0, 0};
    std::mt19937 nahoda_;
    std::normal_distribution<double> sum_{0.0, 1.0};
};

}  // namespace stanice::nastroje
