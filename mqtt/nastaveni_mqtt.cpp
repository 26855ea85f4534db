#include "mqtt/nastaveni_mqtt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ini_soubor.h"
#include "settings/soubory_nastaveni.h"

namespace stanice {

const char* zprava_odmitnuti(odmitnuti_mqtt o) {
    switch (o) {
        case odmitnuti_mqtt::zadne: return "";
        case odmitnuti_mqtt::bez_serveru: return " <<MQTT odmitnuto: chybi server";
        case odmitnuti_mqtt::spatny_port: return " <<MQTT odmitnuto: neplatny port";
        case odmitnuti_mqtt::spatne_id: return " <<MQTT odmitnuto: neplatne id";
        case odmitnuti_mqtt::spatny_prefix: return " <<MQTT odmitnuto: neplatny prefix";
        case odmitnuti_mqtt::heslo_bez_tls: return " <<MQTT odmitnuto: heslo bez TLS";
        case odmitnuti_mqtt::certifikat_bez_klice: return " <<MQTT odmitnuto: certifikat bez klice";
        case odmitnuti_mqtt::heslo_necitelne: return " <<MQTT odmitnuto: soubor hesla nelze cist";
        case odmitnuti_mqtt::heslo_citelne_jinym: return " <<MQTT odmitnuto: soubor hesla citelny pro ostatni";
    }
    return "";
}

namespace {

std::string v_adresari(const std::string& adresar, const std::string& cesta) {
    if (cesta.empty() || cesta[0] == '/') return cesta;
    return adresar + "/" + cesta;
}

}  // namespace

std::string jmeno_tohoto_stroje() {
    char jmeno[256] = {};
    if (gethostname(jmeno, sizeof jmeno - 1) != 0) return "";
    return jmeno;
}

nastaveni_mqtt cti_nastaveni_mqtt(souborovy_system& soubory, const std::string& adresar,
                                  const std::string& jmeno_stroje) {
    const ini_soubor ini = nacti_ini(soubory, cesta_aplikace(adresar));
    nastaveni_mqtt n;
    n.zapnuto = ini.ma_sekci(SEKCE_MQTT);
    if (!n.zapnuto) return n;
    n.server = ini.cti_text(SEKCE_MQTT, "server", "");
    n.tls_ca = v_adresari(adresar, ini.cti_text(SEKCE_MQTT, "tls_ca", ""));
    n.tls_cert = v_adresari(adresar, ini.cti_text(SEKCE_MQTT, "tls_cert", ""));
    n.tls_key = v_adresari(adresar, ini.cti_text(SEKCE_MQTT, "tls_key", ""));
    n.port = ini.cti_cele(SEKCE_MQTT, "port", n.tls() ? PORT_MQTT_TLS : PORT_MQTT);
    n.id = ini.cti_text(SEKCE_MQTT, "id", jmeno_stroje);
    n.prefix = ini.cti_text(SEKCE_MQTT, "prefix", VYCHOZI_PREFIX);
    n.uzivatel = ini.cti_text(SEKCE_MQTT, "uzivatel", "");
    n.heslo_soubor = v_adresari(adresar, ini.cti_text(SEKCE_MQTT, "heslo_soubor", ""));
    return n;
}

odmitnuti_mqtt posud_nastaveni(const nastaveni_mqtt& n) {
    if (n.server.empty()) return odmitnuti_mqtt::bez_serveru;
    if (n.port < 1 || n.port > 65535) return odmitnuti_mqtt::spatny_port;
    // A topic level of its own: a "/" would move the station into another's
    // subtree, "+" and "#" are wildcards no publisher may use.
    if (n.id.empty() || n.id.find_first_of("/+#") != std::string::npos) return odmitnuti_mqtt::spatne_id;
    if (n.prefix.empty() || n.prefix.find_first_of("+#") != std::string::npos) return odmitnuti_mqtt::spatny_prefix;
    if (!n.heslo_soubor.empty() && !n.tls()) return odmitnuti_mqtt::heslo_bez_tls;
    if (n.tls_cert.empty() != n.tls_key.empty()) return odmitnuti_mqtt::certifikat_bez_klice;
    return odmitnuti_mqtt::zadne;
}

odmitnuti_mqtt precti_heslo(const std::string& cesta, std::string& heslo) {
    heslo.clear();
    const int fd = ::open(cesta.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return odmitnuti_mqtt::heslo_necitelne;
    struct stat st {};
    odmitnuti_mqtt vysledek = odmitnuti_mqtt::zadne;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        vysledek = odmitnuti_mqtt::heslo_necitelne;
    } else if (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) {
        vysledek = odmitnuti_mqtt::heslo_citelne_jinym;
    } else {
        char blok[256];
        ssize_t n;
        while ((n = ::read(fd, blok, sizeof blok)) > 0 && heslo.size() < 4096) heslo.append(blok, static_cast<std::size_t>(n));
        if (n < 0) vysledek = odmitnuti_mqtt::heslo_necitelne;
        const std::size_t konec = heslo.find_first_of("\r\n");
        if (konec != std::string::npos) heslo.resize(konec);
    }
    ::close(fd);
    if (vysledek != odmitnuti_mqtt::zadne) heslo.clear();
    return vysledek;
}

}  // namespace stanice
