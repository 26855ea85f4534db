// The TEPLOTY page of the service notebook: the thermocouple type, the reset of the
// controllers, the heater test's result list and the group "Regulace" of aplikace.ini.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/rizeni.h"
#include "ui/zalozky/stranky.h"
#include "ui/zalozky/zalozky.h"

namespace stanice {

namespace {

const char TERMOCLANKY[] = {'E', 'J', 'K', 'N', 'T'};

}  // namespace

void TPagesDlg::postav_teploty(QWidget* s) {
    TAplikace& a = p_.r.m.aplikace;
    QGroupBox* typ = skupina(s, "GroupBox_termoclanky", QStringLiteral("Typ termočlánku"), 8, 8, 300, 230);
    for (int i = 0; i < 5; ++i) {
        const char t = TERMOCLANKY[i];
        auto* r = new QRadioButton(QString(QLatin1Char(t)), typ);
        r->setObjectName(QStringLiteral("Termoclanek_") + QLatin1Char(t));
        umisti(r, 20, 28 + 38 * i, 110, 34, 14, true);
        // The letter is the one after "Termoclanek_" in the button's name.
        const char pismeno = r->objectName().back().toLatin1();
        pridej_prepinac(r, [&a, pismeno](bool v) { if (v) a.Termoclanky = pismeno; },
                        [&a, pismeno]() -> std::optional<bool> {
                            if (a.Termoclanky.load() == pismeno) return true;
                            return std::nullopt;  // an exclusive choice: only the selected one is set
                        });
    }
    auto* linearizovat = new QCheckBox(QStringLiteral("Linearizovat"), typ);
    linearizovat->setObjectName(QStringLiteral("CheckBox12"));
    umisti(linearizovat, 150, 28, 140, 34);
    pridej_prepinac(linearizovat, [&a](bool v) { a.Linearizovat = v; },
                    [&a] { return std::optional<bool>(a.Linearizovat); });

    auto* reset = new QPushButton(QStringLiteral("RESET REGULÁTORŮ"), s);
    reset->setObjectName(QStringLiteral("Button10"));
    umisti(reset, 8, 254, 300, 60, 14, true);
    connect(reset, &QPushButton::clicked, this, [this] { p_.r.inicializace_promennych(); });

    // Section REGULACE of aplikace.ini, written by OK with the rest of the page.
    QGroupBox* regulace = skupina(s, "GroupBox_regulace", QStringLiteral("Regulace"), 8, 330, 300, 170);
    auto* nabeh = new QCheckBox(QStringLiteral("Rovnoměrný náběh"), regulace);
    nabeh->setObjectName(QStringLiteral("CheckBox_rovnomerny_nabeh"));
    umisti(nabeh, 20, 28, 260, 34);
    pridej_prepinac(nabeh, [&a](bool v) { a.rovnomerny_nabeh = v; },
                    [&a] { return std::optional<bool>(a.rovnomerny_nabeh); });
    popisek(regulace, QStringLiteral("Auto-tuning:"), 20, 66, 260, 22, 12);
    const struct {
        int32_t pravidlo;
        const char* jmeno;
        const char* text;
    } pravidla[] = {{PRAVIDLO_ZIEGLER_NICHOLS, "Pravidlo_ZN", "Ziegler-Nichols"},
                    {PRAVIDLO_TYREUS_LUYBEN, "Pravidlo_TL", "Tyreus-Luyben (bez překmitu)"}};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(pravidla[i].text), regulace);
        r->setObjectName(QString::fromLatin1(pravidla[i].jmeno));
        umisti(r, 20, 92 + 36 * i, 270, 34);
        const int32_t pravidlo = pravidla[i].pravidlo;
        pridej_prepinac(r, [&a, pravidlo](bool v) { if (v) a.pravidlo_ladeni = pravidlo; },
                        [&a, pravidlo]() -> std::optional<bool> {
                            if (a.pravidlo_ladeni == pravidlo) return true;
                            return std::nullopt;
                        });
    }

    auto* nadpis = popisek(s, QStringLiteral("Výsledek testu těles"), 322, 8, 300, 22, 14);
    nadpis->setObjectName(QStringLiteral("Label48"));
    Memo1_ = new QPlainTextEdit(s);
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setReadOnly(true);
    umisti(Memo1_, 322, 34, 630, 510, 13);
}

}  // namespace stanice
