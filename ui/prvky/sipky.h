#pragma once
// An arrow pair that steps a position within bounds: one touch, one step; at a
// bound the position stays and the touch still counts.
#include <QWidget>

class QPushButton;

namespace stanice {

class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* rodic = nullptr);

    int pozice() const { return pozice_; }
    void nastav_pozici(int pozice);
    int dolni_mez() const { return min_; }
    int horni_mez() const { return max_; }
    void nastav_meze(int min, int max);
    QPushButton* nahoru() const { return nahoru_; }
    QPushButton* dolu() const { return dolu_; }

signals:
    // After a touch of either arrow, with the new position.
    void klik(int pozice);

protected:
    void resizeEvent(QResizeEvent* udalost) override;

private:
    void krok(int o);

    QPushButton* nahoru_;
    QPushButton* dolu_;
    int pozice_ = 0;
    int min_ = 0;
    int max_ = 100;
};

}  // namespace stanice
