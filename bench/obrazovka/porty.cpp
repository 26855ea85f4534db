#include "porty.h"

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

}  // namespace

std::unique_ptr<seriovy_port> odmitajici_tovarna::vytvor() { return std::make_unique<odmitajici_port>(); }

}  // namespace stanice
