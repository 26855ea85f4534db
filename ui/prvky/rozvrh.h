#pragma once
// Windows drawn at a fixed design size in pixels and scaled as a whole for a
// bigger panel: every placed control keeps its design rectangle and font size, so
// a new scale places them all again.
#include <QRect>
#include <vector>

class QWidget;

namespace stanice {

// The main window is designed for this client area; a bigger panel scales
// everything up.
inline constexpr int NAVRH_SIRKA = 1042;
inline constexpr int NAVRH_VYSKA = 786;

class rozvrh {
public:
    // Puts `w` at its design rectangle (in its parent's design coordinates) with a
    // font of `pismo_px` pixels at the current scale; returns `w`.
    QWidget* umisti(QWidget* w, int x, int y, int sirka, int vyska, int pismo_px = 11, bool tucne = false);
    // Places every control again at scale `m`.
    void preskaluj(double m);
    double meritko() const { return meritko_; }
    // A design length at the current scale.
    int sk(int v) const;

private:
    struct umisteni {
        QWidget* w;
        QRect navrh;
        int pismo_px;
    };
    std::vector<umisteni> umisteni_;
    double meritko_ = 1.0;
};

}  // namespace stanice
