#include "mqtt/zpravy.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/cisla.h"

namespace stanice {

snimek_stanice sejmi_snimek(const model& m, int64_t cas_ms) {
    const TAplikace& a = m.aplikace;
    snimek_stanice s;
    s.cas_ms = cas_ms;
    s.program = a.aktualni_program;
    s.stykac = a.stykac;
    s.pripraven = a.vystup;
    s.stav = a.stavovy_text;
    for (int z = 1; z <= POCET_ZON; ++z) {
        const regulatory& r = m.zona(z);
        zona_snimku& zs = s.zony[static_cast<std::size_t>(z - 1)];
        zs.cidlo = r.stav_cidla;
        zs.T = r.T_skutecna;
        zs.T_platna = zs.cidlo != CIDLO_PRERUSENE && zs.cidlo != CIDLO_PREPOLOVANE;
        zs.SP = r.SP_aktualni;
        zs.P = r.P_vystup;
        zs.rezim = r.REZIM;
        zs.alarm = r.stav_alarmu;
        zs.faze = r.faze_rampa ? faze_zony::rampa
                  : r.faze_vydrz ? faze_zony::vydrz
                  : r.faze_provoz ? faze_zony::provoz
                                  : faze_zony::zadna;
        zs.proud_zmeren = a.mereni.zmereno[z];
        zs.proud = r.proud;
    }
    return s;
}

std::string json_cislo(double x, int desetiny) {
    if (!std::isfinite(x)) return "null";
    if (desetiny > 0) {
        const double k = std::pow(10.0, desetiny);
        x = std::round(x * k) / k;
    }
    // The one formatter, with a point: JSON knows no other separator.
    return obecny_tvar(x, '.');
}

std::string json_text(const std::string& s) {
    std::string v;
    v.reserve(s.size() + 2);
    v += '"';
    for (const char c : s) {
        switch (c) {
            case '"': v += "\\\""; break;
            case '\\': v += "\\\\"; break;
            case '\n': v += "\\n"; break;
            case '\r': v += "\\r"; break;
            case '\t': v += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char kod[8];
                    std::snprintf(kod, sizeof kod, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    v += kod;
                } else {
                    v += c;
                }
        }
    }
    v += '"';
    return v;
}

std::string cas_iso(int64_t cas_ms) {
    const std::time_t s = static_cast<std::time_t>(cas_ms / 1000);
    std::tm t{};
    gmtime_r(&s, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(cas_ms % 1000));
    return text;
}

namespace {

const char* nazev_faze(faze_zony f) {
    switch (f) {
        case faze_zony::rampa: return "\"rampa\"";
        case faze_zony::vydrz: return "\"vydrz\"";
        case faze_zony::provoz: return "\"provoz\"";
        case faze_zony::zadna: break;
    }
    return "null";
}

const char* pravda(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string json_stavu(const snimek_stanice& s, uint64_t zahozeno_snimku, uint64_t zahozeno_udalosti) {
    std::string j;
    j.reserve(160 + 130 * POCET_ZON);
    j += "{\"cas\":" + json_text(cas_iso(s.cas_ms));
    j += ",\"cas_ms\":" + std::to_string(s.cas_ms);
    j += ",\"program\":" + json_text(s.program);
    j += ",\"stykac\":";
    j += pravda(s.stykac);
    j += ",\"pripraven\":";
    j += pravda(s.pripraven);
    j += ",\"stav\":" + json_text(s.stav);
    j += ",\"zahozeno_snimku\":" + std::to_string(zahozeno_snimku);
    j += ",\"zahozeno_udalosti\":" + std::to_string(zahozeno_udalosti);
    j += ",\"zony\":[";
    for (int z = 1; z <= POCET_ZON; ++z) {
        const zona_snimku& zs = s.zony[static_cast<std::size_t>(z - 1)];
        if (z > 1) j += ',';
        j += "{\"zona\":" + std::to_string(z);
        j += ",\"T\":" + (zs.T_platna ? json_cislo(zs.T, 1) : std::string("null"));
        j += ",\"SP\":" + json_cislo(zs.SP, 1);
        j += ",\"P\":" + std::to_string(zs.P);
        j += ",\"rezim\":" + std::to_string(zs.rezim);
        j += ",\"cidlo\":" + std::to_string(zs.cidlo);
        j += ",\"alarm\":" + std::to_string(zs.alarm);
        j += ",\"faze\":";
        j += nazev_faze(zs.faze);
        if (zs.proud_zmeren) j += ",\"I\":" + json_cislo(zs.proud, 2);
        j += '}';
    }
    j += "]}";
    return j;
}

std::string json_udalosti(const udalost& u, const std::string& id) {
    std::string j;
    j += "{\"id\":" + json_text(id);
    j += ",\"cas\":" + json_text(cas_iso(u.cas_ms));
    j += ",\"cas_ms\":" + std::to_string(u.cas_ms);
    j += ",\"zona\":" + std::to_string(u.zona);
    j += ",\"druh\":" + json_text(nazev_druhu(u.druh));
    j += ",\"polozka\":" + json_text(u.polozka);
    j += ",\"stara\":" + json_text(text_hodnoty(u.druh, u.stara, '.'));
    j += ",\"nova\":" + json_text(text_hodnoty(u.druh, u.nova, '.'));
    j += ",\"zdroj\":" + json_text(nazev_zdroje(u.zdroj, u.uroven));
    j += '}';
    return j;
}

}  // namespace stanice
