/*
 * Fills the main window's hooks for passwords and zone displays with the dialogs that serve them.
 * Both hooks share one password gate, whose result says what was granted, and the granted pages,
 * measurement or export flag follow from that result. The hooks keep a reference to the main
 * window, so they must not outlive it.
 */
#include "ui/hlavni_okno/dialogy.h"

#include <QPushButton>
#include <memory>

#include "ui/dialog_zony/dialog_hesla.h"
#include "ui/dialog_zony/regulatorky.h"
#include "ui/historie/okno_historie.h"
#include "ui/hlavni_okno/hlavni_okno.h"
#include "ui/zalozky/zalozky.h"

namespace stanice {

TPagesDlg* otevri_zalozky(TForm1& okno, const viditelne_zalozky& stranky) {
    auto* zalozky = new TPagesDlg({okno.r(), okno.soubory(), okno.hlaseni(), okno, *okno.klavesnice, okno, okno.porty()}, stranky,
                                  okno.meritko(), &okno);
    okno.PagesDlg = zalozky;
    zalozky->show();
    return zalozky;
}

void pripoj_dialogy(TForm1& okno) {
    // One count of wrong passwords for every button that asks.
    auto pokusy = std::make_shared<pocitadlo_chybnych_hesel>(okno.cas());
    auto brana = [&okno, pokusy](QPushButton& zadatel) -> povoleni_hesla {
        // Without a keyboard no password can be typed, so nothing is granted.
        if (!okno.klavesnice) return {};
        return pozadej_heslo(zadatel, *okno.klavesnice, okno.r().m.aplikace.hesla, okno.meritko(), pokusy.get(),
                             &okno.hlaseni());
    };

    okno.otevri_heslo = [&okno, brana](QPushButton& zadatel) {
        const povoleni_hesla p = brana(zadatel);
        if (p.stranky.any()) {
            // Each password opens its own set of pages, so the set names the level.
            for (int cislo : PORADI_HESEL)
                if (povoleni(zadatel_hesla::servis, cislo).stranky == p.stranky) okno.uroven_zalozek = cislo;
            otevri_zalozky(okno, zalozky_stranek(p.stranky));
        }
        if (p.mereni_proudu) okno.mereni_proudu();
        // The history window's exportuj() reads this flag as soon as the hook returns, so it must
        // be set before then.
        if (p.export_historie) zadatel.setProperty(HESLO_PRIJATO, true);
    };

    okno.otevri_dialog_zony = [&okno, brana](TVrMatrix& displej) {
        // Zone number 0 means that the display belongs to no zone. The main window is still told
        // that the dialog is closed, as it would be after a real one.
        if (!okno.klavesnice || cislo_zony_displeje(displej.objectName()) == 0) {
            okno.dialog_zony_zavren();
            return;
        }
        auto* dialog = new TREGULATORKY(displej, okno.r().m, okno.soubory(), okno.hlaseni(), *okno.klavesnice, brana,
                                        okno.meritko());
        QObject::connect(dialog, &TREGULATORKY::zavreno, &okno, [&okno] { okno.dialog_zony_zavren(); });
        dialog->show();
    };
}

}  // namespace stanice
