#pragma once
// The service notebook: six pages on which service staff view and change the
// application settings and the parameters of the 56 zone controllers. Every entry
// goes into the live records at once; "OK" saves the page in front, "Cancel" closes
// without saving and without undoing anything.
#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/brana_hesel.h"
#include "platform/pole.h"
#include "ui/prvky/klavesnice_logika.h"
#include "ui/prvky/rozvrh.h"

class QAbstractButton;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace stanice {

class TKlavesnice;
class TUpDown;
class TZmenaHesla;
class klikaci_pole;
class obrazovka;
class hlaseni_operatorovi;
class rizeni;
class souborovy_system;
class tovarna_portu;
struct regulatory;

// The pages in tab order.
enum class zalozka : int { RS232 = 0, EUROMAP, REGULATORY, KARTY, TEPLOTY, APLIKACE };
inline constexpr int POCET_ZALOZEK = 6;

// Which pages a notebook shows, one flag per page in tab order: the level of the
// service password that opened it.
using viditelne_zalozky = std::array<bool, POCET_ZALOZEK>;
inline constexpr viditelne_zalozky VSECHNY_ZALOZKY = {true, true, true, true, true, true};

// The pages that service password number `cislo` opens; none for a number that
// grants no service level.
viditelne_zalozky zalozky_hesla(int cislo);
// The same flags from the pages the password gate grants.
viditelne_zalozky zalozky_stranek(const stranky_zalozek& stranky);

// Design client area; a bigger panel scales it like the main window.
inline constexpr int ZALOZKY_SIRKA = 963;
inline constexpr int ZALOZKY_VYSKA = 671;
inline constexpr int DELKA_PRUBEHU_ZAPISU = 40;  // ProgressBar1: zones 40..56 show a full bar
inline constexpr int POCET_FOREM = 12;             // the quick recipe buttons Forma_1..Forma_12
inline constexpr int REGULATORY_COM_MAX = 30;
inline constexpr int EUROMAP_COM_MAX = 10;

// What a notebook works on.
struct prostredi_zalozek {
    rizeni& r;                      // the records, and the reset of the controllers
    souborovy_system& soubory;      // the writers' files
    hlaseni_operatorovi& hlaseni;   // message boxes
    obrazovka& hlavni;              // the main window's program line and remote-control controls
    TKlavesnice& klavesnice;
    QWidget& okno;                  // the main window: its size, and the program's end by closing it
    tovarna_portu& porty;           // the port search opens the ports as the links do
};

class TPagesDlg : public QDialog {
    Q_OBJECT

public:
    // A fresh notebook at the start values, showing the pages in `stranky` with
    // "APLIKACE" in front. It takes the heater test's result lines from now on.
    TPagesDlg(prostredi_zalozek p, const viditelne_zalozky& stranky, double meritko, QWidget* rodic = nullptr);
    ~TPagesDlg() override;

    int cislo_regulatoru() const { return cislo_regulatoru_; }
    int regulator_od() const { return regulator_od_; }
    int regulator_do() const { return regulator_do_; }

    // The common handler of every value field, check box and radio button: its
    // entry, then the reset of all controllers, the remote-control locks, the
    // refresh. A control that is not a field of this notebook does nothing.
    void klik_na_zadavaci_pole(QWidget* ovladac);
    void update_zlozky_regulatory();
    // Group "Regulátory " of the APLIKACE page: its on/off controls are locked
    // while the zones are under remote control.
    void rychle_zap_vyp(bool dalkove);

    // The place of the password change on the RS232 page: the group "Změna hesla",
    // empty, with a vertical layout to take the password-change widget.
    QGroupBox* misto_zmeny_hesla() const { return zmena_hesla_; }
    // The page of each tab and the page control, for the pages' own parts.
    QWidget* stranka(zalozka z) const;
    QTabWidget* PageControl1() const { return PageControl1_; }
    QPlainTextEdit* Memo1() const { return Memo1_; }

    // The wiring test's group on TEPLOTY: its progress bar and its Cancel, which
    // switches every zone off. Refreshed twice a second while the notebook is open.
    void obnov_test_zapojeni();

    // Recipes (APLIKACE): the list of folder regulatory, refilled after every
    // change; the captions of the quick buttons as section FORMY holds them.
    void napln_seznam_programu();
    const std::string& popis_formy(int k) const { return popisy_forem_[k]; }
    const std::string& rezim_receptury() const { return rezim_receptury_; }
    bool prejmenovani() const { return prejmenovani_; }

    // "Najdi COM PORT": the search runs on a worker so that a device that is slow
    // to open never holds the cycle; the list fills when it is done.
    void zjisti_com_porty();
    bool hledani_bezi() const { return hledani_.joinable(); }

public slots:
    // Cancel: while a confirmed password change is being stored the notebook stays
    // open and closes once it is stored (the operator sees it done).
    void reject() override;

protected:
    void changeEvent(QEvent* udalost) override;
    void closeEvent(QCloseEvent* udalost) override;

private:
    bool zavreni_ceka_na_heslo();

    // A value field: an entry within limits, stored through `uloz` when the rule
    // (if any) holds; `text` shows the current value.
    struct zadavaci_pole {
        klikaci_pole* ovladac;
        druh_zadani druh;
        double minimum, maximum;
        std::function<void(double)> uloz;              // empty: the entry is stored nowhere
        std::function<std::string()> text;
        std::function<std::string(double)> odmitnuti;  // error text when the rule refuses the value
    };
    // A check box or radio button; `stav` empty: the refresh leaves it as it is.
    struct prepinac {
        QAbstractButton* ovladac;
        std::function<void(bool)> uloz;
        std::function<std::optional<bool>()> stav;
    };

    void postav(const viditelne_zalozky& stranky);
    void postav_rs232(QWidget* s);
    void postav_euromap(QWidget* s);
    void postav_regulatory(QWidget* s);
    void postav_ochrany(QWidget* obr);
    void postav_karty(QWidget* s);
    void postav_teploty(QWidget* s);
    void postav_aplikace(QWidget* s);

    QWidget* umisti(QWidget* w, int x, int y, int sirka, int vyska, int pismo_px = 13, bool tucne = false);
    QGroupBox* skupina(QWidget* rodic, const char* jmeno, const QString& titulek, int x, int y, int sirka, int vyska);
    QLabel* popisek(QWidget* rodic, const QString& text, int x, int y, int sirka, int vyska, int pismo_px = 13);
    klikaci_pole* nove_pole(QWidget* rodic, const QString& jmeno, int x, int y, int sirka, int vyska,
                            int pismo_px = 13);
    void pridej_pole(zadavaci_pole p);
    void pridej_prepinac(QAbstractButton* ovladac, std::function<void(bool)> uloz,
                         std::function<std::optional<bool>()> stav);

    regulatory& zona();
    void po_kliku();
    void sipky_zony(int pozice);
    void klik_cislo_zony();
    void zobrazena_stranka(int index);
    void zkopirovat();
    void ok();

    // APLIKACE: recipes.
    void nacti_formy();
    void nacti_ze_seznamu(QListWidgetItem* polozka);
    void uloz_pod_jmenem();
    void smaz_vybrany();
    void prepni_rezim(QPushButton* tlacitko);
    void ulozit_cist(int k);
    void konec_rezimu();
    // APLIKACE: service actions.
    void minimalizovat_okno();
    void ukoncit_aplikaci();
    void zapnout();
    void vypnout();
    void test_teles();
    void test_zapojeni();
    // RS232.
    void hledani_hotovo(const std::vector<std::string>& porty);
    void restart_komunikace();
    void cekej_na_restart();

    prostredi_zalozek p_;
    rozvrh rozvrh_;
    int cislo_regulatoru_ = 1;
    int regulator_od_ = 1;
    int regulator_do_ = 1;
    std::vector<zadavaci_pole> pole_;
    std::vector<prepinac> prepinace_;

    QTabWidget* PageControl1_ = nullptr;
    QPushButton* OKBtn_ = nullptr;
    QPushButton* CancelBtn_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    klikaci_pole* Label16_ = nullptr;
    TUpDown* UpDown1_ = nullptr;
    QLabel* Label71_ = nullptr;
    QGroupBox* zmena_hesla_ = nullptr;
    TZmenaHesla* zmena_ = nullptr;
    bool zavrit_po_ulozeni_ = false;
    QGroupBox* regulatory_aplikace_ = nullptr;
    QPlainTextEdit* Memo1_ = nullptr;
    QProgressBar* ProgressBar_zapojeni_ = nullptr;
    QPushButton* Button_zrusit_zapojeni_ = nullptr;
    QTimer casovac_zapojeni_;

    QListWidget* ListBox1_ = nullptr;
    pole<QPushButton*, 1, POCET_FOREM> Forma_{};
    pole<std::string, 1, POCET_FOREM> popisy_forem_;
    QPushButton* Button20_ = nullptr;  // "ULOŽIT RECEPTŮRU"
    QPushButton* Button21_ = nullptr;  // "NAČÍST RECEPTŮRU"
    QPushButton* Button8_ = nullptr;   // "Přejmenovat tlačítko"
    std::string rezim_receptury_;      // "ulozit", "cist" or empty
    bool prejmenovani_ = false;
    QRadioButton* RadioButton7_ = nullptr;  // "Zapnout podle programu"

    QListWidget* ListBox2_ = nullptr;
    QPushButton* Button9_ = nullptr;   // "Najdi COM PORT"
    QPushButton* Button11_ = nullptr;  // "Restart komunikace"
    std::thread hledani_;
};

}  // namespace stanice
