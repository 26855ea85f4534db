#pragma once
// A read-only text field that opens the on-screen keyboard when touched.
#include <QLineEdit>
#include <functional>

namespace stanice {

class dotykove_pole : public QLineEdit {
public:
    explicit dotykove_pole(QWidget* rodic = nullptr) : QLineEdit(rodic) {
        setReadOnly(true);
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> dotyk;

protected:
    void mousePressEvent(QMouseEvent* udalost) override {
        QLineEdit::mousePressEvent(udalost);
        if (dotyk && isEnabled()) dotyk();
    }
};

}  // namespace stanice
