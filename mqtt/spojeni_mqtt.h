#pragma once
// What app/ holds of the plant-data link: [MQTT] read and judged at start-up, the
// publisher fed at the end of each cycle and by each history event, the status
// line's messages, and the goodbye in the shutdown order.
#include <cstdint>
#include <memory>
#include <string>

#include "historie/zaznamy.h"
#include "model/model.h"
#include "mqtt/nastaveni_mqtt.h"
#include "mqtt/vysilac.h"
#include "platform/hodiny.h"
#include "platform/soubory.h"

namespace stanice {

inline constexpr const char* ZPRAVA_MQTT = " <<Porucha spojeni MQTT";
inline constexpr uint32_t MQTT_BEZ_SPOJENI_MS = 30000;  // before the status line says so
inline constexpr uint32_t MQTT_LOUCENI_MS = 1000;       // the goodbye's share of the shutdown

class spojeni_mqtt {
public:
    // Reads [MQTT] of adresar/aplikace.ini and the password file; starts the
    // publisher unless the section is absent or refused.
    spojeni_mqtt(souborovy_system& soubory, const std::string& adresar, hodiny& cas,
                 const std::string& jmeno_stroje = jmeno_tohoto_stroje(), volby_vysilace v = {});

    // Main thread, at the end of the cycle: the snapshot to the queue, and the
    // messages for the status line appended to `stavovy_text`.
    void po_sekunde(const model& m, std::string& stavovy_text);
    // Each history event as it is recorded.
    void udalost(const udalost& u);
    // Shutdown: the last events and "online 0", MQTT_LOUCENI_MS at most.
    void ukonceni();

    bool zapnuto() const { return vysilac_ != nullptr; }
    odmitnuti_mqtt odmitnuti() const { return odmitnuti_; }
    const nastaveni_mqtt& nastaveni() const { return n_; }
    // For the RS232 page: "server:port", and the state in words.
    std::string broker() const;
    std::string stav() const;
    vysilac_mqtt* vysilac() { return vysilac_.get(); }

private:
    hodiny& cas_;
    nastaveni_mqtt n_;
    odmitnuti_mqtt odmitnuti_ = odmitnuti_mqtt::zadne;
    std::unique_ptr<vysilac_mqtt> vysilac_;
    uint32_t naposledy_spojeno_ = 0;  // tick
};

}  // namespace stanice
