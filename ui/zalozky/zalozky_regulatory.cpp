// The REGULÁTORY page of the service notebook: the parameters of one zone around
// the picture of its start-up, the zone selector and the copy to other zones.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <limits>

#include "app/rizeni.h"
#include "model/meze_parametru.h"
#include "model/referencni_zona.h"
#include "platform/cisla.h"
#include "settings/parametry_regulatoru.h"
#include "ui/prvky/klavesnice.h"
#include "ui/prvky/klikaci_pole.h"
#include "ui/prvky/sipky.h"
#include "ui/zalozky/obrazek_parametru.h"
#include "ui/zalozky/stranky.h"
#include "ui/zalozky/zalozky.h"

namespace stanice {

namespace {

// Builds the page that edits one zone's controller parameters, from a table that binds each field
// to a member of regulatory. The field callbacks reach the data through zona() each time they run,
// so one set of widgets serves whichever zone is current. The arrows and the typed zone number
// both change cislo_regulatoru_, collapse the copy range to that zone and then refresh the page.
// Copying takes the current zone as its source, writes to the range regulator_od_ to
// regulator_do_, and then goes through the range again to clear references that the copy made
// invalid.
const char* const OTAZKA_KOPIROVANI = "Chcete opravdu kopírovat nastavení regulátorů?";
// Both messages allow equal bounds, because a range of one zone is valid: the checks of Label29
// and Label30 use strict comparisons.
const char* const CHYBA_OD = "Číslo OD: musí být menší nebo rovno než číslo DO:!!!";
const char* const CHYBA_DO = "Číslo DO: musí být větší nebo rovno než číslo OD:!!!";

// Where a field of the REGULÁTORY page sits.
enum class misto { obrazek, pid, kalibrace, vykon };

// A zone field of the REGULÁTORY page: its target, limits, display text and place.
struct pole_zony {
    const char* jmeno;
    // Exactly one of realne and cele is set in a row. The page builder tests realne first and
    // otherwise goes through cele, so a row with both null would dereference a null member
    // pointer.
    double regulatory::*realne;
    int32_t regulatory::*cele;
    // Kept as double for both kinds of field. For a whole-number target the entered value is cast
    // to int32_t, which drops any fraction.
    double minimum, maximum;
    // Text put directly before and after the number with no space added, so any gap must be part
    // of these strings: "Rampa  " and "°C/min." around 5 give "Rampa  5°C/min.".
    const char* pred;
    const char* za;
    misto kde;
    // Relative to the parent that kde selects, not to the page. The height is not stored: it is 22
    // in the picture and 30 in the groups.
    int x, y, sirka;
};

using namespace obrazek;
constexpr int VPRAVO = X_PROVOZ + 60;  // the band fields, right of the measures

// Picture rows are placed from the drawing's own constants, so they move with it. Label22 starts
// 25 above Y_SUSENI and is 22 high, so it ends 3 above that line; Label23 starts at 51 above and
// ends at 29 above, which leaves 4 between the two.
const pole_zony POLE_ZONY[] = {
    {"Label14", &regulatory::SP_sus, nullptr, 50, 150, "Vysušovací teplota  ", "°C", misto::obrazek,
     X_KONEC_RAMPY + 12, Y_SUSENI - DIF - 26, 170},
    {"Label21", &regulatory::T_prah_dif, nullptr, 0, 30, "Dif.  ", "°C", misto::obrazek, X_KONEC_VYDRZE + 8,
     Y_SUSENI + 4, 80},
    {"Label22", &regulatory::Rampa, nullptr, 0, 100, "Rampa  ", "°C/min.", misto::obrazek, OSA_X + 6,
     Y_SUSENI - 25, 114},
    {"Label23", nullptr, &regulatory::Max_P_rampa, 0, 100, "P.max  ", "%", misto::obrazek, OSA_X + 6,
     Y_SUSENI - 51, 114},
    {"Label67", nullptr, &regulatory::Max_P_provoz, 0, 100, "P.max  ", "%", misto::obrazek, X_KONEC_VYDRZE + 44,
     Y_SUSENI - 50, 90},
    {"Label12", &regulatory::TIME_VYDRZE, nullptr, 0, 999, "Doba výdrže   ", "min.", misto::obrazek,
     X_KONEC_RAMPY + 20, Y_SUSENI + DIF + 14, 140},
    {"Label17", &regulatory::AL_dif_plus, nullptr, 0, 50, "Alarm + ", "°C", misto::obrazek, VPRAVO,
     Y_SP - ALARM - 26, 140},
    {"Label18", &regulatory::AL_dif_minus, nullptr, 0, 50, "Alarm - ", "°C", misto::obrazek, VPRAVO,
     Y_SP + ALARM + 4, 140},
    {"Label19", &regulatory::OSC_dif_plus, nullptr, 0, 30, "Rozkmit + ", "°C", misto::obrazek, VPRAVO,
     Y_SP - ROZKMIT - 27, 140},
    {"Label20", &regulatory::OSC_dif_minus, nullptr, 0, 30, "Rozkmit - ", "°C", misto::obrazek, VPRAVO,
     Y_SP + ROZKMIT + 5, 140},
    {"Label65", &regulatory::Bezpecnostni_cas_ALL, nullptr, 0, 10, "Bezpečnostní čas:  ", "min.", misto::obrazek,
     VPRAVO, Y_HAVARIE + 5, 230},
    {"Label66", &regulatory::Havarijni_eplota, nullptr, 0, 420, "Havarijní teplota:  ", "°C", misto::obrazek,
     VPRAVO, Y_HAVARIE - 27, 230},
    {"Label24", &regulatory::P_Gain, nullptr, 0, 300, "", "x zes.", misto::pid, 120, 24, 116},
    {"Label25", &regulatory::I_Time, nullptr, 0, 999, "", " sec.", misto::pid, 120, 58, 116},
    {"Label26", &regulatory::D_Time, nullptr, 0, 999, "", " sec.", misto::pid, 120, 92, 116},
    {"Label27", &regulatory::OFFSET, nullptr, -50, 50, "OFFSET  ", "°C", misto::kalibrace, 10, 24, 226},
    {"Label28", &regulatory::ZESILENI, nullptr, 0.5, 2, "ZESÍLENÍ  ", "", misto::kalibrace, 10, 58, 226},
    {"Label102", &regulatory::Vykon_telesa, nullptr, 0, 3500, "", "", misto::vykon, 10, 26, 226},
};

struct slozka_pid {
    const char* jmeno;
    const char* popisek;
    bool regulatory::*zap;
};
// The order P, I, D matters: the row index sets the height of the check box, which has to line up
// with the constant of the same component in POLE_ZONY.
const slozka_pid SLOZKY_PID[] = {
    {"CheckBox1", "Složka P", &regulatory::P_zap},
    {"CheckBox2", "Složka I", &regulatory::I_zap},
    {"CheckBox3", "Složka D", &regulatory::D_zap},
};

}  // namespace

void TPagesDlg::postav_regulatory(QWidget* s) {
    auto* obr = new obrazek_parametru(s);
    umisti(obr, 4, 4, obrazek::SIRKA, obrazek::VYSKA);
    auto* nadpis = popisek(obr, QStringLiteral("Set Point  [°C]"), obrazek::OSA_X + 8, 2, 150, 18, 12);
    nadpis->setObjectName(QStringLiteral("Label13"));

    ProgressBar1_ = new QProgressBar(s);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setRange(0, DELKA_PRUBEHU_ZAPISU);
    ProgressBar1_->setValue(0);
    ProgressBar1_->setTextVisible(false);
    umisti(ProgressBar1_, 4, 524, obrazek::SIRKA, 20);

    QGroupBox* reg = skupina(s, "GroupBox_regulator", QStringLiteral("Regulátor"), 692, 0, 262, 548);
    popisek(reg, QStringLiteral("číslo regulátoru"), 12, 20, 160, 18);
    Label16_ = new klikaci_pole(reg);
    Label16_->setObjectName(QStringLiteral("Label16"));
    Label16_->setAlignment(Qt::AlignCenter);
    umisti(Label16_, 12, 40, 110, 62, 44, true);
    connect(Label16_, &klikaci_pole::klik, this, &TPagesDlg::klik_cislo_zony);
    UpDown1_ = new TUpDown(reg);
    UpDown1_->setObjectName(QStringLiteral("UpDown1"));
    UpDown1_->nastav_meze(1, POCET_ZON);
    // The limits and the starting position are set before the signal is connected, so setting them
    // up does not call sipky_zony.
    UpDown1_->nastav_pozici(1);
    umisti(UpDown1_, 132, 40, 60, 62);
    connect(UpDown1_, &TUpDown::klik, this, &TPagesDlg::sipky_zony);

    // The four inner groups are stacked with gaps of 6: 108 + 130 ends at 238 and the next starts
    // at 244, then 344 and 468. The last ends at 540, inside the outer height of 548, so making
    // one taller means moving those below it.
    QGroupBox* pid = skupina(reg, "GroupBox_PID", QStringLiteral("PID konstanty a povolení zložek"), 8, 108, 246, 130);
    QGroupBox* kal = skupina(reg, "GroupBox_kalibrace", QStringLiteral("Kalibrace čidla teploty"), 8, 244, 246, 94);
    QGroupBox* kop =
        skupina(reg, "GroupBox_kopie", QStringLiteral("Zkopírovat do dalších regulátorů"), 8, 344, 246, 118);
    QGroupBox* vyk = skupina(reg, "GroupBox_vykon", QStringLiteral("Výkon [W]"), 8, 468, 246, 72);

    // The count must match SLOZKY_PID. The step of 34 gives y = 24, 58 and 92, the same rows as
    // Label24, Label25 and Label26.
    for (int i = 0; i < 3; ++i) {
        const slozka_pid& sl = SLOZKY_PID[i];
        auto* box = new QCheckBox(Q(sl.popisek), pid);
        box->setObjectName(QString::fromLatin1(sl.jmeno));
        umisti(box, 10, 24 + 34 * i, 104, 30);
        // The member pointer is captured by value, while the zone is looked up inside the lambda.
        // Capturing the zone itself would tie the box to the one current when the page was built.
        pridej_prepinac(box, [this, zap = sl.zap](bool v) { zona().*zap = v; },
                        [this, zap = sl.zap] { return std::optional<bool>(zona().*zap); });
    }

    for (const pole_zony& z : POLE_ZONY) {
        // The cast gives the conditional a common type: obr and the group boxes are different
        // classes, and the compiler does not look for their shared base by itself.
        QWidget* rodic = z.kde == misto::obrazek ? static_cast<QWidget*>(obr)
                         : z.kde == misto::pid    ? pid
                         : z.kde == misto::kalibrace ? kal
                                                  : vyk;
        const bool v_obrazku = z.kde == misto::obrazek;
        klikaci_pole* f = nove_pole(rodic, Q(z.jmeno), z.x, z.y, z.sirka, v_obrazku ? 22 : 30, v_obrazku ? 12 : 13);
        const std::string pred = z.pred;
        const std::string za = z.za;
        if (z.realne)
            pridej_pole({f, druh_zadani::realne, z.minimum, z.maximum,
                         [this, c = z.realne](double v) { zona().*c = v; },
                         [this, c = z.realne, pred, za] { return pred + obecny_tvar(zona().*c) + za; }, {}});
        else
            pridej_pole({f, druh_zadani::cele, z.minimum, z.maximum,
                         [this, c = z.cele](double v) { zona().*c = static_cast<int32_t>(v); },
                         [this, c = z.cele, pred, za] { return pred + cele(zona().*c) + za; }, {}});
    }

    // Each end of the range is checked against the other's present value, so the order of entry
    // matters. From 3 to 3, typing OD 5 gives the error text; entering DO 8 first and then OD 5
    // passes.
    pridej_pole({nove_pole(kop, QStringLiteral("Label29"), 10, 24, 110, 32), druh_zadani::cele, 1, POCET_ZON,
                 [this](double v) { regulator_od_ = static_cast<int>(v); },
                 [this] { return "OD:  " + cele(regulator_od_); },
                 [this](double v) { return v > regulator_do_ ? std::string(CHYBA_OD) : std::string(); }});
    pridej_pole({nove_pole(kop, QStringLiteral("Label30"), 126, 24, 110, 32), druh_zadani::cele, 1, POCET_ZON,
                 [this](double v) { regulator_do_ = static_cast<int>(v); },
                 [this] { return "DO:  " + cele(regulator_do_); },
                 [this](double v) { return v < regulator_od_ ? std::string(CHYBA_DO) : std::string(); }});
    postav_ochrany(obr);

    auto* kopirovat = new QPushButton(QStringLiteral("ZKOPÍROVAT"), kop);
    kopirovat->setObjectName(QStringLiteral("Button5"));
    umisti(kopirovat, 10, 64, 226, 46, 14, true);
    connect(kopirovat, &QPushButton::clicked, this, &TPagesDlg::zkopirovat);
}

// The zone's protections, below the set point's band in the picture, where the
// operation phase leaves room.
void TPagesDlg::postav_ochrany(QWidget* obr) {
    QGroupBox* g = skupina(obr, "GroupBox_ochrany", QStringLiteral("Ochrany"), 470, 340, 206, 152);
    pridej_pole({nove_pole(g, QStringLiteral("Label_smycka"), 8, 22, 190, 26, 12), druh_zadani::cele,
                 MEZE_T_SMYCKA.min, MEZE_T_SMYCKA.max,
                 [this](double v) { zona().T_smycka = static_cast<int32_t>(v); },
                 [this] {
                     // Zero or less is shown as VYP, a positive value in seconds: 30 gives
                     // "Přerušená smyčka  30 s".
                     const int32_t t = zona().T_smycka;
                     return "Přerušená smyčka  " + (t > 0 ? cele(t) + " s" : std::string("VYP"));
                 },
                 {}});
    // The minimum is 0, not 1, because 0 means that the zone follows no other; it is displayed as
    // a dash.
    pridej_pole({nove_pole(g, QStringLiteral("Label_reference"), 8, 88, 190, 26, 12), druh_zadani::cele, 0,
                 POCET_ZON, [this](double v) { zona().REFERENCNI_ZONA = static_cast<int32_t>(v); },
                 [this] {
                     const int32_t r = zona().REFERENCNI_ZONA;
                     return "Podle zóny č.  " + (r > 0 ? cele(r) : std::string("—"));
                 },
                 [this](double v) {
                     const auto r = static_cast<int32_t>(v);
                     // Judged for the zone that is current when the value is entered, against the
                     // references held in the model at that moment.
                     return platna_reference(p_.r.m, cislo_regulatoru_, r)
                                ? std::string()
                                : text_odmitnute_reference(cislo_regulatoru_, r);
                 }});
    const struct {
        const char* jmeno;
        const char* popisek;
        bool regulatory::*zap;
        // The boxes sit between the two fields of this group, giving rows at 22, 54, 88 and 120.
        int y;
    } volby[] = {
        {"CheckBox_nahradni", "Náhradní výkon", &regulatory::NAHRADNI_VYKON, 54},
        {"CheckBox_mereni", "Jen měření", &regulatory::JEN_MERENI, 120},
    };
    for (const auto& v : volby) {
        auto* box = new QCheckBox(Q(v.popisek), g);
        box->setObjectName(QString::fromLatin1(v.jmeno));
        umisti(box, 8, v.y, 190, 28, 12);
        // volby is a local array, so the lambdas copy the member pointer; a reference to v would
        // dangle once this method returns.
        pridej_prepinac(box, [this, zap = v.zap](bool b) { zona().*zap = b; },
                        [this, zap = v.zap] { return std::optional<bool>(zona().*zap); });
    }
}

void TPagesDlg::sipky_zony(int pozice) {
    // The copy range collapses to the new zone, so a range chosen for the previous one cannot be
    // reused by accident. Until it is widened, a copy has no target.
    cislo_regulatoru_ = regulator_od_ = regulator_do_ = pozice;
    update_zlozky_regulatory();
}

void TPagesDlg::klik_cislo_zony() {
    // Starts outside the range 1 to POCET_ZON, so if the keypad leaves the number untouched, the
    // test below fails and the current zone stays.
    int32_t cislo = std::numeric_limits<int32_t>::min();
    p_.klavesnice.zadani_celeho_cisla(cislo, 1, POCET_ZON);
    if (cislo >= 1 && cislo <= POCET_ZON) cislo_regulatoru_ = cislo;
    // Runs even when no new number was accepted, so a click on the zone number also discards a
    // chosen copy range.
    regulator_od_ = regulator_do_ = cislo_regulatoru_;
    // Keeps the arrows in step with the typed number; otherwise their next click would continue
    // from the old position.
    UpDown1_->nastav_pozici(cislo_regulatoru_);
    update_zlozky_regulatory();
}

void TPagesDlg::zkopirovat() {
    if (!p_.hlaseni.otazka(OTAZKA_KOPIROVANI)) return;
    if (regulator_do_ < regulator_od_) return;
    model& m = p_.r.m;
    // The source is skipped when it lies inside the range: with zone 2 current and a range of 1 to
    // 4, zones 1, 3 and 4 are written.
    for (int z = regulator_od_; z <= regulator_do_; ++z)
        if (z != cislo_regulatoru_) zkopiruj_nastaveni_zony(m.zona(cislo_regulatoru_), m.zona(z));
    // A copied reference that would make a zone follow itself or a chain of
    // followers is refused, zone by zone.
    for (int z = regulator_od_; z <= regulator_do_; ++z) {
        // Read before it is cleared, because the message needs the refused number.
        const int32_t ref = m.zona(z).REFERENCNI_ZONA;
        if (z == cislo_regulatoru_ || platna_reference(m, z, ref)) continue;
        // Cleared at once, so the zones that come later in the range are checked against the
        // corrected model.
        m.zona(z).REFERENCNI_ZONA = 0;
        p_.hlaseni.chyba(text_odmitnute_reference(z, ref));
    }
}

}  // namespace stanice
