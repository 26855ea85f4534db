// The station without its screen: the same library, start-up, one-second cycle and
// shutdown as the operator program, driven from a terminal or a test. Operator
// messages go to standard error; questions, the operator's actions and status
// dumps come through standard input (see tools/README.md).
//
//   stanice_bez_gui [--adresar DIR]
//   stanice_bez_gui [--adresar DIR] --heslo N     (stores password N, asked twice)
//   stanice_bez_gui --version
//
// Threads: this one (start-up, the cycle every 1000 ms, commands, shutdown), the
// station's card polling thread and machine-link thread, and the reader of the
// control channel.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/obrazovka.h"
#include "app/obsluha.h"
#include "app/rizeni.h"
#include "app/zobrazeni.h"
#include "historie/export_csv.h"
#include "platform/cisla.h"
#include "platform/hodiny.h"
#include "platform/seriovy_port_posix.h"
#include "platform/soubory.h"
#include "platform/verze.h"
#include "regulation/test_zapojeni.h"
#include "settings/hesla.h"
#include "settings/receptury.h"
#include "tools/spolecne/kanal_prikazu.h"
#include "tools/spolecne/text.h"
#include "tools/spolecne/volby.h"

using namespace stanice;
using namespace stanice::nastroje;
using hodiny_hosta = std::chrono::steady_clock;

namespace {

int signalova_roura[2] = {-1, -1};
volatile sig_atomic_t signal_prisel = 0;

void pri_signalu(int) {
    const int e = errno;
    signal_prisel = 1;
    char c = 1;
    (void)!::write(signalova_roura[1], &c, 1);
    errno = e;
}

// The export's worker answers too: one line at a time.
std::mutex zamek_vystupu;

void vystup(const std::string& s) {
    std::lock_guard<std::mutex> z(zamek_vystupu);
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void chybovy_vystup(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Messages to standard error; a question takes an answer queued with
// "odpoved ano|ne", or waits for the next line "ano" or "ne".
class hlaseni_hosta final : public hlaseni_operatorovi {
public:
    explicit hlaseni_hosta(kanal_prikazu& kanal) : kanal_(kanal) {}

    void chyba(const std::string& text) override { chybovy_vystup(std::string(TITULEK_CHYBY) + ": " + text); }
    void zprava(const std::string& text) override { chybovy_vystup(std::string(TITULEK_ZPRAVY) + ": " + text); }
    bool otazka(const std::string& text) override {
        chybovy_vystup(std::string(TITULEK_ZPRAVY) + " (ano/ne): " + text);
        if (!odpovedi.empty()) {
            const bool a = odpovedi.front();
            odpovedi.pop_front();
            chybovy_vystup(a ? "-> ano" : "-> ne");
            return a;
        }
        for (;;) {
            // A question left open at SIGTERM, SIGINT or SIGHUP, or at the end of the
            // input, is a No.
            if (signal_prisel) return false;
            auto radek = kanal_.cekej(std::chrono::milliseconds(200));
            if (!radek) {
                if (kanal_.vycerpano()) return false;
                continue;
            }
            const auto w = slova(*radek);
            const std::string odpoved = w.size() == 1 ? w[0] : (w.size() == 2 && w[0] == "odpoved" ? w[1] : "");
            if (odpoved == "ano") return true;
            if (odpoved == "ne") return false;
            vystup("chyba: a question waits for ano or ne");
        }
    }

    std::deque<bool> odpovedi;

private:
    kanal_prikazu& kanal_;
};

// What the cycle last showed, for the status dump.
class obrazovka_hosta final : public obrazovka {
public:
    void zobraz_zonu(int cislo, const displej_zony& d) override { zony[cislo] = d; }
    void zobraz_hlavicku(const hlavicka_obrazovky&) override {}
    void zobraz_stavovy_radek(const std::string& text) override { stavovy_radek = text; }
    void zobraz_program(const std::string& text) override { program = text; }
    void nastav_dalkove_viditelne(bool) override {}
    void nastav_teploty_viditelne(bool) override {}
    void povol_tlacitko_proudu() override {}

    std::map<int, displej_zony> zony;
    std::string stavovy_radek;
    std::string program;
};

// The keyboard's part in the dialogs' entries: the value typed on the command
// line stands for the keys, and the keyboard's limits still apply.
zadani_celeho_cisla klavesnice(int64_t hodnota, hlaseni_operatorovi& hlaseni, bool& prijato) {
    return [hodnota, &hlaseni, &prijato](int32_t& cil, double minimum, double maximum) {
        const double v = static_cast<double>(hodnota);
        prijato = v >= minimum && v <= maximum;
        if (prijato)
            cil = static_cast<int32_t>(hodnota);
        else
            hlaseni.chyba("Zadaná hodnota je mimo povolený rozsah  " + obecny_tvar(minimum, ',') + "  až  " +
                          obecny_tvar(maximum, ','));
        return cil;
    };
}

std::string v_uvozovkach(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        o += c;
    }
    return o + '"';
}

class hostitel {
public:
    hostitel(rizeni& r, hlaseni_hosta& hlaseni, obrazovka_hosta& obr, souborovy_system& soubory)
        : r_(r), hlaseni_(hlaseni), obr_(obr), soubory_(soubory) {
        // The host keeps the heater-test result list open for the whole run.
        r_.m.aplikace.vysledky_testu_teles = [this](const std::string& radek) { vysledky_testu_.push_back(radek); };
    }
    ~hostitel() {
        r_.m.aplikace.vysledky_testu_teles = nullptr;
        if (export_.joinable()) export_.join();
    }
    hostitel(const hostitel&) = delete;
    hostitel& operator=(const hostitel&) = delete;

    bool konec() const { return konec_; }

    void prikaz(const std::string& radek) {
        const auto w = slova(radek);
        if (w.empty()) return;
        const std::string& p = w[0];
        model& m = r_.m;
        auto chyba = [](const std::string& t) { vystup("chyba: " + t); };
        if (p == "stav") {
            int od = 1, po = POCET_ZON;
            if (w.size() >= 2 && !zona(w[1], od)) return chyba("stav [ZONE [ZONE]]");
            if (w.size() >= 2) po = od;
            if (w.size() >= 3 && !zona(w[2], po)) return chyba("stav [ZONE [ZONE]]");
            vypis_stav(od, po);
        } else if (p == "zapnout" && w.size() == 2 && w[1] == "program") {
            const obsluha o(r_, zdroj_zmeny::servis, 0);
            if (!zapnout_podle_programu(m, soubory_, hlaseni_)) return chyba("the current program cannot be read");
            vystup("ok");
        } else if (p == "zapnout" && w.size() == 2 && w[1] == "vsechny") {
            const obsluha o(r_, zdroj_zmeny::servis, 0);
            zapnout_vsechny(m);
            vystup("ok");
        } else if (p == "vypnout" && w.size() == 1) {
            const obsluha o(r_, zdroj_zmeny::servis, 0);
            vypnout_vsechny(m);
            vystup("ok");
        } else if (p == "export" && w.size() >= 2 && w.size() <= 4 && (w[1] == "trendy" || w[1] == "udalosti")) {
            exportuj_historii(w);
        } else if (p == "zona" && w.size() >= 3) {
            int z = 0;
            if (!zona(w[1], z)) return chyba("zona ZONE (1..56) ...");
            regulatory& r = m.zona(z);
            const std::string& co = w[2];
            const obsluha o(r_, zdroj_zmeny::dialog_zony, z);
            if (co == "vypnout" && w.size() == 3) {
                tlacitko_vypnout(r);
            } else if (co == "rucne" && w.size() == 3) {
                tlacitko_rucne(r);
            } else if (co == "automat" && w.size() == 3) {
                tlacitko_automat(r, m.aplikace);
            } else if (co == "autoladeni" && w.size() == 3) {
                tlacitko_autoladeni(r);
            } else if ((co == "sp" || co == "vykon") && w.size() == 4) {
                auto x = cele(w[3]);
                if (!x) return chyba(co + " takes a whole number");
                bool prijato = false;
                if (co == "sp")
                    zadej_SP_ruc(r, klavesnice(*x, hlaseni_, prijato));
                else
                    zadej_Poz_P(r, klavesnice(*x, hlaseni_, prijato));
                if (!prijato) return chyba("out of range");
            } else if (co == "konstantni" && w.size() == 4 && (w[3] == "0" || w[3] == "1")) {
                nastav_konstantni_vykon(r, w[3] == "1");
            } else {
                return chyba("zona ZONE vypnout|rucne|automat|autoladeni|sp N|vykon N|konstantni 0|1");
            }
            vystup("ok");
        } else if (p == "test" && w.size() == 2 && w[1] == "teles") {
            // The notebook's result list empties whatever the answer.
            vysledky_testu_.clear();
            test_teles(m, hlaseni_);
            vystup("ok");
        } else if (p == "test" && w.size() == 2 && w[1] == "zapojeni") {
            const obsluha o(r_, zdroj_zmeny::servis, 0);
            vysledky_testu_.clear();
            spust_test_zapojeni(m);
            for (regulatory& zona : m.zony) zona.zapnuto_obsluhou = true;
            vystup("ok");
        } else if (p == "zrusit" && w.size() == 2 && w[1] == "zapojeni") {
            const obsluha o(r_, zdroj_zmeny::servis, 0);
            zrus_test_zapojeni(m);
            vystup("ok");
        } else if (p == "vysledky" && w.size() == 1) {
            for (const std::string& r : vysledky_testu_) vystup("vysledek " + v_uvozovkach(r));
            vystup("ok");
        } else if (p == "mereni" && w.size() == 2 && w[1] == "proudu") {
            // The terminal's operator stands for the password gate.
            if (m.aplikace.proudy_platne) {
                zobraz_proudy(m.aplikace);
            } else if (hlaseni_.otazka(OTAZKA_PROUDY)) {
                mereni_proudu(m);
            }
            vystup("ok");
        } else if (p == "program" && w.size() == 2) {
            // A click on the notebook's recipe list: its question, then the file.
            if (!nacti_program(m, soubory_, hlaseni_, w[1])) return chyba("the program was not loaded");
            vystup("ok");
        } else if (p == "odpoved" && w.size() == 2 && (w[1] == "ano" || w[1] == "ne")) {
            hlaseni_.odpovedi.push_back(w[1] == "ano");
            vystup("ok");
        } else if (p == "stabilita" && w.size() == 2) {
            // The stable run substitute power needs, shortened for a test.
            auto s = cele(w[1]);
            if (!s || *s < 1 || *s > DOBA_STABILITY_S) return chyba("stabilita SECONDS (1..300)");
            m.aplikace.doba_stability_s = *s;
            vystup("ok");
        } else if (p == "restart" && w.size() == 1) {
            // The notebook's communication restart: both links closed and opened again,
            // beside the cycle; `stav` says restart=1 until it has ended.
            r_.restart_komunikace(true);
            vystup("ok");
        } else if (p == "konec" && w.size() == 1) {
            konec_ = true;
            vystup("ok");
        } else {
            chyba("unknown command: " + radek);
        }
    }

private:
    // The commands stand for the operator's touches: the history names their
    // source (zone dialog, notebook) for the changes of the next second.
    struct obsluha {
        historie* h;
        int zona;
        obsluha(rizeni& r, zdroj_zmeny zdroj, int z) : h(r.hist()), zona(z) {
            if (h) h->zdroj_zacina(zdroj, zona);
        }
        ~obsluha() {
            if (h) h->zdroj_konci(zona);
        }
    };

    // export trendy|udalosti [MINUTES [ZONES]]: the last MINUTES (default 60) into
    // the export folder, on a worker so that the cycle goes on; trends of the
    // zones given as 1,2,5 (default all), events of one zone (default all).
    void exportuj_historii(const std::vector<std::string>& w) {
        historie* h = r_.hist();
        if (!h) return vystup("chyba: no history");
        if (export_bezi_) return vystup("chyba: an export is running");
        const auto minut = w.size() >= 3 ? cele(w[2]) : std::optional<int64_t>(60);
        if (!minut || *minut < 1 || *minut > 366 * 24 * 60) return vystup("chyba: export trendy|udalosti [MINUTES [ZONES]]");
        pozadavek_exportu p;
        const bool trendy = w[1] == "trendy";
        if (w.size() == 4) {
            for (const std::string& t : casti(w[3])) {
                int z = 0;
                if (!zona(t, z)) return vystup("chyba: zones are 1..56, as 1,2,5");
                p.zony.push_back(z);
            }
            if (!trendy && p.zony.size() != 1) return vystup("chyba: events of one zone, or of all");
            if (!trendy) p.zona_udalosti = p.zony.front();
        }
        if (trendy && p.zony.empty())
            for (int z = 1; z <= POCET_ZON; ++z) p.zony.push_back(z);
        const int64_t ted = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch()).count();
        p.do_s = ted;
        p.od_s = ted - *minut * 60;
        if (export_.joinable()) export_.join();
        export_bezi_ = true;
        const std::string databaze = h->nastaveni().databaze, slozka = h->nastaveni().export_slozka;
        export_ = std::thread([this, databaze, slozka, p, trendy, ted] {
            int posledni = -1;
            const auto r = exportuj(databaze, slozka, trendy ? co_exportovat::trendy : co_exportovat::udalosti, p,
                                    [&](double podil) {
                                        const int procent = static_cast<int>(podil * 100);
                                        if (procent / 10 != posledni / 10) vystup("export " + cislo(procent) + " %");
                                        posledni = procent;
                                        return true;
                                    }, ted);
            vystup(r.ok ? "ok " + r.soubor + " " + cislo(r.radku) : "chyba: " + r.chyba);
            export_bezi_ = false;
        });
    }

    static bool zona(const std::string& s, int& z) {
        auto x = cele(s);
        if (!x || *x < 1 || *x > POCET_ZON) return false;
        z = static_cast<int>(*x);
        return true;
    }

    void vypis_stav(int od, int po) {
        const TAplikace& a = r_.m.aplikace;
        vystup("stav stykac=" + cislo(a.stykac ? 1 : 0) + " vystup=" + cislo(a.vystup ? 1 : 0) +
               " sbernice=" + cislo(r_.m.sbernice_bezi ? 1 : 0) + " porucha_euromap=" +
               cislo(a.porucha_euromap ? 1 : 0) + " mereni=" + cislo(a.mereni_ceka || a.mereni_bezi ? 1 : 0) +
               " proudy_platne=" + cislo(a.proudy_platne ? 1 : 0) + " testovana_zona=" + cislo(a.testovana_zona) +
               " porucha_hlavni=" + cislo(a.porucha_hlavni_karty ? 1 : 0) +
               " restart=" + cislo(r_.restart_bezi() ? 1 : 0) +
               " pruchod=" + cislo(static_cast<int64_t>(r_.m.cislo_pruchodu.load())) +
               " program=" + v_uvozovkach(a.aktualni_program));
        for (int f = 1; f <= 3; ++f)
            vystup("faze " + cislo(f) + " U=" + cislo(a.napeti[f], 1) + " I=" + cislo(a.proudy[f], 2));
        for (int z = od; z <= po; ++z) {
            const regulatory& r = r_.m.zona(z);
            const displej_zony& d = obr_.zony[z];
            vystup("zona " + cislo(z) + " rezim=" + cislo(static_cast<int>(r.REZIM)) +
                   " T=" + cislo(r.T_skutecna, 2) + " Tsur=" + cislo(r.T_surova, 2) + " SP=" + cislo(r.SP_aktualni, 1) +
                   " P=" + cislo(static_cast<int>(r.P_vystup)) + " cidlo=" + cislo(static_cast<int>(r.stav_cidla)) +
                   " alarm=" + cislo(r.stav_alarmu) + " havarie=" + cislo(r.havarie ? 1 : 0) +
                   " stroj=" + cislo(r.povoleno_strojem ? 1 : 0) + " I=" + cislo(r.proud, 2) +
                   " Kp=" + cislo(r.P_Gain, 3) + " Ti=" + cislo(r.I_Time, 1) + " barva=" + cislo(r.barva_displeje) +
                   " zadana=" + v_uvozovkach(d.zadana) + " text=" + v_uvozovkach(r.displej_text));
        }
        vystup("radek " + v_uvozovkach(obr_.stavovy_radek));
        vystup("ok");
    }

    rizeni& r_;
    hlaseni_hosta& hlaseni_;
    obrazovka_hosta& obr_;
    souborovy_system& soubory_;
    std::vector<std::string> vysledky_testu_;
    bool konec_ = false;
    std::thread export_;
    sdilene<bool> export_bezi_;
};

// One line from standard input; on a terminal without echo, after a prompt on
// standard error. Nothing at the end of the input.
std::optional<std::string> precti_heslo(const std::string& vyzva) {
    const bool terminal = ::isatty(STDIN_FILENO);
    termios puvodni{};
    if (terminal) {
        std::fputs(vyzva.c_str(), stderr);
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &puvodni) != 0) return std::nullopt;
        termios bez_ozveny = puvodni;
        bez_ozveny.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        bez_ozveny.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &bez_ozveny);
    }
    std::string radek;
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n') radek += static_cast<char>(c);
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &puvodni);
    if (c == EOF && radek.empty()) return std::nullopt;
    if (!radek.empty() && radek.back() == '\r') radek.pop_back();
    return radek;
}

// First passwords of an installation: the program carries none, so the installer
// stores them here. The password never appears on the command line, where every
// user of the machine could read it.
int nastav_heslo(const std::string& cislo_text) {
    const auto cislo = cele(cislo_text);
    if (!cislo || *cislo < 1 || *cislo > 10) {
        chybovy_vystup("stanice_bez_gui: --heslo takes a password number 1..10");
        return 2;
    }
    auto prvni = precti_heslo("Heslo " + cislo_text + ": ");
    auto druhe = precti_heslo("Heslo " + cislo_text + " znovu: ");
    if (!prvni || !druhe || prvni->empty()) {
        chybovy_vystup("stanice_bez_gui: no password given, nothing stored");
        return 1;
    }
    const bool shoda = *prvni == *druhe;
    explicit_bzero(druhe->data(), druhe->size());
    if (!shoda) {
        explicit_bzero(prvni->data(), prvni->size());
        chybovy_vystup("stanice_bez_gui: the two entries differ, nothing stored");
        return 1;
    }
    posix_soubory soubory;
    TAplikace a;
    a.adresar = soubory.pracovni_adresar();
    kanal_prikazu zadny(false, "");
    hlaseni_hosta hlaseni(zadny);
    const bool ulozeno = zapis_heslo(a, soubory, hlaseni, static_cast<int>(*cislo), *prvni);
    explicit_bzero(prvni->data(), prvni->size());
    if (!ulozeno) return 1;
    chybovy_vystup("stanice_bez_gui: password " + cislo_text + " stored in " + a.adresar + "/aplikace.ini");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::set<std::string> zname{"adresar", "heslo", "version"};
    volby v(argc, argv, {"version"});
    if (!v.chyba().empty() || !v.nezname(zname).empty()) {
        chybovy_vystup("usage: stanice_bez_gui [--adresar DIR] [--heslo N] | --version");
        return 2;
    }
    if (v.ma("version")) {
        vystup(std::string("stanice_bez_gui ") + VERZE_STANICE);
        return 0;
    }
    if (v.ma("adresar") && ::chdir(v.text("adresar").c_str()) != 0) {
        chybovy_vystup("stanice_bez_gui: " + v.text("adresar") + ": " + std::strerror(errno));
        return 2;
    }
    if (v.ma("heslo")) return nastav_heslo(v.text("heslo"));

    if (::pipe2(signalova_roura, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    struct sigaction sa {};
    sa.sa_handler = pri_signalu;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);  // the terminal gone: end as cleanly as on SIGTERM
    ::signal(SIGPIPE, SIG_IGN);

    systemove_hodiny cas;
    posix_soubory soubory;
    posix_tovarna_portu porty;
    kanal_prikazu kanal(true, "");
    hlaseni_hosta hlaseni(kanal);
    obrazovka_hosta obr;

    rizeni r(prostredi{cas, hlaseni, soubory, porty, obr});
    // Ports are made when they first open, by when the settings have filled the map.
    porty.pouzij_porty(r.m.aplikace.porty);
    if (!r.spusteni()) {
        // Start-up has said which file is missing; the program ends here.
        r.ukonceni();
        return 1;
    }
    r.spust_historii();
    chybovy_vystup("stanice_bez_gui: running in " + r.m.aplikace.adresar + ", program " + r.m.aplikace.aktualni_program);

    hostitel h(r, hlaseni, obr, soubory);
    auto dalsi_sekunda = hodiny_hosta::now() + std::chrono::seconds(1);
    bool signal = false;
    while (!signal && !h.konec()) {
        const auto ted = hodiny_hosta::now();
        if (ted >= dalsi_sekunda) {
            // A starved host shows in its log: the cycle is the station's clock.
            const auto zpozdeni = std::chrono::duration_cast<std::chrono::milliseconds>(ted - dalsi_sekunda).count();
            if (zpozdeni > 200) chybovy_vystup("stanice_bez_gui: cycle " + cislo(static_cast<int64_t>(zpozdeni)) + " ms late");
            r.Po_sekunde();
            r.restart_bezi();  // an ended restart's boxes, outside the cycle
            dalsi_sekunda += std::chrono::seconds(1);
            // A cycle held up for longer than a second is not made up in a burst.
            if (hodiny_hosta::now() > dalsi_sekunda + std::chrono::seconds(1))
                dalsi_sekunda = hodiny_hosta::now() + std::chrono::seconds(1);
            continue;
        }
        const auto zbyva = std::chrono::duration_cast<std::chrono::milliseconds>(dalsi_sekunda - ted).count() + 1;
        pollfd p[2] = {{signalova_roura[0], POLLIN, 0}, {kanal.fd_upozorneni(), POLLIN, 0}};
        if (::poll(p, 2, static_cast<int>(zbyva)) < 0 && errno != EINTR) break;
        if (p[0].revents & POLLIN) signal = true;
        if (p[1].revents & POLLIN) {
            kanal.vyprazdni_upozorneni();
            while (auto radek = kanal.dalsi()) h.prikaz(*radek);
        }
    }
    r.ukonceni();
    chybovy_vystup("stanice_bez_gui: ended");
    return 0;
}
