// Simulated card bus: seven measurement and output cards on one serial line, with
// the heated zones they measure and switch. See tools/README.md for the options
// and the control commands.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "platform/seriovy_port_posix.h"
#include "platform/soubory.h"
#include "settings/aplikace_ini.h"
#include "tools/simulator_karet/karty.h"
#include "tools/simulator_karet/zavod.h"
#include "tools/spolecne/kanal_prikazu.h"
#include "tools/spolecne/tempo.h"
#include "tools/spolecne/text.h"
#include "tools/spolecne/ukonceni.h"
#include "tools/spolecne/volby.h"

using namespace stanice;
using namespace stanice::nastroje;
using hodiny_sim = std::chrono::steady_clock;

namespace {

const char* const NAPOVEDA =
    "usage: simulator_karet --port DEVICE [--adresy 1,2,3,4,5,6,7] [--typ J]\n"
    "         [--profil bezny|rychly|trysky] [--okoli 25] [--aplikace DIR] [--faze F1,..,F56|bloky]\n"
    "         [--obrat-us 1000] [--rychlost 115200] [--plny-rozsah 100000]\n"
    "         [--mer-u 10] [--mer-i 100] [--sum 0.05] [--rizeni FIFO] [--bez-vstupu]\n"
    "         [--hlavni ADDRESS] [--civka-stykace 1]\n";

// Inputs or coils 1..8 from left to right.
std::string bity(uint8_t b) {
    std::string s;
    // Bit 0 comes first, so 0x05 prints as 10100000.
    for (int i = 0; i < 8; ++i) s += ((b >> i) & 1) ? '1' : '0';
    return s;
}

// Flushed after the line because stdout is block-buffered when it goes to a pipe or file; without
// this a program waiting for a reply would see it late.
void vypis(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Joins three things in one thread: the serial line, the plant's clock and the control commands.
// Bytes gather in prijato_, complete frames go to the cards, and the replies leave at the pace of
// a real line. Nothing here is locked, so plant and cards are to be touched only from krok() and
// what it calls.
class simulator {
public:
    // Plant, cards and port are kept by reference and must outlive this object. obrat is the pause
    // between the last request byte and the reply, znak the time of one character handed to the
    // paced writer.
    simulator(zavod& z, karty& k, seriovy_port& port, std::chrono::microseconds obrat, std::chrono::nanoseconds znak)
        : zavod_(z), karty_(k), port_(port), obrat_(obrat), znak_(znak) {}

    // Looked at between passes, so a pass that has begun finishes, including the commands still
    // waiting in the channel.
    bool bezi() const { return !konec_ && !konec_signalem; }

    // One pass: take what the line brings, answer complete frames, let the plant
    // catch up with the clock.
    void krok(kanal_prikazu& kanal) {
        try {
            // While part of a frame is held the wait is shorter, so that the silence ending it is
            // noticed soon after its 5 ms are over.
            port_.cekej_na_data(prijato_.empty() ? 5 : 1);
            const int n = port_.pocet_prijatych();
            if (n > 0) {
                auto b = port_.precti(n);
                prijato_.insert(prijato_.end(), b.begin(), b.end());
                // This is the moment the bytes were read, not when they reached the line. Both the
                // silence check and the turnaround of the reply count from it.
                posledni_bajt_ = hodiny_sim::now();
            }
            zpracuj_prijate();
        } catch (const chyba_portu& e) {
            // A port error does not end the simulator: the plant goes on and commands are still
            // served. The pause keeps a lasting error from flooding stderr. Other exceptions pass
            // through to main, which ends with 1.
            std::cerr << "simulator_karet: " << e.what() << '\n';
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The plant catches up before the commands run, so a command meets the plant as it is now
        // and not as it was before the wait.
        dozen_cas();
        while (auto r = kanal.dalsi()) prikaz(*r);
    }

    // Step number kroku_ is due at start_ + 10 ms * kroku_. Counting from the fixed start keeps
    // small delays from adding up into drift. Example: 253 ms after the start with 20 steps done,
    // the steps due at 200, 210, ... 250 ms run, six of them, and kroku_ becomes 26. The time is
    // read once, so the loop has a fixed end even if the steps themselves take long.
    void dozen_cas() {
        const auto ted = hodiny_sim::now();
        const auto pozadu = ted - (start_ + std::chrono::milliseconds(10) * static_cast<int64_t>(kroku_));
        // More than 20 half-waves late is only reported; the loop below still computes the missed
        // steps one by one.
        if (pozadu > std::chrono::milliseconds(200))
            std::cerr << "simulator_karet: at " << cislo(zavod_.cas_s(), 1) << " s the plant was "
                      << cislo(static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(pozadu).count()))
                      << " ms behind (the process was held up)\n";
        while (start_ + std::chrono::milliseconds(10) * static_cast<int64_t>(kroku_) <= ted) {
            // Asked again for each half-wave with the plant's own time, so a contactor that
            // changes during a long catch-up does so at the right step. It has to come before
            // krok(), which uses the state to cut the heaters off.
            zavod_.nastav_stykac(karty_.modul().stykac_sepnut(zavod_.cas_s()));
            zavod_.krok();
            ++kroku_;
        }
    }

private:
    // A positive length from delka_ramce is a complete frame at the front of the buffer, a
    // negative one a function whose length is not known, and zero a frame still incomplete. The
    // loop goes on after a complete frame because one read may bring several.
    void zpracuj_prijate() {
        for (;;) {
            const int d = karty::delka_ramce(prijato_);
            if (d > 0) {
                std::vector<uint8_t> ramec(prijato_.begin(), prijato_.begin() + d);
                prijato_.erase(prijato_.begin(), prijato_.begin() + d);
                odesli(karty_.zpracuj(ramec));
                continue;
            }
            // A frame ends with the line's silence: an unknown function is judged
            // whole then, a frame that stops short is dropped.
            if (!prijato_.empty() && hodiny_sim::now() - posledni_bajt_ > std::chrono::milliseconds(5)) {
                // With no known length, everything received up to the silence is handed over as
                // one frame.
                if (d < 0) odesli(karty_.zpracuj(prijato_));
                // Emptying the buffer restores the rule that it starts at the beginning of a
                // frame; leftover bytes would be taken for the head of the next request.
                prijato_.clear();
            }
            return;
        }
    }

    // Sends a reply in ch.davky bursts with ch.mezera_ms between them. Empty data means the card
    // stays silent. A reply that belongs to none of the numbered cards (karta below 0) goes out
    // with the default behaviour.
    void odesli(const odpoved_karty& o) {
        if (o.data.empty()) return;
        const chovani_karty ch = o.karta >= 0 ? karty_.chovani(o.karta) : chovani_karty{};
        // At least one burst, and no more bursts than bytes, so none of them is empty.
        const int davky = std::max(1, std::min<int>(ch.davky, static_cast<int>(o.data.size())));
        auto zacatek = posledni_bajt_ + obrat_;
        std::size_t od = 0;
        for (int i = 0; i < davky; ++i) {
            // The end of a burst is computed from the whole length, so rounding loses no byte: 10
            // bytes in 3 bursts end at 3, 6 and 10, which gives 3, 3 and 4 bytes.
            const std::size_t do_ = o.data.size() * static_cast<std::size_t>(i + 1) / static_cast<std::size_t>(davky);
            std::span<const uint8_t> cast(o.data.data() + od, do_ - od);
            // If the planned start has already passed, the burst starts now, not in the past. The
            // returned time is the base for the next burst, and the gap is added to it.
            zacatek = zapis_tempem(port_, cast, znak_, std::max(zacatek, hodiny_sim::now()));
            zacatek += std::chrono::milliseconds(ch.mezera_ms);
            od = do_;
        }
    }

    // Zones keep their numbers 1..56, as the plant's methods expect them. On bad text z is left
    // unchanged.
    bool zona(const std::string& s, int& z) {
        auto x = cele(s);
        if (!x || *x < 1 || *x > ZON) return false;
        z = static_cast<int>(*x);
        return true;
    }

    // Cards are named 1..7 like the groups they serve.
    bool karta(const std::string& s, int& k) {
        auto x = cele(s);
        if (!x || *x < 1 || *x > KARET) return false;
        // From here on the card is an index 0..6, so card 3 is index 2.
        k = static_cast<int>(*x) - 1;
        return true;
    }

    // Runs one command line. A blank line gets no answer; otherwise the answer ends with "ok" or
    // is a single line starting with "chyba:", so a script knows when to stop reading. Arguments
    // are checked before anything is set, so a refused command changes nothing.
    void prikaz(const std::string& radek) {
        const auto w = slova(radek);
        if (w.empty()) return;
        const std::string& p = w[0];
        int z = 0, k = 0;
        auto chyba = [&](const std::string& t) { vypis("chyba: " + t); };
        // Shared by the faults that take just a zone: checks the argument, lets the given function
        // change that zone's faults, and answers.
        auto porucha = [&](auto nastav) {
            if (w.size() != 2 || !zona(w[1], z)) return chyba(p + " ZONE (1..56)");
            nastav(zavod_.poruchy(z));
            vypis("ok");
        };
        if (p == "prerus") {
            porucha([](poruchy_zony& q) { q.prerusen = true; });
        } else if (p == "prepoluj") {
            porucha([](poruchy_zony& q) { q.prepolovan = true; });
        } else if (p == "vytazen") {
            porucha([](poruchy_zony& q) { q.mimo_otvor = true; });
        } else if (p == "krizem") {
            int z2 = 0;
            if (w.size() != 3 || !zona(w[1], z) || !zona(w[2], z2) || z == z2) return chyba("krizem ZONE ZONE");
            // Set on both zones, as swapped wiring works both ways: each is then heated by the
            // heater that is switched for the other.
            zavod_.poruchy(z).krizem = z2;
            zavod_.poruchy(z2).krizem = z;
            vypis("ok");
        } else if (p == "teleso_vadne") {
            porucha([](poruchy_zony& q) { q.teleso_vadne = true; });
        } else if (p == "teleso_sepnute") {
            porucha([](poruchy_zony& q) { q.teleso_sepnute = true; });
        } else if (p == "teleso_slabe" || p == "teleso_silne") {
            auto procent = w.size() == 3 ? realne(w[2]) : std::nullopt;
            // A heater can lose at most its whole power, so the weak side stops at 100; the strong
            // side allows up to three times the rated power.
            const double strop = p == "teleso_slabe" ? 100 : 200;
            if (!procent || *procent < 0 || *procent > strop || !zona(w[1], z))
                return chyba(p + " ZONE PERCENT (0.." + cislo(static_cast<int>(strop)) + ")");
            // Percent becomes a signed share of the rated power: "teleso_slabe 5 30" stores -0.3,
            // and the heater of zone 5 then conducts 70 % of its rated value.
            const double podil = procent.value_or(0) / 100.0;
            zavod_.poruchy(z).odchylka_vykonu = p == "teleso_slabe" ? -podil : podil;
            vypis("ok");
        } else if (p == "oprav") {
            if (w.size() == 2 && w[1] == "vse") {
                // Zones count from 1 and cards from 0. This clears faults of zones and behaviour
                // of cards; the main card's inputs and silence, the ambient, the mains drift and
                // the injection cycle stay as they were set.
                for (int i = 1; i <= ZON; ++i) zavod_.poruchy(i) = {};
                for (int i = 0; i < KARET; ++i) karty_.chovani(i) = {};
                vypis("ok");
            } else {
                porucha([](poruchy_zony& q) { q = {}; });
            }
        } else if ((p == "ticho" || p == "mluv") && w.size() == 2 && w[1] == "hlavni") {
            // This branch has to stand before the general ticho and mluv below, which accept only
            // 1..7 and would refuse "hlavni".
            karty_.modul().tiche = (p == "ticho");
            vypis("ok");
        } else if (p == "vstup") {
            auto n = w.size() == 3 ? cele(w[1]) : std::nullopt;
            if (!n || *n < 1 || *n > 8 || (w[2] != "0" && w[2] != "1")) return chyba("vstup N(1..8) 0|1");
            // Input N is bit N-1: input 3 gives the mask 0x04.
            const auto bit = static_cast<uint8_t>(1u << (*n - 1));
            hlavni_modul& m = karty_.modul();
            m.vstupy = w[2] == "1" ? static_cast<uint8_t>(m.vstupy | bit) : static_cast<uint8_t>(m.vstupy & ~bit);
            vypis("ok");
        } else if (p == "ticho" || p == "mluv") {
            if (w.size() != 2 || !karta(w[1], k)) return chyba(p + " CARD (1..7) | hlavni");
            karty_.chovani(k).tiche = (p == "ticho");
            vypis("ok");
        } else if (p == "crc") {
            auto podil = w.size() >= 2 ? realne(w[1]) : std::nullopt;
            if (!podil || *podil < 0 || *podil > 1 || w.size() > 3 || (w.size() == 3 && !karta(w[2], k)))
                return chyba("crc SHARE(0..1) [CARD]");
            // Without a card the share goes to all seven; "crc 0.1 3" changes only index 2. The
            // size is tested first because k means something only when a card was named.
            for (int i = 0; i < KARET; ++i)
                if (w.size() == 2 || i == k) karty_.chovani(i).podil_vadnych_crc = *podil;
            vypis("ok");
        } else if (p == "davky") {
            auto n = w.size() >= 3 ? cele(w[1]) : std::nullopt;
            auto mezera = w.size() >= 3 ? cele(w[2]) : std::nullopt;
            if (!n || !mezera || *n < 1 || *n > 51 || *mezera < 0 || *mezera > 1000 || w.size() > 4 ||
                (w.size() == 4 && !karta(w[3], k)))
                return chyba("davky COUNT GAP_MS [CARD]");
            for (int i = 0; i < KARET; ++i)
                if (w.size() == 3 || i == k) {
                    // The count may exceed the length of a reply; odesli() limits it when sending.
                    karty_.chovani(i).davky = static_cast<int>(*n);
                    karty_.chovani(i).mezera_ms = static_cast<int>(*mezera);
                }
            vypis("ok");
        } else if (p == "teplota") {
            auto t = w.size() == 3 ? realne(w[2]) : std::nullopt;
            if (!t || !zona(w[1], z)) return chyba("teplota ZONE °C");
            // Sets the body, its delayed history and the thermocouple together, so the reading
            // jumps at once and does not lag behind the new temperature.
            zavod_.nastav_teplotu(z, *t);
            vypis("ok");
        } else if (p == "okoli") {
            auto t = w.size() == 2 ? realne(w[1]) : std::nullopt;
            if (!t) return chyba("okoli °C");
            // Only the surroundings change; the bodies drift towards the new value with their own
            // time constants.
            zavod_.nastav_okoli(*t);
            vypis("ok");
        } else if (p == "sit") {
            // sit V: the mains drifts ±V volts over 5 min (2 from the start; 0 steady).
            auto V = w.size() == 2 ? realne(w[1]) : std::nullopt;
            if (!V || *V < 0 || *V > 20) return chyba("sit V (0..20)");
            zavod_.nastav_kolisani_site(*V);
            vypis("ok");
        } else if (p == "cyklus") {
            // cyklus PERIOD_S [LENGTH_S [K_PER_S]]: the machine injects every PERIOD_S; 0 stops it.
            if (w.size() < 2 || w.size() > 4) return chyba("cyklus PERIOD_S [LENGTH_S [K_PER_S]]");
            // Arguments left out keep the default 2 s length and 0.6 K/s, so "cyklus 20" means 20,
            // 2 and 0.6.
            vstrikovaci_cyklus c = CYKLUS_VYCHOZI;
            const auto per = realne(w[1]);
            const auto delka = w.size() >= 3 ? realne(w[2]) : std::optional<double>(c.delka_s);
            const auto ohrev = w.size() >= 4 ? realne(w[3]) : std::optional<double>(c.ohrev_K_s);
            // The length is compared with the period only when the machine runs. That lets "cyklus
            // 0" through despite the default length of 2 s, while "cyklus 1" is refused because 2
            // s do not fit into it.
            if (!per.has_value() || !delka.has_value() || !ohrev.has_value() || per.value() < 0 ||
                delka.value() < 0 || (per.value() > 0 && delka.value() > per.value()))
                return chyba("cyklus PERIOD_S [LENGTH_S [K_PER_S]]");
            c.perioda_s = *per;
            c.delka_s = *delka;
            c.ohrev_K_s = *ohrev;
            // Accepted with any profile, but only zones with a nozzle body time constant feel it,
            // which are those of the trysky profile.
            zavod_.nastav_cyklus(c);
            vypis("ok");
        } else if (p == "stav") {
            // No argument lists all zones, one argument that zone alone, two a range. If the
            // second is smaller than the first, no zone is printed, but the phases and the main
            // card still are.
            int od = 1, po = ZON;
            if (w.size() >= 2) {
                if (!zona(w[1], od)) return chyba("stav [ZONE [ZONE]]");
                po = od;
            }
            if (w.size() >= 3 && !zona(w[2], po)) return chyba("stav [ZONE [ZONE]]");
            for (int i = od; i <= po; ++i) {
                const auto& q = zavod_.poruchy(i);
                // T is the heated body and cidlo the delayed thermocouple without noise. Reading
                // it this way draws no random number, so asking for the state does not shift the
                // noise the cards will see. podil is what the pattern asks for, whatever faults or
                // the contactor make of it.
                std::string s = "zona " + cislo(i) + " T=" + cislo(zavod_.teplota(i), 2) +
                                " cidlo=" + cislo(zavod_.teplota_cidla(i), 2) +
                                " podil=" + cislo(zavod_.podil_vzoru(i), 3) + " faze=" + cislo(zavod_.faze(i)) +
                                " I_telesa=" + cislo(zavod_.proud_telesa(i), 3);
                if (q.prerusen) s += " prerusen";
                if (q.prepolovan) s += " prepolovan";
                if (q.mimo_otvor) s += " vytazen";
                if (q.krizem) s += " krizem=" + cislo(q.krizem);
                if (q.teleso_vadne) s += " teleso_vadne";
                if (q.teleso_sepnute) s += " teleso_sepnute";
                if (q.odchylka_vykonu != 0) s += " vykon" + std::string(q.odchylka_vykonu > 0 ? "+" : "") +
                                                 cislo(q.odchylka_vykonu * 100, 0) + "%";
                vypis(s);
            }
            // RMS values over the last 100 half-waves, so after a switching change they take one
            // second to settle.
            for (int f = 1; f <= 3; ++f)
                vypis("faze " + cislo(f) + " U=" + cislo(zavod_.napeti_faze(f), 1) +
                      " I=" + cislo(zavod_.proud_faze(f), 2));
            const hlavni_modul& m = karty_.modul();
            // Address 0 stands for no main card.
            if (m.adresa != 0)
                vypis("hlavni adresa=" + cislo(static_cast<int>(m.adresa)) + " vstupy=" + bity(m.vstupy) +
                      " civky=" + bity(m.civky) + " stykac=" + (m.stykac_sepnut(zavod_.cas_s()) ? "1" : "0") +
                      " cteni=" + cislo(static_cast<int64_t>(m.cteni)) +
                      " zapisy=" + cislo(static_cast<int64_t>(m.zapisy)) + (m.tiche ? " ticho" : ""));
            vypis("ok");
        } else if (p == "statistika") {
            const auto& s = karty_.stat();
            for (int i = 0; i < KARET; ++i)
                vypis("karta " + cislo(i + 1) + " adresa=" + cislo(static_cast<int>(karty_.adresy()[i])) +
                      " dotazy=" + cislo(static_cast<int64_t>(s.dotazy[i])) +
                      " odpovedi=" + cislo(static_cast<int64_t>(s.odpovedi[i])) +
                      " zapisy=" + cislo(static_cast<int64_t>(s.zapisy[i])) +
                      " poskozene=" + cislo(static_cast<int64_t>(s.poskozene[i])));
            // Kept once for the whole bus, not per card.
            vypis("vadne_dotazy=" + cislo(static_cast<int64_t>(s.vadne_dotazy)));
            vypis("ok");
        } else if (p == "konec") {
            // Only raises a flag: the current pass ends normally, then the loop in main stops and
            // the port is closed.
            konec_ = true;
            vypis("ok");
        } else {
            chyba("unknown command " + p);
        }
    }

    zavod& zavod_;
    karty& karty_;
    seriovy_port& port_;
    std::chrono::microseconds obrat_;
    std::chrono::nanoseconds znak_;
    // Bytes received but not yet cut into frames; the first one is taken as the start of a frame.
    std::vector<uint8_t> prijato_;
    hodiny_sim::time_point posledni_bajt_ = hodiny_sim::now();
    // Zero of the plant's clock, taken when the object is built.
    hodiny_sim::time_point start_ = hodiny_sim::now();
    // Half-waves computed since start_; raised together with each zavod_.krok().
    uint64_t kroku_ = 0;
    bool konec_ = false;
};

}  // namespace

// Settings are laid over one another: built-in defaults, then aplikace.ini, then single options,
// so the later one wins. Returns 2 for bad options or settings, 1 when the port or the run fails,
// 0 after a normal end.
int main(int argc, char** argv) {
    const std::set<std::string> priznaky{"bez-vstupu"};
    const std::set<std::string> zname{"port", "adresy", "typ", "profil", "okoli", "aplikace", "faze", "obrat-us",
                                      "rychlost", "plny-rozsah", "mer-u", "mer-i", "sum", "rizeni", "bez-vstupu",
                                      "semeno", "hlavni", "civka-stykace"};
    volby v(argc, argv, priznaky);
    for (const auto& n : v.nezname(zname)) std::cerr << "simulator_karet: unknown option " << n << '\n';
    if (!v.chyba().empty() || !v.ma("port") || !v.nezname(zname).empty()) {
        if (!v.chyba().empty()) std::cerr << "simulator_karet: " << v.chyba() << '\n';
        std::cerr << NAPOVEDA;
        return 2;
    }

    // What the station's own settings say, when given: type, card addresses, phases.
    std::array<uint8_t, KARET> adresy{1, 2, 3, 4, 5, 6, 7};
    char typ = 'J';
    hlavni_modul modul;
    std::array<int, ZON> faze{};
    // Phases go round by zone: 1, 2, 3 on phases 1, 2, 3 and zone 4 on phase 1 again.
    for (int z = 1; z <= ZON; ++z) faze[z - 1] = (z - 1) % 3 + 1;
    if (v.ma("aplikace")) {
        posix_soubory soubory;
        TAplikace a;
        a.adresar = v.text("aplikace");
        if (!soubory.existuje(a.adresar + "/aplikace.ini")) {
            std::cerr << "simulator_karet: no aplikace.ini in " << a.adresar << '\n';
            return 2;
        }
        cteni_aplikace_z_ini(a, soubory);
        typ = a.Termoclanky;
        // A main card that is not enabled, or whose address is outside 1..247, leaves the module's
        // default address in place.
        if (a.karty_povoleni_hlavni && a.karty_adresa_hlavni >= 1 && a.karty_adresa_hlavni <= 247)
            modul.adresa = static_cast<uint8_t>(a.karty_adresa_hlavni);
        modul.civka_stykace = a.PRIRADENI_Stykac;
        // The settings arrays are read from index 1, the arrays here start at 0.
        for (int k = 1; k <= KARET; ++k) adresy[k - 1] = static_cast<uint8_t>(a.adresa_modulu[k]);
        // A zone without a valid phase in the settings keeps the one from the rotation above.
        for (int z = 1; z <= ZON; ++z)
            if (a.ZONA_FAZE[z] >= 1 && a.ZONA_FAZE[z] <= 3) faze[z - 1] = a.ZONA_FAZE[z];
    }
    if (v.ma("adresy")) {
        auto c = casti(v.text("adresy"));
        if (c.size() != KARET) {
            std::cerr << "simulator_karet: --adresy needs seven addresses\n";
            return 2;
        }
        for (int k = 0; k < KARET; ++k) {
            auto x = cele(c[k]);
            if (!x || *x < 1 || *x > 247) {
                std::cerr << "simulator_karet: bad address " << c[k] << '\n';
                return 2;
            }
            adresy[k] = static_cast<uint8_t>(*x);
        }
    }
    // Tested before the list form, which would otherwise count "bloky" as a list of one item and
    // refuse it.
    if (v.text("faze") == "bloky") {
        // Consecutive zones on one phase: 1..19 on L1, 20..38 on L2, 39..56 on L3.
        for (int z = 1; z <= ZON; ++z) faze[z - 1] = (z - 1) / 19 + 1;
    } else if (v.ma("faze")) {
        auto c = casti(v.text("faze"));
        if (c.size() != ZON) {
            std::cerr << "simulator_karet: --faze needs 56 phases\n";
            return 2;
        }
        for (int z = 0; z < ZON; ++z) {
            auto x = cele(c[z]);
            if (!x || *x < 1 || *x > 3) {
                std::cerr << "simulator_karet: bad phase " << c[z] << '\n';
                return 2;
            }
            faze[z] = static_cast<int>(*x);
        }
    }
    if (v.ma("hlavni")) {
        auto x = cele(v.text("hlavni"));
        // Zero is allowed here, unlike for the other cards: it turns off a main card that the
        // settings enabled.
        if (!x || *x < 0 || *x > 247) {
            std::cerr << "simulator_karet: bad main card address " << v.text("hlavni") << '\n';
            return 2;
        }
        modul.adresa = static_cast<uint8_t>(*x);
    }
    if (v.ma("civka-stykace")) modul.civka_stykace = static_cast<int>(v.cele_cislo("civka-stykace", 1));
    // Only the first letter counts. An empty value becomes '?', so it goes through the same check
    // as a wrong letter.
    if (v.ma("typ")) typ = v.text("typ").empty() ? '?' : v.text("typ")[0];
    if (!znamy_typ(typ)) {
        std::cerr << "simulator_karet: thermocouple type must be one of E, J, K, N, T\n";
        return 2;
    }
    const std::string jmeno_profilu = v.text("profil", "bezny");
    if (jmeno_profilu != "bezny" && jmeno_profilu != "rychly" && jmeno_profilu != "trysky") {
        std::cerr << "simulator_karet: --profil is bezny, rychly or trysky\n";
        return 2;
    }
    const double okoli = v.realne_cislo("okoli", 25.0);
    const auto obrat = std::chrono::microseconds(v.cele_cislo("obrat-us", 1000));
    const auto rychlost = static_cast<uint32_t>(v.cele_cislo("rychlost", 115200));
    const auto plny_rozsah = static_cast<int32_t>(v.cele_cislo("plny-rozsah", 100000));
    meritka_kanalu meritka{v.realne_cislo("mer-u", 10.0), v.realne_cislo("mer-i", 100.0)};
    const double sum = v.realne_cislo("sum", 0.05);
    const auto semeno = static_cast<uint32_t>(v.cele_cislo("semeno", 1));
    // Asked a second time because the numeric options were read after the first check.
    if (!v.chyba().empty()) {
        std::cerr << "simulator_karet: " << v.chyba() << '\n' << NAPOVEDA;
        return 2;
    }

    const nastroje::profil p = jmeno_profilu == "rychly"   ? nastroje::profil::rychly
                     : jmeno_profilu == "trysky" ? nastroje::profil::trysky
                                                 : nastroje::profil::bezny;
    // The seed starts the noise generator: the same seed and the same order of readings give the
    // same noise.
    zavod z(p, okoli, semeno);
    z.nastav_typ(typ);
    z.nastav_plny_rozsah(plny_rozsah);
    z.nastav_sum(sum);
    // Replaces the rotation the plant's constructor has set by itself.
    for (int i = 1; i <= ZON; ++i) z.nastav_fazi(i, faze[i - 1]);
    karty k(z, adresy, meritka);
    k.modul() = modul;

    zachyt_ukonceni();

    // The port class looks devices up by number, so the device from --port is entered as 1 and
    // opened below as COM1.
    const std::map<int, std::string> porty{{1, v.text("port")}};
    posix_seriovy_port port(porty);
    try {
        port.otevri("COM1", nastaveni_portu{rychlost, parita::zadna});
    } catch (const std::exception& e) {
        std::cerr << "simulator_karet: " << e.what() << '\n';
        return 1;
    }

    try {
        kanal_prikazu kanal(!v.ma("bez-vstupu"), v.text("rizeni"));
        std::string a;
        for (int i = 0; i < KARET; ++i) a += (i ? "," : "") + cislo(static_cast<int>(adresy[i]));
        // Goes to stderr, so that stdout carries the command replies.
        std::cerr << "simulator_karet: " << v.text("port") << " " << cislo(rychlost) << " Bd, addresses " << a
                  << ", type " << typ << ", profile " << jmeno_profilu;
        if (modul.adresa != 0)
            std::cerr << ", main card " << cislo(static_cast<int>(modul.adresa)) << " (contactor coil "
                      << cislo(modul.civka_stykace) << ")";
        std::cerr << '\n';
        // Built last, just before the loop, because its clock starts here: time spent opening the
        // port would otherwise count as plant delay. The character time is computed without
        // parity, matching how the port was opened.
        simulator s(z, k, port, obrat, doba_znaku(rychlost, false));
        while (s.bezi()) s.krok(kanal);
    } catch (const std::exception& e) {
        std::cerr << "simulator_karet: " << e.what() << '\n';
        return 1;
    }
    port.zavri();
    return 0;
}
