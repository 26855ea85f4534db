#include "mqtt/spojeni_mqtt.h"

namespace stanice {

spojeni_mqtt::spojeni_mqtt(souborovy_system& soubory, const std::string& adresar, hodiny& cas,
                           const std::string& jmeno_stroje, volby_vysilace v)
    : cas_(cas), n_(cti_nastaveni_mqtt(soubory, adresar, jmeno_stroje)) {
    if (!n_.zapnuto) return;
    odmitnuti_ = posud_nastaveni(n_);
    std::string heslo;
    if (odmitnuti_ == odmitnuti_mqtt::zadne && !n_.heslo_soubor.empty()) odmitnuti_ = precti_heslo(n_.heslo_soubor, heslo);
    if (odmitnuti_ != odmitnuti_mqtt::zadne) return;
    naposledy_spojeno_ = cas_.tick_ms();
    vysilac_ = std::make_unique<vysilac_mqtt>(n_, std::move(heslo), cas_.cas_unix_ms(), v);
    vysilac_->spust();
}

void spojeni_mqtt::po_sekunde(const model& m, std::string& stavovy_text) {
    if (odmitnuti_ != odmitnuti_mqtt::zadne) stavovy_text += zprava_odmitnuti(odmitnuti_);
    if (!vysilac_) return;
    const uint32_t ted = cas_.tick_ms();
    if (vysilac_->pripojeno())
        naposledy_spojeno_ = ted;
    else if (uplynulo_ms(naposledy_spojeno_, ted) >= MQTT_BEZ_SPOJENI_MS)
        stavovy_text += ZPRAVA_MQTT;
    vysilac_->predej(sejmi_snimek(m, cas_.cas_unix_ms()));
}

void spojeni_mqtt::udalost(const stanice::udalost& u) {
    if (vysilac_) vysilac_->predej(u);
}

void spojeni_mqtt::ukonceni() {
    if (vysilac_) vysilac_->ukonceni(MQTT_LOUCENI_MS);
}

std::string spojeni_mqtt::broker() const {
    if (!n_.zapnuto) return "";
    return n_.server + ":" + std::to_string(n_.port) + (n_.tls() ? " (TLS)" : "");
}

std::string spojeni_mqtt::stav() const {
    if (!n_.zapnuto) return "vypnuto";
    if (odmitnuti_ != odmitnuti_mqtt::zadne) {
        std::string z = zprava_odmitnuti(odmitnuti_);
        return z.substr(3);  // without " <<"
    }
    return vysilac_->pripojeno() ? "připojeno" : "nepřipojeno";
}

}  // namespace stanice
