#include "ui/hlavni_okno/hlavni_okno.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "app/obsluha.h"
#include "app/zobrazeni.h"
#include "platform/verze.h"
#include "ui/historie/okno_historie.h"
#include "ui/prvky/kontrolky.h"
#include "ui/zalozky/zalozky.h"

namespace stanice {

namespace {

constexpr int SKUPINY_LEFT[POCET_SKUPIN] = {8, 8, 8, 8, 8, 7, 7};
constexpr int SKUPINY_TOP[POCET_SKUPIN] = {0, 96, 192, 296, 392, 488, 584};
const char* const SKUPINY_JMENA[POCET_SKUPIN] = {"GroupBox1", "GroupBox2",  "GroupBox3", "GroupBox4",
                                                 "GroupBox5", "GroupBox47", "GroupBox56"};

QString u8(const std::string& s) { return QString::fromStdString(s); }

// The one-second update touches a label only when its text changed: an unchanged
// label costs no layout and no repaint.
void nastav_text(QLabel* l, const std::string& text) {
    const QString t = u8(text);
    if (l->text() != t) l->setText(t);
}

void nastav_barvu_textu(QWidget* w, const QColor& barva) {
    QPalette p = w->palette();
    if (p.color(QPalette::WindowText) == barva) return;
    p.setColor(QPalette::WindowText, barva);
    w->setPalette(p);
}

}  // namespace

double meritko_obrazovky(int sirka, int vyska) {
    const double m = std::min(static_cast<double>(sirka) / NAVRH_SIRKA, static_cast<double>(vyska) / NAVRH_VYSKA);
    return std::max(1.0, m);
}

TForm1::TForm1(hodiny& cas, hlaseni_operatorovi& hlaseni, souborovy_system& soubory, tovarna_portu& porty,
               predani_portu predej_porty, QWidget* rodic)
    : QWidget(rodic, Qt::Window | Qt::FramelessWindowHint), cas_(cas), hlaseni_(hlaseni), soubory_(soubory), porty_(porty) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Operátorská stanice ") + QString::fromLatin1(VERZE_STANICE));
    postav();
    resize(NAVRH_SIRKA, NAVRH_VYSKA);

    r_ = std::make_unique<rizeni>(prostredi{cas, hlaseni, soubory, porty, *this});
    if (predej_porty) predej_porty(r_->m.aplikace.porty);

    casovac_.setObjectName(QStringLiteral("Timer1"));
    casovac_.setInterval(PERIODA_CYKLU_MS);
    connect(&casovac_, &QTimer::timeout, this, &TForm1::tik);

    ve_spousteni_ = true;
    spusteno_ = r_->spusteni();
    ve_spousteni_ = false;
    casovac_.start();
}

TForm1::~TForm1() {
    casovac_.stop();
    // The notebooks work on the station's records: they go before the station.
    qDeleteAll(findChildren<TPagesDlg*>(Qt::FindDirectChildrenOnly));
    if (r_) r_->ukonceni();
    r_.reset();
}

QWidget* TForm1::umisti(QWidget* w, int x, int y, int sirka, int vyska, int pismo_px, bool tucne) {
    return rozvrh_.umisti(w, x, y, sirka, vyska, pismo_px, tucne);
}

void TForm1::postav() {
    for (int g = 1; g <= POCET_SKUPIN; ++g) {
        const bool vyssi = g == 3;
        auto* skupina = new QGroupBox(QStringLiteral("Skupina č.%1").arg(g), this);
        skupina->setObjectName(QString::fromLatin1(SKUPINY_JMENA[g - 1]));
        umisti(skupina, SKUPINY_LEFT[g - 1], SKUPINY_TOP[g - 1], 1009, vyssi ? 105 : 97, 12, true);
        for (int k = 0; k < ZON_NA_KARTU; ++k) {
            const int z = (g - 1) * ZON_NA_KARTU + k + 1;
            auto* box = new QGroupBox(QStringLiteral("Zóna č.%1").arg(z), skupina);
            box->setObjectName(QStringLiteral("Zona%1").arg(z));
            umisti(box, 24 + 120 * k, 16, 121, vyssi ? 89 : 81, 11);

            auto* d = new TVrMatrix(4, box);
            d->setObjectName(QStringLiteral("Displej%1").arg(z));
            d->nastav_zarovnani(TVrMatrix::zarovnani::vpravo);
            d->nastav_interval_posunu(230);
            d->setCursor(Qt::PointingHandCursor);
            umisti(d, 5, 16, 110, 43);
            connect(d, &TVrMatrix::klik, this, &TForm1::klik_na_displej);
            displeje_[z] = d;

            auto* l = new QLabel(QStringLiteral("°C"), box);
            l->setObjectName(QStringLiteral("zadana%1").arg(100 + z));
            l->setAlignment(Qt::AlignCenter);
            umisti(l, 8, 60, 105, 16, 12, true);
            zadane_[z] = l;
        }
    }

    CheckBox1_ = new QCheckBox(QStringLiteral("CHOD"), this);
    CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
    umisti(CheckBox1_, 8, 683, 60, 13);
    connect(CheckBox1_, &QCheckBox::clicked, this, [this] { r_->klik_chod(); });

    Label6_ = new QLabel(QStringLiteral("Navolen program:  "), this);
    Label6_->setObjectName(QStringLiteral("Label6"));
    // Narrowed from the design's 521 to make room for "Historie" beside it.
    umisti(Label6_, 72, 684, 380, 20, 12);

    ButtonHistorie_ = new QPushButton(QStringLiteral("Historie"), this);
    ButtonHistorie_->setObjectName(QStringLiteral("ButtonHistorie"));
    umisti(ButtonHistorie_, 456, 684, 138, 34, 13, true);
    connect(ButtonHistorie_, &QPushButton::clicked, this, &TForm1::otevri_historii);

    kontrolky_ = new TKontrolky(this);
    umisti(kontrolky_, 8, 766, 300, 18);

    CheckBox2_ = new QCheckBox(QStringLiteral("Dálkové ovládání regulátorů"), this);
    CheckBox2_->setObjectName(QStringLiteral("CheckBox2"));
    umisti(CheckBox2_, 32, 696, 170, 17);
    CheckBox2_->hide();

    Label1_ = new QLabel(QStringLiteral("Skutečná teplota"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setAlignment(Qt::AlignCenter);
    umisti(Label1_, 208, 704, 185, 17, 13, true);

    Label2_ = new QLabel(QStringLiteral("°C"), this);
    Label2_->setObjectName(QStringLiteral("Label2"));
    umisti(Label2_, 408, 702, 40, 17, 13, true);

    VrMatrix1_ = new TVrMatrix(27, this);
    VrMatrix1_->setObjectName(QStringLiteral("VrMatrix1"));
    VrMatrix1_->nastav_barvu(CERVENA);
    VrMatrix1_->nastav_interval_posunu(120);
    VrMatrix1_->nastav_posun(true);
    umisti(VrMatrix1_, 8, 720, 581, 43);
    VrMatrix1_->hide();

    Button4_ = new QPushButton(QStringLiteral("SERVIS"), this);
    Button4_->setObjectName(QStringLiteral("Button4"));
    umisti(Button4_, 600, 696, 65, 65, 12, true);
    connect(Button4_, &QPushButton::clicked, this, [this] {
        if (!otevri_heslo) return;
        // What changes while the gate is open is the notebook's (the cycle keeps
        // that mark while a notebook stays open).
        historie* h = r_->hist();
        if (h) h->zdroj_zacina(zdroj_zmeny::servis);
        otevri_heslo(*Button4_);
        if (h) h->zdroj_konci();
    });

    // No action of their own: the notebook shows them while remote control is off.
    Button7_ = new QPushButton(QStringLiteral("Vyp regulátory"), this);
    Button7_->setObjectName(QStringLiteral("Button7"));
    umisti(Button7_, 600, 760, 75, 25);
    Button7_->hide();
    Button8_ = new QPushButton(QStringLiteral("Zap regulátory"), this);
    Button8_->setObjectName(QStringLiteral("Button8"));
    umisti(Button8_, 776, 760, 75, 25);
    Button8_->hide();

    auto* veliciny = new QGroupBox(QStringLiteral("Zobrazovaná veličina"), this);
    veliciny->setObjectName(QStringLiteral("GroupBox46"));
    // Four buttons: the group reaches to the window's right edge.
    umisti(veliciny, 672, 688, 362, 49, 11);
    Button1_ = new QPushButton(QStringLiteral("Aktuální T[°C]"), veliciny);
    Button1_->setObjectName(QStringLiteral("Button1"));
    umisti(Button1_, 6, 16, 86, 25);
    Button2_ = new QPushButton(QStringLiteral("Žádaná T[°C]"), veliciny);
    Button2_->setObjectName(QStringLiteral("Button2"));
    umisti(Button2_, 94, 16, 86, 25);
    Button5_ = new QPushButton(QStringLiteral("Aktuální P[%]"), veliciny);
    Button5_->setObjectName(QStringLiteral("Button5"));
    umisti(Button5_, 182, 16, 86, 25);
    Button3_ = new QPushButton(QStringLiteral("Aktuální I[A]"), veliciny);
    Button3_->setObjectName(QStringLiteral("Button3"));
    umisti(Button3_, 270, 16, 86, 25);
    connect(Button1_, &QPushButton::clicked, this, [this] { zobraz_skutecne(r_->m.aplikace); });
    connect(Button2_, &QPushButton::clicked, this, [this] { zobraz_zadane(r_->m.aplikace); });
    connect(Button5_, &QPushButton::clicked, this, [this] { zobraz_vykony(r_->m.aplikace); });
    connect(Button3_, &QPushButton::clicked, this, &TForm1::klik_proudy);

    Label4_ = new QLabel(QStringLiteral("Chladič:  "), this);
    Label4_->setObjectName(QStringLiteral("Label4"));
    umisti(Label4_, 672, 744, 110, 17, 11, true);
    Label5_ = new QLabel(QStringLiteral("Rozvaděč:  "), this);
    Label5_->setObjectName(QStringLiteral("Label5"));
    umisti(Label5_, 784, 744, 126, 17, 11, true);
    Label3_ = new QLabel(this);
    Label3_->setObjectName(QStringLiteral("Label3"));
    umisti(Label3_, 912, 744, 128, 17, 11, true);
}

void TForm1::preskaluj() { rozvrh_.preskaluj(meritko_); }

void TForm1::resizeEvent(QResizeEvent* udalost) {
    QWidget::resizeEvent(udalost);
    const double m = meritko_obrazovky(width(), height());
    if (m == meritko_) return;
    meritko_ = m;
    preskaluj();
}

void TForm1::mousePressEvent(QMouseEvent* udalost) {
    // Only the free background: a touch that a control passed on is not for it.
    if (childAt(udalost->position().toPoint()) == nullptr) showMaximized();
    QWidget::mousePressEvent(udalost);
}

void TForm1::closeEvent(QCloseEvent* udalost) {
    casovac_.stop();
    r_->ukonceni();
    QWidget::closeEvent(udalost);
}

void TForm1::tik() {
    // Changes made while a notebook is open are the notebook's.
    if (historie* h = r_->hist()) {
        if (PagesDlg) h->zdroj_zacina(zdroj_zmeny::servis, 0, uroven_zalozek);
        else h->zdroj_konci();
    }
    r_->Po_sekunde();
    // A communication restart that has ended shows its boxes here, outside the cycle.
    r_->restart_bezi();
}

void TForm1::klik_na_displej(TVrMatrix* displej) {
    if (dialog_zony_otevren_ || !otevri_dialog_zony) return;
    dialog_zony_otevren_ = true;
    zona_dialogu_ = displej->objectName().mid(7).toInt();
    if (historie* h = r_->hist()) h->zdroj_zacina(zdroj_zmeny::dialog_zony, zona_dialogu_);
    otevri_dialog_zony(*displej);
}

void TForm1::dialog_zony_zavren() {
    dialog_zony_otevren_ = false;
    if (historie* h = r_->hist()) h->zdroj_konci(zona_dialogu_);
}

void TForm1::otevri_historii() {
    if (okno_historie_) {
        okno_historie_->raise();
        okno_historie_->activateWindow();
        return;
    }
    historie* h = r_->hist();
    auto* okno = new TOknoHistorie(h ? h->nastaveni() : nastaveni_historie{},
                                   [this](QPushButton& zadatel) {
                                       if (otevri_heslo) otevri_heslo(zadatel);
                                   },
                                   this);
    okno->setAttribute(Qt::WA_DeleteOnClose);
    okno->setWindowFlag(Qt::FramelessWindowHint);
    okno_historie_ = okno;
    connect(okno, &QObject::destroyed, this, [this] { okno_historie_ = nullptr; });
    okno->setGeometry(geometry());
    okno->show();
}

void TForm1::klik_proudy() {
    if (zobraz_proudy(r_->m.aplikace)) return;
    if (!hlaseni_.otazka(OTAZKA_PROUDY)) return;
    if (otevri_heslo) otevri_heslo(*Button3_);
}

void TForm1::zobraz_zonu(int cislo, const displej_zony& d) {
    if (!displeje_.platny(cislo)) return;
    TVrMatrix* displej = displeje_[cislo];
    displej->nastav_posun(d.posun);
    displej->nastav_text(d.text);
    displej->nastav_barvu(d.barva);
    displej->prekresli();

    QLabel* l = zadane_[cislo];
    nastav_barvu_textu(l, d.zadana_cervena ? Qt::red : Qt::black);
    nastav_text(l, d.zadana);
}

void TForm1::zobraz_hlavicku(const hlavicka_obrazovky& h) {
    nastav_text(Label1_, h.Label1);
    nastav_text(Label2_, h.Label2);
    nastav_text(Label3_, h.Label3);
    nastav_text(Label4_, h.Label4);
    nastav_text(Label5_, h.Label5);
    if (CheckBox2_->isChecked() != h.dalkove_zaskrtnuto) CheckBox2_->setChecked(h.dalkove_zaskrtnuto);
}

void TForm1::zobraz_vstupy_vystupy(const vstupy_vystupy& v) { kontrolky_->nastav(v); }

void TForm1::zobraz_stavovy_radek(const std::string& text) {
    if (text.empty()) {
        if (!VrMatrix1_->isHidden()) VrMatrix1_->hide();
        return;
    }
    if (VrMatrix1_->isHidden()) VrMatrix1_->show();
    VrMatrix1_->nastav_text(text);
}

void TForm1::zobraz_program(const std::string& text) { nastav_text(Label6_, text); }

void TForm1::nastav_dalkove_viditelne(bool viditelne) {
    CheckBox2_->setVisible(viditelne);
    // At start-up the two buttons stay hidden whatever the setting; later changes
    // of the setting (service notebook) show them while remote control is off.
    if (ve_spousteni_) return;
    Button7_->setVisible(!viditelne);
    Button8_->setVisible(!viditelne);
}

void TForm1::nastav_teploty_viditelne(bool viditelne) {
    Label4_->setVisible(viditelne);
    Label5_->setVisible(viditelne);
}

void TForm1::povol_tlacitko_proudu() { Button3_->setEnabled(true); }

void TForm1::mereni_proudu() {
    Button3_->setEnabled(false);
    stanice::mereni_proudu(r_->m);
}

}  // namespace stanice
