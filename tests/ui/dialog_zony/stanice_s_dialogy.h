#pragma once
// A station whose main window, keyboard and dialogs are the real widgets, the
// platform the shared stand-ins; the one-second cycle is stopped so that a case
// sees only what it does itself. Keys are typed while an entry is up.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "klavesy.h"
#include "spolecne/nahradni.h"
#include "ui/dialog_zony/dialog_hesla.h"
#include "ui/hlavni_okno/dialogy.h"
#include "ui/hlavni_okno/hlavni_okno.h"
#include "ui/prvky/klavesnice.h"

namespace stanice::test {

inline constexpr const char* REGULATORY_INI = "/stanice/regulatory/regulatory.ini";
inline constexpr const char* APLIKACE_INI = "/stanice/aplikace.ini";

struct stanice_s_dialogy {
    testovaci_hodiny cas;
    skriptovane_hlaseni hlaseni;
    pametove_soubory soubory;
    std::unique_ptr<falesna_tovarna> tovarna;  // outlives the window
    std::unique_ptr<TForm1> okno;
    std::unique_ptr<TKlavesnice> klavesnice;

    void postav(const std::string& aplikace_ini, const std::string& regulatory_ini = "[REGULATOR_1]\nREZIM=0\n") {
        klavesnice.reset();
        okno.reset();
        hlaseni = {};
        soubory.soubory.clear();
        soubory.soubory[REGULATORY_INI] = regulatory_ini;
        soubory.soubory[APLIKACE_INI] = aplikace_ini;
        tovarna = std::make_unique<falesna_tovarna>();
        okno = std::make_unique<TForm1>(cas, hlaseni, soubory, *tovarna);
        okno->Timer1().stop();
        klavesnice = std::make_unique<TKlavesnice>(hlaseni, okno.get());
        okno->klavesnice = klavesnice.get();
        pripoj_dialogy(*okno);
    }
    void zbor() {
        klavesnice.reset();
        okno.reset();
    }
    model& m() { return okno->r().m; }
    regulatory& zona(int z) { return m().zona(z); }

    // Presses `klavesy` on the keyboard as soon as the entry that `vstup` opens is
    // up; a keyboard left open is cancelled so that no case can hang.
    void zadej(const QString& klavesy, const std::function<void()>& vstup) {
        QTimer::singleShot(0, klavesnice.get(), [this, klavesy] {
            for (const QString& jmeno : jmena_klaves(klavesy)) {
                QPushButton* k = klavesnice->klavesa(jmeno);
                QVERIFY2(k && k->isEnabled(), qPrintable(jmeno));
                k->click();
            }
            if (klavesnice->isVisible()) klavesnice->klavesa(QStringLiteral("Button12"))->click();
        });
        vstup();
    }

    // Touches `zadatel` (by `dotyk`) and answers the password dialog it opens:
    // `heslo` typed, then OK, or Cancel when `zrusit`. `behem` runs while the
    // dialog is up, after OK. Returns once the dialog has closed.
    void odpovez_heslem(QPushButton* zadatel, const QString& heslo, const std::function<void()>& dotyk,
                        bool zrusit = false, const std::function<void(TPasswordDlg&)>& behem = {}) {
        QTimer::singleShot(0, zadatel, [this, zadatel, heslo, zrusit, behem] {
            auto* d = zadatel->findChild<TPasswordDlg*>();
            QVERIFY(d);
            QTimer::singleShot(60000, d, &TPasswordDlg::reject);  // never hang
            zadej(heslo + " OK", [d] { QTest::mouseClick(d->Password(), Qt::LeftButton); });
            QTest::mouseClick(zrusit ? d->CancelBtn() : d->OKBtn(), Qt::LeftButton);
            if (behem) behem(*d);
        });
        dotyk();
    }
};

}  // namespace stanice::test
