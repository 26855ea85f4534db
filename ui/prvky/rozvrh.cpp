/*
 * Places controls at design pixels times one scale and keeps the design numbers, so a new scale is
 * computed from them and rounding errors do not add up over repeated rescaling.
 */
#include "ui/prvky/rozvrh.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace stanice {

int rozvrh::sk(int v) const { return static_cast<int>(std::lround(v * meritko_)); }

QWidget* rozvrh::umisti(QWidget* w, int x, int y, int sirka, int vyska, int pismo_px, bool tucne) {
    QFont f = w->font();
    // QFont needs a pixel size above zero, so a very small scale stops at 1.
    f.setPixelSize(std::max(1, sk(pismo_px)));
    f.setBold(tucne);
    w->setFont(f);
    umisteni_.push_back({w, QRect(x, y, sirka, vyska), pismo_px});
    w->setGeometry(sk(x), sk(y), sk(sirka), sk(vyska));
    return w;
}

void rozvrh::preskaluj(double m) {
    meritko_ = m;
    for (const umisteni& u : umisteni_) {
        u.w->setGeometry(sk(u.navrh.x()), sk(u.navrh.y()), sk(u.navrh.width()), sk(u.navrh.height()));
        QFont f = u.w->font();
        f.setPixelSize(std::max(1, sk(u.pismo_px)));
        u.w->setFont(f);
    }
}

}  // namespace stanice
