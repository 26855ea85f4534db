#include "ui/prvky/klikaci_pole.h"

#include <QMouseEvent>

namespace stanice {

klikaci_pole::klikaci_pole(QWidget* rodic) : QLabel(rodic) {
    // A plain frame: it must stay visible on the white parameter picture too.
    setStyleSheet(QStringLiteral("stanice--klikaci_pole { background: white; border: 1px solid #7a7a7a; "
                                 "border-radius: 2px; padding-left: 3px; }"));
    setCursor(Qt::PointingHandCursor);
}

void klikaci_pole::mouseReleaseEvent(QMouseEvent* udalost) {
    QLabel::mouseReleaseEvent(udalost);
    // A touch that ends off the field is taken back, as on a button.
    if (udalost->button() == Qt::LeftButton && rect().contains(udalost->position().toPoint())) emit klik(this);
}

}  // namespace stanice
