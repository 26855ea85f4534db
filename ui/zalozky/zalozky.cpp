#include "ui/zalozky/zalozky.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/obrazovka.h"
#include "app/rizeni.h"
#include "model/meze_parametru.h"
#include "model/referencni_zona.h"
#include "platform/cisla.h"
#include "settings/aplikace_ini.h"
#include "settings/parametry_regulatoru.h"
#include "ui/dialog_zony/zmena_hesla.h"
#include "ui/prvky/klavesnice.h"
#include "ui/prvky/klikaci_pole.h"
#include "ui/prvky/sipky.h"
#include "ui/zalozky/obrazek_parametru.h"

namespace stanice {

namespace {

const char* const OTAZKA_KOPIROVANI = "Chcete opravdu kopírovat nastavení regulátorů?";
const char* const CHYBA_OD = "Číslo OD: musí být menší nebo rovno než číslo DO:!!!";
const char* const CHYBA_DO = "Číslo DO: musí být větší nebo rovno než číslo OD:!!!";

constexpr int TAB_SIRKA = 100;
constexpr int TAB_VYSKA = 50;
constexpr int VYSKA_STRANEK = 612;  // the page control; the bar with OK and Cancel below it

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const char* s) { return QString::fromUtf8(s); }

std::string cele(int32_t v) { return std::to_string(v); }

const char* const JMENA_STRANEK[POCET_ZALOZEK] = {"TabSheet2", "TabSheet1", "TabSheet3",
                                                  "TabSheet4", "TabSheet5", "TabSheet6"};
const char* const TITULKY_STRANEK[POCET_ZALOZEK] = {"RS232", "EUROMAP", "REGULÁTORY", "KARTY", "TEPLOTY", "APLIKACE"};

// Where a field of the REGULÁTORY page sits.
enum class misto { obrazek, pid, kalibrace, vykon };

// A zone field of the REGULÁTORY page: its target, limits, display text and place.
struct pole_zony {
    const char* jmeno;
    double regulatory::*realne;
    int32_t regulatory::*cele;
    double minimum, maximum;
    const char* pred;
    const char* za;
    misto kde;
    int x, y, sirka;
};

using namespace obrazek;
constexpr int VPRAVO = X_PROVOZ + 60;  // the band fields, right of the measures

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
const slozka_pid SLOZKY_PID[] = {
    {"CheckBox1", "Složka P", &regulatory::P_zap},
    {"CheckBox2", "Složka I", &regulatory::I_zap},
    {"CheckBox3", "Složka D", &regulatory::D_zap},
};

// The calibration grids of the KARTY page: rows K-přepočet, Zesílení, Offset by
// the columns L1, L2, L3.
struct radek_kalibrace {
    const char* popisek;
    sdilene<double> TKalibrace::*klic;
    const char* bunky[3];
};
const radek_kalibrace KALIBRACE_NAPETI[] = {
    {"K-přepočet:", &TKalibrace::Konst, {"Label35", "Label77", "Label74"}},
    {"Zesílení:", &TKalibrace::Multiplikace, {"Label76", "Label75", "Label34"}},
    {"Offset:", &TKalibrace::Offset, {"Label78", "Label79", "Label80"}},
};
const radek_kalibrace KALIBRACE_PROUDU[] = {
    {"K-přepočet:", &TKalibrace::Konst, {"Label81", "Label92", "Label89"}},
    {"Zesílení:", &TKalibrace::Multiplikace, {"Label91", "Label90", "Label88"}},
    {"Offset:", &TKalibrace::Offset, {"Label93", "Label94", "Label95"}},
};
constexpr double KALIBRACE_MIN = 0;
constexpr double KALIBRACE_MAX = 1000;

const char* const ADRESY_SKUPIN[POCET_SKUPIN] = {"Label7", "Label8", "Label9", "Label10",
                                                 "Label11", "Label41", "Label43"};
const char* const ADRESY_KARET[POCET_KARET] = {"Label51", "Label96", "Label97", "Label98",
                                               "Label99", "Label100", "Label101"};
constexpr double ADRESA_MIN = 0;
constexpr double ADRESA_MAX = 31;

// Two cards at one address answer over each other, and the bus polls only the
// first of them: an address another slot holds, or the main card while it is
// enabled, is refused. 0 is "no card" and may repeat.
std::string adresa_jine_karty(const TAplikace& a, int slot, int32_t adresa) {
    if (adresa == 0) return {};
    bool obsazena = a.karty_povoleni_hlavni && a.karty_adresa_hlavni == adresa;
    for (int k = 1; k <= POCET_KARET; ++k)
        if (k != slot && a.adresa_modulu[k] == adresa) obsazena = true;
    return obsazena ? "ADRESA " + std::to_string(adresa) + " UŽ POUŽÍVÁ JINÁ KARTA!!!" : std::string();
}

const char TERMOCLANKY[] = {'E', 'J', 'K', 'N', 'T'};

// The heater test's result lines go to the result list of the notebook that set
// this hook; the notebook knows its own hook again by `vlastnik`.
struct vysledky_do_zalozek {
    const TPagesDlg* vlastnik;
    QPointer<QPlainTextEdit> memo;
    void operator()(const std::string& radek) const {
        if (memo) memo->appendPlainText(Q(radek));
    }
};

}  // namespace

viditelne_zalozky zalozky_hesla(int cislo) { return zalozky_stranek(povoleni(zadatel_hesla::servis, cislo).stranky); }

viditelne_zalozky zalozky_stranek(const stranky_zalozek& stranky) {
    static_assert(POCET_ZALOZEK == POCET_STRANEK);
    viditelne_zalozky v{};
    for (int i = 0; i < POCET_ZALOZEK; ++i) v[static_cast<std::size_t>(i)] = stranky.test(static_cast<std::size_t>(i));
    return v;
}

TPagesDlg::TPagesDlg(prostredi_zalozek p, const viditelne_zalozky& stranky, double meritko, QWidget* rodic)
    : QDialog(rodic, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint), p_(p) {
    setObjectName(QStringLiteral("PagesDlg"));
    setWindowTitle(QStringLiteral("Tabbed Notebook Dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    postav(stranky);
    rozvrh_.preskaluj(meritko);
    zmena_ = new TZmenaHesla(p_.r.m.aplikace, p_.soubory, p_.hlaseni, p_.klavesnice, zmena_hesla_, meritko);
    zmena_hesla_->layout()->addWidget(zmena_);
    PageControl1_->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; height: %2px; padding: 0px; }")
                                     .arg(rozvrh_.sk(TAB_SIRKA) - 2)
                                     .arg(rozvrh_.sk(TAB_VYSKA) - 4));
    setFixedSize(rozvrh_.sk(ZALOZKY_SIRKA), rozvrh_.sk(ZALOZKY_VYSKA));
    // Boxes and radio buttons a fingertip can hit.
    setStyleSheet(QStringLiteral("QCheckBox::indicator, QRadioButton::indicator { width: %1px; height: %1px; }")
                      .arg(rozvrh_.sk(22)));

    update_zlozky_regulatory();
    nacti_formy();
    napln_seznam_programu();
    p_.r.m.aplikace.vysledky_testu_teles = vysledky_do_zalozek{this, Memo1_};
}

TPagesDlg::~TPagesDlg() {
    // The search only opens and closes devices that never block: a short wait.
    if (hledani_.joinable()) hledani_.join();
    // An older notebook closing after a newer one opened leaves the newer one's hook.
    auto& hak = p_.r.m.aplikace.vysledky_testu_teles;
    const auto* muj = hak.target<vysledky_do_zalozek>();
    if (muj && muj->vlastnik == this) hak = nullptr;
}

QWidget* TPagesDlg::umisti(QWidget* w, int x, int y, int sirka, int vyska, int pismo_px, bool tucne) {
    return rozvrh_.umisti(w, x, y, sirka, vyska, pismo_px, tucne);
}

QGroupBox* TPagesDlg::skupina(QWidget* rodic, const char* jmeno, const QString& titulek, int x, int y, int sirka,
                              int vyska) {
    auto* g = new QGroupBox(titulek, rodic);
    g->setObjectName(QString::fromLatin1(jmeno));
    umisti(g, x, y, sirka, vyska, 13, true);
    return g;
}

QLabel* TPagesDlg::popisek(QWidget* rodic, const QString& text, int x, int y, int sirka, int vyska, int pismo_px) {
    auto* l = new QLabel(text, rodic);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    umisti(l, x, y, sirka, vyska, pismo_px);
    return l;
}

klikaci_pole* TPagesDlg::nove_pole(QWidget* rodic, const QString& jmeno, int x, int y, int sirka, int vyska,
                                   int pismo_px) {
    auto* f = new klikaci_pole(rodic);
    f->setObjectName(jmeno);
    umisti(f, x, y, sirka, vyska, pismo_px);
    connect(f, &klikaci_pole::klik, this, [this](klikaci_pole* pole) { klik_na_zadavaci_pole(pole); });
    return f;
}

void TPagesDlg::pridej_pole(zadavaci_pole p) { pole_.push_back(std::move(p)); }

void TPagesDlg::pridej_prepinac(QAbstractButton* ovladac, std::function<void(bool)> uloz,
                                std::function<std::optional<bool>()> stav) {
    // `clicked` only: a state the refresh sets is not a touch.
    connect(ovladac, &QAbstractButton::clicked, this, [this, ovladac] { klik_na_zadavaci_pole(ovladac); });
    prepinace_.push_back({ovladac, std::move(uloz), std::move(stav)});
}

QWidget* TPagesDlg::stranka(zalozka z) const { return PageControl1_->widget(static_cast<int>(z)); }

regulatory& TPagesDlg::zona() { return p_.r.m.zona(cislo_regulatoru_); }

void TPagesDlg::postav(const viditelne_zalozky& stranky) {
    PageControl1_ = new QTabWidget(this);
    PageControl1_->setObjectName(QStringLiteral("PageControl1"));
    umisti(PageControl1_, 0, 0, ZALOZKY_SIRKA, VYSKA_STRANEK, 13, true);
    QWidget* s[POCET_ZALOZEK];
    for (int i = 0; i < POCET_ZALOZEK; ++i) {
        s[i] = new QWidget;
        s[i]->setObjectName(QString::fromLatin1(JMENA_STRANEK[i]));
        PageControl1_->addTab(s[i], Q(TITULKY_STRANEK[i]));
    }
    // The refresh shows the fields in this order: addresses and calibrations
    // first, then the zone.
    postav_rs232(s[static_cast<int>(zalozka::RS232)]);
    postav_euromap(s[static_cast<int>(zalozka::EUROMAP)]);
    postav_karty(s[static_cast<int>(zalozka::KARTY)]);
    postav_regulatory(s[static_cast<int>(zalozka::REGULATORY)]);
    postav_teploty(s[static_cast<int>(zalozka::TEPLOTY)]);
    postav_aplikace(s[static_cast<int>(zalozka::APLIKACE)]);
    for (int i = 0; i < POCET_ZALOZEK; ++i) PageControl1_->setTabVisible(i, stranky[static_cast<std::size_t>(i)]);
    PageControl1_->setCurrentIndex(static_cast<int>(zalozka::APLIKACE));
    connect(PageControl1_, &QTabWidget::currentChanged, this, &TPagesDlg::zobrazena_stranka);

    OKBtn_ = new QPushButton(QStringLiteral("OK"), this);
    OKBtn_->setObjectName(QStringLiteral("OKBtn"));
    OKBtn_->setDefault(true);
    umisti(OKBtn_, 748, 621, 100, 42, 14, true);
    connect(OKBtn_, &QPushButton::clicked, this, &TPagesDlg::ok);
    CancelBtn_ = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
    umisti(CancelBtn_, 856, 621, 100, 42, 14, true);
    connect(CancelBtn_, &QPushButton::clicked, this, &TPagesDlg::reject);
}

void TPagesDlg::postav_euromap(QWidget* s) {
    TAplikace& a = p_.r.m.aplikace;
    QGroupBox* g = skupina(s, "GroupBox_skupiny", QStringLiteral("Adresy skupin regulátorů"), 8, 8, 300, 326);
    for (int n = 1; n <= POCET_SKUPIN; ++n) {
        const int y = 30 + 40 * (n - 1);
        popisek(g, QStringLiteral("Skupina č.%1:").arg(n), 16, y, 130, 32);
        pridej_pole({nove_pole(g, Q(ADRESY_SKUPIN[n - 1]), 160, y, 110, 32), druh_zadani::cele, ADRESA_MIN,
                     ADRESA_MAX, [&a, n](double v) { a.RACK_ADRESA[n] = static_cast<int32_t>(v); },
                     [&a, n] { return cele(a.RACK_ADRESA[n]); }, {}});
    }
}

void TPagesDlg::postav_karty(QWidget* s) {
    TAplikace& a = p_.r.m.aplikace;
    QGroupBox* moduly = skupina(s, "GroupBox_moduly", QStringLiteral("Měřící moduly"), 8, 8, 250, 392);
    for (int n = 1; n <= POCET_KARET; ++n) {
        const int y = 28 + 40 * (n - 1);
        popisek(moduly, QStringLiteral("Modul č.%1:").arg(n), 14, y, 110, 32);
        pridej_pole({nove_pole(moduly, Q(ADRESY_KARET[n - 1]), 130, y, 100, 32), druh_zadani::cele, ADRESA_MIN,
                     ADRESA_MAX, [&a, n](double v) { a.adresa_modulu[n] = static_cast<int32_t>(v); },
                     [&a, n] { return cele(a.adresa_modulu[n]); },
                     [&a, n](double v) { return adresa_jine_karty(a, n, static_cast<int32_t>(v)); }});
    }
    popisek(moduly, QStringLiteral("Modul srovnávacího konce:"), 14, 312, 226, 22);
    // The module of the reference end: shown, not entered.
    auto* konec = popisek(moduly, QStringLiteral("1"), 130, 340, 100, 32);
    konec->setObjectName(QStringLiteral("Label104"));
    konec->setStyleSheet(QStringLiteral("border: 1px solid #b0b0b0; border-radius: 2px; padding-left: 3px;"));

    auto mrizka = [&](const char* jmeno, const QString& titulek, int y, const radek_kalibrace (&radky)[3],
                      pole<TKalibrace, 1, 3>& kalibrace, const char* pole_adresy, const char* adresa) {
        QGroupBox* g = skupina(s, jmeno, titulek, 270, y, 420, 192);
        for (int f = 1; f <= 3; ++f) popisek(g, QStringLiteral("L%1:").arg(f), 130 + 94 * (f - 1), 20, 90, 20);
        for (int r = 0; r < 3; ++r) {
            const int yr = 42 + 36 * r;
            popisek(g, Q(radky[r].popisek), 12, yr, 112, 32);
            for (int f = 1; f <= 3; ++f) {
                TKalibrace& k = kalibrace[f];
                sdilene<double> TKalibrace::*klic = radky[r].klic;
                pridej_pole({nove_pole(g, Q(radky[r].bunky[f - 1]), 130 + 94 * (f - 1), yr, 88, 32),
                             druh_zadani::realne, KALIBRACE_MIN, KALIBRACE_MAX, [&k, klic](double v) { k.*klic = v; },
                             [&k, klic] { return obecny_tvar((k.*klic).load()); }, {}});
            }
        }
        // The card that measures this quantity: an entry kept nowhere, the card
        // is fixed by its place on the bus.
        popisek(g, QStringLiteral(" ADRESA MODULU:"), 12, 150, 130, 32);
        const std::string text = adresa;
        pridej_pole({nove_pole(g, Q(pole_adresy), 150, 150, 88, 32), druh_zadani::cele, 0, 255, {},
                     [text] { return text; }, {}});
    };
    mrizka("GroupBox_napeti", QStringLiteral("Měření napětí"), 8, KALIBRACE_NAPETI, a.kalibrace_U, "Label47", "1");
    mrizka("GroupBox_proudy", QStringLiteral("Měření proudu"), 208, KALIBRACE_PROUDU, a.kalibrace_I, "Label37", "2");

    QGroupBox* srovnavaci = skupina(s, "GroupBox_srovnavaci", QStringLiteral("Srovnávací teplota"), 702, 8, 250, 80);
    popisek(srovnavaci, QStringLiteral("STYKAČ:"), 14, 32, 80, 32);
    auto* stykac = new QCheckBox(srovnavaci);
    stykac->setObjectName(QStringLiteral("CheckBox16"));
    umisti(stykac, 100, 32, 40, 32);
    pridej_prepinac(stykac, [&a](bool v) { a.STYKACU = v; }, [&a] { return std::optional<bool>(a.STYKACU); });

    // The digital I/O module with the contactor: taken into use, by the bus and its
    // supervision alike, at the next start of communication; the page says so.
    QGroupBox* hlavni = skupina(s, "GroupBox_hlavni", QStringLiteral("Hlavní karta"), 702, 96, 250, 150);
    popisek(hlavni, QStringLiteral("Adresa:"), 14, 30, 100, 32);
    pridej_pole({nove_pole(hlavni, QStringLiteral("Label_hlavni_adresa"), 130, 30, 100, 32), druh_zadani::cele, 0,
                 NEJVYSSI_ADRESA_KARTY, [&a](double v) { a.karty_adresa_hlavni = static_cast<int32_t>(v); },
                 [&a] { return cele(a.karty_adresa_hlavni); }, {}});
    popisek(hlavni, QStringLiteral("Povolena:"), 14, 74, 100, 32);
    auto* povolena = new QCheckBox(hlavni);
    povolena->setObjectName(QStringLiteral("CheckBox_hlavni"));
    umisti(povolena, 130, 74, 40, 32);
    pridej_prepinac(povolena, [&a](bool v) { a.karty_povoleni_hlavni = v; },
                    [&a] { return std::optional<bool>(a.karty_povoleni_hlavni); });
    popisek(hlavni, QStringLiteral("platí po Restartu komunikace"), 14, 112, 222, 24, 12)
        ->setObjectName(QStringLiteral("Label_hlavni_plati"));
}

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
    UpDown1_->nastav_pozici(1);
    umisti(UpDown1_, 132, 40, 60, 62);
    connect(UpDown1_, &TUpDown::klik, this, &TPagesDlg::sipky_zony);

    QGroupBox* pid = skupina(reg, "GroupBox_PID", QStringLiteral("PID konstanty a povolení zložek"), 8, 108, 246, 130);
    QGroupBox* kal = skupina(reg, "GroupBox_kalibrace", QStringLiteral("Kalibrace čidla teploty"), 8, 244, 246, 94);
    QGroupBox* kop =
        skupina(reg, "GroupBox_kopie", QStringLiteral("Zkopírovat do dalších regulátorů"), 8, 344, 246, 118);
    QGroupBox* vyk = skupina(reg, "GroupBox_vykon", QStringLiteral("Výkon [W]"), 8, 468, 246, 72);

    for (int i = 0; i < 3; ++i) {
        const slozka_pid& sl = SLOZKY_PID[i];
        auto* box = new QCheckBox(Q(sl.popisek), pid);
        box->setObjectName(QString::fromLatin1(sl.jmeno));
        umisti(box, 10, 24 + 34 * i, 104, 30);
        pridej_prepinac(box, [this, zap = sl.zap](bool v) { zona().*zap = v; },
                        [this, zap = sl.zap] { return std::optional<bool>(zona().*zap); });
    }

    for (const pole_zony& z : POLE_ZONY) {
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
                     const int32_t t = zona().T_smycka;
                     return "Přerušená smyčka  " + (t > 0 ? cele(t) + " s" : std::string("VYP"));
                 },
                 {}});
    pridej_pole({nove_pole(g, QStringLiteral("Label_reference"), 8, 88, 190, 26, 12), druh_zadani::cele, 0,
                 POCET_ZON, [this](double v) { zona().REFERENCNI_ZONA = static_cast<int32_t>(v); },
                 [this] {
                     const int32_t r = zona().REFERENCNI_ZONA;
                     return "Podle zóny č.  " + (r > 0 ? cele(r) : std::string("—"));
                 },
                 [this](double v) {
                     const auto r = static_cast<int32_t>(v);
                     return platna_reference(p_.r.m, cislo_regulatoru_, r)
                                ? std::string()
                                : text_odmitnute_reference(cislo_regulatoru_, r);
                 }});
    const struct {
        const char* jmeno;
        const char* popisek;
        bool regulatory::*zap;
        int y;
    } volby[] = {
        {"CheckBox_nahradni", "Náhradní výkon", &regulatory::NAHRADNI_VYKON, 54},
        {"CheckBox_mereni", "Jen měření", &regulatory::JEN_MERENI, 120},
    };
    for (const auto& v : volby) {
        auto* box = new QCheckBox(Q(v.popisek), g);
        box->setObjectName(QString::fromLatin1(v.jmeno));
        umisti(box, 8, v.y, 190, 28, 12);
        pridej_prepinac(box, [this, zap = v.zap](bool b) { zona().*zap = b; },
                        [this, zap = v.zap] { return std::optional<bool>(zona().*zap); });
    }
}

void TPagesDlg::postav_teploty(QWidget* s) {
    TAplikace& a = p_.r.m.aplikace;
    QGroupBox* typ = skupina(s, "GroupBox_termoclanky", QStringLiteral("Typ termočlánku"), 8, 8, 300, 230);
    for (int i = 0; i < 5; ++i) {
        const char t = TERMOCLANKY[i];
        auto* r = new QRadioButton(QString(QLatin1Char(t)), typ);
        r->setObjectName(QStringLiteral("Termoclanek_") + QLatin1Char(t));
        umisti(r, 20, 28 + 38 * i, 110, 34, 14, true);
        // The letter is the one after "Termoclanek_" in the button's name.
        const char pismeno = r->objectName().back().toLatin1();
        pridej_prepinac(r, [&a, pismeno](bool v) { if (v) a.Termoclanky = pismeno; },
                        [&a, pismeno]() -> std::optional<bool> {
                            if (a.Termoclanky.load() == pismeno) return true;
                            return std::nullopt;  // an exclusive choice: only the selected one is set
                        });
    }
    auto* linearizovat = new QCheckBox(QStringLiteral("Linearizovat"), typ);
    linearizovat->setObjectName(QStringLiteral("CheckBox12"));
    umisti(linearizovat, 150, 28, 140, 34);
    pridej_prepinac(linearizovat, [&a](bool v) { a.Linearizovat = v; },
                    [&a] { return std::optional<bool>(a.Linearizovat); });

    auto* reset = new QPushButton(QStringLiteral("RESET REGULÁTORŮ"), s);
    reset->setObjectName(QStringLiteral("Button10"));
    umisti(reset, 8, 254, 300, 60, 14, true);
    connect(reset, &QPushButton::clicked, this, [this] { p_.r.inicializace_promennych(); });

    // Section REGULACE of aplikace.ini, written by OK with the rest of the page.
    QGroupBox* regulace = skupina(s, "GroupBox_regulace", QStringLiteral("Regulace"), 8, 330, 300, 170);
    auto* nabeh = new QCheckBox(QStringLiteral("Rovnoměrný náběh"), regulace);
    nabeh->setObjectName(QStringLiteral("CheckBox_rovnomerny_nabeh"));
    umisti(nabeh, 20, 28, 260, 34);
    pridej_prepinac(nabeh, [&a](bool v) { a.rovnomerny_nabeh = v; },
                    [&a] { return std::optional<bool>(a.rovnomerny_nabeh); });
    popisek(regulace, QStringLiteral("Auto-tuning:"), 20, 66, 260, 22, 12);
    const struct {
        int32_t pravidlo;
        const char* jmeno;
        const char* text;
    } pravidla[] = {{PRAVIDLO_ZIEGLER_NICHOLS, "Pravidlo_ZN", "Ziegler-Nichols"},
                    {PRAVIDLO_TYREUS_LUYBEN, "Pravidlo_TL", "Tyreus-Luyben (bez překmitu)"}};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(pravidla[i].text), regulace);
        r->setObjectName(QString::fromLatin1(pravidla[i].jmeno));
        umisti(r, 20, 92 + 36 * i, 270, 34);
        const int32_t pravidlo = pravidla[i].pravidlo;
        pridej_prepinac(r, [&a, pravidlo](bool v) { if (v) a.pravidlo_ladeni = pravidlo; },
                        [&a, pravidlo]() -> std::optional<bool> {
                            if (a.pravidlo_ladeni == pravidlo) return true;
                            return std::nullopt;
                        });
    }

    auto* nadpis = popisek(s, QStringLiteral("Výsledek testu těles"), 322, 8, 300, 22, 14);
    nadpis->setObjectName(QStringLiteral("Label48"));
    Memo1_ = new QPlainTextEdit(s);
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setReadOnly(true);
    umisti(Memo1_, 322, 34, 630, 510, 13);
}

void TPagesDlg::klik_na_zadavaci_pole(QWidget* ovladac) {
    auto pole = std::find_if(pole_.begin(), pole_.end(),
                             [ovladac](const zadavaci_pole& p) { return p.ovladac == ovladac; });
    auto prep = std::find_if(prepinace_.begin(), prepinace_.end(),
                             [ovladac](const prepinac& p) { return p.ovladac == ovladac; });
    if (pole != pole_.end()) {
        // The keyboard writes only a confirmed value within the limits, so a
        // target that still holds its impossible start value was not entered.
        const zadavaci_pole f = *pole;
        std::optional<double> hodnota;
        if (f.druh == druh_zadani::realne) {
            double v = std::numeric_limits<double>::quiet_NaN();
            p_.klavesnice.zadani_realneho_cisla(v, f.minimum, f.maximum);
            if (!std::isnan(v)) hodnota = v;
        } else {
            int32_t v = std::numeric_limits<int32_t>::min();
            p_.klavesnice.zadani_celeho_cisla(v, f.minimum, f.maximum);
            if (v != std::numeric_limits<int32_t>::min()) hodnota = v;
        }
        if (hodnota) {
            const std::string chyba = f.odmitnuti ? f.odmitnuti(*hodnota) : std::string();
            if (!chyba.empty())
                p_.hlaseni.chyba(chyba);
            else if (f.uloz)
                f.uloz(*hodnota);
        }
    } else if (prep != prepinace_.end()) {
        prep->uloz(prep->ovladac->isChecked());
    } else {
        return;
    }
    po_kliku();
    update_zlozky_regulatory();
}

void TPagesDlg::po_kliku() {
    const bool dalkove = p_.r.m.aplikace.DALKOVE;
    p_.r.inicializace_promennych();
    rychle_zap_vyp(dalkove);
    p_.hlavni.nastav_dalkove_viditelne(dalkove);
}

void TPagesDlg::rychle_zap_vyp(bool dalkove) {
    for (const char* jmeno : {"RadioButton7", "RadioButton8", "Button12", "Button13"})
        if (auto* w = regulatory_aplikace_->findChild<QWidget*>(QString::fromLatin1(jmeno))) w->setEnabled(!dalkove);
}

void TPagesDlg::update_zlozky_regulatory() {
    const TAplikace& a = p_.r.m.aplikace;
    for (const zadavaci_pole& f : pole_) f.ovladac->setText(Q(f.text()));
    Label71_->setText(Q(a.aktualni_program));
    p_.hlavni.zobraz_program("Navolen program:  " + a.aktualni_program);
    for (const prepinac& p : prepinace_)
        if (std::optional<bool> s = p.stav()) p.ovladac->setChecked(*s);
    Label16_->setText(QString::number(cislo_regulatoru_));
}

void TPagesDlg::sipky_zony(int pozice) {
    cislo_regulatoru_ = regulator_od_ = regulator_do_ = pozice;
    update_zlozky_regulatory();
}

void TPagesDlg::klik_cislo_zony() {
    int32_t cislo = std::numeric_limits<int32_t>::min();
    p_.klavesnice.zadani_celeho_cisla(cislo, 1, POCET_ZON);
    if (cislo >= 1 && cislo <= POCET_ZON) cislo_regulatoru_ = cislo;
    regulator_od_ = regulator_do_ = cislo_regulatoru_;
    UpDown1_->nastav_pozici(cislo_regulatoru_);
    update_zlozky_regulatory();
}

void TPagesDlg::zobrazena_stranka(int index) {
    if (index == static_cast<int>(zalozka::REGULATORY)) {
        Label16_->setText(QString::number(cislo_regulatoru_));
        update_zlozky_regulatory();
    } else if (index == static_cast<int>(zalozka::EUROMAP)) {
        update_zlozky_regulatory();
    }
}

void TPagesDlg::zkopirovat() {
    if (!p_.hlaseni.otazka(OTAZKA_KOPIROVANI)) return;
    if (regulator_do_ < regulator_od_) return;
    model& m = p_.r.m;
    for (int z = regulator_od_; z <= regulator_do_; ++z)
        if (z != cislo_regulatoru_) zkopiruj_nastaveni_zony(m.zona(cislo_regulatoru_), m.zona(z));
    // A copied reference that would make a zone follow itself or a chain of
    // followers is refused, zone by zone.
    for (int z = regulator_od_; z <= regulator_do_; ++z) {
        const int32_t ref = m.zona(z).REFERENCNI_ZONA;
        if (z == cislo_regulatoru_ || platna_reference(m, z, ref)) continue;
        m.zona(z).REFERENCNI_ZONA = 0;
        p_.hlaseni.chyba(text_odmitnute_reference(z, ref));
    }
}

void TPagesDlg::ok() {
    model& m = p_.r.m;
    switch (static_cast<zalozka>(PageControl1_->currentIndex())) {
        case zalozka::REGULATORY: {
            const std::string jmeno = m.aplikace.aktualni_program;
            CancelBtn_->hide();
            if (zapis_regulatoru_do_ini(m, p_.soubory, p_.hlaseni, jmeno,
                                        [this](int z) { ProgressBar1_->setValue(std::min(z, DELKA_PRUBEHU_ZAPISU)); }))
                if (historie* h = p_.r.hist()) h->zaznamenej(druh_udalosti::program_ulozen, 0, "", "", jmeno, zdroj_zmeny::servis);
            CancelBtn_->show();
            break;
        }
        case zalozka::APLIKACE:
            break;
        case zalozka::RS232:
        case zalozka::EUROMAP:
        case zalozka::KARTY:
        case zalozka::TEPLOTY:
            if (zapis_aplikace_do_ini(m.aplikace, p_.soubory, p_.hlaseni))
                if (historie* h = p_.r.hist())
                    h->zaznamenej(druh_udalosti::nastaveni_ulozena, 0, "", "", "aplikace.ini", zdroj_zmeny::servis);
            break;
    }
}

bool TPagesDlg::zavreni_ceka_na_heslo() {
    if (!zmena_ || !zmena_->uklada()) return false;
    if (!zavrit_po_ulozeni_) {
        zavrit_po_ulozeni_ = true;
        connect(zmena_, &TZmenaHesla::ulozeno, this, &QWidget::close, Qt::QueuedConnection);
    }
    return true;
}

void TPagesDlg::reject() {
    if (zavreni_ceka_na_heslo()) return;
    QDialog::reject();
}

void TPagesDlg::closeEvent(QCloseEvent* udalost) {
    if (zavreni_ceka_na_heslo()) {
        udalost->ignore();
        return;
    }
    QDialog::closeEvent(udalost);
}

void TPagesDlg::changeEvent(QEvent* udalost) {
    QDialog::changeEvent(udalost);
    if (udalost->type() == QEvent::ActivationChange && isActiveWindow()) {
        UpDown1_->nastav_meze(1, POCET_ZON);
        rychle_zap_vyp(p_.r.m.aplikace.DALKOVE);
    }
}

}  // namespace stanice
