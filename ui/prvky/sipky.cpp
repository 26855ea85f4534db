/*
 * Two buttons move a position by one, hold it within the bounds and then report it by a signal;
 * setting the position or the bounds from code emits nothing.
 */
#include "ui/prvky/sipky.h"

#include <QPushButton>
#include <algorithm>

namespace stanice {

TUpDown::TUpDown(QWidget* rodic)
    : QWidget(rodic),
      nahoru_(new QPushButton(QStringLiteral("▲"), this)),
      dolu_(new QPushButton(QStringLiteral("▼"), this)) {
    nahoru_->setObjectName(QStringLiteral("nahoru"));
    dolu_->setObjectName(QStringLiteral("dolu"));
    connect(nahoru_, &QPushButton::clicked, this, [this] { krok(+1); });
    connect(dolu_, &QPushButton::clicked, this, [this] { krok(-1); });
}

void TUpDown::nastav_pozici(int pozice) { pozice_ = std::clamp(pozice, min_, max_); }

void TUpDown::nastav_meze(int min, int max) {
    min_ = min;
    // A maximum below the minimum is raised to it, because std::clamp needs ordered bounds: 5 and
    // 2 become 5 and 5.
    max_ = std::max(min, max);
    nastav_pozici(pozice_);
}

void TUpDown::krok(int o) {
    nastav_pozici(pozice_ + o);
    emit klik(pozice_);
}

void TUpDown::resizeEvent(QResizeEvent*) {
    const int pulka = height() / 2;
    nahoru_->setGeometry(0, 0, width(), pulka);
    // The lower button takes the odd pixel: a height of 51 gives 25 and 26.
    dolu_->setGeometry(0, pulka, width(), height() - pulka);
    QFont f = font();
    f.setPixelSize(std::max(8, pulka / 2));
    nahoru_->setFont(f);
    dolu_->setFont(f);
}

}  // namespace stanice
