#pragma once
// The password change, the contents of group "Změna hesla": the operator chooses a
// password number 1..8, types the new password (masked) and stores it with "Ulož
// heslo" into aplikace.ini in its hashed form. The running gate keeps the passwords
// read at start-up; the new one counts from the next start. A widget of its own:
// the service notebook puts it into its group; its size is fixed by the scale.
#include <QWidget>
#include <optional>
#include <string>
#include <utility>

#include "model/aplikace.h"
#include "platform/hlaseni.h"
#include "platform/soubory.h"
#include "ui/prvky/na_pozadi.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace stanice {

class TKlavesnice;

inline constexpr const char* HESLO_NEZMENENO = "HESLO NEBYLO ZMĚNĚNO. ";
inline constexpr const char* OTAZKA_ZMENY_HESLA = "CHCETE OPRAVDU ZMĚNIT HESLO ??? ";
// Told once the new password is in aplikace.ini: "HESLO " + number + this.
inline constexpr const char* HESLO_ULOZENO = " BYLO ZMĚNĚNO. PLATÍ OD PŘÍŠTÍHO SPUŠTĚNÍ PROGRAMU.";

class TZmenaHesla : public QWidget {
    Q_OBJECT

public:
    // `a` gives the working directory; the writer reports through `hlaseni`.
    TZmenaHesla(const TAplikace& a, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, TKlavesnice& klavesnice,
                QWidget* rodic = nullptr, double meritko = 1.0);
    // A confirmed change still being hashed is finished here, on this thread: it is
    // never lost with the window (the program's end takes the notebook with it).
    ~TZmenaHesla() override;

    QSpinBox* SpinEdit1() const { return SpinEdit1_; }
    QLineEdit* Edit1() const { return Edit1_; }
    QPushButton* UlozHeslo() const { return UlozHeslo_; }
    // The new password is being hashed; the controls take no touch meanwhile.
    bool uklada() const { return prace_.bezi(); }

signals:
    // After "Ulož heslo" has ended: true when the password was written.
    void ulozeno(bool zapsano);

private:
    void klik_na_edit();
    void klik_uloz();
    void zapis(int cislo, const std::optional<std::string>& ulozena_podoba);
    void povol(bool povolit);

    const TAplikace& a_;
    souborovy_system& soubory_;
    hlaseni_operatorovi& hlaseni_;
    TKlavesnice& klavesnice_;
    QSpinBox* SpinEdit1_ = nullptr;
    QLineEdit* Edit1_ = nullptr;
    QPushButton* UlozHeslo_ = nullptr;
    QLabel* stav_ = nullptr;
    // The confirmed number and password while its stored form is computed.
    std::optional<std::pair<int, std::string>> cekajici_;
    prace_na_pozadi prace_{*this};
};

}  // namespace stanice
