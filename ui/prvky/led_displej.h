#pragma once
// The LED text display of the panel: a row of 5 x 7 dot-matrix character cells on
// black, lit dots in the display's colour, unlit dots dimly visible as on a real
// LED module. It takes the place of the matrix control the station was designed
// around and keeps its settings: cells, text, lit colour, alignment, automatic
// scrolling with a step interval, immediate repaint, click.
#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>

namespace stanice {

class TVrMatrix : public QWidget {
    Q_OBJECT

public:
    enum class zarovnani { vlevo, vpravo };

    explicit TVrMatrix(int pocet_znaku, QWidget* rodic = nullptr);

    int pocet_znaku() const { return pocet_znaku_; }
    void nastav_pocet_znaku(int pocet);

    // A text equal to the shown one changes nothing, so a running scroll goes on.
    void nastav_text(const QString& text);
    void nastav_text(const std::string& utf8) { nastav_text(QString::fromStdString(utf8)); }
    void nastav_text(const char* utf8) { nastav_text(QString::fromUtf8(utf8)); }
    QString text() const { return text_; }

    // Windows colour value, red in the low byte: 255 red, 65280 lime, 65535 yellow.
    void nastav_barvu(int32_t windows_barva);
    int32_t barva_windows() const { return barva_windows_; }
    QColor barva() const { return barva_; }
    static QColor z_windows(int32_t windows_barva);

    void nastav_zarovnani(zarovnani z);
    zarovnani zarovnani_textu() const { return zarovnani_; }

    // Scrolling moves the text one cell to the left every step; the text runs
    // through the display and comes round again after one blank display width.
    void nastav_posun(bool posun);
    bool posun() const { return posun_; }
    void nastav_interval_posunu(int ms);
    int interval_posunu() const { return casovac_.interval(); }
    // One scroll step now (the timer's work; tests call it instead of waiting).
    void krok_posunu();
    int pozice_posunu() const { return pozice_; }

    // The characters the cells show at this moment, one per cell, blanks included.
    QString viditelny_text() const;

    // Shows a change at once: the display is painted in the same pass of the event
    // loop as every other one that changed (one flush for all); a display that did
    // not change is not painted at all.
    void prekresli();
    // Whether a change waits to be painted.
    bool ceka_na_kresleni() const { return zmeneno_; }
    // Whether the scroll timer runs: only while scrolling a text that does not fit.
    bool casovac_posunu_bezi() const { return casovac_.isActive(); }

    QSize sizeHint() const override;

signals:
    void klik(stanice::TVrMatrix* displej);

protected:
    void paintEvent(QPaintEvent* udalost) override;
    void resizeEvent(QResizeEvent* udalost) override;
    void showEvent(QShowEvent* udalost) override;
    void hideEvent(QHideEvent* udalost) override;
    void mousePressEvent(QMouseEvent* udalost) override;

private:
    void zmena();
    void obnov_casovac();

    int pocet_znaku_;
    QString text_;
    std::u32string kody_;
    int32_t barva_windows_ = 255;
    QColor barva_;
    zarovnani zarovnani_ = zarovnani::vpravo;
    bool posun_ = false;
    int pozice_ = 0;
    bool zmeneno_ = true;
    QTimer casovac_;
};

}  // namespace stanice
