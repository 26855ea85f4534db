// Control quality on the realistic nozzle plant: the station's own zone pass
// (regulace_zony for zones 1..56, as the cycle runs it) against the card
// simulator's plant (tools/simulator_karet/zavod.h, profile trysky), both in
// simulated time: one zone pass, then the powers as half-wave patterns of the
// station's table through 100 mains half-waves of the plant. Deterministic (fixed
// noise seed), a few seconds of CPU. The plant's phase voltages reach the station's
// napeti as the phase card reports them.
//
//   bench_regulace            the table, the original law beside the present one
//
// Figures (temperatures are the thermocouple's, without its noise, unless "as read"):
//   heat-up overshoot        max over zones of (highest temperature - set point),
//                            heat-up 25 -> 230 °C, hand constants of the SIMC rule
//   time to ±1 K             until every zone stays within ±1 K
//   steady band              max |deviation| over 5 min once settled
//   injection cycle          max |deviation| over 5 min of a running machine
//   arrival spread           first arrival within 1 K, slowest - fastest zone
//   auto-tuned overshoot     heat-up again with the station's own auto-tuned constants
//
// A second table: after the heat-up and 10 min of injection cycles, one zone of
// each nozzle size loses its thermocouple (open) and runs on its substitute power
// (NAHRADNI_VYKON), and another zone of that size does too and follows a third
// one (REFERENCNI_ZONA); the largest deviation of their thermocouples' true
// temperature from the set point over the next 30 min of cycles.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "regulation/kontrola_cidla.h"
#include "regulation/mereni_faze.h"
#include "regulation/pulvlny.h"
#include "regulation/regulace_zony.h"
#include "regulation/rovnomerny_nabeh.h"
#include "tools/simulator_karet/karty.h"
#include "tools/simulator_karet/zavod.h"

using namespace stanice;
namespace n = stanice::nastroje;

namespace {

constexpr double OKOLI = 25.0;
constexpr double ZADANA = 230.0;

const n::druh_trysky& druh_zony(int z) { return n::DRUHY_TRYSEK[static_cast<std::size_t>((z - 1) % 8)]; }

// Hand constants of the SIMC rule (Skogestad) from the nozzle's lags: the half rule
// makes the three lags a first order with dead time (tau = block + body / 2,
// theta = body / 2 + thermocouple), tau_c = theta. For the standard nozzle it gives
// P 0.96 %/K and I 64 s.
void simc(regulatory& r, int z) {
    const n::druh_trysky& d = druh_zony(z);
    const double tau = d.blok_s + d.telo_s / 2;
    const double theta = d.telo_s / 2 + d.cidlo_s;
    r.P_Gain = tau / (d.K_procento * 2 * theta);
    r.I_Time = std::min(tau, 8 * theta);
}

struct volby {
    bool puvodni = false;    // the law and the relay as originally built
    bool rovnomerny = false; // even heat-up
};

struct simulace {
    std::unique_ptr<model> mp = std::make_unique<model>();
    model& m = *mp;
    n::zavod plant{n::profil::trysky, OKOLI, 7};
    // The cards' registers over the plant: the phase voltages as the card reports them.
    n::karty karty{plant, {1, 2, 3, 4, 5, 6, 7}};
    uint32_t ted = 1000;
    int sekunda_ = 0;

    explicit simulace(const volby& v) {
        TAplikace& a = m.aplikace;
        a.Ts = 1.0;
        a.interval_kontroly_teles = 3;
        for (int i = 0; i <= 100; ++i) vypocet_pulvln_procenta(a, i);
        a.puvodni_regulace = v.puvodni;
        a.rovnomerny_nabeh = v.rovnomerny && !v.puvodni;  // the original has none
        a.pravidlo_ladeni = v.puvodni ? PRAVIDLO_ZIEGLER_NICHOLS : PRAVIDLO_TYREUS_LUYBEN;
        // The phase voltages' calibration of a new installation (tenths of a volt).
        for (int f = 1; f <= 3; ++f) {
            a.kalibrace_U[f].Konst = 0.1;
            a.kalibrace_U[f].Multiplikace = 1;
            a.kalibrace_U[f].Offset = 0;
        }
        for (int z = 1; z <= POCET_ZON; ++z) {
            a.ZONA_FAZE[z] = plant.faze(z);
            regulatory& r = m.zona(z);
            r.ZESILENI = 1;
            r.Havarijni_eplota = 350;
            r.Bezpecnostni_cas_ALL = 2;
            r.AL_dif_plus = 15;
            r.AL_dif_minus = 15;
            r.PID_max_hodnota = 100;
            r.P_zap = true;
            r.I_zap = true;
            r.D_zap = false;
            simc(r, z);
            r.Max_P_rampa = 40;
            r.Max_P_provoz = 100;
            r.SP_sus = 100;
            r.T_prah_dif = 10;
            r.Rampa = 10;
            r.TIME_VYDRZE = 5;
            r.SP_ruc = ZADANA;
            r.REZIM = RUCNE;
            reset_regulatoru(r);
        }
    }

    // One second: the zone pass on this second's readings, then the plant under
    // the powers it decided.
    void sekunda() {
        TAplikace& a = m.aplikace;
        ted += 1000;
        // An open thermocouple reads the card's full scale, far beyond any temperature.
        for (int z = 1; z <= POCET_ZON; ++z)
            m.zona(z).T_surova = plant.poruchy(z).prerusen ? 2 * CIDLO_MAX : plant.teplota_merena(z);
        // The phase voltages over the last second as the bus stores them: the
        // card's square of the RMS, its root, the calibration.
        for (int f = 1; f <= 3; ++f)
            a.napeti[f] = a.kalibrace_U[f].pouzij(
                std::sqrt(static_cast<double>(karty.merici_kanal(KARTA_NAPETI, f - 1))));
        oznac_karty_ctene(m, ted);
        a.stavovy_text.clear();
        a.prekrocen_cas_havarie = false;
        a.vse_v_toleranci = true;
        a.nejaka_zona_zapnuta = false;
        krok_rovnomerneho_nabehu(m);
        for (int z = 1; z <= POCET_ZON; ++z) regulace_zony(m, z, ted);
        dokonci_pruchod(m);
        // The drying start-up is not what is measured here.
        a.preskocit_suseni = true;
        for (int z = 1; z <= POCET_ZON; ++z) {
            const int32_t p = std::clamp<int32_t>(m.zona(z).P_vystup, 0, 100);
            const pulvlna& vz = a.pulvlny[static_cast<std::size_t>(p)];
            plant.nastav_vzor(z, static_cast<uint16_t>(vz.zapnuto << 8 | vz.vypnuto));
        }
        for (int i = 0; i < n::PULVLN_ZA_SEKUNDU; ++i) plant.krok();
        sekunda_ += 1;
    }

    double odchylka(int z) const { return plant.teplota_cidla(z) - ZADANA; }

    // Every zone cold again, its controller as after a fresh start.
    void studeny_start() {
        for (int z = 1; z <= POCET_ZON; ++z) {
            plant.nastav_teplotu(z, OKOLI);
            regulatory& r = m.zona(z);
            r.I_suma = 0;
            r.D_stav = 0;
            r.Max_P_aktualni = 0;
            reset_regulatoru(r);
        }
    }
};

struct nabeh {
    double prekmit = -1e9;              // max overshoot over zones, K
    std::vector<double> prekmit_zony;   // per zone
    std::vector<double> prichod;         // first second within 1 K
    std::vector<double> ustaleni;        // first second from which it stays within 1 K
};

// A heat-up of `delka` seconds from the present state.
nabeh mer_nabeh(simulace& s, int delka) {
    nabeh n_;
    n_.prekmit_zony.assign(POCET_ZON + 1, -1e9);
    n_.prichod.assign(POCET_ZON + 1, -1);
    n_.ustaleni.assign(POCET_ZON + 1, 0);
    for (int t = 1; t <= delka; ++t) {
        s.sekunda();
        for (int z = 1; z <= POCET_ZON; ++z) {
            const double e = s.odchylka(z);
            n_.prekmit_zony[z] = std::max(n_.prekmit_zony[z], e);
            if (std::fabs(e) <= 1.0) {
                if (n_.prichod[z] < 0) n_.prichod[z] = t;
            } else {
                n_.ustaleni[z] = t + 1;
            }
        }
    }
    for (int z = 1; z <= POCET_ZON; ++z) n_.prekmit = std::max(n_.prekmit, n_.prekmit_zony[z]);
    return n_;
}

struct pasmo {
    double cidlo = 0;  // thermocouple, without its noise
    double cteno = 0;  // as the station read it
};

pasmo mer_pasmo(simulace& s, int delka) {
    pasmo p;
    for (int t = 0; t < delka; ++t) {
        s.sekunda();
        for (int z = 1; z <= POCET_ZON; ++z) {
            p.cidlo = std::max(p.cidlo, std::fabs(s.odchylka(z)));
            p.cteno = std::max(p.cteno, std::fabs(s.m.zona(z).T_skutecna - ZADANA));
        }
    }
    return p;
}

double maximum(const std::vector<double>& v) { return *std::max_element(v.begin() + 1, v.end()); }
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin() + 1, v.end()); }

struct vysledek {
    double prekmit = 0, ustaleni = 0;
    pasmo klid, cyklus, klid_sit, cyklus_sit;
    double prichod_rozptyl = 0, prichod_posledni = 0;
    double rovn_rozptyl = 0, rovn_posledni = 0, rovn_prekmit = 0;
    double ladeni[3] = {0, 0, 0};  // small, medium, large
    double ladeni_vse = 0;
    // Heat-up with the auto-tuned constants: last arrival and spread alone, then
    // with the even heat-up (the present station only) and its overshoot.
    double ladeni_posledni = 0, ladeni_rozptyl = 0;
    double ladeni_rovn_posledni = 0, ladeni_rovn_rozptyl = 0, ladeni_rovn_prekmit = 0;
    int ladeni_hotovo = 0;
    double Kp[3] = {0, 0, 0}, Ti[3] = {0, 0, 0};
};

constexpr int NABEH_S = 1800;

vysledek mer(bool puvodni) {
    vysledek v;
    {
        simulace s(volby{puvodni, false});
        const nabeh n_ = mer_nabeh(s, NABEH_S);
        v.prekmit = n_.prekmit;
        v.ustaleni = maximum(n_.ustaleni);
        v.prichod_rozptyl = maximum(n_.prichod) - minimum(n_.prichod);
        v.prichod_posledni = maximum(n_.prichod);
        v.klid = mer_pasmo(s, 300);
        s.plant.nastav_cyklus(n::CYKLUS_VYCHOZI);
        mer_pasmo(s, 600);  // the integral takes up the cycle's mean heat
        v.cyklus = mer_pasmo(s, 300);
    }
    {
        // The same on a steady mains: what is left without the supply's drift.
        simulace s(volby{puvodni, false});
        s.plant.nastav_kolisani_site(0);
        mer_nabeh(s, NABEH_S);
        v.klid_sit = mer_pasmo(s, 300);
        s.plant.nastav_cyklus(n::CYKLUS_VYCHOZI);
        mer_pasmo(s, 600);
        v.cyklus_sit = mer_pasmo(s, 300);
    }
    {
        simulace s(volby{puvodni, true});
        const nabeh n_ = mer_nabeh(s, NABEH_S);
        v.rovn_rozptyl = maximum(n_.prichod) - minimum(n_.prichod);
        v.rovn_posledni = maximum(n_.prichod);
        v.rovn_prekmit = n_.prekmit;
    }
    {
        // Every zone settled on its set point, then auto-tuned on it; then a cold
        // start with the constants it found.
        simulace s(volby{puvodni, false});
        mer_nabeh(s, 900);
        for (int z = 1; z <= POCET_ZON; ++z) s.m.zona(z).REZIM = AUTOLADENI_REZIM;
        std::vector<int> stav(POCET_ZON + 1, 0);  // 0 running, 1 finished, 2 given up
        for (int t = 0; t < 2 * 3600 + 10; ++t) {
            s.sekunda();
            bool vse = true;
            for (int z = 1; z <= POCET_ZON; ++z) {
                regulatory& r = s.m.zona(z);
                if (stav[z] == 0 && r.REZIM != AUTOLADENI_REZIM) stav[z] = r.autoladeni_hlaseni > 0 ? 2 : 1;
                vse = vse && stav[z] != 0;
            }
            if (vse) break;
        }
        for (int z = 1; z <= POCET_ZON; ++z) {
            if (stav[z] == 1) v.ladeni_hotovo += 1;
            s.m.zona(z).REZIM = RUCNE;
        }
        const int radky[3] = {n::TRYSKA_MALA, n::TRYSKA_STREDNI, n::TRYSKA_VELKA};
        for (int k = 0; k < 3; ++k) {
            v.Kp[k] = s.m.zona(radky[k] + 1).P_Gain;
            v.Ti[k] = s.m.zona(radky[k] + 1).I_Time;
        }
        s.studeny_start();
        const nabeh n_ = mer_nabeh(s, NABEH_S);
        for (int k = 0; k < 3; ++k) {
            double mx = -1e9;
            for (int z = radky[k] + 1; z <= POCET_ZON; z += 8) mx = std::max(mx, n_.prekmit_zony[z]);
            v.ladeni[k] = mx;
        }
        v.ladeni_vse = n_.prekmit;
        v.ladeni_posledni = maximum(n_.prichod);
        v.ladeni_rozptyl = maximum(n_.prichod) - minimum(n_.prichod);
        if (!puvodni) {
            s.studeny_start();
            s.m.aplikace.rovnomerny_nabeh = true;
            const nabeh r = mer_nabeh(s, NABEH_S);
            v.ladeni_rovn_posledni = maximum(r.prichod);
            v.ladeni_rovn_rozptyl = maximum(r.prichod) - minimum(r.prichod);
            v.ladeni_rovn_prekmit = r.prekmit;
        }
    }
    return v;
}

// Zones without a thermocouple that production goes on with, per nozzle size
// (small, medium, large): on substitute power, and following a zone of the same
// size under its own PID.
void radek(const char* popis, double a, double b, const char* jednotka, int des = 2);

struct bez_cidla {
    int nahradni[3] = {0, 0, 0};     // the zone on substitute power
    int sledujici[3] = {0, 0, 0};    // the zone that follows...
    int referencni[3] = {0, 0, 0};   // ...this one
    double pred[3] = {0, 0, 0};      // max |deviation| of the substitute zone under its PID, 5 min before
    double P[3] = {0, 0, 0};         // its substitute power, % at 230 V (the stable run's mean)
    double odchylka_nahradni[3] = {0, 0, 0};
    double odchylka_sledujici[3] = {0, 0, 0};
    bool nahradni_bezi = true;       // every substitute zone stayed on it all the time
};

constexpr int BEZ_CIDLA_S = 1800;

bez_cidla mer_bez_cidla(bool kolisani_site) {
    bez_cidla v;
    simulace s(volby{false, false});
    if (!kolisani_site) s.plant.nastav_kolisani_site(0);
    const int radky[3] = {n::TRYSKA_MALA, n::TRYSKA_STREDNI, n::TRYSKA_VELKA};
    for (int k = 0; k < 3; ++k) {
        v.nahradni[k] = radky[k] + 1;        // card 1
        v.sledujici[k] = radky[k] + 1 + 8;   // card 2
        v.referencni[k] = radky[k] + 1 + 16; // card 3
        s.m.zona(v.nahradni[k]).NAHRADNI_VYKON = true;
    }
    mer_nabeh(s, NABEH_S);
    s.plant.nastav_cyklus(n::CYKLUS_VYCHOZI);
    // The integral takes up the cycle's heat, then the stable run that the
    // substitute power is the mean of.
    for (int t = 0; t < 600; ++t) {
        s.sekunda();
        if (t < 300) continue;
        for (int k = 0; k < 3; ++k) v.pred[k] = std::max(v.pred[k], std::fabs(s.odchylka(v.nahradni[k])));
    }
    for (int k = 0; k < 3; ++k) {
        s.plant.poruchy(v.nahradni[k]).prerusen = true;
        s.plant.poruchy(v.sledujici[k]).prerusen = true;
        s.m.zona(v.sledujici[k]).REFERENCNI_ZONA = v.referencni[k];
    }
    for (int t = 0; t < BEZ_CIDLA_S; ++t) {
        s.sekunda();
        for (int k = 0; k < 3; ++k) {
            const regulatory& r = s.m.zona(v.nahradni[k]);
            v.nahradni_bezi = v.nahradni_bezi && r.nahradni_vykon_bezi && r.stav_cidla == CIDLO_PRERUSENE;
            v.P[k] = r.nahradni_P;
            v.odchylka_nahradni[k] = std::max(v.odchylka_nahradni[k], std::fabs(s.odchylka(v.nahradni[k])));
            v.odchylka_sledujici[k] = std::max(v.odchylka_sledujici[k], std::fabs(s.odchylka(v.sledujici[k])));
        }
    }
    return v;
}

void tisk_bez_cidla(const bez_cidla& d, const bez_cidla& bez) {
    std::printf("\nThermocouple open during injection cycles (20 s), %d min, set point %.0f °C: largest |true "
                "temperature - set point|\n\n",
                BEZ_CIDLA_S / 60, ZADANA);
    std::printf("| %-52s | %10s | %10s | %-3s |\n", "zone", "mains ±2 V", "steady", "");
    std::printf("|%s|%s|%s|%s|\n", std::string(54, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str(), std::string(5, '-').c_str());
    const char* jmena[3] = {"small", "medium", "large"};
    for (int k = 0; k < 3; ++k) {
        std::string s = std::string(jmena[k]) + " nozzle, zone " + std::to_string(d.nahradni[k]) +
                        ": under its PID, 5 min before";
        radek(s.c_str(), d.pred[k], bez.pred[k], "K");
        char P[40];
        std::snprintf(P, sizeof P, "%.2f / %.2f %%", d.P[k], bez.P[k]);
        s = std::string(jmena[k]) + " nozzle, zone " + std::to_string(d.nahradni[k]) + ": substitute power " + P;
        radek(s.c_str(), d.odchylka_nahradni[k], bez.odchylka_nahradni[k], "K");
        s = std::string(jmena[k]) + " nozzle, zone " + std::to_string(d.sledujici[k]) + " following zone " +
            std::to_string(d.referencni[k]);
        radek(s.c_str(), d.odchylka_sledujici[k], bez.odchylka_sledujici[k], "K");
    }
    if (!d.nahradni_bezi || !bez.nahradni_bezi) std::printf("(a zone left its substitute power)\n");
}

void radek(const char* popis, double a, double b, const char* jednotka, int des) {
    std::printf("| %-52s | %10.*f | %10.*f | %-3s |\n", popis, des, a, des, b, jednotka);
}

}  // namespace

int main() {
    const vysledek p = mer(true);
    const vysledek q = mer(false);
    std::printf("Nozzle plant (trysky), 56 zones, 25 -> %.0f °C, thermocouple noise 0.05 K\n\n", ZADANA);
    std::printf("| %-52s | %10s | %10s | %-3s |\n", "figure", "original", "present", "");
    std::printf("|%s|%s|%s|%s|\n", std::string(54, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str(), std::string(5, '-').c_str());
    radek("heat-up overshoot, hand constants (max of zones)", p.prekmit, q.prekmit, "K");
    radek("time until every zone within ±1 K", p.ustaleni, q.ustaleni, "s", 0);
    radek("steady band over 5 min (thermocouple)", p.klid.cidlo, q.klid.cidlo, "±K");
    radek("steady band over 5 min (as read, with noise)", p.klid.cteno, q.klid.cteno, "±K");
    radek("injection cycle 20 s, 5 min (thermocouple)", p.cyklus.cidlo, q.cyklus.cidlo, "±K");
    radek("injection cycle 20 s, 5 min (as read)", p.cyklus.cteno, q.cyklus.cteno, "±K");
    radek("steady band, mains without drift (thermocouple)", p.klid_sit.cidlo, q.klid_sit.cidlo, "±K");
    radek("steady band, mains without drift (as read)", p.klid_sit.cteno, q.klid_sit.cteno, "±K");
    radek("injection cycle, mains without drift (thermocouple)", p.cyklus_sit.cidlo, q.cyklus_sit.cidlo, "±K");
    radek("arrival within 1 K: last zone", p.prichod_posledni, q.prichod_posledni, "s", 0);
    radek("arrival spread, fastest to slowest", p.prichod_rozptyl, q.prichod_rozptyl, "s", 0);
    radek("even heat-up: arrival spread", p.rovn_rozptyl, q.rovn_rozptyl, "s", 0);
    radek("even heat-up: last zone arrives", p.rovn_posledni, q.rovn_posledni, "s", 0);
    radek("even heat-up: overshoot", p.rovn_prekmit, q.rovn_prekmit, "K");
    radek("auto-tuning finished (zones of 56)", p.ladeni_hotovo, q.ladeni_hotovo, "", 0);
    const char* jmena[3] = {"small", "medium", "large"};
    for (int k = 0; k < 3; ++k) {
        std::string s = std::string("auto-tuned overshoot, ") + jmena[k] + " nozzles";
        radek(s.c_str(), p.ladeni[k], q.ladeni[k], "K");
    }
    radek("auto-tuned overshoot, all zones", p.ladeni_vse, q.ladeni_vse, "K");
    radek("auto-tuned: last zone arrives", p.ladeni_posledni, q.ladeni_posledni, "s", 0);
    radek("auto-tuned: arrival spread", p.ladeni_rozptyl, q.ladeni_rozptyl, "s", 0);
    radek("auto-tuned, even heat-up: last zone arrives", 0, q.ladeni_rovn_posledni, "s", 0);
    radek("auto-tuned, even heat-up: arrival spread", 0, q.ladeni_rovn_rozptyl, "s", 0);
    radek("auto-tuned, even heat-up: overshoot", 0, q.ladeni_rovn_prekmit, "K");
    for (int k = 0; k < 3; ++k) {
        std::string s = std::string("auto-tuned P / I, ") + jmena[k] + " nozzle";
        std::printf("| %-52s | %4.2f/%4.0fs | %4.2f/%4.0fs |     |\n", s.c_str(), p.Kp[k], p.Ti[k], q.Kp[k], q.Ti[k]);
    }
    tisk_bez_cidla(mer_bez_cidla(true), mer_bez_cidla(false));
    return 0;
}
