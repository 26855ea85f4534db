#include "platform/ini_soubor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/cisla.h"
#include "platform/soubory.h"

namespace stanice {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";
constexpr std::string_view KONCE[] = {"", "\n", "\r\n"};

std::string_view orez(std::string_view s) {
    while (!s.empty() && je_mezera_ini(s.front())) s.remove_prefix(1);
    while (!s.empty() && je_mezera_ini(s.back())) s.remove_suffix(1);
    return s;
}

char mala(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool stejne_bez_velikosti(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (mala(a[i]) != mala(b[i])) return false;
    return true;
}

// FNV-1a over the lower-case bytes, then mixed so that the top bits pick the slot.
uint64_t otisk(std::string_view s, uint64_t semeno = 0) {
    uint64_t h = 0xcbf29ce484222325ull ^ semeno;
    for (char c : s) {
        h ^= static_cast<unsigned char>(mala(c));
        h *= 0x100000001b3ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

std::size_t pozice(uint64_t h, std::size_t velikost) {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(h) * velikost) >> 64);
}

// Tables are kept at most two thirds full.
bool plna(std::size_t pocet, std::size_t velikost) { return (pocet + 1) * 3 > velikost * 2; }

std::string_view bez_uvozovek(std::string_view s) {
    if (s.size() >= 2 && s.front() == s.back() && (s.front() == '"' || s.front() == '\'')) {
        s.remove_prefix(1);
        s.remove_suffix(1);
    }
    return s;
}

std::string_view jmeno_v_hlavicce(std::string_view radek) {
    std::string_view s = orez(radek);
    return orez(s.substr(1, s.rfind(']') - 1));
}

std::string_view jmeno_pred_rovnitkem(std::string_view radek) { return orez(radek.substr(0, radek.find('='))); }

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

void over_bez_zlomu(std::string_view s) {
    if (s.find_first_of(std::string_view("\r\n\0\v\f", 5)) != std::string_view::npos)
        throw std::invalid_argument("INI: line break, NUL, vertical tab or form feed in a name or value");
}

}  // namespace

std::optional<double> desetinne_z_textu(std::string_view text) {
    text = orez(text);
    if (text.empty()) return std::nullopt;
    bool zaporne = false;
    if (text.front() == '-' || text.front() == '+') {
        zaporne = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take a second sign and the words "inf" and "nan".
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.' ||
                          text.front() == ','))
        return std::nullopt;
    std::string t(text);
    for (char& c : t)
        if (c == ',') c = '.';
    double v = 0;
    auto [konec, chyba] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (chyba != std::errc{} || konec != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return zaporne ? -v : v;
}

ini_soubor::ini_soubor(std::string text) : text_(std::move(text)) {
    if (text_.size() >= ZADNY) text_.clear();
    std::size_t pozice_radku = 0;
    if (std::string_view(text_).substr(0, BOM.size()) == BOM) {
        bom_ = true;
        pozice_radku = BOM.size();
    }
    const char* const zacatek = text_.data();
    const std::size_t velikost = text_.size();
    // Lines of a real settings file are seldom shorter than this.
    radky_.reserve(velikost / 12 + 1);

    std::size_t klicu = 0;
    while (pozice_radku < velikost) {
        const void* nl = std::memchr(zacatek + pozice_radku, '\n', velikost - pozice_radku);
        radek r;
        r.od = static_cast<uint32_t>(pozice_radku);
        if (nl == nullptr) {
            r.delka = static_cast<uint32_t>(velikost - pozice_radku);
            pozice_radku = velikost;
        } else {
            const std::size_t konec = static_cast<std::size_t>(static_cast<const char*>(nl) - zacatek);
            r.delka = static_cast<uint32_t>(konec - pozice_radku);
            r.konec = 1;
            if (r.delka > 0 && zacatek[konec - 1] == '\r') {
                --r.delka;
                r.konec = 2;
            }
            pozice_radku = konec + 1;
            if (konec_ == 0) konec_ = r.konec;
        }
        r.druh = rozeber(std::string_view(zacatek + r.od, r.delka));
        // Comments, blank lines and whatever else is neither header nor key are never
        // looked at again: a run of them is kept as one span.
        if (r.druh == druh_radku::jiny && posledni_ != ZADNY && radky_[posledni_].druh == druh_radku::jiny) {
            radek& predchozi = radky_[posledni_];
            predchozi.delka = r.od + r.delka - predchozi.od;
            predchozi.konec = r.konec;
            continue;
        }
        const uint32_t i = static_cast<uint32_t>(radky_.size());
        radky_.push_back(r);
        if (posledni_ == ZADNY)
            prvni_ = i;
        else
            radky_[posledni_].dalsi = i;
        posledni_ = i;
        if (r.druh == druh_radku::klic) ++klicu;
    }
    // The key table is made once at its full size, with room for keys the writers add.
    klicu += klicu / 8 + 64;
    tabulka_klicu_.assign(klicu + klicu / 2, {ZADNY, ZADNY});

    // Each key's slot is asked for some keys ahead of its placing, so that the
    // table's memory arrives while the text is read on: a large file is bound by
    // those fetches, not by the work.
    struct cekajici {
        zaznam_klice z;
        uint64_t h;
    };
    constexpr std::size_t NAPRED = 16;
    cekajici fronta[NAPRED];
    std::size_t hlava = 0, cekajicich = 0;
    uint32_t skupina_sekce = ZADNY;
    bool prvni_sekce = false;
    for (uint32_t i = 0; i < radky_.size(); ++i) {
        const radek& r = radky_[i];
        if (r.druh == druh_radku::sekce) {
            skupina_sekce = najdi_skupinu(jmeno_sekce(i));
            prvni_sekce = skupina_sekce == ZADNY;
            if (prvni_sekce) {
                skupina_sekce = static_cast<uint32_t>(skupiny_.size());
                skupiny_.push_back({i, i});
                vloz_do_tabulky_sekci(skupina_sekce);
            }
        } else if (r.druh == druh_radku::klic && skupina_sekce != ZADNY) {
            const uint64_t h = otisk(jmeno_klice(i), skupina_sekce);
            __builtin_prefetch(&tabulka_klicu_[pozice(h, tabulka_klicu_.size())]);
            if (cekajicich == NAPRED) {
                vloz_klic(fronta[hlava].z, fronta[hlava].h);
                hlava = (hlava + 1) % NAPRED;
                --cekajicich;
            }
            fronta[(hlava + cekajicich++) % NAPRED] = {{i, skupina_sekce}, h};
            if (prvni_sekce) skupiny_[skupina_sekce].kotva = i;
        }
    }
    // In the order of the text: the first occurrence of a key is the one found.
    for (; cekajicich > 0; --cekajicich, hlava = (hlava + 1) % NAPRED) vloz_klic(fronta[hlava].z, fronta[hlava].h);
}

ini_soubor::druh_radku ini_soubor::rozeber(std::string_view text) {
    std::string_view s = orez(text);
    if (s.empty() || s.front() == ';') return druh_radku::jiny;
    if (s.front() == '[') return s.rfind(']') == std::string_view::npos ? druh_radku::jiny : druh_radku::sekce;
    std::size_t rovnitko = text.find('=');
    if (rovnitko == std::string_view::npos || orez(text.substr(0, rovnitko)).empty()) return druh_radku::jiny;
    return druh_radku::klic;
}

std::string_view ini_soubor::text_radku(const radek& r) const {
    if (r.zmeneny) return zmenene_[r.od];
    return std::string_view(text_).substr(r.od, r.delka);
}

std::string_view ini_soubor::jmeno_sekce(uint32_t i) const { return jmeno_v_hlavicce(text_radku(radky_[i])); }

std::string_view ini_soubor::jmeno_klice(uint32_t i) const { return jmeno_pred_rovnitkem(text_radku(radky_[i])); }

uint32_t ini_soubor::najdi_skupinu(std::string_view jmeno) const {
    if (tabulka_sekci_.empty()) return ZADNY;
    for (std::size_t p = pozice(otisk(jmeno), tabulka_sekci_.size());; p = (p + 1) % tabulka_sekci_.size()) {
        const uint32_t g = tabulka_sekci_[p];
        if (g == ZADNY || stejne_bez_velikosti(jmeno_sekce(skupiny_[g].hlavicka), jmeno)) return g;
    }
}

uint32_t ini_soubor::najdi_klic(uint32_t skupina, std::string_view jmeno) const {
    if (tabulka_klicu_.empty()) return ZADNY;
    for (std::size_t p = pozice(otisk(jmeno, skupina), tabulka_klicu_.size());; p = (p + 1) % tabulka_klicu_.size()) {
        const zaznam_klice& z = tabulka_klicu_[p];
        if (z.radek == ZADNY) return ZADNY;
        if (z.skupina == skupina && stejne_bez_velikosti(jmeno_klice(z.radek), jmeno)) return z.radek;
    }
}

void ini_soubor::vloz_do_tabulky_sekci(uint32_t skupina) {
    if (plna(skupiny_.size() - 1, tabulka_sekci_.size())) {
        tabulka_sekci_.assign(std::max<std::size_t>(16, tabulka_sekci_.size() * 2), ZADNY);
        for (uint32_t g = 0; g + 1 < skupiny_.size(); ++g) vloz_do_tabulky_sekci(g);
    }
    std::size_t p = pozice(otisk(jmeno_sekce(skupiny_[skupina].hlavicka)), tabulka_sekci_.size());
    while (tabulka_sekci_[p] != ZADNY) p = (p + 1) % tabulka_sekci_.size();
    tabulka_sekci_[p] = skupina;
}

void ini_soubor::vloz_do_tabulky_klicu(zaznam_klice z) {
    if (plna(pocet_klicu_, tabulka_klicu_.size())) {
        std::vector<zaznam_klice> stara(std::max<std::size_t>(64, tabulka_klicu_.size() * 2), {ZADNY, ZADNY});
        stara.swap(tabulka_klicu_);
        pocet_klicu_ = 0;
        for (const zaznam_klice& s : stara)
            if (s.radek != ZADNY) vloz_do_tabulky_klicu(s);
    }
    vloz_klic(z, otisk(jmeno_klice(z.radek), z.skupina));
}

// The first occurrence of a name in a group stays; a later one is kept in the text
// but never found.
void ini_soubor::vloz_klic(zaznam_klice z, uint64_t h) {
    const std::string_view jmeno = jmeno_klice(z.radek);
    std::size_t p = pozice(h, tabulka_klicu_.size());
    for (;; p = (p + 1) % tabulka_klicu_.size()) {
        const zaznam_klice& k = tabulka_klicu_[p];
        if (k.radek == ZADNY) break;
        if (k.skupina == z.skupina && stejne_bez_velikosti(jmeno_klice(k.radek), jmeno)) return;
    }
    tabulka_klicu_[p] = z;
    ++pocet_klicu_;
}

std::string ini_soubor::text() const {
    std::string t;
    t.reserve(text_.size() + 32 * zmenene_.size() + 8);
    if (bom_) t += BOM;
    for (uint32_t i = prvni_; i != ZADNY; i = radky_[i].dalsi) {
        t += text_radku(radky_[i]);
        t += KONCE[radky_[i].konec];
    }
    return t;
}

std::optional<std::string_view> ini_soubor::najdi_hodnotu(std::string_view sekce, std::string_view klic) const {
    klic = orez(klic);
    if (klic.empty()) return std::nullopt;
    const uint32_t g = najdi_skupinu(orez(sekce));
    if (g == ZADNY) return std::nullopt;
    const uint32_t k = najdi_klic(g, klic);
    if (k == ZADNY) return std::nullopt;
    const std::string_view t = text_radku(radky_[k]);
    return bez_uvozovek(orez(t.substr(t.find('=') + 1)));
}

bool ini_soubor::ma_sekci(std::string_view sekce) const { return najdi_skupinu(orez(sekce)) != ZADNY; }

std::optional<std::string> ini_soubor::hodnota(std::string_view sekce, std::string_view klic) const {
    auto h = najdi_hodnotu(sekce, klic);
    if (!h) return std::nullopt;
    return std::string(*h);
}

std::string ini_soubor::cti_text(std::string_view sekce, std::string_view klic, std::string_view vychozi) const {
    return std::string(najdi_hodnotu(sekce, klic).value_or(vychozi));
}

int32_t ini_soubor::cti_cele(std::string_view sekce, std::string_view klic, int32_t vychozi) const {
    auto h = najdi_hodnotu(sekce, klic);
    if (!h) return vychozi;
    return jako_cele(*h).value_or(vychozi);
}

bool ini_soubor::cti_bool(std::string_view sekce, std::string_view klic, bool vychozi) const {
    return cti_cele(sekce, klic, vychozi ? 1 : 0) != 0;
}

double ini_soubor::cti_desetinne(std::string_view sekce, std::string_view klic, double vychozi) const {
    auto h = najdi_hodnotu(sekce, klic);
    if (!h) return vychozi;
    return desetinne_z_textu(*h).value_or(vychozi);
}

uint8_t ini_soubor::konec_radku() {
    // The line end of the Windows installations the files come from.
    if (konec_ == 0) konec_ = 2;
    return konec_;
}

// A new line after line `za` (at the start of an empty text when there is none).
uint32_t ini_soubor::pridej_radek(uint32_t za, std::string text) {
    radek r;
    r.konec = konec_radku();
    r.druh = rozeber(text);
    r.zmeneny = true;
    r.od = static_cast<uint32_t>(zmenene_.size());
    r.delka = static_cast<uint32_t>(text.size());
    zmenene_.push_back(std::move(text));
    const uint32_t i = static_cast<uint32_t>(radky_.size());
    if (za == ZADNY) {
        r.dalsi = prvni_;
        prvni_ = i;
    } else {
        if (radky_[za].konec == 0) radky_[za].konec = r.konec;
        r.dalsi = radky_[za].dalsi;
        radky_[za].dalsi = i;
    }
    if (r.dalsi == ZADNY) posledni_ = i;
    radky_.push_back(r);
    return i;
}

void ini_soubor::zapis_text(std::string_view sekce, std::string_view klic, std::string_view hodnota) {
    over_bez_zlomu(sekce);
    over_bez_zlomu(klic);
    over_bez_zlomu(hodnota);
    if (orez(klic).empty() || klic.find('=') != std::string_view::npos || orez(klic).front() == '[' ||
        orez(klic).front() == ';')
        throw std::invalid_argument("INI: not a key name");
    if (orez(sekce).empty()) throw std::invalid_argument("INI: empty section name");

    uint32_t g = najdi_skupinu(orez(sekce));
    if (g != ZADNY) {
        if (const uint32_t k = najdi_klic(g, orez(klic)); k != ZADNY) {
            radek& r = radky_[k];
            const std::string_view t = text_radku(r);
            std::size_t od = t.find('=') + 1;
            while (od < t.size() && (t[od] == ' ' || t[od] == '\t')) ++od;
            std::string novy(t.substr(0, od));
            novy += hodnota;
            if (r.zmeneny) {
                zmenene_[r.od] = std::move(novy);
            } else {
                r.zmeneny = true;
                r.od = static_cast<uint32_t>(zmenene_.size());
                zmenene_.push_back(std::move(novy));
            }
            r.delka = static_cast<uint32_t>(zmenene_[r.od].size());
            return;
        }
    } else {
        if (posledni_ != ZADNY) {
            std::string_view posledni = text_radku(radky_[posledni_]);
            if (auto nl = posledni.rfind('\n'); nl != std::string_view::npos) posledni.remove_prefix(nl + 1);
            if (!orez(posledni).empty()) pridej_radek(posledni_, "");
        }
        const uint32_t h = pridej_radek(posledni_, "[" + std::string(sekce) + "]");
        g = static_cast<uint32_t>(skupiny_.size());
        skupiny_.push_back({h, h});
        vloz_do_tabulky_sekci(g);
    }
    const uint32_t k = pridej_radek(skupiny_[g].kotva, std::string(klic) + "=" + std::string(hodnota));
    vloz_do_tabulky_klicu({k, g});
    skupiny_[g].kotva = k;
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
    // "NAN" or "INF" in a file would read back as the key's default at best.
    if (!std::isfinite(hodnota)) return;
    zapis_text(sekce, klic, obecny_tvar(hodnota, oddelovac));
}

ini_soubor nacti_ini(souborovy_system& soubory, const std::string& cesta) {
    auto text = soubory.precti(cesta);
    return ini_soubor(text ? std::move(*text) : std::string());
}

bool uloz_ini(souborovy_system& soubory, const std::string& cesta, const ini_soubor& ini) {
    return soubory.zapis_nahrazenim(cesta, ini.text());
}

}  // namespace stanice
