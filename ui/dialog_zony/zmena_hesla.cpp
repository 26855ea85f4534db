/*
 * Builds the password form and stores a confirmed password in three stages: checks and question,
 * computing the stored form in the background, then writing it and reporting. The pending number
 * and password are held from confirmation until the result arrives, and their presence tells the
 * destructor that a change still has to be finished. The controls are disabled during the
 * computation.
 */
#include "ui/dialog_zony/zmena_hesla.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "settings/hesla.h"
#include "settings/soubory_nastaveni.h"
#include "ui/prvky/dotykove_pole.h"
#include "ui/prvky/klavesnice.h"
#include "ui/prvky/rozvrh.h"

namespace stanice {

namespace {

// Length limits handed to the keyboard for the new password.
constexpr double DELKA_MIN = 2;
constexpr double DELKA_MAX = 10;
// Password 9 (all pages) and 10 are not changed here.
constexpr int CISLO_MIN = 1;
constexpr int CISLO_MAX = 8;

const char* const UKLADAM = "Ukládám heslo ...";

}  // namespace

// Keeps references to the application data, file system, messages and keyboard, so these must
// outlive the widget; the destructor may still write through them.
TZmenaHesla::TZmenaHesla(const TAplikace& a, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                         TKlavesnice& klavesnice, QWidget* rodic, double meritko)
    : QWidget(rodic), a_(a), soubory_(soubory), hlaseni_(hlaseni), klavesnice_(klavesnice) {
    setObjectName(QStringLiteral("ZmenaHesla"));
    rozvrh r;
    r.preskaluj(meritko);

    r.umisti(new QLabel(QStringLiteral("Číslo hesla:"), this), 4, 4, 120, 40, 14);
    SpinEdit1_ = new QSpinBox(this);
    SpinEdit1_->setObjectName(QStringLiteral("SpinEdit1"));
    r.umisti(SpinEdit1_, 128, 4, 68, 40, 18);
    SpinEdit1_->setRange(CISLO_MIN, CISLO_MAX);
    SpinEdit1_->setValue(CISLO_MIN);
    SpinEdit1_->setAlignment(Qt::AlignCenter);
    // Arrows only: no physical keyboard at the panel. The spin box's own arrows are
    // too small for a fingertip: two keys beside it.
    if (auto* text = SpinEdit1_->findChild<QLineEdit*>()) text->setReadOnly(true);
    SpinEdit1_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto* dolu = new QPushButton(QStringLiteral("−"), this);
    dolu->setObjectName(QStringLiteral("SpinEdit1_dolu"));
    r.umisti(dolu, 204, 4, 40, 40, 20, true);
    // The step slots stop at the ends of the range, as a spin box does not wrap by default: at 1
    // the minus key changes nothing.
    connect(dolu, &QPushButton::clicked, SpinEdit1_, &QSpinBox::stepDown);
    auto* nahoru = new QPushButton(QStringLiteral("+"), this);
    nahoru->setObjectName(QStringLiteral("SpinEdit1_nahoru"));
    r.umisti(nahoru, 252, 4, 40, 40, 20, true);
    connect(nahoru, &QPushButton::clicked, SpinEdit1_, &QSpinBox::stepUp);

    r.umisti(new QLabel(QStringLiteral("Nové heslo:"), this), 4, 56, 120, 40, 14);
    auto* pole = new dotykove_pole(this);
    pole->setObjectName(QStringLiteral("Edit1"));
    pole->setEchoMode(QLineEdit::Password);
    pole->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // one "*" per character
    pole->dotyk = [this] { klik_na_edit(); };
    Edit1_ = pole;
    r.umisti(pole, 128, 56, 164, 40, 18);

    UlozHeslo_ = new QPushButton(QStringLiteral("Ulož heslo"), this);
    UlozHeslo_->setObjectName(QStringLiteral("UlozHeslo"));
    r.umisti(UlozHeslo_, 128, 108, 164, 48, 14, true);
    connect(UlozHeslo_, &QPushButton::clicked, this, &TZmenaHesla::klik_uloz);

    stav_ = new QLabel(this);
    stav_->setObjectName(QStringLiteral("Label_stav_hesla"));
    r.umisti(stav_, 4, 164, 288, 20, 12);

    setFixedSize(r.sk(296), r.sk(188));
}

// Nothing pending means nothing to do. Otherwise the background result is given up first, so that
// it does not reach zapis as well, and the stored form is computed again here. This blocks until
// done; no signal is emitted.
TZmenaHesla::~TZmenaHesla() {
    if (!cekajici_) return;
    prace_.zrus();
    // A copy, not a reference: the reset on the next line destroys the pair inside the optional.
    const auto [cislo, heslo] = *cekajici_;
    cekajici_.reset();
    if (auto ulozena = ulozena_podoba_hesla(heslo))
        zapis_ulozene_podoby(a_, soubory_, hlaseni_, cislo, *ulozena);
    else
        hlaseni_.chyba(CHYBA_ZAPISU + cesta_aplikace(a_.adresar));
}

// The keyboard edits a copy of the text, which is then put back into the field.
void TZmenaHesla::klik_na_edit() {
    if (uklada()) return;
    std::string kopie = Edit1_->text().toStdString();
    klavesnice_.zadani_textu(kopie, DELKA_MIN, DELKA_MAX, true);
    Edit1_->setText(QString::fromStdString(kopie));
}

// An empty field is turned away before the question is asked. Number and password are fixed once
// the operator has agreed; later changes to the controls have no part in this save.
void TZmenaHesla::klik_uloz() {
    if (uklada()) return;
    const std::string heslo = Edit1_->text().toStdString();
    if (heslo.empty()) {
        hlaseni_.zprava(HESLO_NEZMENENO);
        return;
    }
    if (!hlaseni_.otazka(OTAZKA_ZMENY_HESLA)) return;
    const int cislo = SpinEdit1_->value();
    povol(false);
    stav_->setText(QString::fromUtf8(UKLADAM));
    // Set before the work starts, so that a window destroyed at any moment afterwards still finds
    // the change to finish.
    cekajici_.emplace(cislo, heslo);
    // The computing lambda has its own copy of the password and touches no member; widgets and
    // files are left to the second one.
    prace_.spust<std::optional<std::string>>([heslo] { return ulozena_podoba_hesla(heslo); },
                                             [this, cislo](std::optional<std::string> ulozena) {
                                                 zapis(cislo, ulozena);
                                             });
}

// Takes the result of the computation; an empty one means no stored form could be made and is
// reported like a failed write. The pending pair is cleared first, so the destructor cannot store
// the same change again.
void TZmenaHesla::zapis(int cislo, const std::optional<std::string>& ulozena_podoba) {
    cekajici_.reset();
    stav_->clear();
    povol(true);
    bool zapsano = false;
    if (!ulozena_podoba)
        hlaseni_.chyba(CHYBA_ZAPISU + cesta_aplikace(a_.adresar));
    else
        zapsano = zapis_ulozene_podoby(a_, soubory_, hlaseni_, cislo, *ulozena_podoba);
    // After a failed write the operator may try again without typing anew.
    if (zapsano) {
        Edit1_->clear();
        hlaseni_.zprava("HESLO " + std::to_string(cislo) + HESLO_ULOZENO);
    }
    // Emitted after success and failure alike, but not when the operator declines or the field is
    // empty.
    emit ulozeno(zapsano);
}

// The search by type also reaches the plus and minus keys, for which no member is kept.
void TZmenaHesla::povol(bool povolit) {
    for (QPushButton* b : findChildren<QPushButton*>()) b->setEnabled(povolit);
    SpinEdit1_->setEnabled(povolit);
    Edit1_->setEnabled(povolit);
    UlozHeslo_->setEnabled(povolit);
}

}  // namespace stanice
