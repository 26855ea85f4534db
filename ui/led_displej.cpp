#include "ui/led_displej.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/pismo_5x7.h"

namespace stanice {

namespace {

constexpr int MEZERA_ZNAKU = 1;  // dark dot columns between two cells
constexpr int OKRAJ = 1;         // dark dots around the matrix

QColor zhasnuta(const QColor& lit) {
    // Unlit LEDs show a trace of their colour, as on the real module, without
    // competing with the lit ones.
    return QColor(18 + lit.red() / 7, 18 + lit.green() / 7, 18 + lit.blue() / 7);
}

}  // namespace

TVrMatrix::TVrMatrix(int pocet_znaku, QWidget* rodic)
    : QWidget(rodic), pocet_znaku_(std::max(1, pocet_znaku)), barva_(z_windows(255)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    casovac_.setInterval(230);
    connect(&casovac_, &QTimer::timeout, this, &TVrMatrix::krok_posunu);
}

QColor TVrMatrix::z_windows(int32_t windows_barva) {
    const auto c = static_cast<uint32_t>(windows_barva);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

void TVrMatrix::nastav_pocet_znaku(int pocet) {
    pocet_znaku_ = std::max(1, pocet);
    update();
}

void TVrMatrix::nastav_text(const QString& text) {
    if (text == text_) return;
    text_ = text;
    const std::string utf8 = text.toStdString();
    kody_ = na_kody(utf8);
    pozice_ = 0;
    update();
}

void TVrMatrix::nastav_barvu(int32_t windows_barva) {
    if (windows_barva == barva_windows_) return;
    barva_windows_ = windows_barva;
    barva_ = z_windows(windows_barva);
    update();
}

void TVrMatrix::nastav_zarovnani(zarovnani z) {
    zarovnani_ = z;
    update();
}

void TVrMatrix::nastav_posun(bool posun) {
    if (posun == posun_) return;
    posun_ = posun;
    pozice_ = 0;
    if (posun_)
        casovac_.start();
    else
        casovac_.stop();
    update();
}

void TVrMatrix::nastav_interval_posunu(int ms) { casovac_.setInterval(std::max(1, ms)); }

void TVrMatrix::krok_posunu() {
    if (!posun_) return;
    // The strip that runs through the cells: the text, then one display of blanks.
    const int delka = static_cast<int>(kody_.size()) + pocet_znaku_;
    pozice_ = (pozice_ + 1) % std::max(1, delka);
    update();
}

QString TVrMatrix::viditelny_text() const {
    std::u32string bunky(static_cast<std::size_t>(pocet_znaku_), U' ');
    const int n = static_cast<int>(kody_.size());
    if (posun_) {
        // Scrolling starts with the text's first character in the first cell.
        const int delka = n + pocet_znaku_;
        for (int i = 0; i < pocet_znaku_; ++i) {
            const int j = (pozice_ + i) % delka;
            if (j < n) bunky[static_cast<std::size_t>(i)] = kody_[static_cast<std::size_t>(j)];
        }
    } else if (zarovnani_ == zarovnani::vpravo) {
        // The end of the text stays in the last cell; a longer text loses its beginning.
        for (int i = 0; i < std::min(n, pocet_znaku_); ++i)
            bunky[static_cast<std::size_t>(pocet_znaku_ - 1 - i)] = kody_[static_cast<std::size_t>(n - 1 - i)];
    } else {
        for (int i = 0; i < std::min(n, pocet_znaku_); ++i)
            bunky[static_cast<std::size_t>(i)] = kody_[static_cast<std::size_t>(i)];
    }
    return QString::fromUcs4(bunky.data(), static_cast<qsizetype>(bunky.size()));
}

QSize TVrMatrix::sizeHint() const {
    const int sloupcu = pocet_znaku_ * (SLOUPCU_ZNAKU + MEZERA_ZNAKU) - MEZERA_ZNAKU + 2 * OKRAJ;
    return QSize(sloupcu * 5, (RADKU_ZNAKU + 2 * OKRAJ) * 5);
}

void TVrMatrix::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);

    const int sloupcu = pocet_znaku_ * (SLOUPCU_ZNAKU + MEZERA_ZNAKU) - MEZERA_ZNAKU + 2 * OKRAJ;
    const int radku = RADKU_ZNAKU + 2 * OKRAJ;
    const double roztec_x = static_cast<double>(width()) / sloupcu;
    const double roztec_y = static_cast<double>(height()) / radku;
    const double roztec = std::min(roztec_x, roztec_y);
    const double prumer = roztec * 0.78;
    // Centre the matrix; a display wider than its dots gets black margins.
    const double x0 = (width() - roztec * sloupcu) / 2.0 + roztec * OKRAJ;
    const double y0 = (height() - roztec * radku) / 2.0 + roztec * OKRAJ;

    p.setRenderHint(QPainter::Antialiasing, prumer >= 3.0);
    p.setPen(Qt::NoPen);
    const QColor tma = zhasnuta(barva_);
    const std::u32string bunky = viditelny_text().toStdU32String();
    for (int b = 0; b < pocet_znaku_; ++b) {
        const znak_5x7 z = znak_pisma(bunky[static_cast<std::size_t>(b)]);
        const double xb = x0 + b * (SLOUPCU_ZNAKU + MEZERA_ZNAKU) * roztec;
        for (int r = 0; r < RADKU_ZNAKU; ++r)
            for (int s = 0; s < SLOUPCU_ZNAKU; ++s) {
                const bool sviti = z[static_cast<std::size_t>(r)] & (1u << (SLOUPCU_ZNAKU - 1 - s));
                p.setBrush(sviti ? barva_ : tma);
                p.drawEllipse(QRectF(xb + s * roztec + (roztec - prumer) / 2, y0 + r * roztec + (roztec - prumer) / 2,
                                     prumer, prumer));
            }
    }
}

void TVrMatrix::mousePressEvent(QMouseEvent* udalost) {
    // Taken here so that a touch on a display never reaches the window background.
    udalost->accept();
    if (udalost->button() == Qt::LeftButton) emit klik(this);
}

}  // namespace stanice
