#pragma once
// A value field of the touch dialogs: a framed label that shows a value and takes
// a touch, which opens the entry of that value.
#include <QLabel>

namespace stanice {

class klikaci_pole : public QLabel {
    Q_OBJECT

public:
    explicit klikaci_pole(QWidget* rodic = nullptr);

signals:
    void klik(klikaci_pole* pole);

protected:
    void mouseReleaseEvent(QMouseEvent* udalost) override;
};

}  // namespace stanice
