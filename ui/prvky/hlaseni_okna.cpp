/*
 * Each operator message becomes a QMessageBox on the stack: priprav gives it text and look,
 * tlacitko adds the buttons, and ukaz runs it and hands back the button pressed. The caller is
 * held until the box is answered, and the box with its buttons is gone when the method returns.
 */
#include "ui/prvky/hlaseni_okna.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace stanice {

namespace {

// The box comes up above whatever is on top (the keyboard stays on top too) and
// is big enough to be read and touched on the panel.
void priprav(QMessageBox& okno, const char* titulek, const std::string& text, QMessageBox::Icon ikona) {
    okno.setWindowTitle(QString::fromUtf8(titulek));
    okno.setText(QString::fromStdString(text));
    okno.setIcon(ikona);
    okno.setWindowFlag(Qt::WindowStaysOnTopHint);
    okno.setWindowModality(Qt::ApplicationModal);
    QFont f = okno.font();
    f.setPixelSize(18);
    okno.setFont(f);
}

QPushButton* tlacitko(QMessageBox& okno, const char* popisek, QMessageBox::ButtonRole role) {
    QPushButton* t = okno.addButton(QString::fromUtf8(popisek), role);
    t->setMinimumSize(110, 50);
    return t;
}

// The innermost modal dialog comes first, so the box belongs to the dialog the operator is working
// in. With no active window the result is null and the box has no parent.
QWidget* rodic() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

}  // namespace

QAbstractButton* hlaseni_okny::ukaz(QMessageBox& okno) {
    if (odpovidac) return odpovidac(okno);
    okno.exec();
    return okno.clickedButton();
}

void hlaseni_okny::chyba(const std::string& text) {
    QMessageBox okno(rodic());
    priprav(okno, TITULEK_CHYBY, text, QMessageBox::Critical);
    okno.setDefaultButton(tlacitko(okno, "OK", QMessageBox::AcceptRole));
    ukaz(okno);
}

void hlaseni_okny::zprava(const std::string& text) {
    QMessageBox okno(rodic());
    priprav(okno, TITULEK_ZPRAVY, text, QMessageBox::Information);
    okno.setDefaultButton(tlacitko(okno, "OK", QMessageBox::AcceptRole));
    ukaz(okno);
}

bool hlaseni_okny::otazka(const std::string& text) {
    QMessageBox okno(rodic());
    priprav(okno, TITULEK_ZPRAVY, text, QMessageBox::Question);
    QPushButton* ano = tlacitko(okno, "Ano", QMessageBox::YesRole);
    QPushButton* ne = tlacitko(okno, "Ne", QMessageBox::NoRole);
    okno.setDefaultButton(ano);
    // Esc or closing the box counts as "Ne", so only "Ano" itself gives true.
    okno.setEscapeButton(ne);
    return ukaz(okno) == ano;
}

}  // namespace stanice
