// The TEPLOTY page of the service notebook: the thermocouple type, the reset of the
// controllers, the heater and wiring tests' result list, the wiring test's progress
// and Cancel, and the group "Regulace" of aplikace.ini.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "app/obsluha.h"
#include "app/rizeni.h"
#include "regulation/test_zapojeni.h"
#include "ui/prvky/klikaci_pole.h"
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
    QGroupBox* regulace = skupina(s, "GroupBox_regulace", QStringLiteral("Regulace"), 8, 330, 300, 214);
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

    // How long the wiring test heats one zone at most: shorter for small nozzles,
    // whose heater may not run blind for a whole minute.
    pridej_pole({nove_pole(regulace, QStringLiteral("Label_doba_zapojeni"), 20, 168, 260, 34, 12), druh_zadani::cele,
                 ZAPOJENI_MAX_S_NEJMENE, ZAPOJENI_MAX_S,
                 [&a](double v) { a.zapojeni_max_s = static_cast<int32_t>(v); },
                 [&a] { return "Test zapojení: zóna topí  " + cele(a.zapojeni_max_s) + " s"; },
                 {}});

    auto* nadpis = popisek(s, QStringLiteral("Výsledek testu těles"), 322, 8, 300, 22, 14);
    nadpis->setObjectName(QStringLiteral("Label48"));
    Memo1_ = new QPlainTextEdit(s);
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setReadOnly(true);
    umisti(Memo1_, 322, 34, 630, 420, 13);

    QGroupBox* zapojeni = skupina(s, "GroupBox_zapojeni", QStringLiteral("Test zapojení"), 322, 462, 630, 84);
    ProgressBar_zapojeni_ = new QProgressBar(zapojeni);
    ProgressBar_zapojeni_->setObjectName(QStringLiteral("ProgressBar_zapojeni"));
    umisti(ProgressBar_zapojeni_, 12, 26, 440, 44, 13);
    Button_zrusit_zapojeni_ = new QPushButton(QStringLiteral("ZRUŠIT TEST"), zapojeni);
    Button_zrusit_zapojeni_->setObjectName(QStringLiteral("Button_zrusit_zapojeni"));
    umisti(Button_zrusit_zapojeni_, 464, 22, 154, 52, 13, true);
    // Cancel is "Vypnout": the test ends and every zone is switched off.
    connect(Button_zrusit_zapojeni_, &QPushButton::clicked, this, [this] {
        vypnout_vsechny(p_.r.m);
        obnov_test_zapojeni();
    });
    connect(&casovac_zapojeni_, &QTimer::timeout, this, &TPagesDlg::obnov_test_zapojeni);
    casovac_zapojeni_.start(500);
    obnov_test_zapojeni();
}

void TPagesDlg::obnov_test_zapojeni() {
    const postup_zapojeni p = postup_testu_zapojeni(p_.r.m);
    ProgressBar_zapojeni_->setRange(0, std::max(p.celkem, 1));
    ProgressBar_zapojeni_->setValue(p.bezi ? p.hotovo : 0);
    ProgressBar_zapojeni_->setFormat(
        p.bezi ? (p.zona > 0 ? Q("zóna č:" + cele(p.zona) + "   " + cele(p.hotovo) + " z " + cele(p.celkem))
                             : Q("vypínám zóny"))
               : Q("neběží"));
    Button_zrusit_zapojeni_->setEnabled(p.bezi);
}

}  // namespace stanice
