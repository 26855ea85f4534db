/*
 * Draws temperature curves over time and lets the user drag the time axis. The setters store
 * range, series and message and ask for a repaint; painting derives both axes from them afresh. A
 * drag is only a pixel offset during painting: the stored range stays as it is, and on release the
 * offset is emitted in seconds for the owner to act on.
 */
#include "ui/historie/graf_trendu.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace stanice {

namespace {

// Margins around the plot: temperature labels on the left, legend on top, time labels at the
// bottom.
constexpr int OKRAJ_VLEVO = 56, OKRAJ_VPRAVO = 12, OKRAJ_NAHORE = 30, OKRAJ_DOLE = 28;

// Steps of the time axis, seconds: the first that gives at most about 8 labels.
constexpr int64_t KROKY_CASU[] = {60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
// Temperature steps in ascending order, since the search takes the first that fits; the last
// serves when none does.
constexpr double KROKY_TEPLOTY[] = {1, 2, 5, 10, 20, 25, 50, 100, 200};

}  // namespace

// The ten colours repeat: index 12 gives the same one as index 2.
QColor barva_rady(int poradi) {
    static const QColor barvy[] = {QColor(0xd6, 0x27, 0x28), QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c),
                                   QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                   QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf), QColor(0x7f, 0x7f, 0x7f),
                                   QColor(0xbc, 0xbd, 0x22)};
    return barvy[poradi % (sizeof barvy / sizeof barvy[0])];
}

graf_trendu::graf_trendu(QWidget* rodic) : QWidget(rodic) {
    // Qt then does not clear the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(300, 200);
}

void graf_trendu::nastav_rozsah(int64_t od_s, int64_t do_s) {
    od_s_ = od_s;
    // Keeps the range at least one second long, as the time scale divides by it.
    do_s_ = std::max(do_s, od_s + 1);
    update();
}

void graf_trendu::nastav_rady(std::vector<rada_grafu> rady) {
    rady_ = std::move(rady);
    update();
}

void graf_trendu::nastav_zpravu(const QString& text) {
    zprava_ = text;
    update();
}

QRect graf_trendu::plocha() const {
    return rect().adjusted(OKRAJ_VLEVO, OKRAJ_NAHORE, -OKRAJ_VPRAVO, -OKRAJ_DOLE);
}

// With a plot 1000 pixels wide, a day is 86.4 seconds per pixel. The lower bound of 1 avoids a
// division by zero in a very narrow widget.
double graf_trendu::sekund_na_pixel() const {
    return static_cast<double>(do_s_ - od_s_) / std::max(1, plocha().width());
}

// Axes come first because the curves need their scales; the message comes last and lies on top.
// Each series needs a time for every index of T and SP.
void graf_trendu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect pl = plocha();
    p.setRenderHint(QPainter::Antialiasing, true);

    // Temperature axis from what is shown, with a little room above and below.
    double tmin = std::numeric_limits<double>::infinity(), tmax = -tmin;
    for (const rada_grafu& r : rady_)
        for (const auto* hodnoty : {&r.T, &r.SP})
            for (std::size_t i = 0; i < hodnoty->size(); ++i) {
                const double y = (*hodnoty)[i];
                // NaN marks a gap, and values outside the stored range do not stretch the axis.
                // The drag offset is not considered, so the temperature scale holds still while
                // dragging.
                if (std::isnan(y) || r.cas_s[i] < od_s_ || r.cas_s[i] > do_s_) continue;
                tmin = std::min(tmin, y);
                tmax = std::max(tmax, y);
            }
    // Without a single usable value the axis shows 0 to 100.
    if (!std::isfinite(tmin)) tmin = 0, tmax = 100;
    // A nearly flat curve is not blown up to full height: 21 to 23 becomes 17 to 27. The step is
    // then 2 and the rounding below gives 16 to 28.
    if (tmax - tmin < 10) {
        const double stred = (tmax + tmin) / 2;
        tmin = stred - 5;
        tmax = stred + 5;
    }
    double krok_t = KROKY_TEPLOTY[std::size(KROKY_TEPLOTY) - 1];
    for (double k : KROKY_TEPLOTY)
        if ((tmax - tmin) / k <= 8) {
            krok_t = k;
            break;
        }
    // Rounds outward to whole steps, so both ends of the axis carry a label.
    tmin = std::floor(tmin / krok_t) * krok_t;
    tmax = std::ceil(tmax / krok_t) * krok_t;

    // Dragging right moves the view to earlier times: 100 pixels at 86.4 seconds each start the
    // axis 8640 seconds sooner.
    const double posun_s = posun_px_ * sekund_na_pixel();
    const double od = od_s_ - posun_s, po = do_s_ - posun_s;
    auto x_z = [&](double t) { return pl.left() + (t - od) / (po - od) * pl.width(); };
    // Inverted, because y grows downward on the screen. The span cannot be zero after the widening
    // above.
    auto y_z = [&](double y) { return pl.bottom() - (y - tmin) / (tmax - tmin) * pl.height(); };

    QFont pismo = font();
    p.setFont(pismo);
    const QColor mrizka(225, 225, 225);
    p.setPen(QPen(mrizka, 1));
    p.setPen(Qt::black);
    // The small tolerance keeps the topmost line if repeated addition ends slightly above tmax.
    for (double y = tmin; y <= tmax + 1e-9; y += krok_t) {
        p.setPen(QPen(mrizka, 1));
        p.drawLine(QPointF(pl.left(), y_z(y)), QPointF(pl.right(), y_z(y)));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y_z(y) - 10, OKRAJ_VLEVO - 6, 20), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(y, 'f', 0));
    }
    // A whole day takes the step of 10800 seconds, 8 intervals; 7200 would give 12.
    int64_t krok_c = KROKY_CASU[std::size(KROKY_CASU) - 1];
    for (int64_t k : KROKY_CASU)
        if ((po - od) / k <= 8) {
            krok_c = k;
            break;
        }
    // Labels fall on whole local hours and minutes.
    const int64_t posun_zony = QDateTime::fromSecsSinceEpoch(static_cast<int64_t>(od)).offsetFromUtc();
    // Shifts to local time, cuts to a whole step and shifts back. With a three-hour step and a
    // left edge at 10:30 local time this starts at 9:00, which is skipped, and the first label is
    // 12:00.
    for (int64_t t = (static_cast<int64_t>(od) + posun_zony) / krok_c * krok_c - posun_zony; t <= po; t += krok_c) {
        if (t < od) continue;
        const double x = x_z(static_cast<double>(t));
        p.setPen(QPen(mrizka, 1));
        p.drawLine(QPointF(x, pl.top()), QPointF(x, pl.bottom()));
        p.setPen(Qt::black);
        const QDateTime dt = QDateTime::fromSecsSinceEpoch(t);
        // Midnight shows the date in place of the hour, marking where a new day begins.
        const QString text = dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("d.M.")) : dt.toString(QStringLiteral("H:mm"));
        p.drawText(QRectF(x - 40, pl.bottom() + 4, 80, OKRAJ_DOLE - 4), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(pl);
    p.drawText(QRectF(4, 4, OKRAJ_VLEVO, OKRAJ_NAHORE - 8), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("°C"));

    p.save();
    // Holds the curves inside the frame, also points beyond the visible range; undone before the
    // legend, which lies outside the plot.
    p.setClipRect(pl.adjusted(1, 1, 0, 0));
    for (const rada_grafu& r : rady_) {
        for (int druh = 0; druh < 2; ++druh) {
            const std::vector<double>& hodnoty = druh == 0 ? r.T : r.SP;
            QPainterPath cara;
            bool v_care = false;
            for (std::size_t i = 0; i < hodnoty.size(); ++i) {
                // A gap lifts the pen: the next valid point starts a new piece, so no line bridges
                // missing data.
                if (std::isnan(hodnoty[i])) {
                    v_care = false;
                    continue;
                }
                const QPointF bod(x_z(r.cas_s[i]), y_z(hodnoty[i]));
                if (v_care) cara.lineTo(bod);
                else cara.moveTo(bod);
                v_care = true;
            }
            QPen pero(r.barva, druh == 0 ? 2.0 : 1.2);
            if (druh == 1) pero.setStyle(Qt::DashLine);
            p.setPen(pero);
            p.setBrush(Qt::NoBrush);
            p.drawPath(cara);
        }
    }
    p.restore();

    // Legend along the top.
    int x = pl.left();
    for (const rada_grafu& r : rady_) {
        const QString text = QStringLiteral("Zóna č.%1").arg(r.zona);
        p.setPen(QPen(r.barva, 3));
        p.drawLine(x, OKRAJ_NAHORE / 2, x + 18, OKRAJ_NAHORE / 2);
        p.setPen(Qt::black);
        const int sirka = p.fontMetrics().horizontalAdvance(text);
        p.drawText(QPointF(x + 22, OKRAJ_NAHORE / 2 + p.fontMetrics().ascent() / 2 - 1), text);
        // Advances past the 18 pixel sample, a 4 pixel gap, the text and 14 pixels of space.
        x += 22 + sirka + 14;
    }
    if (!rady_.empty()) {
        p.setPen(Qt::darkGray);
        p.drawText(QRectF(pl.left(), 0, pl.width(), OKRAJ_NAHORE), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("plná: skutečná   čárkovaná: žádaná"));
    }
    if (!zprava_.isEmpty()) {
        p.setPen(Qt::darkGray);
        p.drawText(pl, Qt::AlignCenter | Qt::TextWordWrap, zprava_);
    }
}

void graf_trendu::mousePressEvent(QMouseEvent* u) {
    tazeni_ = true;
    tazeni_x_ = static_cast<int>(u->position().x());
    posun_px_ = 0;
}

// Only the offset changes here; no data is asked for until the release.
void graf_trendu::mouseMoveEvent(QMouseEvent* u) {
    if (!tazeni_) return;
    posun_px_ = static_cast<int>(u->position().x()) - tazeni_x_;
    update();
}

void graf_trendu::mouseReleaseEvent(QMouseEvent*) {
    if (!tazeni_) return;
    tazeni_ = false;
    const auto sekund = static_cast<int64_t>(std::llround(posun_px_ * sekund_na_pixel()));
    // Cleared after the conversion but before the signal, so a range set by the receiver is not
    // shifted a second time. If the range stays the same, the picture returns to where it was.
    posun_px_ = 0;
    // Positive for a drag to the right, towards earlier times; a plain click gives zero and emits
    // nothing.
    if (sekund != 0) emit posunuto(sekund);
    update();
}

}  // namespace stanice
