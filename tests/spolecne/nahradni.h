#pragma once
// Stand-ins for the platform pieces, shared by the library tests.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/obrazovka.h"
#include "platform/hlaseni.h"
#include "platform/hodiny.h"
#include "platform/seriovy_port.h"
#include "platform/soubory.h"

namespace stanice::test {

// A tick the test sets; sleeping advances it at once.
class testovaci_hodiny final : public hodiny {
public:
    explicit testovaci_hodiny(uint32_t start = 0) : tick_(start) {}
    uint32_t tick_ms() override { return tick_.load(); }
    void spi(uint32_t ms) override {
        tick_.fetch_add(ms);
        prospano_.fetch_add(ms);
    }
    std::string datum_a_cas() override { return "16.12.2026 08:00:00"; }
    void nastav(uint32_t t) { tick_ = t; }
    void posun(uint32_t ms) { tick_.fetch_add(ms); }
    uint64_t prospano() const { return prospano_.load(); }

private:
    std::atomic<uint32_t> tick_;
    std::atomic<uint64_t> prospano_{0};
};

// Records every message; questions are answered from a queue (No when empty).
class skriptovane_hlaseni final : public hlaseni_operatorovi {
public:
    struct zaznam {
        std::string druh;  // "chyba", "zprava", "otazka"
        std::string text;
    };
    void chyba(const std::string& text) override { zaznamy.push_back({"chyba", text}); }
    void zprava(const std::string& text) override { zaznamy.push_back({"zprava", text}); }
    bool otazka(const std::string& text) override {
        zaznamy.push_back({"otazka", text});
        if (odpovedi.empty()) return false;
        bool a = odpovedi.front();
        odpovedi.pop_front();
        return a;
    }
    std::vector<zaznam> zaznamy;
    std::deque<bool> odpovedi;
};

// Files in memory, with writes that can be made to fail (full disk, read-only).
// The station's folder of parameter files and recipes in the memory files, whose
// working directory is "/stanice".
inline const std::string SLOZKA_REGULATORU = "/stanice/regulatory/";

class pametove_soubory final : public souborovy_system {
public:
    std::string pracovni_adresar() override { return adresar; }
    bool existuje(const std::string& cesta) override { return soubory.count(cesta) > 0; }
    druh_polozky druh(const std::string& cesta) override {
        if (soubory.count(cesta)) return druh_polozky::soubor;
        if (slozky.count(cesta)) return druh_polozky::slozka;
        if (odkazy.count(cesta)) return druh_polozky::odkaz;
        return druh_polozky::zadna;
    }
    std::optional<std::string> precti(const std::string& cesta) override {
        auto it = soubory.find(cesta);
        if (it == soubory.end()) return std::nullopt;
        return it->second;
    }
    bool zapis_nahrazenim(const std::string& cesta, const std::string& obsah) override {
        if (plny_disk || jen_pro_cteni.count(cesta)) return false;
        soubory[cesta] = obsah;
        return true;
    }
    bool smaz(const std::string& cesta) override { return !nesmazatelne.count(cesta) && soubory.erase(cesta) > 0; }
    std::vector<std::string> seznam(const std::string& slozka) override {
        std::vector<std::string> jmena;
        std::string predpona = slozka + "/";
        auto pridej = [&](const std::string& cesta) {
            if (cesta.compare(0, predpona.size(), predpona) == 0 &&
                cesta.find('/', predpona.size()) == std::string::npos)
                jmena.push_back(cesta.substr(predpona.size()));
        };
        for (const auto& [cesta, obsah] : soubory) pridej(cesta);
        for (const std::string& cesta : slozky) pridej(cesta);
        for (const std::string& cesta : odkazy) pridej(cesta);
        return jmena;
    }

    std::string adresar = "/stanice";
    std::map<std::string, std::string> soubory;
    // Entries that are not files: folders, and symbolic links (never followed here).
    std::set<std::string> slozky;
    std::set<std::string> odkazy;
    std::set<std::string> jen_pro_cteni;
    std::set<std::string> nesmazatelne;  // in a folder the station may not change
    bool plny_disk = false;
};

// A port that is never on a wire: opening can be refused by name; bytes written
// are recorded; bytes to be received are queued by the test.
class falesny_port final : public seriovy_port {
public:
    explicit falesny_port(std::set<std::string>* nedostupne, std::vector<std::string>* otevreni)
        : nedostupne_(nedostupne), otevreni_(otevreni) {}
    void otevri(const std::string& jmeno, const nastaveni_portu& n) override {
        if (otevren_) return;
        if (nedostupne_ && nedostupne_->count(jmeno)) throw chyba_portu(jmeno + ": No such file or directory");
        jmeno_ = jmeno;
        nastaveni = n;
        otevren_ = true;
        if (otevreni_) otevreni_->push_back(jmeno);
    }
    bool pripojen() const override { return otevren_; }
    const std::string& jmeno() const override { return jmeno_; }
    int pocet_prijatych() override { return static_cast<int>(prijem.size()); }
    int pocet_k_odeslani() override { return 0; }
    void vymaz_prijate() override { prijem.clear(); }
    void vymaz_k_odeslani() override {}
    void zapis(std::span<const uint8_t> data) override { odeslano.insert(odeslano.end(), data.begin(), data.end()); }
    std::vector<uint8_t> precti(int n) override {
        std::vector<uint8_t> v;
        while (n-- > 0 && !prijem.empty()) {
            v.push_back(prijem.front());
            prijem.pop_front();
        }
        return v;
    }
    bool cekej_na_data(uint32_t) override { return !prijem.empty(); }
    void zavri() override { otevren_ = false; }

    nastaveni_portu nastaveni;
    std::deque<uint8_t> prijem;
    std::vector<uint8_t> odeslano;

private:
    std::set<std::string>* nedostupne_;
    std::vector<std::string>* otevreni_;
    std::string jmeno_;
    bool otevren_ = false;
};

class falesna_tovarna final : public tovarna_portu {
public:
    std::unique_ptr<seriovy_port> vytvor() override { return std::make_unique<falesny_port>(&nedostupne, &otevreni); }
    std::set<std::string> nedostupne;   // names whose open fails
    std::vector<std::string> otevreni;  // names opened, in order
};

// Keeps what the cycle last handed to the screen.
class zaznam_obrazovky final : public obrazovka {
public:
    void zobraz_zonu(int cislo, const displej_zony& d) override { zony[cislo] = d; }
    void zobraz_hlavicku(const hlavicka_obrazovky& h) override { hlavicka = h; }
    void zobraz_stavovy_radek(const std::string& text) override { stavovy_radek = text; }
    void zobraz_program(const std::string& text) override { program = text; }
    void nastav_dalkove_viditelne(bool v) override { dalkove_viditelne = v; }
    void nastav_teploty_viditelne(bool v) override { teploty_viditelne = v; }
    void povol_tlacitko_proudu() override { tlacitko_proudu_povoleno = true; }
    void zobraz_vstupy_vystupy(const vstupy_vystupy& v) override { vstupy_a_vystupy = v; }

    std::map<int, displej_zony> zony;
    vstupy_vystupy vstupy_a_vystupy;
    hlavicka_obrazovky hlavicka;
    std::string stavovy_radek;
    std::string program;
    bool dalkove_viditelne = false;
    bool teploty_viditelne = false;
    bool tlacitko_proudu_povoleno = false;
};

}  // namespace stanice::test
