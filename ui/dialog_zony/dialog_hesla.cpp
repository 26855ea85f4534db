/*
 * Asks for a password in a modal dialog and turns it into a permission for the button that
 * requested it. pozadej_heslo refuses at once during a lockout, otherwise it runs the dialog and
 * hands back its result. Text comes from the on-screen keyboard, OK starts the comparison as a
 * separate job, and that job's completion stores the permission and closes the dialog. While the
 * comparison runs, touches on the field and on OK are ignored.
 */
#include "ui/dialog_zony/dialog_hesla.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/prvky/dotykove_pole.h"
#include "ui/prvky/klavesnice.h"
#include "ui/prvky/rozvrh.h"

namespace stanice {

namespace {

constexpr double DELKA_HESLA_MIN = 2;
constexpr double DELKA_HESLA_MAX = 15;

const char* const ZADEJTE = "Enter password:";
const char* const OVERUJI = "Ověřuji heslo ...";

}  // namespace

TPasswordDlg::TPasswordDlg(QPushButton& zadatel, TKlavesnice& klavesnice, const ulozena_hesla& hesla, double meritko,
                           pocitadlo_chybnych_hesel* pokusy)
    : QDialog(&zadatel, Qt::Dialog | Qt::WindowStaysOnTopHint),
      klavesnice_(klavesnice),
      hesla_(hesla),
      zadatel_(zadatel_podle_jmena(zadatel.objectName().toStdString())),
      pokusy_(pokusy) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Password Dialog"));
    setModal(true);
    rozvrh r;
    r.preskaluj(meritko);

    Label1_ = new QLabel(QString::fromUtf8(ZADEJTE), this);
    r.umisti(Label1_, 16, 12, 328, 24, 16);
    Label1_->setObjectName(QStringLiteral("Label1"));

    auto* pole = new dotykove_pole(this);
    pole->setObjectName(QStringLiteral("Password"));
    pole->setEchoMode(QLineEdit::Password);
    pole->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // one "*" per character
    pole->dotyk = [this] { klik_na_heslo(); };
    Password_ = pole;
    r.umisti(pole, 16, 42, 328, 44, 22);

    OKBtn_ = new QPushButton(QStringLiteral("OK"), this);
    r.umisti(OKBtn_, 16, 104, 156, 56, 16, true);
    OKBtn_->setObjectName(QStringLiteral("OKBtn"));
    OKBtn_->setDefault(true);
    connect(OKBtn_, &QPushButton::clicked, this, &TPasswordDlg::klik_ok);
    CancelBtn_ = new QPushButton(QStringLiteral("Cancel"), this);
    r.umisti(CancelBtn_, 188, 104, 156, 56, 16);
    CancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
    connect(CancelBtn_, &QPushButton::clicked, this, &TPasswordDlg::reject);

    // Unscaled, the width is 188 + 156 for Cancel plus a 16 margin = 360, and the height is 104 +
    // 56 + 16 = 176.
    setFixedSize(r.sk(360), r.sk(176));
}

void TPasswordDlg::klik_na_heslo() {
    if (overuje()) return;
    klavesnice_.zadani_textu(zadane_heslo, DELKA_HESLA_MIN, DELKA_HESLA_MAX, true);
    Password_->setText(QString::fromStdString(zadane_heslo));
}

void TPasswordDlg::klik_ok() {
    if (overuje()) return;
    const std::string t = Password_->text().toStdString();
    // The text to compare now lives in t, so the member can be emptied before any of the exits
    // below.
    zadane_heslo.clear();
    // An empty entry closes the dialog as accepted without a comparison; vysledek_ is not set and
    // no attempt is counted.
    if (t.empty()) {
        accept();
        return;
    }
    // Tested again here because the dialog may stay open for long; it remains open, showing the
    // lockout message, and OK can be pressed again.
    if (pokusy_ && pokusy_->zamceno_s() > 0) {
        Label1_->setText(QString::fromStdString(zprava_zamceni(pokusy_->zamceno_s())));
        return;
    }
    Label1_->setText(QString::fromUtf8(OVERUJI));
    OKBtn_->setEnabled(false);
    Password_->setEnabled(false);
    // The comparison works on its own copies of the passwords and the text, so it needs nothing
    // from the dialog; only the completion function touches members.
    prace_.spust<int>([hesla = hesla_, t] { return cislo_hesla(hesla, t); },
                      [this](int cislo) {
                          if (pokusy_) pokusy_->pokus(cislo);
                          vysledek_ = povoleni(zadatel_, cislo);
                          accept();
                      });
}

void TPasswordDlg::reject() {
    // A comparison still running is given up: its result unlocks nothing.
    prace_.zrus();
    zadane_heslo.clear();
    QDialog::reject();
}

povoleni_hesla pozadej_heslo(QPushButton& zadatel, TKlavesnice& klavesnice, const ulozena_hesla& hesla,
                             double meritko, pocitadlo_chybnych_hesel* pokusy, hlaseni_operatorovi* hlaseni) {
    if (pokusy && pokusy->zamceno_s() > 0) {
        if (hlaseni) hlaseni->chyba(zprava_zamceni(pokusy->zamceno_s()));
        return {};
    }
    TPasswordDlg dialog(zadatel, klavesnice, hesla, meritko, pokusy);
    // Accepted does not mean that the password matched: a finished comparison accepts whatever
    // number it found, so the caller must judge by the returned permission. Cancel gives an empty
    // one.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.vysledek();
}

}  // namespace stanice
