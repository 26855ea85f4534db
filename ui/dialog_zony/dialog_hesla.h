#pragma once
// The password gate: a small modal dialog created by the button that asks for a
// password ("SERVIS", "Aktuální I[A]", the zone dialog's "PID"). The typed text is
// compared with the stored passwords on a worker (seconds for hashed entries), so
// the main screen's cycle runs on meanwhile; the result is what the password
// grants that button, nothing for a wrong password or Cancel.
#include <QDialog>
#include <string>

#include "app/brana_hesel.h"
#include "platform/hlaseni.h"
#include "ui/prvky/na_pozadi.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace stanice {

class TKlavesnice;

class TPasswordDlg : public QDialog {
    Q_OBJECT

public:
    // `hesla`: the stored passwords as read at start-up (copied). `pokusy`, when
    // given, counts the wrong ones and refuses a try while the gate is locked.
    TPasswordDlg(QPushButton& zadatel, TKlavesnice& klavesnice, const ulozena_hesla& hesla, double meritko = 1.0,
                 pocitadlo_chybnych_hesel* pokusy = nullptr);

    // What the accepted password grants; empty until OK found a match.
    const povoleni_hesla& vysledek() const { return vysledek_; }
    // A comparison is running: OK and the field take no touch, Cancel gives it up.
    bool overuje() const { return prace_.bezi(); }

    QLineEdit* Password() const { return Password_; }
    QPushButton* OKBtn() const { return OKBtn_; }
    QPushButton* CancelBtn() const { return CancelBtn_; }

public slots:
    void reject() override;

private:
    void klik_na_heslo();
    void klik_ok();

    TKlavesnice& klavesnice_;
    const ulozena_hesla hesla_;
    const zadatel_hesla zadatel_;
    pocitadlo_chybnych_hesel* pokusy_;
    std::string zadane_heslo;
    povoleni_hesla vysledek_;
    QLabel* Label1_ = nullptr;
    QLineEdit* Password_ = nullptr;
    QPushButton* OKBtn_ = nullptr;
    QPushButton* CancelBtn_ = nullptr;
    prace_na_pozadi prace_{*this};
};

// Shows the gate for `zadatel` modally and returns what the typed password grants.
// While `pokusy` holds the gate locked, no dialog: an error box says for how long.
povoleni_hesla pozadej_heslo(QPushButton& zadatel, TKlavesnice& klavesnice, const ulozena_hesla& hesla,
                             double meritko = 1.0, pocitadlo_chybnych_hesel* pokusy = nullptr,
                             hlaseni_operatorovi* hlaseni = nullptr);

}  // namespace stanice
