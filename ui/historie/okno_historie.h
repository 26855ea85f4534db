#pragma once
// The history window, opened from the main screen: the trend plot of the chosen
// zones over the last 10 min / 1 h / 8 h / 24 h with pan and zoom, the event list
// filtered by zone and kind, and the CSV export behind password level 1. Reading
// and exporting run on a worker thread; the window only shows and passes touches on.
#include <QDialog>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "historie/nastaveni_historie.h"
#include "historie/zaznamy.h"
#include "ui/historie/graf_trendu.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace stanice {

// Set to true on the requester by the password gate when it accepted a password
// of the requester's level; the window clears it before it asks.
inline constexpr const char* HESLO_PRIJATO = "heslo_prijato";
// The requester's name: the gate asks for password level 1 for it.
inline constexpr const char* JMENO_EXPORTU = "ButtonExport";

inline constexpr int64_t ROZSAHY_S[] = {600, 3600, 8 * 3600, 24 * 3600};
inline constexpr int64_t NEJMENSI_ROZSAH_S = 120;
inline constexpr int64_t NEJVETSI_ROZSAH_S = 7 * 24 * 3600;
inline constexpr int MAX_UDALOSTI_V_SEZNAMU = 500;

class TOknoHistorie : public QDialog {
    Q_OBJECT

public:
    using zadost_o_heslo = std::function<void(QPushButton& zadatel)>;

    TOknoHistorie(const nastaveni_historie& n, zadost_o_heslo heslo, QWidget* rodic = nullptr);
    ~TOknoHistorie() override;

    // The clock of the view (tests set it); seconds since 1970.
    std::function<int64_t()> ted;

    graf_trendu* graf() const { return graf_; }
    QTableWidget* seznam_udalosti() const { return tabulka_; }
    QPushButton* tlacitko_zony(int zona) const { return zony_[zona - 1]; }
    QComboBox* filtr_zony() const { return filtr_zony_; }
    QComboBox* filtr_druhu() const { return filtr_druhu_; }
    QLabel* stav_exportu() const { return stav_exportu_; }
    bool pracuje() const { return cteni_bezi_ || export_bezi_; }

    // Reads the view again (on the worker).
    void obnov();
    void zvol_rozsah(int64_t sekund);
    void posun(int64_t sekund);  // positive: towards the past
    void priblizeni(bool blize);
    void zpet_na_ted();

signals:
    void nacteno();
    void exportovano();

private:
    struct vysledek_cteni;
    void postav();
    void prevezmi(vysledek_cteni& v);
    void exportuj();
    std::vector<int> zvolene_zony() const;
    void obarvi_zony();
    int64_t konec_pohledu() const;

    nastaveni_historie nastaveni_;
    zadost_o_heslo heslo_;
    bool zive_ = true;       // the view ends now and follows the clock
    int64_t konec_s_ = 0;    // end of the view when not live
    int64_t rozsah_s_ = 3600;

    graf_trendu* graf_ = nullptr;
    QTableWidget* tabulka_ = nullptr;
    std::vector<QPushButton*> zony_;
    std::vector<QPushButton*> rozsahy_;
    QComboBox* filtr_zony_ = nullptr;
    QComboBox* filtr_druhu_ = nullptr;
    QPushButton* trendy_ = nullptr;
    QPushButton* udalosti_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* zrus_ = nullptr;
    QProgressBar* postup_ = nullptr;
    QLabel* stav_exportu_ = nullptr;

    std::thread cteni_;
    bool cteni_bezi_ = false;
    bool znovu_ = false;
    std::thread vlakno_exportu_;
    bool export_bezi_ = false;
    std::atomic<bool> zrusit_{false};
};

}  // namespace stanice
