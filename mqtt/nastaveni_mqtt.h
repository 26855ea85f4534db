#pragma once
// Section MQTT of aplikace.ini: where the station publishes its plant data. No
// section, no link. The broker's password never stands in aplikace.ini: a file of
// its own holds it, readable by the station's user alone.
#include <cstdint>
#include <string>

#include "platform/soubory.h"

namespace stanice {

inline constexpr const char* SEKCE_MQTT = "MQTT";
inline constexpr const char* VYCHOZI_PREFIX = "horke-vtoky";
inline constexpr int32_t PORT_MQTT = 1883;
inline constexpr int32_t PORT_MQTT_TLS = 8883;

struct nastaveni_mqtt {
    bool zapnuto = false;  // the section is there
    std::string server;
    int32_t port = PORT_MQTT;
    std::string id;      // the station in the topics; default the host name
    std::string prefix = VYCHOZI_PREFIX;
    std::string tls_ca;  // TLS on when given; the broker's host name is always checked
    std::string tls_cert;
    std::string tls_key;
    std::string uzivatel;
    std::string heslo_soubor;  // absolute; a relative setting is taken from adresar

    bool tls() const { return !tls_ca.empty(); }
    // <prefix>/<id>/
    std::string koren() const { return prefix + "/" + id + "/"; }
};

// Why the link does not start although the section is there.
enum class odmitnuti_mqtt : uint8_t {
    zadne,
    bez_serveru,
    spatny_port,
    spatne_id,            // empty, or holds "/", "+" or "#"
    spatny_prefix,        // empty, or holds "+" or "#"
    heslo_bez_tls,        // a password would cross the network in clear
    certifikat_bez_klice, // tls_cert without tls_key or the other way round
    heslo_necitelne,      // the password file cannot be read
    heslo_citelne_jinym,  // others may read the password file
};

// Its status-line text (" <<..."), empty for zadne.
const char* zprava_odmitnuti(odmitnuti_mqtt o);

// [MQTT] of adresar/aplikace.ini; file paths relative to adresar. `jmeno_stroje`
// stands for the host name in tests. Never written back: the notebook's writer
// leaves the section as it is.
nastaveni_mqtt cti_nastaveni_mqtt(souborovy_system& soubory, const std::string& adresar,
                                  const std::string& jmeno_stroje);
std::string jmeno_tohoto_stroje();

// The checks that need no file.
odmitnuti_mqtt posud_nastaveni(const nastaveni_mqtt& n);

// The password from `cesta`, first line without its line end, read through the
// descriptor whose permissions were checked. heslo_citelne_jinym when group or
// others may read or write it.
odmitnuti_mqtt precti_heslo(const std::string& cesta, std::string& heslo);

}  // namespace stanice
