#pragma once
// A small row of lamps: the main card's eight inputs, then its three outputs
// (contactor, ready signal, fan). Shows only; it takes no touch.
#include <QWidget>

#include "app/obrazovka.h"

namespace stanice {

class TKontrolky : public QWidget {
    Q_OBJECT
public:
    explicit TKontrolky(QWidget* rodic = nullptr);
    void nastav(const vstupy_vystupy& v);
    const vstupy_vystupy& stav() const { return stav_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    vstupy_vystupy stav_;
};

}  // namespace stanice
