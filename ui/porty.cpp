#include "ui/porty.h"

namespace stanice {

namespace {

class odmitajici_port final : public seriovy_port {
public:
    void otevri(const std::string& jmeno, const nastaveni_portu&) override {
        jmeno_ = jmeno;
        throw chyba_portu(jmeno + ": port není k dispozici");
    }
    bool pripojen() const override { return false; }
    const std::string& jmeno() const override { return jmeno_; }
    int pocet_prijatych() override { return 0; }
    int pocet_k_odeslani() override { return 0; }
    void vymaz_prijate() override {}
    void vymaz_k_odeslani() override {}
    void zapis(std::span<const uint8_t>) override { throw chyba_portu(jmeno_ + ": port není otevřen"); }
    std::vector<uint8_t> precti(int) override { return {}; }
    bool cekej_na_data(uint32_t) override { return false; }
    void zavri() override {}

private:
    std::string jmeno_;
};

}  // namespace

std::unique_ptr<seriovy_port> odmitajici_tovarna::vytvor() { return std::make_unique<odmitajici_port>(); }

std::unique_ptr<seriovy_port> odlozena_tovarna::vytvor() {
    if (cil) return cil->vytvor();
    return std::make_unique<odmitajici_port>();
}

}  // namespace stanice
