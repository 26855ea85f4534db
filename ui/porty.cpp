#include "ui/porty.h"

namespace stanice {

namespace {

chyba_portu neotevren(const std::string& jmeno) { return chyba_portu(jmeno + ": port není otevřen"); }

class odmitajici_port final : public seriovy_port {
public:
    void otevri(const std::string& jmeno, const nastaveni_portu&) override {
        jmeno_ = jmeno;
        throw chyba_portu(jmeno + ": port není k dispozici");
    }
    bool pripojen() const override { return false; }
    const std::string& jmeno() const override { return jmeno_; }
    int pocet_prijatych() override { throw neotevren(jmeno_); }
    int pocet_k_odeslani() override { throw neotevren(jmeno_); }
    void vymaz_prijate() override { throw neotevren(jmeno_); }
    void vymaz_k_odeslani() override { throw neotevren(jmeno_); }
    void zapis(std::span<const uint8_t>) override { throw neotevren(jmeno_); }
    std::vector<uint8_t> precti(int) override { throw neotevren(jmeno_); }
    bool cekej_na_data(uint32_t) override { throw neotevren(jmeno_); }
    void zavri() override {}

private:
    std::string jmeno_;
};

class odlozeny_port final : public seriovy_port {
public:
    explicit odlozeny_port(odlozena_tovarna& tovarna) : tovarna_(tovarna) {}

    void otevri(const std::string& jmeno, const nastaveni_portu& nastaveni) override {
        jmeno_ = jmeno;
        if (!port_) {
            if (!tovarna_.cil) throw chyba_portu(jmeno + ": port není k dispozici");
            port_ = tovarna_.cil->vytvor();
        }
        port_->otevri(jmeno, nastaveni);
    }
    bool pripojen() const override { return port_ && port_->pripojen(); }
    const std::string& jmeno() const override { return port_ ? port_->jmeno() : jmeno_; }
    int pocet_prijatych() override { return skutecny().pocet_prijatych(); }
    int pocet_k_odeslani() override { return skutecny().pocet_k_odeslani(); }
    void vymaz_prijate() override { skutecny().vymaz_prijate(); }
    void vymaz_k_odeslani() override { skutecny().vymaz_k_odeslani(); }
    void zapis(std::span<const uint8_t> data) override { skutecny().zapis(data); }
    std::vector<uint8_t> precti(int n) override { return skutecny().precti(n); }
    bool cekej_na_data(uint32_t ms) override { return skutecny().cekej_na_data(ms); }
    void zavri() override {
        if (port_) port_->zavri();
    }

private:
    seriovy_port& skutecny() {
        if (!port_) throw neotevren(jmeno_);
        return *port_;
    }

    odlozena_tovarna& tovarna_;
    std::unique_ptr<seriovy_port> port_;
    std::string jmeno_;
};

}  // namespace

std::unique_ptr<seriovy_port> odmitajici_tovarna::vytvor() { return std::make_unique<odmitajici_port>(); }

std::unique_ptr<seriovy_port> odlozena_tovarna::vytvor() { return std::make_unique<odlozeny_port>(*this); }

}  // namespace stanice
