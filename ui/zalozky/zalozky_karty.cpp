// The KARTY page of the service notebook: the measuring modules' addresses, the
// voltage and current calibrations, the contactor and the main card.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "app/rizeni.h"
#include "platform/cisla.h"
#include "ui/prvky/klikaci_pole.h"
#include "ui/zalozky/stranky.h"
#include "ui/zalozky/zalozky.h"

namespace stanice {

namespace {

// The calibration grids of the KARTY page: rows K-přepočet, Zesílení, Offset by
// the columns L1, L2, L3.
struct radek_kalibrace {
    const char* popisek;
    sdilene<double> TKalibrace::*klic;
    const char* bunky[3];
};
const radek_kalibrace KALIBRACE_NAPETI[] = {
    {"K-přepočet:", &TKalibrace::Konst, {"Label35", "Label77", "Label74"}},
    {"Zesílení:", &TKalibrace::Multiplikace, {"Label76", "Label75", "Label34"}},
    {"Offset:", &TKalibrace::Offset, {"Label78", "Label79", "Label80"}},
};
const radek_kalibrace KALIBRACE_PROUDU[] = {
    {"K-přepočet:", &TKalibrace::Konst, {"Label81", "Label92", "Label89"}},
    {"Zesílení:", &TKalibrace::Multiplikace, {"Label91", "Label90", "Label88"}},
    {"Offset:", &TKalibrace::Offset, {"Label93", "Label94", "Label95"}},
};
constexpr double KALIBRACE_MIN = 0;
constexpr double KALIBRACE_MAX = 1000;

const char* const ADRESY_KARET[POCET_KARET] = {"Label51", "Label96", "Label97", "Label98",
                                               "Label99", "Label100", "Label101"};

// Two cards at one address answer over each other, and the bus polls only the
// first of them: an address another slot holds, or the main card while it is
// enabled, is refused. 0 is "no card" and may repeat.
std::string adresa_jine_karty(const TAplikace& a, int slot, int32_t adresa) {
    if (adresa == 0) return {};
    bool obsazena = a.karty_povoleni_hlavni && a.karty_adresa_hlavni == adresa;
    for (int k = 1; k <= POCET_KARET; ++k)
        if (k != slot && a.adresa_modulu[k] == adresa) obsazena = true;
    return obsazena ? "ADRESA " + std::to_string(adresa) + " UŽ POUŽÍVÁ JINÁ KARTA!!!" : std::string();
}

}  // namespace

void TPagesDlg::postav_karty(QWidget* s) {
    TAplikace& a = p_.r.m.aplikace;
    QGroupBox* moduly = skupina(s, "GroupBox_moduly", QStringLiteral("Měřící moduly"), 8, 8, 250, 392);
    for (int n = 1; n <= POCET_KARET; ++n) {
        const int y = 28 + 40 * (n - 1);
        popisek(moduly, QStringLiteral("Modul č.%1:").arg(n), 14, y, 110, 32);
        pridej_pole({nove_pole(moduly, Q(ADRESY_KARET[n - 1]), 130, y, 100, 32), druh_zadani::cele, ADRESA_MIN,
                     ADRESA_MAX, [&a, n](double v) { a.adresa_modulu[n] = static_cast<int32_t>(v); },
                     [&a, n] { return cele(a.adresa_modulu[n]); },
                     [&a, n](double v) { return adresa_jine_karty(a, n, static_cast<int32_t>(v)); }});
    }
    popisek(moduly, QStringLiteral("Modul srovnávacího konce:"), 14, 312, 226, 22);
    // The module of the reference end: shown, not entered.
    auto* konec = popisek(moduly, QStringLiteral("1"), 130, 340, 100, 32);
    konec->setObjectName(QStringLiteral("Label104"));
    konec->setStyleSheet(QStringLiteral("border: 1px solid #b0b0b0; border-radius: 2px; padding-left: 3px;"));

    auto mrizka = [&](const char* jmeno, const QString& titulek, int y, const radek_kalibrace (&radky)[3],
                      pole<TKalibrace, 1, 3>& kalibrace, const char* pole_adresy, const char* adresa) {
        QGroupBox* g = skupina(s, jmeno, titulek, 270, y, 420, 192);
        for (int f = 1; f <= 3; ++f) popisek(g, QStringLiteral("L%1:").arg(f), 130 + 94 * (f - 1), 20, 90, 20);
        for (int r = 0; r < 3; ++r) {
            const int yr = 42 + 36 * r;
            popisek(g, Q(radky[r].popisek), 12, yr, 112, 32);
            for (int f = 1; f <= 3; ++f) {
                TKalibrace& k = kalibrace[f];
                sdilene<double> TKalibrace::*klic = radky[r].klic;
                pridej_pole({nove_pole(g, Q(radky[r].bunky[f - 1]), 130 + 94 * (f - 1), yr, 88, 32),
                             druh_zadani::realne, KALIBRACE_MIN, KALIBRACE_MAX, [&k, klic](double v) { k.*klic = v; },
                             [&k, klic] { return obecny_tvar((k.*klic).load()); }, {}});
            }
        }
        // The card that measures this quantity: an entry kept nowhere, the card
        // is fixed by its place on the bus.
        popisek(g, QStringLiteral(" ADRESA MODULU:"), 12, 150, 130, 32);
        const std::string text = adresa;
        pridej_pole({nove_pole(g, Q(pole_adresy), 150, 150, 88, 32), druh_zadani::cele, 0, 255, {},
                     [text] { return text; }, {}});
    };
    mrizka("GroupBox_napeti", QStringLiteral("Měření napětí"), 8, KALIBRACE_NAPETI, a.kalibrace_U, "Label47", "1");
    mrizka("GroupBox_proudy", QStringLiteral("Měření proudu"), 208, KALIBRACE_PROUDU, a.kalibrace_I, "Label37", "2");

    QGroupBox* srovnavaci = skupina(s, "GroupBox_srovnavaci", QStringLiteral("Srovnávací teplota"), 702, 8, 250, 80);
    popisek(srovnavaci, QStringLiteral("STYKAČ:"), 14, 32, 80, 32);
    auto* stykac = new QCheckBox(srovnavaci);
    stykac->setObjectName(QStringLiteral("CheckBox16"));
    umisti(stykac, 100, 32, 40, 32);
    pridej_prepinac(stykac, [&a](bool v) { a.STYKACU = v; }, [&a] { return std::optional<bool>(a.STYKACU); });

    // The digital I/O module with the contactor: taken into use, by the bus and its
    // supervision alike, at the next start of communication; the page says so.
    QGroupBox* hlavni = skupina(s, "GroupBox_hlavni", QStringLiteral("Hlavní karta"), 702, 96, 250, 150);
    popisek(hlavni, QStringLiteral("Adresa:"), 14, 30, 100, 32);
    pridej_pole({nove_pole(hlavni, QStringLiteral("Label_hlavni_adresa"), 130, 30, 100, 32), druh_zadani::cele, 0,
                 NEJVYSSI_ADRESA_KARTY, [&a](double v) { a.karty_adresa_hlavni = static_cast<int32_t>(v); },
                 [&a] { return cele(a.karty_adresa_hlavni); }, {}});
    popisek(hlavni, QStringLiteral("Povolena:"), 14, 74, 100, 32);
    auto* povolena = new QCheckBox(hlavni);
    povolena->setObjectName(QStringLiteral("CheckBox_hlavni"));
    umisti(povolena, 130, 74, 40, 32);
    pridej_prepinac(povolena, [&a](bool v) { a.karty_povoleni_hlavni = v; },
                    [&a] { return std::optional<bool>(a.karty_povoleni_hlavni); });
    popisek(hlavni, QStringLiteral("platí po Restartu komunikace"), 14, 112, 222, 24, 12)
        ->setObjectName(QStringLiteral("Label_hlavni_plati"));
}

}  // namespace stanice
