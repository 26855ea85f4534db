// Simulated injection-moulding machine: the master of the machine link. It runs a
// script of read and write requests against the station, repeats a request whose
// reply does not come in time (after an EOT, as a machine does), and logs every
// request and reply.
//
//   simulator_stroje --port DEVICE --skript FILE [--log FILE] [--cekani-ms 500]
//                    [--pokusy 3] [--rychlost 9600]
//
// One thread. Log lines: "<ms> tx <text>", "<ms> rx <text>", "<ms> pole <code>
// <addr> <first> <last> <field>...", "<ms> ack", "<ms> nak", "<ms> timeout <n>",
// "<ms> vzdano", "<ms> cizi <text>" (a reply to another request, skipped), control
// characters written as <05> and the like.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "euromap/protokol.h"
#include "platform/seriovy_port_posix.h"
#include "tools/simulator_stroje/skript.h"
#include "tools/spolecne/tempo.h"
#include "tools/spolecne/text.h"
#include "tools/spolecne/ukonceni.h"
#include "tools/spolecne/volby.h"

using namespace stanice;
using namespace stanice::nastroje;
using hodiny_stroje = std::chrono::steady_clock;

namespace {

std::string citelne(std::string_view s) {
    static const char* cifry = "0123456789ABCDEF";
    std::string o;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            o += static_cast<char>(c);
        } else {
            o += '<';
            o += cifry[c >> 4];
            o += cifry[c & 15];
            o += '>';
        }
    }
    return o;
}

class stroj {
public:
    stroj(seriovy_port& port, std::FILE* log, std::chrono::milliseconds cekani, int pokusy, std::chrono::nanoseconds znak)
        : port_(port), log_(log), cekani_(cekani), pokusy_(pokusy), znak_(znak) {}

    bool krok(const krok_skriptu& k) {
        if (konec_signalem) return false;
        if (k.co == krok_skriptu::druh::cekej) {
            const auto konec = hodiny_stroje::now() + std::chrono::milliseconds(k.ms);
            while (!konec_signalem && hodiny_stroje::now() < konec)
                std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(konec - hodiny_stroje::now(),
                                                                             std::chrono::milliseconds(50)));
            return !konec_signalem;
        }
        std::string text = k.hlavicka;
        if (k.co == krok_skriptu::druh::cti) {
            text += static_cast<char>(ENQ);
        } else {
            for (const auto& p : k.pole) text += p;
        }
        for (int pokus = 1; pokus <= pokusy_ && !konec_signalem; ++pokus) {
            if (dotaz(text, k)) return true;
            zapis("timeout " + cislo(pokus));
            // The machine aborts whatever the station may have half-received.
            const uint8_t eot = EOT;
            port_.zapis(std::span<const uint8_t>(&eot, 1));
        }
        if (!konec_signalem) zapis("vzdano");
        return !konec_signalem;
    }

private:
    void zapis(const std::string& s) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(hodiny_stroje::now() - start_).count();
        const std::string radek = cislo(static_cast<int64_t>(ms)) + " " + s + "\n";
        std::fwrite(radek.data(), 1, radek.size(), log_);
        std::fflush(log_);
    }

    // One attempt: the request out, then its reply; false when none came in time.
    bool dotaz(const std::string& text, const krok_skriptu& k) {
        port_.vymaz_prijate();
        const auto bajty = zaramuj_odpoved(text);
        zapis("tx " + citelne(text));
        zapis_tempem(port_, bajty, znak_, hodiny_stroje::now());
        prijimac_euromap prijimac;
        const auto limit = hodiny_stroje::now() + cekani_;
        while (!konec_signalem && hodiny_stroje::now() < limit) {
            const auto zbyva = std::chrono::duration_cast<std::chrono::milliseconds>(limit - hodiny_stroje::now());
            if (!port_.cekej_na_data(static_cast<uint32_t>(std::max<int64_t>(1, zbyva.count())))) continue;
            for (uint8_t b : port_.precti(port_.pocet_prijatych())) {
                if (!prijimac.v_ramci() && (b == ACK || b == NAK)) {
                    zapis(b == ACK ? "ack" : "nak");
                    return true;
                }
                if (auto odpoved = prijimac.prijmi(b)) {
                    if (!odpoved->empty()) odpoved->pop_back();  // the ETX
                    // A late reply to an earlier attempt or request carries that
                    // request's header: the machine waits on for its own.
                    if (odpoved->compare(0, 8, text, 0, 8) != 0) {
                        zapis("cizi " + citelne(*odpoved));
                        continue;
                    }
                    zapis("rx " + citelne(*odpoved));
                    zapis_pole(*odpoved, k);
                    return true;
                }
            }
        }
        return false;
    }

    // The fields of a read reply, one per zone, after the echoed header.
    void zapis_pole(const std::string& odpoved, const krok_skriptu& k) {
        if (k.co != krok_skriptu::druh::cti || odpoved.size() < 8) return;
        const std::string h = k.hlavicka;
        std::string s = "pole " + h.substr(6, 2) + " " + h.substr(0, 2) + " " + h.substr(2, 2) + " " + h.substr(4, 2);
        for (std::size_t i = 8; i + 8 <= odpoved.size(); i += 8) s += " " + odpoved.substr(i, 8);
        zapis(s);
    }

    seriovy_port& port_;
    std::FILE* log_;
    std::chrono::milliseconds cekani_;
    int pokusy_;
    std::chrono::nanoseconds znak_;
    hodiny_stroje::time_point start_ = hodiny_stroje::now();
};

}  // namespace

int main(int argc, char** argv) {
    const std::set<std::string> zname{"port", "skript", "log", "cekani-ms", "pokusy", "rychlost"};
    volby v(argc, argv, {});
    const auto cekani = v.cele_cislo("cekani-ms", 500);
    const auto pokusy = v.cele_cislo("pokusy", 3);
    const auto rychlost = v.cele_cislo("rychlost", 9600);
    if (!v.chyba().empty() || !v.nezname(zname).empty() || !v.ma("port") || !v.ma("skript") || cekani < 1 ||
        pokusy < 1 || rychlost < 1) {
        if (!v.chyba().empty()) std::fprintf(stderr, "simulator_stroje: %s\n", v.chyba().c_str());
        std::fprintf(stderr,
                     "usage: simulator_stroje --port DEVICE --skript FILE [--log FILE] [--cekani-ms 500] "
                     "[--pokusy 3] [--rychlost 9600]\n");
        return 2;
    }

    std::ifstream f(v.text("skript"));
    if (!f) {
        std::fprintf(stderr, "simulator_stroje: cannot read %s\n", v.text("skript").c_str());
        return 2;
    }
    std::stringstream obsah;
    obsah << f.rdbuf();
    const skript s = nacti_skript(obsah.str());
    if (!s.chyba.empty()) {
        std::fprintf(stderr, "simulator_stroje: %s: %s\n", v.text("skript").c_str(), s.chyba.c_str());
        return 2;
    }

    std::FILE* log = stdout;
    if (v.ma("log")) {
        log = std::fopen(v.text("log").c_str(), "w");
        if (!log) {
            std::fprintf(stderr, "simulator_stroje: cannot write %s\n", v.text("log").c_str());
            return 2;
        }
    }

    zachyt_ukonceni();

    const std::map<int, std::string> porty{{1, v.text("port")}};
    posix_seriovy_port port(porty);
    int kod = 0;
    try {
        port.otevri("COM1", nastaveni_portu{static_cast<uint32_t>(rychlost), parita::suda});
        stroj m(port, log, std::chrono::milliseconds(cekani), static_cast<int>(pokusy),
                doba_znaku(static_cast<uint32_t>(rychlost), true));
        proved_skript(s, [&m](const krok_skriptu& k) { return m.krok(k); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "simulator_stroje: %s\n", e.what());
        kod = 1;
    }
    port.zavri();
    if (log != stdout) std::fclose(log);
    return kod;
}
