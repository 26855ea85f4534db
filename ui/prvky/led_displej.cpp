#include "ui/prvky/led_displej.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "ui/prvky/pismo_5x7.h"

namespace stanice {

namespace {

constexpr int MEZERA_ZNAKU = 1;  // dark dot columns between two cells
constexpr int OKRAJ = 1;         // dark dots around the matrix

QColor zhasnuta(const QColor& lit) {
    // Unlit LEDs show a trace of their colour, as on the real module, without
    // competing with the lit ones.
    return QColor(18 + lit.red() / 7, 18 + lit.green() / 7, 18 + lit.blue() / 7);
}

// One character cell's dots, drawn once for each glyph, dot pitch and colour and
// then only copied: 56 displays repaint a few cells a second, not thousands of dots.
// Key: the glyph's rows, the pitch and diameter in 1/64 device pixels, the lit colour.
using klic_glyfu = std::tuple<uint64_t, int, int, QRgb>;

const QPixmap& glyf(const znak_5x7& z, double roztec, double prumer, const QColor& barva, qreal dpr) {
    static std::map<klic_glyfu, QPixmap> glyfy;
    uint64_t radky = 0;
    for (uint8_t r : z) radky = radky << 8 | r;
    const klic_glyfu klic{radky, static_cast<int>(std::lround(roztec * dpr * 64)),
                          static_cast<int>(std::lround(prumer * dpr * 64)), barva.rgb()};
    if (auto it = glyfy.find(klic); it != glyfy.end()) return it->second;
    // A few colours, two display sizes and the characters shown: the table stays
    // small; a panel rescaled again and again starts it afresh.
    if (glyfy.size() > 4096) glyfy.clear();

    const QSize velikost(static_cast<int>(std::ceil(SLOUPCU_ZNAKU * roztec * dpr)),
                         static_cast<int>(std::ceil(RADKU_ZNAKU * roztec * dpr)));
    QPixmap obraz(velikost);
    obraz.setDevicePixelRatio(dpr);
    obraz.fill(Qt::black);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing, prumer >= 3.0);
    p.setPen(Qt::NoPen);
    const QColor tma = zhasnuta(barva);
    for (int r = 0; r < RADKU_ZNAKU; ++r)
        for (int s = 0; s < SLOUPCU_ZNAKU; ++s) {
            const bool sviti = z[static_cast<std::size_t>(r)] & (1u << (SLOUPCU_ZNAKU - 1 - s));
            p.setBrush(sviti ? barva : tma);
            p.drawEllipse(QRectF(s * roztec + (roztec - prumer) / 2, r * roztec + (roztec - prumer) / 2, prumer, prumer));
        }
    p.end();
    return glyfy.emplace(klic, std::move(obraz)).first->second;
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

void TVrMatrix::zmena() {
    zmeneno_ = true;
    update();
}

void TVrMatrix::prekresli() {
    if (zmeneno_) update();
}

void TVrMatrix::obnov_casovac() {
    // A text that fits stands still in its cells: nothing to step.
    const bool bezi = posun_ && static_cast<int>(kody_.size()) > pocet_znaku_;
    if (bezi && !casovac_.isActive())
        casovac_.start();
    else if (!bezi)
        casovac_.stop();
}

void TVrMatrix::nastav_pocet_znaku(int pocet) {
    pocet = std::max(1, pocet);
    if (pocet == pocet_znaku_) return;
    pocet_znaku_ = pocet;
    obnov_casovac();
    zmena();
}

void TVrMatrix::nastav_text(const QString& text) {
    if (text == text_) return;
    text_ = text;
    const std::string utf8 = text.toStdString();
    kody_ = na_kody(utf8);
    pozice_ = 0;
    obnov_casovac();
    zmena();
}

void TVrMatrix::nastav_barvu(int32_t windows_barva) {
    if (windows_barva == barva_windows_) return;
    barva_windows_ = windows_barva;
    barva_ = z_windows(windows_barva);
    zmena();
}

void TVrMatrix::nastav_zarovnani(zarovnani z) {
    if (z == zarovnani_) return;
    zarovnani_ = z;
    zmena();
}

void TVrMatrix::nastav_posun(bool posun) {
    if (posun == posun_) return;
    posun_ = posun;
    pozice_ = 0;
    obnov_casovac();
    zmena();
}

void TVrMatrix::nastav_interval_posunu(int ms) { casovac_.setInterval(std::max(1, ms)); }

void TVrMatrix::krok_posunu() {
    if (!posun_) return;
    // The strip that runs through the cells: the text, then one display of blanks.
    const int delka = static_cast<int>(kody_.size()) + pocet_znaku_;
    pozice_ = (pozice_ + 1) % std::max(1, delka);
    zmena();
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
    zmeneno_ = false;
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

    const std::u32string bunky = viditelny_text().toStdU32String();
    for (int b = 0; b < pocet_znaku_; ++b) {
        const double xb = x0 + b * (SLOUPCU_ZNAKU + MEZERA_ZNAKU) * roztec;
        p.drawPixmap(QPointF(std::round(xb), std::round(y0)),
                     glyf(znak_pisma(bunky[static_cast<std::size_t>(b)]), roztec, prumer, barva_, devicePixelRatioF()));
    }
}

void TVrMatrix::resizeEvent(QResizeEvent* udalost) {
    QWidget::resizeEvent(udalost);
    zmeneno_ = true;
}

void TVrMatrix::showEvent(QShowEvent* udalost) {
    QWidget::showEvent(udalost);
    obnov_casovac();
}

void TVrMatrix::hideEvent(QHideEvent* udalost) {
    QWidget::hideEvent(udalost);
    // A hidden display does not scroll; it goes on where it stood when shown again.
    casovac_.stop();
}

void TVrMatrix::mousePressEvent(QMouseEvent* udalost) {
    // Taken here so that a touch on a display never reaches the window background.
    udalost->accept();
    if (udalost->button() == Qt::LeftButton) emit klik(this);
}

}  // namespace stanice
