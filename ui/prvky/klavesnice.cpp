/*
 * Builds the keyboard out of Qt widgets and ties each key to klavesnice_logika: a touch changes
 * the logic's state, then obnov copies the display text and the captions back from it. An entry
 * runs through one of the zadani_ methods, which starts the logic, remembers the caller's variable
 * by pointer, enables the fitting keys and blocks in exec until the keyboard closes. klik_ok is
 * where the value goes through that pointer. The pointers are valid only during that call, and
 * zobraz_klavesnici clears them at its end.
 */
#include "ui/prvky/klavesnice.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <vector>

namespace stanice {

namespace {

constexpr int VELIKOST_KLAVESY = 52;  // a fingertip, and the whole keyboard fits the 1042 px panel
constexpr int SIRKA_UPRAV = 96;      // SMAŽ, CANCEL, OK

// Qt reads "&" in a caption as a mnemonic marker; the keys show it literally.
QString popisek_klavesy(const std::string& popisek) {
    return QString::fromStdString(popisek).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QIcon ikona_ok() {
    QPixmap obr(40, 40);
    obr.fill(Qt::transparent);
    QPainter p(&obr);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pero(QColor(0, 140, 0), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pero);
    QPainterPath fajfka;
    fajfka.moveTo(6, 21);
    fajfka.lineTo(16, 32);
    fajfka.lineTo(34, 8);
    p.drawPath(fajfka);
    return QIcon(obr);
}

// Where each key of the alphanumeric block sits: rows of Button numbers, 0 for an
// empty place. Laid out like the Czech typewriter keyboard the operators know.
const std::vector<std::vector<int>> ROZLOZENI_BLOKU = {
    {49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 95, 61, 92},
    {81, 87, 69, 82, 84, 90, 85, 73, 79, 80, 91, 93, 94},
    {64, 65, 83, 68, 70, 71, 72, 74, 75, 76, 59, 58, 0},
    {97, 89, 88, 67, 86, 66, 78, 77, 60, 62, 63, 100, 0},
};

}  // namespace

TKlavesnice::TKlavesnice(hlaseni_operatorovi& hlaseni, QWidget* rodic)
    : QDialog(rodic, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), hlaseni_(hlaseni) {
    setObjectName(QStringLiteral("Klavesnice"));
    setModal(true);
    postav();
    // Must follow postav, because it writes to the label and keys made there.
    obnov();
}

QPushButton* TKlavesnice::nova_klavesa(const QString& jmeno, const QString& popisek) {
    auto* k = new QPushButton(popisek, this);
    k->setObjectName(jmeno);
    k->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter on a hardware
    // keyboard could then press one of the keys.
    k->setAutoDefault(false);
    k->setMinimumSize(VELIKOST_KLAVESY, VELIKOST_KLAVESY);
    QFont f = k->font();
    // Words such as "Caps" or "Shift" need the smaller type. The size is settled here from the
    // first caption; obnov later changes the text alone.
    f.setPixelSize(popisek.size() > 2 ? 15 : 21);
    f.setBold(true);
    k->setFont(f);
    return k;
}

// Finds the key by the object name given in nova_klavesa, also inside nested widgets; an unknown
// name gives null.
QPushButton* TKlavesnice::klavesa(const QString& jmeno) const { return findChild<QPushButton*>(jmeno); }

void TKlavesnice::postav() {
    auto* ramecek = new QFrame(this);
    ramecek->setFrameShape(QFrame::Box);
    ramecek->setLineWidth(2);
    auto* hlavni = new QVBoxLayout(this);
    hlavni->setContentsMargins(0, 0, 0, 0);
    hlavni->addWidget(ramecek);
    auto* svisle = new QVBoxLayout(ramecek);
    svisle->setContentsMargins(10, 10, 10, 10);
    svisle->setSpacing(8);

    Panel1_ = new QFrame(ramecek);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    Panel1_->setFrameShape(QFrame::Panel);
    Panel1_->setFrameShadow(QFrame::Sunken);
    Panel1_->setAutoFillBackground(true);
    QPalette pp = Panel1_->palette();
    pp.setColor(QPalette::Window, Qt::white);
    Panel1_->setPalette(pp);
    auto* panel = new QVBoxLayout(Panel1_);
    panel->setContentsMargins(10, 4, 10, 4);
    Label1_ = new QLabel(Panel1_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont fd = Label1_->font();
    fd.setPixelSize(32);
    fd.setBold(true);
    Label1_->setFont(fd);
    Label1_->setMinimumHeight(48);
    panel->addWidget(Label1_);
    svisle->addWidget(Panel1_);

    auto* klavesy = new QHBoxLayout;
    klavesy->setSpacing(12);
    svisle->addLayout(klavesy);

    // The alphanumeric block.
    auto* blok = new QGridLayout;
    blok->setSpacing(3);
    // Every number from 48 to 100 gets its key before any is placed, so the blok_ lookups below
    // find an existing key and do not insert a null one.
    for (int kod = PRVNI_KLAVESA_BLOKU; kod <= POSLEDNI_KLAVESA_BLOKU; ++kod) {
        auto* k = nova_klavesa(QStringLiteral("Button%1").arg(kod), popisek_klavesy(logika_.popisek(kod)));
        blok_[kod] = k;
        connect(k, &QPushButton::clicked, this, [this, kod] {
            logika_.klavesa_bloku(kod);
            obnov();
        });
    }
    for (std::size_t r = 0; r < ROZLOZENI_BLOKU.size(); ++r)
        for (std::size_t s = 0; s < ROZLOZENI_BLOKU[r].size(); ++s)
            if (int kod = ROZLOZENI_BLOKU[r][s]; kod != 0) blok->addWidget(blok_[kod], static_cast<int>(r), static_cast<int>(s));
    blok->addWidget(blok_[99], 4, 0);
    // The space bar spans eight columns, 2 to 9.
    blok->addWidget(blok_[98], 4, 2, 1, 8);
    blok->addWidget(blok_[KLAVESA_BEZ_FUNKCE], 4, 11);
    klavesy->addLayout(blok);

    // The numeric pad and the editing keys.
    auto* pad = new QGridLayout;
    pad->setSpacing(3);
    // Digits stand for themselves; -1 marks the place of the comma and -2 that of the minus.
    const int cislice[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, -1, -2}};
    for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 3; ++s) {
            const int c = cislice[r][s];
            QPushButton* k = nullptr;
            if (c >= 0) {
                k = nova_klavesa(QStringLiteral("Button%1").arg(c), QString::number(c));
                connect(k, &QPushButton::clicked, this, [this, c] {
                    logika_.znak(std::to_string(c));
                    obnov();
                });
            } else if (c == -1) {
                // Kept in a member because povol_klavesy and the entry of a real number switch
                // this key on and off.
                k = carka_ = nova_klavesa(QStringLiteral("Button11"), QStringLiteral(","));
                connect(k, &QPushButton::clicked, this, [this] {
                    logika_.carka();
                    obnov();
                });
            } else {
                k = nova_klavesa(QStringLiteral("Button13"), QStringLiteral("-"));
                connect(k, &QPushButton::clicked, this, [this] {
                    logika_.minus();
                    obnov();
                });
            }
            pad->addWidget(k, r, s);
        }
    auto* smaz = nova_klavesa(QStringLiteral("BitBtn1"), QStringLiteral("SMAŽ"));
    connect(smaz, &QPushButton::clicked, this, [this] {
        logika_.smaz();
        obnov();
    });
    auto* ok = nova_klavesa(QStringLiteral("BitBtn2"), QString());
    ok->setIcon(ikona_ok());
    ok->setIconSize(QSize(40, 40));
    connect(ok, &QPushButton::clicked, this, &TKlavesnice::klik_ok);
    auto* zrus = nova_klavesa(QStringLiteral("Button12"), QStringLiteral("CANCEL"));
    // Closes without passing through klik_ok, so the caller's variable keeps its old value.
    connect(zrus, &QPushButton::clicked, this, [this] { reject(); });
    for (QPushButton* k : {smaz, ok, zrus}) k->setMinimumWidth(SIRKA_UPRAV);
    pad->addWidget(smaz, 0, 3);
    pad->addWidget(zrus, 1, 3);
    pad->addWidget(ok, 2, 3, 2, 1);
    // A push button normally keeps a fixed height; it has to expand to fill both rows it was
    // given.
    ok->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* pravy = new QVBoxLayout;
    pravy->addLayout(pad);
    pravy->addStretch(1);
    klavesy->addLayout(pravy);

    ListBox1_ = new QListWidget(ramecek);
    ListBox1_->setObjectName(QStringLiteral("ListBox1"));
    ListBox1_->hide();
    svisle->addWidget(ListBox1_);
}

// Numeric entry turns off the block and the comma together; the digits, the minus and the editing
// keys are not touched here and stay usable in each mode.
void TKlavesnice::povol_klavesy(bool numericke) {
    for (auto& [kod, k] : blok_) k->setEnabled(!numericke);
    carka_->setEnabled(!numericke);
}

void TKlavesnice::zobraz_klavesnici() {
    ListBox1_->clear();
    ListBox1_->hide();
    logika_.vymaz();
    obnov();
    exec();
    // Only after exec has returned: ending the masking sooner would show a hidden text in clear.
    logika_.zavreno();
    // klik_ok writes through whichever pointer is set, so one left over from this entry would let
    // the next, of another kind, write into a variable that may no longer exist.
    cil_realny_ = nullptr;
    cil_cely_ = nullptr;
    cil_text_ = nullptr;
}

double TKlavesnice::zadani_realneho_cisla(double& cil, double minimum, double maximum) {
    logika_.zacni(druh_zadani::realne, minimum, maximum, false);
    cil_realny_ = &cil;
    povol_klavesy(true);
    // Has to come after povol_klavesy(true), which has just disabled the comma.
    carka_->setEnabled(true);
    zobraz_klavesnici();
    return cil;
}

// The comma stays disabled. The limits are doubles here too, because the logic compares them
// before it converts to int32_t.
int32_t TKlavesnice::zadani_celeho_cisla(int32_t& cil, double minimum, double maximum) {
    logika_.zacni(druh_zadani::cele, minimum, maximum, false);
    cil_cely_ = &cil;
    povol_klavesy(true);
    zobraz_klavesnici();
    return cil;
}

// The limits are lengths in characters, both inclusive: 1 and 8 accept a text of one to eight
// characters. A cancelled, empty or refused entry returns cil as it was.
std::string TKlavesnice::zadani_textu(std::string& cil, double minimalni_delka, double maximalni_delka,
                                      bool maskovat) {
    logika_.zacni(druh_zadani::text, minimalni_delka, maximalni_delka, maskovat);
    cil_text_ = &cil;
    povol_klavesy(false);
    zobraz_klavesnici();
    return cil;
}

void TKlavesnice::obnov() {
    Label1_->setText(QString::fromStdString(logika_.zobrazeni()));
    for (auto& [kod, k] : blok_) k->setText(popisek_klavesy(logika_.popisek(kod)));
}

// An empty entry closes silently and stores nothing. A value out of range shows its message over
// the keyboard, then closes it with the variable unchanged. A text that is not a number shows its
// message too, but the keyboard stays open with the text still there to be corrected.
void TKlavesnice::klik_ok() {
    const klavesnice_logika::vysledek v = logika_.ok();
    if (v.co == klavesnice_logika::vysledek::akce::ulozit) {
        // Just the pointer set by the running entry is non-null, so one of these three lines
        // stores the value.
        if (cil_realny_) *cil_realny_ = v.realne;
        if (cil_cely_) *cil_cely_ = v.cele;
        if (cil_text_) *cil_text_ = v.text;
    } else if (!v.zprava.empty()) {
        hlaseni_.chyba(v.zprava);
    }
    if (v.zavrit()) accept();
}

void TKlavesnice::vycentruj() {
    // The size must be settled first, since the centring below works from the frame's geometry.
    adjustSize();
    QScreen* obrazovka = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without a screen the window stays where it is.
    if (!obrazovka) return;
    QRect r = frameGeometry();
    r.moveCenter(obrazovka->availableGeometry().center());
    move(r.topLeft());
}

void TKlavesnice::showEvent(QShowEvent* udalost) {
    // Whatever was typed before the keyboard came up does not count.
    logika_.vymaz();
    obnov();
    vycentruj();
    QDialog::showEvent(udalost);
}

}  // namespace stanice
