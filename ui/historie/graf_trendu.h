#pragma once
// The trend plot of the history window, drawn with QPainter: actual temperatures
// as full lines, working set points dashed in the same colour, a time axis in
// local time and a temperature axis that fits the data. A drag pans it; the
// window asks for the data again when the drag ends.
#include <QColor>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace stanice {

struct rada_grafu {
    int zona = 0;
    QColor barva;
    std::vector<double> cas_s;  // ascending
    std::vector<double> T;      // NaN: a gap
    std::vector<double> SP;
};

// A distinct colour per place in the selection.
QColor barva_rady(int poradi);

class graf_trendu : public QWidget {
    Q_OBJECT

public:
    explicit graf_trendu(QWidget* rodic = nullptr);

    void nastav_rozsah(int64_t od_s, int64_t do_s);
    void nastav_rady(std::vector<rada_grafu> rady);
    void nastav_zpravu(const QString& text);  // shown instead of an empty plot
    int64_t od() const { return od_s_; }
    int64_t po() const { return do_s_; }
    const std::vector<rada_grafu>& rady() const { return rady_; }

signals:
    // The plot was dragged by this many seconds (positive: towards the past).
    void posunuto(int64_t sekund);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* u) override;
    void mouseMoveEvent(QMouseEvent* u) override;
    void mouseReleaseEvent(QMouseEvent* u) override;

private:
    QRect plocha() const;
    double sekund_na_pixel() const;

    int64_t od_s_ = 0, do_s_ = 600;
    std::vector<rada_grafu> rady_;
    QString zprava_;
    bool tazeni_ = false;
    int tazeni_x_ = 0;
    int posun_px_ = 0;
};

}  // namespace stanice
