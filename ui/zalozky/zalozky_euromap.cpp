// The EUROMAP page of the service notebook: the addresses of the controller groups.
#include <QGroupBox>

#include "app/rizeni.h"
#include "ui/prvky/klikaci_pole.h"
#include "ui/zalozky/stranky.h"
#include "ui/zalozky/zalozky.h"

namespace stanice {

namespace {

// Builds one group box with an address field for each controller group, every field reading and
// writing its own RACK_ADRESA entry.
const char* const ADRESY_SKUPIN[POCET_SKUPIN] = {"Label7", "Label8", "Label9", "Label10",
                                                 "Label11", "Label41", "Label43"};

}  // namespace

void TPagesDlg::postav_euromap(QWidget* s) {
    TAplikace& a = p_.r.m.aplikace;
    QGroupBox* g = skupina(s, "GroupBox_skupiny", QStringLiteral("Adresy skupin regulátorů"), 8, 8, 300, 326);
    for (int n = 1; n <= POCET_SKUPIN; ++n) {
        // Names count from 0, groups from 1: group 3 uses "Label9", RACK_ADRESA[3] and y = 110.
        const int y = 30 + 40 * (n - 1);
        popisek(g, QStringLiteral("Skupina č.%1:").arg(n), 16, y, 130, 32);
        // The empty last member means no refusal rule, so two groups may hold the same address.
        pridej_pole({nove_pole(g, Q(ADRESY_SKUPIN[n - 1]), 160, y, 110, 32), druh_zadani::cele, ADRESA_MIN,
                     ADRESA_MAX, [&a, n](double v) { a.RACK_ADRESA[n] = static_cast<int32_t>(v); },
                     [&a, n] { return cele(a.RACK_ADRESA[n]); }, {}});
    }
}

}  // namespace stanice
