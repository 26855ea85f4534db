#pragma once
// One simulated installation for an end-to-end test: a working directory written
// through the station's settings writers, pseudo-terminal pairs for the card bus
// (and the machine link when the test has a machine), the card simulator with the
// fast plant, the headless station and, when asked, the machine simulator. Every
// program is a separate process; the test talks to the station and the cards over
// their control channels and reads the machine's log.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/model.h"
#include "nahradni.h"
#include "platform/ini_soubor.h"
#include "platform/soubory.h"
#include "proces.h"
#include "settings/aplikace_ini.h"
#include "settings/parametry_regulatoru.h"
#include "settings/soubory_nastaveni.h"
#include "tools/spolecne/text.h"

namespace stanice::e2e {

inline std::string nastroj(const std::string& jmeno) { return std::string(NASTROJE_DIR) + "/" + jmeno; }

// One zone as the station's status dump gives it.
struct zona_stanice {
    int rezim = -1;
    double T = 0;
    double SP = 0;
    int P = -1;
    int cidlo = -1;
    int alarm = -1;
    int havarie = -1;
    double I = -1;     // measured heater current
    double Kp = -1;    // P_Gain
    double Ti = -1;    // I_Time
    std::string text;
};

struct stav_stanice {
    bool stykac = false;
    bool vystup = false;
    bool proudy_platne = false;
    int testovana_zona = 0;
    bool porucha_hlavni = false;
    bool restart = false;  // a communication restart runs
    int64_t pruchod = -1;  // the cycle's zone passes so far
    std::map<int, zona_stanice> zony;
    std::string radek;  // the status line
};

// `klic=hodnota` words of a dump line; quoted values may hold blanks.
inline std::map<std::string, std::string> hodnoty_radku(const std::string& r) {
    std::map<std::string, std::string> h;
    std::size_t i = 0;
    while (i < r.size()) {
        while (i < r.size() && r[i] == ' ') ++i;
        std::size_t rovna = r.find('=', i);
        std::size_t mezera = r.find(' ', i);
        if (rovna == std::string::npos || (mezera != std::string::npos && mezera < rovna)) {
            i = mezera == std::string::npos ? r.size() : mezera;
            continue;
        }
        std::string klic = r.substr(i, rovna - i);
        std::string hodnota;
        i = rovna + 1;
        if (i < r.size() && r[i] == '"') {
            for (++i; i < r.size() && r[i] != '"'; ++i) {
                if (r[i] == '\\' && i + 1 < r.size()) ++i;
                hodnota += r[i];
            }
            ++i;
        } else {
            while (i < r.size() && r[i] != ' ') hodnota += r[i++];
        }
        h[klic] = hodnota;
    }
    return h;
}

inline double cislo_z(const std::map<std::string, std::string>& h, const std::string& k) {
    auto it = h.find(k);
    if (it == h.end()) return -9999;
    return nastroje::realne(it->second).value_or(-9999);
}

// The test's own parameter file: the fast plant's PID values, drying at 180 °C
// with a ramp of 480 K/min and a hold of 6 s, set points 200..260 °C, alarm bands
// ±15 K, emergency temperature 350 °C with a safety time of 15 s, every zone
// stored in RUČNĚ (which start-up does not apply, "zapnout program" does).
inline void parametry_zony(regulatory& r, int z) {
    r.SP_ruc = 200 + 10 * ((z - 1) % 7);
    r.SP_sus = 180;
    r.T_prah_dif = 10;
    r.Rampa = 480;
    r.TIME_VYDRZE = 0.1;
    r.T_vydrz = 0.1;
    r.AL_dif_plus = 15;
    r.AL_dif_minus = 15;
    r.Havarijni_eplota = 350;
    r.Bezpecnostni_cas_ALL = 0.25;
    r.ZESILENI = 1;
    r.OFFSET = 0;
    r.Max_P_rampa = 80;
    r.Max_P_provoz = 100;
    r.Poz_P = 30;
    r.P_Gain = 0.8;
    r.I_Time = 15;
    r.D_Time = 0;
    r.P_zap = true;
    r.I_zap = true;
    r.D_zap = false;
    r.Vykon_telesa = (z - 1) % 8 < 2 ? 2400 : 300;
    r.REZIM = RUCNE;
}

struct volby_instalace {
    bool stroj = false;
    bool faze_po_sobe = false;  // zones 1..19 on L1, 20..38 on L2, 39..56 on L3
    bool hlavni_karta = false;  // a main card at address 9 drives the contactor
    int karet = POCET_KARET;    // cards fitted, at addresses 1..karet; the other slots have none
    std::string skript_stroje;  // the machine's script, when it has one
    // Changes to the zones' parameters after parametry_zony, before the file is written.
    std::function<void(regulatory&, int)> uprav_zonu;
    // Changes to the application settings before aplikace.ini is written.
    std::function<void(TAplikace&)> uprav_aplikaci;
};

class instalace {
public:
    using volby = volby_instalace;

    explicit instalace(volby v = {}) {
        char vzor[] = "/tmp/stanice_e2e_XXXXXX";
        if (!::mkdtemp(vzor)) throw std::runtime_error("mkdtemp failed");
        adresar_ = vzor;
        zapis_soubory(v);

        karty_pty_ = std::make_unique<proces>(
            std::vector<std::string>{nastroj("pty_par"), adresar_ + "/com2", adresar_ + "/karty"}, log("pty_karty"));
        cekej_na_pty(*karty_pty_);
        if (v.stroj) {
            stroj_pty_ = std::make_unique<proces>(
                std::vector<std::string>{nastroj("pty_par"), adresar_ + "/com1", adresar_ + "/stroj"}, log("pty_stroj"));
            cekej_na_pty(*stroj_pty_);
        }
        karty_ = std::make_unique<proces>(
            std::vector<std::string>{nastroj("simulator_karet"), "--port", adresar_ + "/karty", "--aplikace", adresar_,
                                     "--profil", "rychly"},
            log("karty"));
        stanice_ = std::make_unique<proces>(
            std::vector<std::string>{nastroj("stanice_bez_gui"), "--adresar", adresar_}, log("stanice"));
        if (v.stroj) {
            std::ofstream(adresar_ + "/stroj.txt") << v.skript_stroje;
            stroj_ = std::make_unique<proces>(
                std::vector<std::string>{nastroj("simulator_stroje"), "--port", adresar_ + "/stroj", "--skript",
                                         adresar_ + "/stroj.txt", "--log", adresar_ + "/stroj.log"},
                log("stroj"));
        }
        // The station answers once its start-up is through.
        stav(1, 1);
    }

    ~instalace() {
        // The machine and the station first, then the cards, then their lines.
        bool cista_stanice = true;
        if (stroj_) stroj_->ukonci(5s);
        if (stanice_) cista_stanice = stanice_->ukonci(10s);
        if (karty_) karty_->ukonci(5s);
        stroj_.reset();
        stanice_.reset();
        karty_.reset();
        if (stroj_pty_) stroj_pty_->ukonci(5s);
        if (karty_pty_) karty_pty_->ukonci(5s);
        EXPECT_TRUE(cista_stanice) << "the station did not end cleanly on SIGTERM\n" << diagnostika();
        if (::testing::Test::HasFailure() || std::getenv("STANICE_E2E_PONECHAT")) {
            std::cerr << "e2e: files and logs kept in " << adresar_ << "\n";
        } else {
            std::error_code e;
            std::filesystem::remove_all(adresar_, e);
        }
    }

    instalace(const instalace&) = delete;
    instalace& operator=(const instalace&) = delete;

    // A command to the station; its answer lines, the last being "ok".
    std::vector<std::string> stanice(const std::string& prikaz) {
        stanice_->posli(prikaz);
        auto v = stanice_->radky_do([](const std::string& r) { return r == "ok" || r.rfind("chyba", 0) == 0; }, 30s);
        if (v.back() != "ok") throw std::runtime_error("station refused '" + prikaz + "': " + v.back());
        return v;
    }

    std::vector<std::string> karty(const std::string& prikaz) {
        karty_->posli(prikaz);
        auto v = karty_->radky_do([](const std::string& r) { return r == "ok" || r.rfind("chyba", 0) == 0; }, 30s);
        if (v.back() != "ok") throw std::runtime_error("cards refused '" + prikaz + "': " + v.back());
        return v;
    }

    stav_stanice stav(int od = 1, int po = POCET_ZON) {
        stav_stanice s;
        const auto radky = stanice("stav " + nastroje::cislo(od) + " " + nastroje::cislo(po));
        // Every dump is kept with the test's files, for the report of a failure.
        {
            std::ofstream zaznam(adresar_ + "/stav.log", std::ios::app);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
            zaznam << "@" << nastroje::cislo(static_cast<int64_t>(ms.count())) << "\n";
            for (const std::string& r : radky) zaznam << r << "\n";
        }
        for (const std::string& r : radky) {
            const auto h = hodnoty_radku(r);
            if (r.rfind("stav ", 0) == 0) {
                s.stykac = h.at("stykac") == "1";
                s.vystup = h.at("vystup") == "1";
                s.proudy_platne = h.count("proudy_platne") && h.at("proudy_platne") == "1";
                s.testovana_zona = static_cast<int>(cislo_z(h, "testovana_zona"));
                s.porucha_hlavni = h.count("porucha_hlavni") && h.at("porucha_hlavni") == "1";
                s.restart = h.count("restart") && h.at("restart") == "1";
                s.pruchod = static_cast<int64_t>(cislo_z(h, "pruchod"));
            } else if (r.rfind("zona ", 0) == 0) {
                const int z = static_cast<int>(nastroje::cele(nastroje::slova(r).at(1)).value_or(0));
                zona_stanice& zs = s.zony[z];
                zs.rezim = static_cast<int>(cislo_z(h, "rezim"));
                zs.T = cislo_z(h, "T");
                zs.SP = cislo_z(h, "SP");
                zs.P = static_cast<int>(cislo_z(h, "P"));
                zs.cidlo = static_cast<int>(cislo_z(h, "cidlo"));
                zs.alarm = static_cast<int>(cislo_z(h, "alarm"));
                zs.havarie = static_cast<int>(cislo_z(h, "havarie"));
                zs.I = cislo_z(h, "I");
                zs.Kp = cislo_z(h, "Kp");
                zs.Ti = cislo_z(h, "Ti");
                zs.text = h.count("text") ? h.at("text") : "";
            } else if (r.rfind("radek ", 0) == 0) {
                s.radek = hodnoty_radku("radek=" + r.substr(6)).at("radek");
            }
        }
        return s;
    }

    // The heater-test result lines the station has collected.
    std::vector<std::string> vysledky() {
        std::vector<std::string> v;
        for (const std::string& r : stanice("vysledky"))
            if (r.rfind("vysledek ", 0) == 0) v.push_back(hodnoty_radku("r=" + r.substr(9)).at("r"));
        return v;
    }

    // The current zone z's heater draws alone at full power, as the cards' plant has it.
    double proud_telesa(int z) {
        for (const std::string& r : karty("stav " + nastroje::cislo(z)))
            if (r.rfind("zona ", 0) == 0) return cislo_z(hodnoty_radku(r), "I_telesa");
        return -1;
    }

    // The share of power the cards' pattern of zone z asks for, 0..1.
    double podil_vzoru(int z) {
        for (const std::string& r : karty("stav " + nastroje::cislo(z)))
            if (r.rfind("zona ", 0) == 0) return cislo_z(hodnoty_radku(r), "podil");
        return -1;
    }

    // The simulated main card's contactor: closed (the heaters have mains) or not.
    bool stykac_karet() {
        for (const std::string& r : karty("stav 1"))
            if (r.rfind("hlavni ", 0) == 0) return hodnoty_radku(r).at("stykac") == "1";
        throw std::runtime_error("the card simulator has no main card");
    }

    // The simulated main card's coils 1..8 as last written ("10100000": 1 and 3 on).
    std::string civky_karet() {
        for (const std::string& r : karty("stav 1"))
            if (r.rfind("hlavni ", 0) == 0) return hodnoty_radku(r).at("civky");
        throw std::runtime_error("the card simulator has no main card");
    }

    // Ends the station as its service unit does (SIGTERM); true when it ended
    // cleanly. The cards and their line stay.
    bool ukonci_stanici() { return stanice_->ukonci(10s); }

    // What the thermocouples of zones od..po really feel in the simulated plant, °C.
    std::map<int, double> teploty_cidel(int od, int po) {
        std::map<int, double> t;
        for (const std::string& r : karty("stav " + nastroje::cislo(od) + " " + nastroje::cislo(po)))
            if (r.rfind("zona ", 0) == 0)
                t[static_cast<int>(nastroje::cele(nastroje::slova(r).at(1)).value_or(0))] =
                    cislo_z(hodnoty_radku(r), "cidlo");
        return t;
    }

    std::vector<std::string> log_stroje() const {
        std::vector<std::string> v;
        std::ifstream f(adresar_ + "/stroj.log");
        for (std::string r; std::getline(f, r);) v.push_back(r);
        return v;
    }

    // Polls `podminka` about once a second until it holds or `limit` passes.
    template <class F>
    bool cekej_az(F&& podminka, std::chrono::seconds limit) {
        const auto konec = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (podminka()) return true;
            if (std::chrono::steady_clock::now() >= konec) return false;
            std::this_thread::sleep_for(1s);
        }
    }

    // The last lines of every program's standard error, for a failure message.
    std::string diagnostika() const {
        std::string s;
        for (const char* jmeno : {"stanice", "karty", "stroj"}) {
            std::ifstream f(adresar_ + "/" + jmeno + ".err");
            if (!f) continue;
            std::vector<std::string> radky;
            for (std::string r; std::getline(f, r);) radky.push_back(r);
            s += std::string("--- ") + jmeno + "\n";
            for (std::size_t i = radky.size() > 10 ? radky.size() - 10 : 0; i < radky.size(); ++i)
                s += radky[i] + "\n";
        }
        return s;
    }

    const std::string& adresar() const { return adresar_; }

private:
    std::string log(const std::string& jmeno) const { return adresar_ + "/" + jmeno + ".err"; }

    static void cekej_na_pty(proces& p) {
        auto r = p.radek(10s);
        if (!r || r->rfind("pripraveno", 0) != 0) throw std::runtime_error("pty_par did not start");
    }

    void zapis_soubory(const volby& v) {
        posix_soubory soubory;
        test::skriptovane_hlaseni hlaseni;
        model m;
        TAplikace& a = m.aplikace;
        a.adresar = adresar_;
        std::filesystem::create_directories(slozka_programu(adresar_));

        ini_soubor ini;
        ini.zapis_text("PORTY", "COM1", adresar_ + "/com1");
        ini.zapis_text("PORTY", "COM2", adresar_ + "/com2");
        ini.zapis_bool("ROZVADEC", "mereni_chladice", false);
        if (!uloz_ini(soubory, cesta_aplikace(adresar_), ini)) throw std::runtime_error("cannot write aplikace.ini");

        for (int g = 1; g <= POCET_SKUPIN; ++g) a.RACK_ADRESA[g] = g;
        a.EUROMAP_COM = v.stroj ? 1 : 0;
        a.REGULATORY_COM = 2;
        a.STYKACU = true;
        a.karty_povoleni_hlavni = v.hlavni_karta;
        a.karty_adresa_hlavni = v.hlavni_karta ? 9 : 0;
        for (int k = 1; k <= POCET_KARET; ++k) a.adresa_modulu[k] = k <= v.karet ? k : 0;
        for (int z = 1; z <= POCET_ZON; ++z) a.ZONA_FAZE[z] = v.faze_po_sobe ? (z - 1) / 19 + 1 : (z - 1) % 3 + 1;
        a.Termoclanky = 'J';
        a.Linearizovat = true;
        for (int f = 1; f <= 3; ++f) {
            a.kalibrace_U[f].Konst = 0.1;
            a.kalibrace_U[f].Multiplikace = 1;
            a.kalibrace_I[f].Konst = 0.01;
            a.kalibrace_I[f].Multiplikace = 1;
        }
        if (v.uprav_aplikaci) v.uprav_aplikaci(a);
        if (!zapis_aplikace_do_ini(a, soubory, hlaseni)) throw std::runtime_error("cannot write aplikace.ini");

        for (int z = 1; z <= POCET_ZON; ++z) {
            parametry_zony(m.zona(z), z);
            if (v.uprav_zonu) v.uprav_zonu(m.zona(z), z);
        }
        // The writer keeps regulatory.ini itself for the operator; the set goes
        // through a recipe of the same format.
        if (!zapis_regulatoru_do_ini(m, soubory, hlaseni, "e2e.ini")) throw std::runtime_error("cannot write e2e.ini");
        std::filesystem::copy_file(slozka_programu(adresar_) + "/e2e.ini", slozka_programu(adresar_) + "/regulatory.ini");
    }

    std::string adresar_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::unique_ptr<proces> karty_pty_;
    std::unique_ptr<proces> stroj_pty_;
    std::unique_ptr<proces> karty_;
    std::unique_ptr<proces> stanice_;
    std::unique_ptr<proces> stroj_;
};

}  // namespace stanice::e2e
