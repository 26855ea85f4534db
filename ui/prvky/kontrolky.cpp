/*
 * Paints a row of eleven lamps from the last state handed to nastav. A changed state is stored and
 * a repaint requested; paintEvent then works out all sizes from the current width and height, so
 * the row scales with the widget.
 */
#include "ui/prvky/kontrolky.h"

#include <QPainter>

namespace stanice {

namespace {

constexpr int LAMP = 11;  // design columns: eight inputs, a gap, three outputs
constexpr double SLOUPCU = LAMP + 0.6;
const char* const POPISY[LAMP] = {"1", "2", "3", "4", "5", "6", "7", "8", "S", "P", "V"};

}  // namespace

TKontrolky::TKontrolky(QWidget* rodic) : QWidget(rodic) {
    setObjectName(QStringLiteral("Kontrolky"));
    setToolTip(QStringLiteral("Vstupy 1–8; S stykač, P připraven, V ventilátor"));
}

void TKontrolky::nastav(const vstupy_vystupy& v) {
    // An unchanged state costs no repaint, so nastav may be called often.
    if (v == stav_) return;
    stav_ = v;
    update();
}

void TKontrolky::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One line: each lamp with its caption on the left, the outputs after a gap.
    const double sloupec = width() / SLOUPCU;
    const double prumer = std::min(sloupec * 0.45, height() * 0.7);
    QFont f = font();
    // The floor keeps the pixel size positive even at zero height, as Qt requires.
    f.setPixelSize(std::max(6, static_cast<int>(height() * 0.65)));
    f.setBold(true);
    p.setFont(f);
    // The order must match POPISY, since one index picks both caption and lamp.
    const bool zapnuto[LAMP] = {stav_.vstupy[0], stav_.vstupy[1], stav_.vstupy[2], stav_.vstupy[3],
                                stav_.vstupy[4], stav_.vstupy[5], stav_.vstupy[6], stav_.vstupy[7],
                                stav_.stykac,    stav_.vystup,    stav_.ventilator};
    for (int i = 0; i < LAMP; ++i) {
        // Outputs start at index 8, shifted by the gap: column 8.6. The last one starts at 10.6
        // and ends at 11.6, exactly SLOUPCU.
        const double x = (i + (i >= 8 ? 0.6 : 0.0)) * sloupec;
        p.setPen(Qt::black);
        p.drawText(QRectF(x, 0, sloupec * 0.5, height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromLatin1(POPISY[i]));
        const QRectF lampa(x + sloupec * 0.52, (height() - prumer) / 2, prumer, prumer);
        const QColor svit = i < 8 ? QColor(0, 220, 0) : QColor(255, 160, 0);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(zapnuto[i] ? svit : QColor(70, 70, 70));
        p.drawEllipse(lampa);
    }
}

}  // namespace stanice
