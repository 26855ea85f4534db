#pragma once
// The main window: 56 zone displays in seven groups, the set point under each,
// the display mode buttons, the status line, the header labels and "SERVIS".
// Its creation runs the station's start-up; its one-second timer runs the cycle;
// its closing runs the shutdown.
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/obrazovka.h"
#include "app/rizeni.h"
#include "platform/pole.h"
#include "ui/prvky/led_displej.h"
#include "ui/prvky/rozvrh.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace stanice {

class TKlavesnice;
class TKontrolky;
class TPagesDlg;

inline constexpr int PERIODA_CYKLU_MS = 1000;

// Scale of the design on a client area: never below 1, so that every touch target
// keeps at least its design size.
double meritko_obrazovky(int sirka, int vyska);

class TForm1 : public QWidget, public obrazovka {
    Q_OBJECT

public:
    // Hands the port factory the port map of the application record before the
    // start-up reads aplikace.ini into it (the factory keeps a reference).
    using predani_portu = std::function<void(const std::map<int, std::string>& porty)>;

    TForm1(hodiny& cas, hlaseni_operatorovi& hlaseni, souborovy_system& soubory, tovarna_portu& porty,
           predani_portu predej_porty = {}, QWidget* rodic = nullptr);
    ~TForm1() override;

    // False when a settings file was missing: the program ends as soon as its
    // event loop starts.
    bool spusteno() const { return spusteno_; }
    rizeni& r() { return *r_; }
    hlaseni_operatorovi& hlaseni() { return hlaseni_; }
    hodiny& cas() { return cas_; }
    souborovy_system& soubory() { return soubory_; }
    tovarna_portu& porty() { return porty_; }
    QTimer& Timer1() { return casovac_; }
    double meritko() const { return meritko_; }

    // The keyboard of the program, for the dialogs this window opens.
    TKlavesnice* klavesnice = nullptr;

    // Seams the dialogs plug into.
    // The password gate, asked for by "SERVIS" (Button4) or "Aktuální I[A]" (Button3);
    // the gate tells the two apart by the button's name.
    std::function<void(QPushButton& zadatel)> otevri_heslo;
    // The zone dialog for the touched display (its zone is the display's name
    // without "Displej"). Called only while no zone dialog is open; the window
    // counts the dialog open from then on until dialog_zony_zavren().
    std::function<void(TVrMatrix& displej)> otevri_dialog_zony;
    bool dialog_zony_otevren() const { return dialog_zony_otevren_; }
    // What the password gate runs for "Aktuální I[A]" once password 1 or 9
    // is accepted: disables the button and starts the current measurement (the
    // cycle enables the button again when values exist or the measurement ends
    // without them).
    void mereni_proudu();
    void dialog_zony_zavren();
    // The most recently opened service notebook while it is open, else none.
    QPointer<TPagesDlg> PagesDlg;
    // The password number that opened the notebooks, for the history's sources
    // (the gate sets it; 0: not named).
    int uroven_zalozek = 0;

    // "Historie": the history window (no password to look; the export asks the
    // password gate through otevri_heslo with its own requester).
    void otevri_historii();
    QWidget* okno_historie() const { return okno_historie_; }

    TVrMatrix* Displej(int zona) const { return displeje_[zona]; }
    QLabel* zadana(int zona) const { return zadane_[zona]; }
    TVrMatrix* VrMatrix1() const { return VrMatrix1_; }

    // One tick of the one-second timer: the station's cycle.
    void tik();

    // What the cycle shows.
    void zobraz_zonu(int cislo, const displej_zony& d) override;
    void zobraz_hlavicku(const hlavicka_obrazovky& h) override;
    void zobraz_vstupy_vystupy(const vstupy_vystupy& v) override;
    void zobraz_stavovy_radek(const std::string& text) override;
    void zobraz_program(const std::string& text) override;
    void nastav_dalkove_viditelne(bool viditelne) override;
    void nastav_teploty_viditelne(bool viditelne) override;
    void povol_tlacitko_proudu() override;

protected:
    void resizeEvent(QResizeEvent* udalost) override;
    void mousePressEvent(QMouseEvent* udalost) override;
    void closeEvent(QCloseEvent* udalost) override;

private:
    void postav();
    QWidget* umisti(QWidget* w, int x, int y, int sirka, int vyska, int pismo_px = 11, bool tucne = false);
    void preskaluj();
    void klik_na_displej(TVrMatrix* displej);
    void klik_proudy();

    hodiny& cas_;
    hlaseni_operatorovi& hlaseni_;
    souborovy_system& soubory_;
    tovarna_portu& porty_;
    std::unique_ptr<rizeni> r_;
    QTimer casovac_;
    bool spusteno_ = false;
    bool ve_spousteni_ = false;
    bool dialog_zony_otevren_ = false;
    int zona_dialogu_ = 0;
    QWidget* okno_historie_ = nullptr;
    double meritko_ = 1.0;
    rozvrh rozvrh_;

    pole<TVrMatrix*, 1, POCET_ZON> displeje_{};
    pole<QLabel*, 1, POCET_ZON> zadane_{};
    QLabel* Label1_ = nullptr;
    QLabel* Label2_ = nullptr;
    QLabel* Label3_ = nullptr;
    QLabel* Label4_ = nullptr;
    QLabel* Label5_ = nullptr;
    QLabel* Label6_ = nullptr;
    QCheckBox* CheckBox1_ = nullptr;
    QCheckBox* CheckBox2_ = nullptr;
    TVrMatrix* VrMatrix1_ = nullptr;
    TKontrolky* kontrolky_ = nullptr;
    QPushButton* Button1_ = nullptr;
    QPushButton* Button2_ = nullptr;
    QPushButton* Button3_ = nullptr;
    QPushButton* Button4_ = nullptr;
    QPushButton* Button5_ = nullptr;
    QPushButton* Button7_ = nullptr;
    QPushButton* Button8_ = nullptr;
    QPushButton* ButtonHistorie_ = nullptr;
};

}  // namespace stanice
