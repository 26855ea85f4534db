#include "platform/ini_soubor.h"

#include <charconv>
#include <stdexcept>

#include "platform/cisla.h"
#include "platform/soubory.h"

namespace stanice {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

bool je_mezera(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view orez(std::string_view s) {
    while (!s.empty() && je_mezera(s.front())) s.remove_prefix(1);
    while (!s.empty() && je_mezera(s.back())) s.remove_suffix(1);
    return s;
}

std::string mala(std::string_view s) {
    std::string v(s);
    for (char& c : v)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return v;
}

std::string_view bez_uvozovek(std::string_view s) {
    if (s.size() >= 2 && s.front() == s.back() && (s.front() == '"' || s.front() == '\'')) {
        s.remove_prefix(1);
        s.remove_suffix(1);
    }
    return s;
}

std::optional<int32_t> jako_cele(std::string_view s) {
    bool zaporne = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        zaporne = s.front() == '-';
        s.remove_prefix(1);
    }
    int zaklad = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        zaklad = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    auto [konec, chyba] = std::from_chars(s.data(), s.data() + s.size(), v, zaklad);
    if (chyba != std::errc{} || konec != s.data() + s.size()) return std::nullopt;
    if (zaklad == 16) {
        // Hexadecimal covers the 32 bits, as a register value would be written.
        if (v > 0xFFFFFFFFull) return std::nullopt;
        uint32_t u = static_cast<uint32_t>(v);
        if (zaporne) u = 0u - u;
        return static_cast<int32_t>(u);
    }
    if (zaporne) {
        if (v > 2147483648ull) return std::nullopt;
        return static_cast<int32_t>(-static_cast<int64_t>(v));
    }
    if (v > 2147483647ull) return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<double> jako_desetinne(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::string t(s);
    for (char& c : t)
        if (c == ',') c = '.';
    std::size_t od = 0;
    if (t[0] == '+') od = 1;
    if (od == t.size() || t[od] == '-' || t[od] == '+') return std::nullopt;
    double v = 0;
    auto [konec, chyba] = std::from_chars(t.data() + od, t.data() + t.size(), v, std::chars_format::general);
    if (chyba != std::errc{} || konec != t.data() + t.size()) return std::nullopt;
    return v;
}

void over_bez_zlomu(std::string_view s) {
    if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw std::invalid_argument("INI: line break or NUL in a name or value");
}

}  // namespace

ini_soubor::ini_soubor(std::string_view text) {
    if (text.substr(0, BOM.size()) == BOM) {
        bom_ = BOM;
        text.remove_prefix(BOM.size());
    }
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) {
            radky_.push_back(rozeber(std::string(text), ""));
            break;
        }
        std::size_t delka = nl;
        std::string konec = "\n";
        if (delka > 0 && text[delka - 1] == '\r') {
            --delka;
            konec = "\r\n";
        }
        radky_.push_back(rozeber(std::string(text.substr(0, delka)), konec));
        text.remove_prefix(nl + 1);
    }
}

ini_soubor::radek ini_soubor::rozeber(std::string text, std::string konec) {
    radek r;
    r.text = std::move(text);
    r.konec = std::move(konec);
    std::string_view s = orez(r.text);
    if (s.empty() || s.front() == ';') return r;
    if (s.front() == '[') {
        std::size_t zavorka = s.rfind(']');
        if (zavorka == std::string_view::npos) return r;
        r.druh = druh_radku::sekce;
        r.jmeno = mala(orez(s.substr(1, zavorka - 1)));
        return r;
    }
    std::size_t rovnitko = r.text.find('=');
    if (rovnitko == std::string::npos) return r;
    std::string_view klic = orez(std::string_view(r.text).substr(0, rovnitko));
    if (klic.empty()) return r;
    r.druh = druh_radku::klic;
    r.jmeno = mala(klic);
    r.hodnota_od = rovnitko + 1;
    return r;
}

std::string ini_soubor::text() const {
    std::string t = bom_;
    for (const radek& r : radky_) {
        t += r.text;
        t += r.konec;
    }
    return t;
}

std::optional<ini_soubor::misto> ini_soubor::najdi(std::string_view sekce, std::string_view klic) const {
    const std::string s = mala(orez(sekce));
    const std::string k = mala(orez(klic));
    std::optional<misto> nalez;
    bool uvnitr = false;
    std::size_t hlavicka = 0;
    for (std::size_t i = 0; i < radky_.size(); ++i) {
        const radek& r = radky_[i];
        if (r.druh == druh_radku::sekce) {
            uvnitr = r.jmeno == s;
            hlavicka = i;
            if (uvnitr && !nalez) nalez = misto{i, std::nullopt};
        } else if (uvnitr && r.druh == druh_radku::klic && r.jmeno == k) {
            return misto{hlavicka, i};
        }
    }
    return nalez;
}

bool ini_soubor::ma_sekci(std::string_view sekce) const { return najdi(sekce, std::string_view{}).has_value(); }

std::optional<std::string> ini_soubor::hodnota(std::string_view sekce, std::string_view klic) const {
    if (orez(klic).empty()) return std::nullopt;
    auto m = najdi(sekce, klic);
    if (!m || !m->klic) return std::nullopt;
    const radek& r = radky_[*m->klic];
    return std::string(bez_uvozovek(orez(std::string_view(r.text).substr(r.hodnota_od))));
}

std::string ini_soubor::cti_text(std::string_view sekce, std::string_view klic, std::string_view vychozi) const {
    auto h = hodnota(sekce, klic);
    return h ? *h : std::string(vychozi);
}

int32_t ini_soubor::cti_cele(std::string_view sekce, std::string_view klic, int32_t vychozi) const {
    auto h = hodnota(sekce, klic);
    if (!h) return vychozi;
    return jako_cele(*h).value_or(vychozi);
}

bool ini_soubor::cti_bool(std::string_view sekce, std::string_view klic, bool vychozi) const {
    return cti_cele(sekce, klic, vychozi ? 1 : 0) != 0;
}

double ini_soubor::cti_desetinne(std::string_view sekce, std::string_view klic, double vychozi) const {
    auto h = hodnota(sekce, klic);
    if (!h) return vychozi;
    return jako_desetinne(*h).value_or(vychozi);
}

std::string ini_soubor::konec_radku() const {
    for (const radek& r : radky_)
        if (!r.konec.empty()) return r.konec;
    // The line end of the Windows installations the files come from.
    return "\r\n";
}

void ini_soubor::pridej_radek(std::size_t kam, std::string text) {
    const std::string konec = konec_radku();
    if (kam > 0 && radky_[kam - 1].konec.empty()) radky_[kam - 1].konec = konec;
    radky_.insert(radky_.begin() + static_cast<std::ptrdiff_t>(kam), rozeber(std::move(text), konec));
}

void ini_soubor::zapis_text(std::string_view sekce, std::string_view klic, std::string_view hodnota) {
    over_bez_zlomu(sekce);
    over_bez_zlomu(klic);
    over_bez_zlomu(hodnota);
    if (orez(klic).empty() || klic.find('=') != std::string_view::npos || orez(klic).front() == '[' ||
        orez(klic).front() == ';')
        throw std::invalid_argument("INI: not a key name");
    if (orez(sekce).empty()) throw std::invalid_argument("INI: empty section name");

    auto m = najdi(sekce, klic);
    if (m && m->klic) {
        radek& r = radky_[*m->klic];
        std::size_t od = r.hodnota_od;
        while (od < r.text.size() && (r.text[od] == ' ' || r.text[od] == '\t')) ++od;
        std::string novy = r.text.substr(0, od);
        novy += hodnota;
        r = rozeber(std::move(novy), std::move(r.konec));
        return;
    }
    const std::string novy_klic = std::string(klic) + "=" + std::string(hodnota);
    if (m) {
        std::size_t za = m->sekce + 1;
        for (std::size_t i = m->sekce + 1; i < radky_.size() && radky_[i].druh != druh_radku::sekce; ++i)
            if (radky_[i].druh == druh_radku::klic) za = i + 1;
        pridej_radek(za, novy_klic);
        return;
    }
    if (!radky_.empty() && !orez(radky_.back().text).empty()) pridej_radek(radky_.size(), "");
    pridej_radek(radky_.size(), "[" + std::string(sekce) + "]");
    pridej_radek(radky_.size(), novy_klic);
}

void ini_soubor::zapis_cele(std::string_view sekce, std::string_view klic, int64_t hodnota) {
    char t[24];
    auto [konec, chyba] = std::to_chars(t, t + sizeof t, hodnota);
    (void)chyba;
    zapis_text(sekce, klic, std::string_view(t, static_cast<std::size_t>(konec - t)));
}

void ini_soubor::zapis_bool(std::string_view sekce, std::string_view klic, bool hodnota) {
    zapis_text(sekce, klic, hodnota ? "1" : "0");
}

void ini_soubor::zapis_desetinne(std::string_view sekce, std::string_view klic, double hodnota) {
    zapis_desetinne(sekce, klic, hodnota, desetinny_oddelovac());
}

void ini_soubor::zapis_desetinne(std::string_view sekce, std::string_view klic, double hodnota, char oddelovac) {
    zapis_text(sekce, klic, obecny_tvar(hodnota, oddelovac));
}

ini_soubor nacti_ini(souborovy_system& soubory, const std::string& cesta) {
    auto text = soubory.precti(cesta);
    return ini_soubor(text ? *text : std::string());
}

bool uloz_ini(souborovy_system& soubory, const std::string& cesta, const ini_soubor& ini) {
    return soubory.zapis_nahrazenim(cesta, ini.text());
}

}  // namespace stanice
