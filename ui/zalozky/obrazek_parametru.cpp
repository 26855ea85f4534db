/*
 * Paints a diagram of a set point over time from the constants of the namespace obrazek; no live
 * value enters it. Everything is drawn in design pixels, and one scale on the painter fits it to
 * the widget. Later drawing covers earlier drawing, so the filled bands come first, then the level
 * lines, the axes and the curve, and the measuring arrows come last.
 */
#include "ui/zalozky/obrazek_parametru.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace stanice {

using namespace obrazek;

namespace {

const QColor MODRA(0, 70, 170);
const QColor SEDA(120, 120, 120);
const QColor CERVENA(200, 0, 0);
const QColor ORANZOVA(215, 120, 0);
const QColor ZELENA(0, 140, 60);

// Draws a line with a filled head at `kam`. The head's two sides are 7 long and lie 0.4 radians to
// either side of the line's direction. Its fill takes the pen's colour, so the caller sets the pen
// first.
void sipka(QPainter& p, QPointF od, QPointF kam) {
    p.drawLine(od, kam);
    const double uhel = std::atan2(kam.y() - od.y(), kam.x() - od.x());
    const double d = 7;
    QPainterPath hrot;
    hrot.moveTo(kam);
    hrot.lineTo(kam.x() - d * std::cos(uhel - 0.4), kam.y() - d * std::sin(uhel - 0.4));
    hrot.lineTo(kam.x() - d * std::cos(uhel + 0.4), kam.y() - d * std::sin(uhel + 0.4));
    hrot.closeSubpath();
    p.fillPath(hrot, p.pen().color());
}

// A measure between two points: arrow heads at both ends.
void rozmer(QPainter& p, QPointF a, QPointF b) {
    const QPointF stred = (a + b) / 2;
    sipka(p, stred, a);
    sipka(p, stred, b);
}

// `pulka` is half the height: 70 around Y_SP 240 fills from 170 to 310. The dashed pen stays set
// on the painter, so what follows has to set its own.
void pasmo(QPainter& p, int pulka, const QColor& vypln, const QColor& cara) {
    p.fillRect(QRectF(X_PROVOZ, Y_SP - pulka, X_KONEC - X_PROVOZ, 2 * pulka), vypln);
    p.setPen(QPen(cara, 1.5, Qt::DashLine));
    p.drawLine(QPointF(X_PROVOZ, Y_SP - pulka), QPointF(X_KONEC, Y_SP - pulka));
    p.drawLine(QPointF(X_PROVOZ, Y_SP + pulka), QPointF(X_KONEC, Y_SP + pulka));
}

}  // namespace

obrazek_parametru::obrazek_parametru(QWidget* rodic) : QWidget(rodic) {
    setObjectName(QStringLiteral("Image1"));
    // Qt does not clear the background of an opaque widget, so paintEvent must fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void obrazek_parametru::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates and the font size are design pixels. The two directions scale
    // separately: in a widget 1362 wide, x 40 lands at 80, whatever the height is.
    p.scale(static_cast<double>(width()) / SIRKA, static_cast<double>(height()) / VYSKA);
    QFont pismo = font();
    pismo.setPixelSize(11);
    p.setFont(pismo);

    // The bands around the set point, the oscillation band inside the alarm band.
    pasmo(p, ALARM, QColor(255, 244, 214), ORANZOVA);
    // Drawn second, since the wider alarm band's fill would cover it.
    pasmo(p, ROZKMIT, QColor(221, 244, 226), ZELENA);

    // The drying threshold band around the drying temperature, over the hold.
    p.fillRect(QRectF(X_KONEC_RAMPY, Y_SUSENI - DIF, X_KONEC_VYDRZE - X_KONEC_RAMPY, 2 * DIF), QColor(228, 236, 250));
    p.setPen(QPen(SEDA, 1, Qt::DotLine));
    p.drawLine(QPointF(X_KONEC_RAMPY, Y_SUSENI - DIF), QPointF(X_KONEC_VYDRZE, Y_SUSENI - DIF));
    p.drawLine(QPointF(X_KONEC_RAMPY, Y_SUSENI + DIF), QPointF(X_KONEC_VYDRZE, Y_SUSENI + DIF));

    // Levels of the drying temperature and the set point, from the axis.
    p.setPen(QPen(SEDA, 1, Qt::DashLine));
    p.drawLine(QPointF(OSA_X, Y_SUSENI), QPointF(X_KONEC_RAMPY, Y_SUSENI));
    p.drawLine(QPointF(OSA_X, Y_SP), QPointF(X_PROVOZ, Y_SP));
    p.setPen(SEDA);
    // The box is 16 high and centred on the level; its right edge ends 4 before the axis.
    p.drawText(QRectF(0, Y_SP - 8, OSA_X - 4, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("SP"));
    p.drawText(QRectF(0, Y_SUSENI - 8, OSA_X - 4, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("SP sus"));

    // The emergency temperature.
    p.setPen(QPen(CERVENA, 3));
    p.drawLine(QPointF(OSA_X, Y_HAVARIE), QPointF(X_KONEC, Y_HAVARIE));

    // Axes.
    p.setPen(QPen(Qt::black, 1.5));
    // y grows downwards, so the axis points up by running from 500 to 8.
    sipka(p, QPointF(OSA_X, OSA_Y), QPointF(OSA_X, 8));
    sipka(p, QPointF(OSA_X, OSA_Y), QPointF(X_KONEC + 8, OSA_Y));
    p.drawText(QRectF(X_KONEC - 4, OSA_Y - 20, 16, 16), Qt::AlignCenter, QStringLiteral("t"));

    // The set point over time: ramp, hold, rise, operation.
    QPainterPath krivka;
    krivka.moveTo(OSA_X, Y_START);
    krivka.lineTo(X_KONEC_RAMPY, Y_SUSENI);
    krivka.lineTo(X_KONEC_VYDRZE, Y_SUSENI);
    krivka.lineTo(X_PROVOZ, Y_SP);
    krivka.lineTo(X_KONEC, Y_SP);
    p.setPen(QPen(MODRA, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(krivka);

    // Measures: the hold's length, the threshold band, the two bands.
    p.setPen(QPen(MODRA, 1));
    // The arrow runs 8 below the band's lower edge, at y 428, clear of its dotted line at 420.
    rozmer(p, QPointF(X_KONEC_RAMPY, Y_SUSENI + DIF + 8), QPointF(X_KONEC_VYDRZE, Y_SUSENI + DIF + 8));
    p.setPen(QPen(SEDA, 1));
    // Two arrows start at the middle level, so each one measures the half width DIF and not the
    // whole band.
    sipka(p, QPointF(X_KONEC_VYDRZE - 12, Y_SUSENI), QPointF(X_KONEC_VYDRZE - 12, Y_SUSENI - DIF));
    sipka(p, QPointF(X_KONEC_VYDRZE - 12, Y_SUSENI), QPointF(X_KONEC_VYDRZE - 12, Y_SUSENI + DIF));
    p.setPen(QPen(ORANZOVA, 1));
    sipka(p, QPointF(X_PROVOZ + 24, Y_SP), QPointF(X_PROVOZ + 24, Y_SP - ALARM));
    sipka(p, QPointF(X_PROVOZ + 24, Y_SP), QPointF(X_PROVOZ + 24, Y_SP + ALARM));
    p.setPen(QPen(ZELENA, 1));
    // Stands 20 to the right of the alarm arrows, which would otherwise run over these shorter
    // ones.
    sipka(p, QPointF(X_PROVOZ + 44, Y_SP), QPointF(X_PROVOZ + 44, Y_SP - ROZKMIT));
    sipka(p, QPointF(X_PROVOZ + 44, Y_SP), QPointF(X_PROVOZ + 44, Y_SP + ROZKMIT));
}

}  // namespace stanice
