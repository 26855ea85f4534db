#pragma once
// The on-screen keyboard: the one way the operator types a value. One instance
// lives from start-up to the end; a dialog calls one of the three entry operations,
// which shows the keyboard modally and writes into the caller's variable only when
// a valid entry is confirmed.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "platform/hlaseni.h"
#include "ui/prvky/klavesnice_logika.h"

class QLabel;
class QListWidget;
class QPushButton;
class QFrame;

namespace stanice {

class TKlavesnice : public QDialog {
    Q_OBJECT

public:
    explicit TKlavesnice(hlaseni_operatorovi& hlaseni, QWidget* rodic = nullptr);

    // Each returns the variable's value after the keyboard has closed.
    double zadani_realneho_cisla(double& cil, double minimum, double maximum);
    int32_t zadani_celeho_cisla(int32_t& cil, double minimum, double maximum);
    std::string zadani_textu(std::string& cil, double minimalni_delka, double maximalni_delka, bool maskovat);

    const klavesnice_logika& logika() const { return logika_; }
    // The key of that name ("Button7", "BitBtn2", ...), for the dialogs' tests.
    QPushButton* klavesa(const QString& jmeno) const;

protected:
    void showEvent(QShowEvent* udalost) override;

private:
    void postav();
    QPushButton* nova_klavesa(const QString& jmeno, const QString& popisek);
    void povol_klavesy(bool numericke);
    void zobraz_klavesnici();
    void obnov();
    void klik_ok();
    void vycentruj();

    hlaseni_operatorovi& hlaseni_;
    klavesnice_logika logika_;
    QFrame* Panel1_ = nullptr;
    QLabel* Label1_ = nullptr;
    QListWidget* ListBox1_ = nullptr;
    std::map<int, QPushButton*> blok_;  // Button48 .. Button100
    QPushButton* carka_ = nullptr;      // Button11
    // The variable of the entry in progress.
    double* cil_realny_ = nullptr;
    int32_t* cil_cely_ = nullptr;
    std::string* cil_text_ = nullptr;
};

}  // namespace stanice
