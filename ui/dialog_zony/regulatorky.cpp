/*
 * Builds one zone's dialog from code and keeps it in step with the zone record. Data runs in a
 * circle: a touch writes into the record through a helper or the on-screen keyboard, and the
 * widgets are then filled again from the record, either at once or by the timer's next tick.
 * Widgets are tied to record members by object name through two tables. The PID groups stay hidden
 * until the password gate grants them. However the dialog ends, one guarded routine saves the
 * zone, tells listeners and schedules the deletion.
 */
#include "ui/dialog_zony/regulatorky.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "app/obsluha.h"
#include "app/okno_zony.h"
#include "model/meze_parametru.h"
#include "settings/parametry_regulatoru.h"
#include "ui/prvky/klavesnice.h"
#include "ui/prvky/klikaci_pole.h"
#include "ui/prvky/led_displej.h"
#include "ui/prvky/rozvrh.h"

namespace stanice {

namespace {

constexpr int32_t LIMETKOVA = ZELENA;
// Must equal the length of the prefix tested in cislo_zony_displeje; the digits are taken from
// this position on.
constexpr int DELKA_PREDPONY = 7;  // "Displej"

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Places and scales `w` through the layout helper and hands it back with its own type, so a widget
// can be created, placed and stored in one expression.
template <class W>
W* umisti(rozvrh& r, W* w, int x, int y, int sirka, int vyska, int pismo_px = 13, bool tucne = false) {
    r.umisti(w, x, y, sirka, vyska, pismo_px, tucne);
    return w;
}

// The real-number fields of the PID group and what they edit.
struct realne_pole {
    // Object name of the field, the key that klik_na_zadavaci_pole searches for.
    const char* jmeno;
    // A pointer to member, not to a value: it is applied to the current zone's record, so one
    // constant table serves every zone.
    double regulatory::*hodnota;
    // Limits given to the keyboard when the field is edited.
    meze rozsah;
};
// A new entry also needs a field made by `pole` in postav under the same name and a line in
// update_zlozky_regulatory, or its value cannot be touched or is not shown.
constexpr realne_pole REALNA_POLE[] = {
    {"Label6", &regulatory::P_Gain, MEZE_P_GAIN},     {"Label7", &regulatory::I_Time, MEZE_I_TIME},
    {"Label8", &regulatory::D_Time, MEZE_D_TIME},     {"Label16", &regulatory::OFFSET, MEZE_OFFSET},
    {"Label15", &regulatory::ZESILENI, MEZE_ZESILENI},
};

struct zaskrtavaci_pole {
    const char* jmeno;
    bool regulatory::*hodnota;
};
// CheckBox4 belongs here although it sits in the manual group: its click goes through the same
// handler as the three PID boxes.
constexpr zaskrtavaci_pole ZASKRTAVACI_POLE[] = {
    {"CheckBox1", &regulatory::P_zap},
    {"CheckBox2", &regulatory::I_zap},
    {"CheckBox3", &regulatory::D_zap},
    {"CheckBox4", &regulatory::konstantni_vykon},
};

}  // namespace

// "Displej12" gives 12. A bare "Displej", a tail that is no number, and a number below 1 or above
// POCET_ZON all give 0, which the dialog takes as no zone.
int cislo_zony_displeje(const QString& jmeno_displeje) {
    if (!jmeno_displeje.startsWith(QLatin1String("Displej"))) return 0;
    bool ok = false;
    const int n = jmeno_displeje.mid(DELKA_PREDPONY).toInt(&ok);
    return ok && n >= 1 && n <= POCET_ZON ? n : 0;
}

// Works on inclusive edges, as QRect::right() and bottom() do. With a screen bottom of 1023, a
// frame 660 high at y = 500 ends at 1159, so it moves up by 136 to y = 364. The clamp to the left
// and top edges comes last and therefore wins when the frame is larger than the screen.
QPoint na_obrazovce(const QRect& ram, const QRect& obrazovka) {
    QPoint p = ram.topLeft();
    if (ram.right() > obrazovka.right()) p.rx() -= ram.right() - obrazovka.right();
    if (ram.bottom() > obrazovka.bottom()) p.ry() -= ram.bottom() - obrazovka.bottom();
    p.setX(std::max(p.x(), obrazovka.left()));
    p.setY(std::max(p.y(), obrazovka.top()));
    return p;
}

// The zone number is read once from the display's object name and stays constant, so the dialog
// keeps its zone for life.
TREGULATORKY::TREGULATORKY(TVrMatrix& displej, model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                           TKlavesnice& klavesnice, brana heslo, double meritko)
    : QDialog(&displej, Qt::Dialog | Qt::WindowStaysOnTopHint),
      m_(m),
      soubory_(soubory),
      hlaseni_(hlaseni),
      klavesnice_(klavesnice),
      heslo_(std::move(heslo)),
      meritko_(meritko),
      cislo_regulatoru_(cislo_zony_displeje(displej.objectName())) {
    Q_ASSERT(cislo_regulatoru_ != 0);
    setObjectName(QStringLiteral("REGULATORKY"));
    setModal(false);
    setWindowTitle(QStringLiteral("REGULATOR č. %1").arg(cislo_regulatoru_));
    // Has to run before ukaz_pid and obnov, since both use the widget pointers that are null until
    // now.
    postav();
    ukaz_pid(false);

    Timer1_.setObjectName(QStringLiteral("Timer1"));
    Timer1_.setInterval(OBNOVA_DIALOGU_ZONY_MS);
    connect(&Timer1_, &QTimer::timeout, this, &TREGULATORKY::obnov);
    Timer1_.start();
    // Fills the widgets right away, so the dialog does not show placeholder texts until the first
    // tick.
    obnov();
}

// Coordinates are unscaled and relative to the parent given to each helper; the layout object
// applies the scale. The object names matter to the program: the handler for fields and check
// boxes finds the record member by them.
void TREGULATORKY::postav() {
    rozvrh r;
    r.preskaluj(meritko_);
    auto popisek = [&](QWidget* rodic, const char* text, int x, int y, int w, int h, int pismo, bool tucne) {
        return umisti(r, new QLabel(QString::fromUtf8(text), rodic), x, y, w, h, pismo, tucne);
    };
    auto displej = [&](QWidget* rodic, const char* jmeno, int znaku, int x, int y, int w) {
        auto* d = new TVrMatrix(znaku, rodic);
        d->setObjectName(QString::fromLatin1(jmeno));
        d->nastav_barvu(LIMETKOVA);
        d->nastav_zarovnani(TVrMatrix::zarovnani::vpravo);
        return umisti(r, d, x, y, w, 52);
    };
    auto tlacitko = [&](QWidget* rodic, const char* jmeno, const char* text, int x, int y, int w, int h) {
        auto* b = new QPushButton(QString::fromUtf8(text), rodic);
        b->setObjectName(QString::fromLatin1(jmeno));
        return umisti(r, b, x, y, w, h, 15, true);
    };
    auto zaskrtavaci = [&](QWidget* rodic, const char* jmeno, const char* text, int x, int y, int w) {
        auto* c = new QCheckBox(QString::fromUtf8(text), rodic);
        c->setObjectName(QString::fromLatin1(jmeno));
        c->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(r.sk(22)));
        // Uses `clicked`, which Qt emits for a user's action but not for setChecked(). The
        // periodic refresh can thus set the box from the record without causing a write back into
        // it.
        connect(c, &QCheckBox::clicked, this, [this, c] { klik_na_zadavaci_pole(c); });
        return umisti(r, c, x, y, w, 36, 14);
    };
    // The text given here is a placeholder; update_zlozky_regulatory replaces it with value and
    // unit before the group is shown.
    auto pole = [&](QWidget* rodic, const char* jmeno, const char* text, int x, int y, int w) {
        auto* l = new klikaci_pole(rodic);
        l->setText(QString::fromUtf8(text));
        l->setAlignment(Qt::AlignCenter);
        l->setObjectName(QString::fromLatin1(jmeno));
        connect(l, &klikaci_pole::klik, this, [this, l] { klik_na_zadavaci_pole(l); });
        return umisti(r, l, x, y, w, 36, 14);
    };

    popisek(this, "Skutečná teplota", 16, 10, 260, 20, 14, true);
    VrMatrix2_ = displej(this, "VrMatrix2", 6, 16, 32, 186);
    popisek(this, "°C", 208, 46, 40, 24, 16, true);
    popisek(this, "Skutečný výkon", 16, 94, 260, 20, 14, true);
    VrMatrix4_ = displej(this, "VrMatrix4", 4, 16, 116, 124);
    popisek(this, "%", 146, 130, 30, 24, 16, true);

    auto* rucne = umisti(r, new QGroupBox(QStringLiteral("Ruční režim"), this), 300, 4, 284, 214, 13, true);
    rucne->setObjectName(QStringLiteral("GroupBox3"));
    popisek(rucne, "Žádaná teplota", 12, 24, 180, 18, 13, true);
    VrMatrix1_ = displej(rucne, "VrMatrix1", 4, 12, 44, 124);
    popisek(rucne, "°C", 142, 58, 40, 24, 16, true);
    popisek(rucne, "Maximální výkon", 12, 104, 180, 18, 13, true);
    VrMatrix3_ = displej(rucne, "VrMatrix3", 4, 12, 124, 124);
    popisek(rucne, "%", 142, 138, 30, 24, 16, true);
    for (TVrMatrix* d : {VrMatrix1_, VrMatrix3_}) d->setCursor(Qt::PointingHandCursor);
    // The limits reach the keyboard as arguments of the callback, so this dialog holds none of its
    // own for the manual temperature. The refresh afterwards shows the result without waiting for
    // the timer.
    connect(VrMatrix1_, &TVrMatrix::klik, this, [this] {
        zadej_SP_ruc(zona(), [this](int32_t& cil, double mn, double mx) {
            return klavesnice_.zadani_celeho_cisla(cil, mn, mx);
        });
        obnov();
    });
    connect(VrMatrix3_, &TVrMatrix::klik, this, [this] {
        zadej_Poz_P(zona(), [this](int32_t& cil, double mn, double mx) {
            return klavesnice_.zadani_celeho_cisla(cil, mn, mx);
        });
        obnov();
    });
    CheckBox4_ = zaskrtavaci(rucne, "CheckBox4", "Konstantní výkon", 12, 176, 260);

    Label17_ = popisek(this, "Režim regulátoru", 16, 226, 568, 26, 17, true);
    Label17_->setObjectName(QStringLiteral("Label17"));
    Label17_->setAlignment(Qt::AlignCenter);
    Button2_ = tlacitko(this, "Button2", "VYPNOUT", 16, 260, 178, 56);
    Button3_ = tlacitko(this, "Button3", "RUČNĚ", 211, 260, 178, 56);
    Button4_ = tlacitko(this, "Button4", "AUTOMAT", 406, 260, 178, 56);
    // Disabled until obnov learns from the application and zone state whether automatic mode may
    // be chosen.
    Button4_->setEnabled(false);
    connect(Button2_, &QPushButton::clicked, this, [this] {
        tlacitko_vypnout(zona());
        obnov();
    });
    connect(Button3_, &QPushButton::clicked, this, [this] {
        tlacitko_rucne(zona());
        obnov();
    });
    connect(Button4_, &QPushButton::clicked, this, [this] {
        tlacitko_automat(zona(), m_.aplikace);
        obnov();
    });

    Button8_ = tlacitko(this, "Button8", "PID", 16, 328, 140, 56);
    connect(Button8_, &QPushButton::clicked, this, &TREGULATORKY::klik_pid);
    Button1_ = tlacitko(this, "Button1", "ZAVŘÍT", 444, 328, 140, 56);
    // close() leads to closeEvent, so the button takes the same saving path as the window's own
    // close control.
    connect(Button1_, &QPushButton::clicked, this, &QWidget::close);

    GroupBox1_ = umisti(r, new QGroupBox(QStringLiteral("PID konstanty"), this), 8, 396, 340, 256, 13, true);
    GroupBox1_->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox1_ = zaskrtavaci(GroupBox1_, "CheckBox1", "Složka P", 12, 26, 124);
    CheckBox2_ = zaskrtavaci(GroupBox1_, "CheckBox2", "Složka I", 12, 68, 124);
    CheckBox3_ = zaskrtavaci(GroupBox1_, "CheckBox3", "Složka D", 12, 110, 124);
    Label6_ = pole(GroupBox1_, "Label6", "zes.", 140, 26, 188);
    Label7_ = pole(GroupBox1_, "Label7", "sec.", 140, 68, 188);
    Label8_ = pole(GroupBox1_, "Label8", "sec.", 140, 110, 188);
    popisek(GroupBox1_, "Kalibrace čidla", 12, 152, 316, 18, 13, true)->setObjectName(QStringLiteral("Label14"));
    Label15_ = pole(GroupBox1_, "Label15", "Zesílení", 12, 172, 152);
    Label16_ = pole(GroupBox1_, "Label16", "Offset", 172, 172, 156);
    Button9_ = tlacitko(GroupBox1_, "Button9", "ULOŽIT", 12, 212, 152, 40);
    connect(Button9_, &QPushButton::clicked, this, &TREGULATORKY::klik_ulozit);
    Button5_ = tlacitko(GroupBox1_, "Button5", "Auto-tuning", 172, 212, 156, 40);
    connect(Button5_, &QPushButton::clicked, this, [this] {
        tlacitko_autoladeni(zona());
        obnov();
    });

    GroupBox2_ = umisti(r, new QGroupBox(QStringLiteral("PID interní hodnoty"), this), 356, 396, 236, 256, 13, true);
    GroupBox2_->setObjectName(QStringLiteral("GroupBox2"));
    // Name and caption pairs, matched by index with the member list below; both must keep the same
    // order. Row i = 2 is "Label22", captioned "D" and stored in Label22_, at y = 26 + 72 = 98.
    const char* const interni[][2] = {{"Label20", "P"},     {"Label21", "I"},       {"Label22", "D"},
                                      {"Label18", "Err"},   {"Label23", "Int MPV"}, {"Label24", "Vykon"}};
    QLabel** cile[] = {&Label20_, &Label21_, &Label22_, &Label18_, &Label23_, &Label24_};
    for (int i = 0; i < 6; ++i) {
        *cile[i] = popisek(GroupBox2_, interni[i][1], 12, 26 + 36 * i, 216, 30, 14, false);
        (*cile[i])->setObjectName(QString::fromLatin1(interni[i][0]));
    }
}

// Copies the record into the widgets and never the other way, so it may be called at any time
// after postav. Each touch handler that changes the mode or a manual value ends with it.
void TREGULATORKY::obnov() {
    const regulatory& z = zona();
    VrMatrix2_->nastav_text(text_skutecne_teploty(z.T_surova, z.T_skutecna));
    VrMatrix4_->nastav_text(std::to_string(z.P_vystup.load()));
    VrMatrix1_->nastav_text(text_zadane_teploty(z.SP_ruc));
    VrMatrix3_->nastav_text(std::to_string(z.Poz_P));

    Label20_->setText(Q("P: " + interni_hodnota(z.PID_P)));
    Label21_->setText(Q("I: " + interni_hodnota(z.PID_I)));
    Label22_->setText(Q("D: " + interni_hodnota(z.PID_D)));
    Label18_->setText(Q("Err: " + interni_hodnota(z.PID_chyba)));
    Label23_->setText(Q("Int MPV: " + interni_hodnota(z.PID_vystup)));
    Label24_->setText(Q("Vykon: " + std::to_string(z.P_vystup.load())));
    // Auto-tuning sets new constants while the group is open: "ULOŽIT" must save
    // what the operator sees.
    if (!GroupBox1_->isHidden()) update_zlozky_regulatory();

    // This box is visible even with the PID group closed, when update_zlozky_regulatory is not
    // run, so it is set here on each refresh.
    CheckBox4_->setChecked(z.konstantni_vykon);

    // An empty text keeps the caption already shown, and without `zmenit` the first two buttons
    // keep their state; the automatic button is set on each call.
    const tlacitka_rezimu t = stav_tlacitek(m_.aplikace, z, cislo_regulatoru_);
    if (!t.text.empty()) Label17_->setText(Q(t.text));
    if (t.zmenit) {
        Button2_->setEnabled(t.vypnout);
        Button3_->setEnabled(t.rucne);
    }
    Button4_->setEnabled(t.automat);
}

// Needed in three situations: when the group opens, after an edit, and on each refresh while the
// group is open. It rewrites the whole text with its unit, so nothing is ever parsed back from a
// label.
void TREGULATORKY::update_zlozky_regulatory() {
    const regulatory& z = zona();
    Label6_->setText(Q(cislo_dialogu(z.P_Gain) + "x zes."));
    Label7_->setText(Q(cislo_dialogu(z.I_Time) + " sec."));
    Label8_->setText(Q(cislo_dialogu(z.D_Time) + " sec."));
    Label16_->setText(Q("OFFSET  " + cislo_dialogu(z.OFFSET) + "°C"));
    Label15_->setText(Q("ZESÍLENÍ  " + cislo_dialogu(z.ZESILENI)));
    CheckBox1_->setChecked(z.P_zap);
    CheckBox2_->setChecked(z.I_zap);
    CheckBox3_->setChecked(z.D_zap);
    CheckBox4_->setChecked(z.konstantni_vykon);
}

// Shared by the five number fields and four check boxes. The names differ across both tables, so
// at most one entry matches a widget. The cast holds because postav gives the names of the second
// table to check boxes only. The final update shows what the record holds after the edit.
void TREGULATORKY::klik_na_zadavaci_pole(QWidget* prvek) {
    const QString jmeno = prvek->objectName();
    for (const realne_pole& p : REALNA_POLE)
        if (jmeno == QLatin1String(p.jmeno))
            klavesnice_.zadani_realneho_cisla(zona().*p.hodnota, p.rozsah.min, p.rozsah.max);
    for (const zaskrtavaci_pole& p : ZASKRTAVACI_POLE)
        if (jmeno == QLatin1String(p.jmeno)) zona().*p.hodnota = static_cast<QCheckBox*>(prvek)->isChecked();
    update_zlozky_regulatory();
}

void TREGULATORKY::klik_pid() {
    // Calling an empty std::function would throw; without a gate the button does nothing and the
    // PID group stays closed.
    if (!heslo_) return;
    if (heslo_(*Button8_).skupiny_pid) ukaz_pid(true);
}

// Switches both PID groups and the fixed height together, 660 units open or 394 closed, times the
// scale. The PID button is disabled while the groups are open, so the gate is not asked again.
void TREGULATORKY::ukaz_pid(bool ukazat) {
    rozvrh r;
    r.preskaluj(meritko_);
    setFixedSize(r.sk(SIRKA_DIALOGU_ZONY), r.sk(ukazat ? VYSKA_DIALOGU_ZONY_PID : VYSKA_DIALOGU_ZONY));
    GroupBox1_->setVisible(ukazat);
    Button8_->setEnabled(!ukazat);
    if (ukazat) update_zlozky_regulatory();
    GroupBox2_->setVisible(ukazat);
    // Opening adds 266 units of height at the bottom, which may reach below the screen. During
    // construction the dialog is not visible yet; showEvent does this step then.
    if (isVisible()) drz_na_obrazovce();
}

// The wanted place is computed for the frame and applied to pos() as a difference: a frame that
// must go from y = 500 to 364 moves the window by -136. Without a screen nothing moves.
void TREGULATORKY::drz_na_obrazovce() {
    if (QScreen* s = screen()) move(pos() + na_obrazovce(frameGeometry(), s->availableGeometry()) - frameGeometry().topLeft());
}

// The window frame's size is not reliable before the window is shown, so the first correction
// waits for this event.
void TREGULATORKY::showEvent(QShowEvent* udalost) {
    QDialog::showEvent(udalost);
    drz_na_obrazovce();
}

// Closing the groups also enables the PID button again; further edits of the constants have to
// pass the gate anew.
void TREGULATORKY::klik_ulozit() {
    uloz_pid_zony(m_, soubory_, hlaseni_, cislo_regulatoru_);
    ukaz_pid(false);
}

// Reached twice on an ordinary close: closeEvent calls it, then QDialog::closeEvent rejects the
// dialog, which arrives in done. The flag lets the save, the signal and the deletion happen once.
// It is set before the save, so a nested call returns at once.
void TREGULATORKY::pri_zavreni() {
    if (zavreno_) return;
    zavreno_ = true;
    Timer1_.stop();
    uloz_zonu_pri_zavreni(m_, soubory_, hlaseni_, cislo_regulatoru_);
    emit zavreno();
    // Deletion waits for the event loop, because closeEvent and done still use the object after
    // this returns.
    deleteLater();
}

void TREGULATORKY::closeEvent(QCloseEvent* udalost) {
    pri_zavreni();
    QDialog::closeEvent(udalost);
}

void TREGULATORKY::done(int vysledek) {
    // Escape ends the dialog this way, without a close event.
    pri_zavreni();
    QDialog::done(vysledek);
}

}  // namespace stanice
