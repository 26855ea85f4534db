#pragma once
// The picture of the REGULÁTORY page: how a zone's set point runs over time —
// the drying ramp up to the drying temperature, the hold there, the rise to the
// set point, the alarm and oscillation bands around it and the emergency line —
// so that each parameter field can sit at the part of the curve it sets.
#include <QWidget>

namespace stanice {

// The curve's landmarks in the picture's design pixels; the notebook lays its
// fields by them.
namespace obrazek {
inline constexpr int SIRKA = 681;
inline constexpr int VYSKA = 513;
inline constexpr int OSA_X = 40;           // the temperature axis
inline constexpr int OSA_Y = 500;          // the time axis
inline constexpr int Y_START = 490;        // a cold zone
inline constexpr int Y_SUSENI = 400;       // drying temperature
inline constexpr int Y_SP = 240;           // set point
inline constexpr int Y_HAVARIE = 80;       // emergency temperature
inline constexpr int X_KONEC_RAMPY = 150;
inline constexpr int X_KONEC_VYDRZE = 330;
inline constexpr int X_PROVOZ = 390;       // set point reached
inline constexpr int X_KONEC = 670;
inline constexpr int DIF = 20;             // drying threshold band, half width
inline constexpr int ALARM = 70;           // alarm band, half width
inline constexpr int ROZKMIT = 35;         // oscillation band, half width
}  // namespace obrazek

class obrazek_parametru : public QWidget {
    Q_OBJECT

public:
    explicit obrazek_parametru(QWidget* rodic = nullptr);

protected:
    void paintEvent(QPaintEvent* udalost) override;
};

}  // namespace stanice
