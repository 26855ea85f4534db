// The INI layer and both settings files. Input: a section name, a key, a value,
// a double and an integer for the layer's own round trips, then a file's text,
// taken once as aplikace.ini and once as a parameter file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "nahradni.h"
#include "platform/ini_soubor.h"
#include "settings/aplikace_ini.h"
#include "settings/parametry_regulatoru.h"
#include "vlastnost.h"

using namespace stanice;
using namespace stanice::test;

namespace {

// What the writer refuses: a break, NUL, and the blanks that are no space or tab.
bool ma_zlom(const std::string& s) { return s.find_first_of(std::string("\r\n\0\v\f", 5)) != std::string::npos; }
bool mezera(char c) { return je_mezera_ini(c); }

// A name or value as a settings writer uses them: no line break, no blank at
// either end (the reader trims those, by the layer's own definition of a blank),
// a key without "=" and not read as a comment or section, a value not wrapped in
// quotes (the reader strips them).
bool citelne_jmeno(const std::string& s, bool klic) {
    if (s.empty() || ma_zlom(s) || mezera(s.front()) || mezera(s.back())) return false;
    if (klic && (s.find('=') != std::string::npos || s.front() == ';' || s.front() == '[')) return false;
    return true;
}
bool citelna_hodnota(const std::string& s) {
    if (ma_zlom(s)) return false;
    if (!s.empty() && (mezera(s.front()) || mezera(s.back()))) return false;
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return false;
    return true;
}

void vrstva_ini(const std::string& sekce, const std::string& klic, const std::string& hodnota, double x,
                int64_t n, const std::string& text) {
    ini_soubor ini(text);
    // What is only read is written back byte for byte.
    VLASTNOST(ini.text() == text);

    const bool jmena = citelne_jmeno(sekce, false) && citelne_jmeno(klic, true);
    if (ma_zlom(sekce) || ma_zlom(klic) || ma_zlom(hodnota)) {
        bool odmitnuto = false;
        try {
            ini.zapis_text(sekce, klic, hodnota);
        } catch (const std::invalid_argument&) {
            odmitnuto = true;
        }
        VLASTNOST(odmitnuto && ini.text() == text);
        return;
    }
    if (!jmena) return;

    // A written value reads back; a neighbouring key keeps its value.
    const std::string soused = klic + "_2";
    const auto pred = ini.hodnota(sekce, soused);
    if (citelna_hodnota(hodnota)) {
        ini.zapis_text(sekce, klic, hodnota);
        ini_soubor zpet(ini.text());
        VLASTNOST(zpet.hodnota(sekce, klic) == hodnota);
        VLASTNOST(zpet.hodnota(sekce, soused) == pred);
    }
    // Fifteen digits of a value next to the largest double round up beyond it;
    // settings never come near.
    if (std::fabs(x) <= 1e300) {
        ini.zapis_desetinne(sekce, klic, x, '.');
        const double y = ini_soubor(ini.text()).cti_desetinne(sekce, klic, 0.5);
        VLASTNOST(std::fabs(y - x) <= 1e-14 * std::fabs(x));
    }
    ini.zapis_cele(sekce, klic, n);
    if (n >= INT32_MIN && n <= INT32_MAX) VLASTNOST(ini_soubor(ini.text()).cti_cele(sekce, klic, 7) == n);
    VLASTNOST(ini_soubor(ini.text()).hodnota(sekce, soused) == pred);
}

// aplikace.ini: what the writer writes reads back as it was written, whether it
// went into a new file or into the text found on disk.
void aplikace(const std::string& text) {
    skriptovane_hlaseni hlaseni;
    const std::string cesta = "/stanice/aplikace.ini";
    auto zapsano = [&](const TAplikace& a, const std::string* puvodni) {
        pametove_soubory s;
        if (puvodni) s.soubory[cesta] = *puvodni;
        TAplikace b = a;
        b.adresar = s.adresar;
        VLASTNOST(zapis_aplikace_do_ini(b, s, hlaseni));
        return s.soubory[cesta];
    };
    auto precteno = [&](const std::string& obsah) {
        pametove_soubory s;
        s.soubory[cesta] = obsah;
        TAplikace a;
        a.adresar = s.adresar;
        cteni_aplikace_z_ini(a, s);
        return a;
    };
    const TAplikace a = precteno(text);
    const std::string t1 = zapsano(a, nullptr);
    VLASTNOST(zapsano(precteno(t1), nullptr) == t1);
    VLASTNOST(zapsano(precteno(zapsano(a, &text)), nullptr) == t1);
}

// A parameter file: the same for the 56 zones, through a recipe of another name.
void parametry(const std::string& text) {
    skriptovane_hlaseni hlaseni;
    static model m;
    // A text that is no parameter file is refused and leaves the defaults.
    auto nacteno = [&](pametove_soubory& s, const std::string& jmeno, bool jiste = true) {
        m = model{};
        m.aplikace.adresar = s.adresar;
        vychozi_nastaveni_regulatoru(m);
        const bool precteno = cteni_regulatoru_z_ini(m, s, jmeno);
        VLASTNOST(precteno || !jiste);
    };
    auto zapsano = [&](pametove_soubory& s, const std::string& jmeno) {
        VLASTNOST(zapis_regulatoru_do_ini(m, s, hlaseni, jmeno));
        return s.soubory[s.adresar + "/regulatory/" + jmeno];
    };
    pametove_soubory s;
    s.soubory[s.adresar + "/regulatory/forma.ini"] = text;
    nacteno(s, "forma.ini", false);
    const std::string t1 = zapsano(s, "kopie.ini");
    zapsano(s, "forma.ini");  // into the text found on disk
    nacteno(s, "kopie.ini");
    VLASTNOST(zapsano(s, "kopie2.ini") == t1);
    nacteno(s, "forma.ini", false);  // the writer keeps bytes that are no text
    VLASTNOST(zapsano(s, "kopie3.ini") == t1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider vstup(data, size);
    const std::string sekce = vstup.ConsumeRandomLengthString(40);
    const std::string klic = vstup.ConsumeRandomLengthString(40);
    const std::string hodnota = vstup.ConsumeRandomLengthString(80);
    const double x = vstup.ConsumeFloatingPoint<double>();
    const int64_t n = vstup.ConsumeIntegral<int64_t>();
    const std::string text = vstup.ConsumeRemainingBytesAsString();

    vrstva_ini(sekce, klic, hodnota, x, n, text);
    aplikace(text);
    parametry(text);
    return 0;
}
