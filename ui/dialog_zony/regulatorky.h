#pragma once
// The zone dialog: one zone's temperatures, power, mode and manual values, and,
// behind password 9, its PID constants and calibration. Opened by a touch on the
// zone's display of the main window, shown on top of it without blocking it; the
// main screen's cycle runs on. It edits the zone record in place and keeps no copy.
#include <QDialog>
#include <QTimer>
#include <functional>

#include "app/brana_hesel.h"
#include "model/model.h"
#include "platform/hlaseni.h"
#include "platform/soubory.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace stanice {

class TKlavesnice;
class TVrMatrix;
class klikaci_pole;

inline constexpr int OBNOVA_DIALOGU_ZONY_MS = 150;
inline constexpr int VYSKA_DIALOGU_ZONY = 394;
inline constexpr int VYSKA_DIALOGU_ZONY_PID = 660;
inline constexpr int SIRKA_DIALOGU_ZONY = 600;

// The zone of display "Displej<n>": n for 1..56, 0 for any other name.
int cislo_zony_displeje(const QString& jmeno_displeje);

// Where a window whose frame is `ram` goes so that it lies wholly within
// `obrazovka`: moved up (or left) as far as needed, never above (or left of) the
// screen's edge; a window taller than the screen keeps its title bar on it.
QPoint na_obrazovce(const QRect& ram, const QRect& obrazovka);

class TREGULATORKY : public QDialog {
    Q_OBJECT

public:
    // The gate behind "PID": shows the password dialog for that button and returns
    // what the password grants.
    using brana = std::function<povoleni_hesla(QPushButton& zadatel)>;

    // `displej` is the touched zone display (its name gives the zone, which must
    // be valid). Deletes itself when closed.
    TREGULATORKY(TVrMatrix& displej, model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                 TKlavesnice& klavesnice, brana heslo, double meritko = 1.0);

    int cislo_regulatoru() const { return cislo_regulatoru_; }

    // The 150 ms refresh (Timer1's work).
    void obnov();
    // The texts of the PID group from the record.
    void update_zlozky_regulatory();

    QTimer& Timer1() { return Timer1_; }

signals:
    // Closed: the record's remote-control save has run; the dialog is deleted next.
    void zavreno();

public slots:
    void done(int vysledek) override;

protected:
    void closeEvent(QCloseEvent* udalost) override;
    void showEvent(QShowEvent* udalost) override;

private:
    regulatory& zona() { return m_.zona(cislo_regulatoru_); }
    void postav();
    void klik_na_zadavaci_pole(QWidget* prvek);
    void klik_pid();
    void klik_ulozit();
    void ukaz_pid(bool ukazat);
    void pri_zavreni();
    // Moves the dialog wholly onto its screen (the PID groups make it 660 high).
    void drz_na_obrazovce();

    model& m_;
    souborovy_system& soubory_;
    hlaseni_operatorovi& hlaseni_;
    TKlavesnice& klavesnice_;
    brana heslo_;
    const double meritko_;
    const int cislo_regulatoru_;
    bool zavreno_ = false;
    QTimer Timer1_;

    TVrMatrix* VrMatrix1_ = nullptr;
    TVrMatrix* VrMatrix2_ = nullptr;
    TVrMatrix* VrMatrix3_ = nullptr;
    TVrMatrix* VrMatrix4_ = nullptr;
    QLabel* Label17_ = nullptr;
    QPushButton* Button1_ = nullptr;
    QPushButton* Button2_ = nullptr;
    QPushButton* Button3_ = nullptr;
    QPushButton* Button4_ = nullptr;
    QPushButton* Button5_ = nullptr;
    QPushButton* Button8_ = nullptr;
    QPushButton* Button9_ = nullptr;
    QCheckBox* CheckBox1_ = nullptr;
    QCheckBox* CheckBox2_ = nullptr;
    QCheckBox* CheckBox3_ = nullptr;
    QCheckBox* CheckBox4_ = nullptr;
    QGroupBox* GroupBox1_ = nullptr;
    QGroupBox* GroupBox2_ = nullptr;
    klikaci_pole* Label6_ = nullptr;
    klikaci_pole* Label7_ = nullptr;
    klikaci_pole* Label8_ = nullptr;
    klikaci_pole* Label15_ = nullptr;
    klikaci_pole* Label16_ = nullptr;
    QLabel* Label18_ = nullptr;
    QLabel* Label20_ = nullptr;
    QLabel* Label21_ = nullptr;
    QLabel* Label22_ = nullptr;
    QLabel* Label23_ = nullptr;
    QLabel* Label24_ = nullptr;
};

}  // namespace stanice
