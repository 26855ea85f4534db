/*
 * Builds a notebook of service pages around two lists: fields that take a number from the
 * keyboard, and switches. A touched control is looked up in them and its value goes to that
 * entry's own store function; then the model's variables are initialised again and all listed
 * controls are refreshed. The refresh asks the entries for their text or state, so the screen
 * follows what they report and not what was touched. What OK writes to the ini files depends on
 * the page in front, and the window stays open. Closing waits while a password change is being
 * saved.
 */
#include "ui/zalozky/zalozky.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/obrazovka.h"
#include "app/rizeni.h"
#include "settings/aplikace_ini.h"
#include "settings/parametry_regulatoru.h"
#include "ui/dialog_zony/zmena_hesla.h"
#include "ui/prvky/klavesnice.h"
#include "ui/prvky/klikaci_pole.h"
#include "ui/prvky/sipky.h"
#include "ui/zalozky/stranky.h"

namespace stanice {

namespace {

constexpr int TAB_SIRKA = 100;
constexpr int TAB_VYSKA = 50;
constexpr int VYSKA_STRANEK = 612;  // the page control; the bar with OK and Cancel below it

const char* const JMENA_STRANEK[POCET_ZALOZEK] = {"TabSheet2", "TabSheet1", "TabSheet3",
                                                  "TabSheet4", "TabSheet5", "TabSheet6"};
const char* const TITULKY_STRANEK[POCET_ZALOZEK] = {"RS232", "EUROMAP", "REGULÁTORY", "KARTY", "TEPLOTY", "APLIKACE"};

// The heater test's result lines go to the result list of the notebook that set
// this hook; the notebook knows its own hook again by `vlastnik`.
struct vysledky_do_zalozek {
    // Serves as an identity to compare with; nothing is read through it.
    const TPagesDlg* vlastnik;
    QPointer<QPlainTextEdit> memo;
    void operator()(const std::string& radek) const {
        // The QPointer becomes null when the list is destroyed, so a line that comes later is
        // dropped.
        if (memo) memo->appendPlainText(Q(radek));
    }
};

}  // namespace

viditelne_zalozky zalozky_hesla(int cislo) { return zalozky_stranek(povoleni(zadatel_hesla::servis, cislo).stranky); }

// Page i of the permission set is tab i of the notebook, which is why both counts must agree: a
// set with bit 1 shows the tab at index 1.
viditelne_zalozky zalozky_stranek(const stranky_zalozek& stranky) {
    static_assert(POCET_ZALOZEK == POCET_STRANEK);
    viditelne_zalozky v{};
    for (int i = 0; i < POCET_ZALOZEK; ++i) v[static_cast<std::size_t>(i)] = stranky.test(static_cast<std::size_t>(i));
    return v;
}

// The order matters: postav creates the controls at scale 1, preskaluj then scales them, and sk
// gives scaled lengths for the style sheets and the window size after that. The password form is
// not in rozvrh_, so it gets the scale itself, and its container with a layout must exist by then.
TPagesDlg::TPagesDlg(prostredi_zalozek p, const viditelne_zalozky& stranky, double meritko, QWidget* rodic)
    : QDialog(rodic, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint), p_(p) {
    setObjectName(QStringLiteral("PagesDlg"));
    setWindowTitle(QStringLiteral("Tabbed Notebook Dialog"));
    // Closing deletes the object, so it has to be created with new and a pointer to it is not
    // valid afterwards.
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
    // Replaces a hook set by an older notebook, so result lines go to the newest one.
    p_.r.m.aplikace.vysledky_testu_teles = vysledky_do_zalozek{this, Memo1_};
}

// A std::thread that is still joinable when destroyed ends the program, so the join must come
// before the members go.
TPagesDlg::~TPagesDlg() {
    // The search only opens and closes devices that never block: a short wait.
    if (hledani_.joinable()) hledani_.join();
    // An older notebook closing after a newer one opened leaves the newer one's hook.
    auto& hak = p_.r.m.aplikace.vysledky_testu_teles;
    // target gives null when the hook is empty or holds another type, so a foreign hook is left
    // alone too.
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

// The touch is connected here, but it has an effect only once the field is also registered with
// pridej_pole; klik_na_zadavaci_pole ignores a control it finds in neither list.
klikaci_pole* TPagesDlg::nove_pole(QWidget* rodic, const QString& jmeno, int x, int y, int sirka, int vyska,
                                   int pismo_px) {
    auto* f = new klikaci_pole(rodic);
    f->setObjectName(jmeno);
    umisti(f, x, y, sirka, vyska, pismo_px);
    connect(f, &klikaci_pole::klik, this, [this](klikaci_pole* pole) { klik_na_zadavaci_pole(pole); });
    return f;
}

void TPagesDlg::pridej_pole(zadavaci_pole p) { pole_.push_back(std::move(p)); }

// `uloz` gets the state after the touch. `stav` is asked at each refresh and may return nothing,
// which leaves the control as it is. Both are called without a check, so neither may be empty.
void TPagesDlg::pridej_prepinac(QAbstractButton* ovladac, std::function<void(bool)> uloz,
                                std::function<std::optional<bool>()> stav) {
    // `clicked` only: a state the refresh sets is not a touch.
    connect(ovladac, &QAbstractButton::clicked, this, [this, ovladac] { klik_na_zadavaci_pole(ovladac); });
    prepinace_.push_back({ovladac, std::move(uloz), std::move(stav)});
}

QWidget* TPagesDlg::stranka(zalozka z) const { return PageControl1_->widget(static_cast<int>(z)); }

// Looked up anew at each call, so it follows a change of cislo_regulatoru_; a reference kept from
// before still means the old zone.
regulatory& TPagesDlg::zona() { return p_.r.m.zona(cislo_regulatoru_); }

void TPagesDlg::postav(const viditelne_zalozky& stranky) {
    PageControl1_ = new QTabWidget(this);
    PageControl1_->setObjectName(QStringLiteral("PageControl1"));
    umisti(PageControl1_, 0, 0, ZALOZKY_SIRKA, VYSKA_STRANEK, 13, true);
    QWidget* s[POCET_ZALOZEK];
    for (int i = 0; i < POCET_ZALOZEK; ++i) {
        // The pages are added in index order, so the index of a tab equals the value of its
        // zalozka, which the casts below and in ok rely on.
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
    // Hides just the tab. The page behind it is built all the same, so the refresh can still set
    // its controls.
    for (int i = 0; i < POCET_ZALOZEK; ++i) PageControl1_->setTabVisible(i, stranky[static_cast<std::size_t>(i)]);
    PageControl1_->setCurrentIndex(static_cast<int>(zalozka::APLIKACE));
    // Connected after the first page is chosen, so that choice does not start a refresh in the
    // middle of the construction.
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

// Handles a touch on a field or a switch. A cancelled entry or a refused value stores nothing but
// still reaches the refresh at the end, which puts the reported text or state back on the control.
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
            // NaN is unequal even to itself, so only isnan can tell that nothing was entered.
            if (!std::isnan(v)) hodnota = v;
        } else {
            int32_t v = std::numeric_limits<int32_t>::min();
            p_.klavesnice.zadani_celeho_cisla(v, f.minimum, f.maximum);
            if (v != std::numeric_limits<int32_t>::min()) hodnota = v;
        }
        if (hodnota) {
            // An empty text means the value is accepted; any other text is shown as the error and
            // the value is not stored. Both `odmitnuti` and `uloz` may be left out of a field.
            const std::string chyba = f.odmitnuti ? f.odmitnuti(*hodnota) : std::string();
            if (!chyba.empty())
                p_.hlaseni.chyba(chyba);
            else if (f.uloz)
                f.uloz(*hodnota);
        }
    } else if (prep != prepinace_.end()) {
        // `clicked` comes after the button has changed over, so isChecked is already the new
        // state.
        prep->uloz(prep->ovladac->isChecked());
    } else {
        return;
    }
    po_kliku();
    update_zlozky_regulatory();
}

void TPagesDlg::po_kliku() {
    // Read before inicializace_promennych, so the buttons and the main window follow the flag as
    // the touch left it.
    const bool dalkove = p_.r.m.aplikace.DALKOVE;
    p_.r.inicializace_promennych();
    rychle_zap_vyp(dalkove);
    p_.hlavni.nastav_dalkove_viditelne(dalkove);
}

void TPagesDlg::rychle_zap_vyp(bool dalkove) {
    for (const char* jmeno : {"RadioButton7", "RadioButton8", "Button12", "Button13"})
        if (auto* w = regulatory_aplikace_->findChild<QWidget*>(QString::fromLatin1(jmeno))) w->setEnabled(!dalkove);
}

// Brings the controls of all pages, and the program name in the main window, up to date. `text` is
// called without a check, so a field must have one.
void TPagesDlg::update_zlozky_regulatory() {
    const TAplikace& a = p_.r.m.aplikace;
    for (const zadavaci_pole& f : pole_) f.ovladac->setText(Q(f.text()));
    Label71_->setText(Q(a.aktualni_program));
    p_.hlavni.zobraz_program("Navolen program:  " + a.aktualni_program);
    for (const prepinac& p : prepinace_)
        if (std::optional<bool> s = p.stav()) p.ovladac->setChecked(*s);
    Label16_->setText(QString::number(cislo_regulatoru_));
}

void TPagesDlg::zobrazena_stranka(int index) {
    if (index == static_cast<int>(zalozka::REGULATORY)) {
        Label16_->setText(QString::number(cislo_regulatoru_));
        update_zlozky_regulatory();
    } else if (index == static_cast<int>(zalozka::EUROMAP)) {
        update_zlozky_regulatory();
    }
}

// Saves according to the page in front: REGULATORY writes the current program, APLIKACE writes
// nothing, and the other four write the application settings. The history gets an entry only if
// the write succeeded and a history exists.
void TPagesDlg::ok() {
    model& m = p_.r.m;
    switch (static_cast<zalozka>(PageControl1_->currentIndex())) {
        case zalozka::REGULATORY: {
            // A copy, so the write and the history entry use the same name even if the model's
            // changes meanwhile.
            const std::string jmeno = m.aplikace.aktualni_program;
            // Cancel is out of reach during the write and comes back after success and failure
            // alike.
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

// Tells whether closing must wait for a password being saved. The first attempt arranges a close
// for when the saving is done; the flag keeps further attempts from connecting it again. The
// queued connection lets the code that emits `ulozeno` return before the window closes.
bool TPagesDlg::zavreni_ceka_na_heslo() {
    if (!zmena_ || !zmena_->uklada()) return false;
    if (!zavrit_po_ulozeni_) {
        zavrit_po_ulozeni_ = true;
        connect(zmena_, &TZmenaHesla::ulozeno, this, &QWidget::close, Qt::QueuedConnection);
    }
    return true;
}

// Cancel and the Esc key arrive here, the window's own close button in closeEvent, so both have to
// ask.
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
    // Other change events, such as those of fonts and styles, can come during construction, before
    // UpDown1_ exists; the check of the type keeps them out.
    if (udalost->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The new bounds also pull the position in: 0 becomes 1, since zones count from 1 here.
        UpDown1_->nastav_meze(1, POCET_ZON);
        rychle_zap_vyp(p_.r.m.aplikace.DALKOVE);
    }
}

}  // namespace stanice
