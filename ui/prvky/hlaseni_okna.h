#pragma once
// Operator messages as modal message boxes: errors "CHYBA!!!" with OK, notices and
// questions "Zpráva", questions with "Ano" and "Ne".
#include <QString>
#include <functional>
#include <string>

#include "platform/hlaseni.h"

class QAbstractButton;
class QMessageBox;

namespace stanice {

class hlaseni_okny final : public hlaseni_operatorovi {
public:
    void chyba(const std::string& text) override;
    void zprava(const std::string& text) override;
    bool otazka(const std::string& text) override;

    // Instead of waiting for a touch: called with the finished box, returns the
    // button to count as pressed. Left empty, the box is shown modally.
    std::function<QAbstractButton*(QMessageBox&)> odpovidac;

private:
    // The button pressed.
    QAbstractButton* ukaz(QMessageBox& okno);
};

}  // namespace stanice
