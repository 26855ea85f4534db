// The APLIKACE page of the service notebook: the recipe list with load, save under
// a name and delete; the twelve quick buttons and their three modes; the window
// and program actions; all zones on or off at once and the heater test.
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/obsluha.h"
#include "app/rizeni.h"
#include "platform/verze.h"
#include "settings/aplikace_ini.h"
#include "settings/receptury.h"
#include "ui/prvky/klavesnice.h"
#include "ui/prvky/rozvrh.h"
#include "ui/zalozky/zalozky.h"

namespace stanice {

namespace {

// Builds the controls of one notebook page and handles their clicks. postav_aplikace creates and
// connects the widgets; the handlers then work on the shared records in p_.r.m and hand file work
// and messages to free functions. The quick buttons run in two steps: prepni_rezim arms a mode and
// unlocks them, then ulozit_cist carries out that mode for the button pressed and konec_rezimu
// locks them again. popisy_forem_ links the two halves, since a button's caption is also the name
// of the recipe it loads or saves.
constexpr const char* REZIM_ULOZIT = "ulozit";
constexpr const char* REZIM_CIST = "cist";
constexpr double JMENO_MIN = 2;
constexpr double JMENO_MAX = 20;
constexpr const char* OTAZKA_UKONCIT = "CHCETE OPRAVDU APLIKACI UKONČIT???";

// Quick buttons: 4 rows of 3, the mode buttons in a column beside them.
constexpr int FORMA_X = 12, FORMA_Y = 26, FORMA_SIRKA = 102, FORMA_VYSKA = 66, FORMA_MEZERA = 8;

// The caption broken into lines that fit the button: at blanks where it can, inside
// a word that is wider than the button by itself.
QString zalomeny(const QString& text, const QFontMetrics& fm, int sirka) {
    // Greedy filling: a word joins the open line while the joined text still fits. With room for 8
    // equally wide characters and no kerning, "ABC DEFGHIJKLM N" gives "ABC", "DEFGHIJK" and "LM
    // N": the tail of a split word stays open for the next word. Repeated blanks collapse, and an
    // empty text gives an empty caption.
    QStringList radky;
    QString radek;
    for (const QString& slovo : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString s_mezerou = radek.isEmpty() ? slovo : radek + QLatin1Char(' ') + slovo;
        if (fm.horizontalAdvance(s_mezerou) <= sirka) {
            radek = s_mezerou;
            continue;
        }
        if (!radek.isEmpty()) radky << radek;
        radek.clear();
        // The word starts on a fresh line. One that fits by itself runs through here unsplit; only
        // a wider one is cut.
        for (QChar c : slovo) {
            // The check for an empty line puts at least one character on each line, even when the
            // width is smaller than a single character, so no blank lines arise.
            if (!radek.isEmpty() && fm.horizontalAdvance(radek + c) > sirka) {
                radky << radek;
                radek.clear();
            }
            radek += c;
        }
    }
    if (!radek.isEmpty()) radky << radek;
    return radky.join(QLatin1Char('\n'));
}

}  // namespace

// Must run before napln_seznam_programu, nacti_formy and the mode handlers, which use the pointers
// set here without checking them. The widgets belong to their Qt parents, so nothing here is
// deleted by hand. The quick buttons are created without text; nacti_formy gives them their
// captions.
void TPagesDlg::postav_aplikace(QWidget* s) {
    QGroupBox* receptury = skupina(s, "GroupBox_receptury",
                                   QStringLiteral("Výběr načtení a uložení nastavení regulátorů"), 8, 8, 440, 538);
    popisek(receptury, QStringLiteral("Načtení nastavení regulátorů"), 12, 24, 416, 22);
    ListBox1_ = new QListWidget(receptury);
    ListBox1_->setObjectName(QStringLiteral("ListBox1"));
    umisti(ListBox1_, 12, 48, 416, 300, 15);
    // A touch on an entry loads it (after the question); it stays selected for "Smazání".
    connect(ListBox1_, &QListWidget::itemClicked, this, &TPagesDlg::nacti_ze_seznamu);
    auto* ulozit = new QPushButton(QStringLiteral("Uložení aktuální receptůry"), receptury);
    ulozit->setObjectName(QStringLiteral("Button2"));
    umisti(ulozit, 12, 362, 204, 64, 13, true);
    connect(ulozit, &QPushButton::clicked, this, &TPagesDlg::uloz_pod_jmenem);
    auto* smazat = new QPushButton(QStringLiteral("Smazání  receptůry"), receptury);
    smazat->setObjectName(QStringLiteral("Button6"));
    umisti(smazat, 224, 362, 204, 64, 13, true);
    connect(smazat, &QPushButton::clicked, this, &TPagesDlg::smaz_vybrany);
    popisek(receptury, QStringLiteral("Jméno aktuálního souboru nastavení regulátorů"), 12, 454, 416, 22);
    Label71_ = popisek(receptury, QString(), 12, 478, 416, 34, 14);
    Label71_->setObjectName(QStringLiteral("Label71"));
    Label71_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label71_->setIndent(6);

    QGroupBox* formy = skupina(s, "GroupBox_formy", QStringLiteral("Rychlý výběr receptůry"), 460, 8, 492, 330);
    for (int k = 1; k <= POCET_FOREM; ++k) {
        auto* b = new QPushButton(formy);
        b->setObjectName(QStringLiteral("Forma_%1").arg(k));
        // Buttons are numbered from 1, row by row. For k = 5 both column and row are 1, so the
        // button sits at x = 12 + 110 = 122 and y = 26 + 74 = 100.
        const int sloupec = (k - 1) % 3, radek = (k - 1) / 3;
        umisti(b, FORMA_X + sloupec * (FORMA_SIRKA + FORMA_MEZERA), FORMA_Y + radek * (FORMA_VYSKA + FORMA_MEZERA),
               FORMA_SIRKA, FORMA_VYSKA, 13, true);
        // No mode is on at the start, so a press would have nothing to do; prepni_rezim unlocks
        // the buttons.
        b->setEnabled(false);
        // k is captured by value because the click comes long after the loop has ended.
        connect(b, &QPushButton::clicked, this, [this, k] { ulozit_cist(k); });
        Forma_[k] = b;
    }
    auto rezim = [&](const char* jmeno, const QString& titulek, int y) {
        auto* b = new QPushButton(titulek, formy);
        b->setObjectName(QString::fromLatin1(jmeno));
        // Pressed down while its mode is on, so the operator sees which one it is.
        b->setCheckable(true);
        umisti(b, 346, y, 134, 86, 13, true);
        // Captures b by value, since the local pointer is gone by the time of the click. Qt has
        // already flipped the checked state when clicked arrives; prepni_rezim sets it again from
        // the mode itself.
        connect(b, &QPushButton::clicked, this, [this, b] { prepni_rezim(b); });
        return b;
    };
    Button20_ = rezim("Button20", QStringLiteral("ULOŽIT\nRECEPTŮRU"), 26);
    Button21_ = rezim("Button21", QStringLiteral("NAČÍST\nRECEPTŮRU"), 122);
    Button8_ = rezim("Button8", QStringLiteral("Přejmenovat\ntlačítko"), 218);

    QGroupBox* aplikace = skupina(s, "GroupBox_aplikace", QStringLiteral("Aplikace"), 460, 346, 240, 200);
    auto* minimalizovat = new QPushButton(QStringLiteral("MINIMALIZOVAT  OKNO"), aplikace);
    minimalizovat->setObjectName(QStringLiteral("Button4"));
    umisti(minimalizovat, 12, 30, 216, 70, 13, true);
    connect(minimalizovat, &QPushButton::clicked, this, &TPagesDlg::minimalizovat_okno);
    auto* ukoncit = new QPushButton(QStringLiteral("UKONČIT APLIKACI"), aplikace);
    ukoncit->setObjectName(QStringLiteral("Button7"));
    umisti(ukoncit, 12, 114, 216, 70, 13, true);
    connect(ukoncit, &QPushButton::clicked, this, &TPagesDlg::ukoncit_aplikaci);

    // Service staff read the installed version here when they report a fault.
    popisek(s, QStringLiteral("Verze programu: %1").arg(QLatin1String(VERZE_STANICE)), 460, 548, 492, 14, 11)
        ->setObjectName(QStringLiteral("Label_verze"));

    regulatory_aplikace_ = skupina(s, "GroupBox_regulatory", QStringLiteral("Regulátory "), 712, 346, 240, 200);
    // The two radio buttons share a parent, so Qt lets only one of them be checked. That is why
    // zapnout needs to ask only this one, and the other is not kept in a member.
    RadioButton7_ = new QRadioButton(QStringLiteral("Zapnout podle programu"), regulatory_aplikace_);
    RadioButton7_->setObjectName(QStringLiteral("RadioButton7"));
    RadioButton7_->setChecked(true);
    umisti(RadioButton7_, 10, 22, 222, 32, 13);
    auto* vsechny = new QRadioButton(QStringLiteral("Zapnout všechny"), regulatory_aplikace_);
    vsechny->setObjectName(QStringLiteral("RadioButton8"));
    umisti(vsechny, 10, 54, 222, 32, 13);
    auto* zap = new QPushButton(QStringLiteral("Zapnout"), regulatory_aplikace_);
    zap->setObjectName(QStringLiteral("Button12"));
    umisti(zap, 10, 90, 106, 52, 13, true);
    connect(zap, &QPushButton::clicked, this, &TPagesDlg::zapnout);
    auto* vyp = new QPushButton(QStringLiteral("Vypnout"), regulatory_aplikace_);
    vyp->setObjectName(QStringLiteral("Button13"));
    umisti(vyp, 124, 90, 106, 52, 13, true);
    connect(vyp, &QPushButton::clicked, this, &TPagesDlg::vypnout);
    auto* test = new QPushButton(QStringLiteral("Test těles"), regulatory_aplikace_);
    test->setObjectName(QStringLiteral("Button3"));
    umisti(test, 10, 148, 106, 44, 13, true);
    connect(test, &QPushButton::clicked, this, &TPagesDlg::test_teles);
    auto* zapojeni = new QPushButton(QStringLiteral("Test zapojení"), regulatory_aplikace_);
    zapojeni->setObjectName(QStringLiteral("Button_zapojeni"));
    umisti(zapojeni, 124, 148, 106, 44, 12, true);
    connect(zapojeni, &QPushButton::clicked, this, &TPagesDlg::test_zapojeni);
}

// Clearing deletes the list's items, so the selection is lost and any QListWidgetItem pointer held
// from before is invalid afterwards.
void TPagesDlg::napln_seznam_programu() {
    ListBox1_->clear();
    for (const std::string& jmeno : seznam_programu(p_.soubory, p_.r.m.aplikace.adresar))
        ListBox1_->addItem(QString::fromStdString(jmeno));
}

// The unbroken captions stay in popisy_forem_ because they serve as recipe names; line breaks go
// only into the button text. Wrapping uses the button's current font and width less 8 pixels, so
// the buttons need their final size before this runs.
void TPagesDlg::nacti_formy() {
    popisy_forem_ = cti_formy(p_.soubory, p_.r.m.aplikace.adresar);
    for (int k = 1; k <= POCET_FOREM; ++k) {
        QPushButton* b = Forma_[k];
        b->setText(zalomeny(QString::fromStdString(popisy_forem_[k]), b->fontMetrics(), b->width() - 8));
    }
}

void TPagesDlg::nacti_ze_seznamu(QListWidgetItem* polozka) {
    if (!polozka) return;
    nacti_program(p_.r.m, p_.soubory, p_.hlaseni, polozka->text().toStdString());
    update_zlozky_regulatory();
}

// The name is used as soon as zadani_textu returns, so the entry has to be finished by then. The
// list is refilled last so that it is read after the save.
void TPagesDlg::uloz_pod_jmenem() {
    std::string jmeno;
    p_.klavesnice.zadani_textu(jmeno, JMENO_MIN, JMENO_MAX, false);
    uloz_program(p_.r.m, p_.soubory, p_.hlaseni, jmeno);
    update_zlozky_regulatory();
    napln_seznam_programu();
}

void TPagesDlg::smaz_vybrany() {
    QListWidgetItem* vybrany = ListBox1_->currentItem();
    // In Qt an item can be current without being selected. Requiring both means that only an entry
    // the operator sees highlighted is deleted.
    if (!vybrany || !vybrany->isSelected()) return;
    if (smaz_program(p_.r.m.aplikace.adresar, p_.soubory, p_.hlaseni, vybrany->text().toStdString()))
        napln_seznam_programu();
}

// Pressing the same button again switches its mode off. From no mode, Button20_ sets "ulozit",
// unlocks the quick buttons and locks Button21_ and Button8_; a second press finds the mode equal,
// clears it and reverses all of this. Locking the other two keeps at most one mode on at a time.
void TPagesDlg::prepni_rezim(QPushButton* tlacitko) {
    bool zapnuto;
    if (tlacitko == Button8_) {
        prejmenovani_ = !prejmenovani_;
        zapnuto = prejmenovani_;
    } else {
        const std::string rezim = tlacitko == Button20_ ? REZIM_ULOZIT : REZIM_CIST;
        zapnuto = rezim_receptury_ != rezim;
        rezim_receptury_ = zapnuto ? rezim : std::string();
    }
    for (int k = 1; k <= POCET_FOREM; ++k) Forma_[k]->setEnabled(zapnuto);
    for (QPushButton* b : {Button20_, Button21_, Button8_}) {
        if (b != tlacitko) b->setEnabled(!zapnuto);
    }
    tlacitko->setChecked(zapnuto);
    if (tlacitko == Button20_) napln_seznam_programu();
}

// One press uses up the mode: konec_rezimu runs at the end whichever branch was taken, also after
// a refused rename, so the next action needs a mode button again.
void TPagesDlg::ulozit_cist(int k) {
    model& m = p_.r.m;
    if (prejmenovani_) {
        // Cleared before the rename starts, so prejmenovani() already returns false while it runs.
        prejmenovani_ = false;
        // A refused rename leaves every caption as the operator sees it.
        if (prejmenuj_formu(m.aplikace, p_.soubory, p_.hlaseni, k)) nacti_formy();
    } else if (rezim_receptury_ == REZIM_CIST) {
        nacti_program_tlacitkem(m, p_.soubory, p_.hlaseni, popisy_forem_[k]);
        update_zlozky_regulatory();
    } else if (rezim_receptury_ == REZIM_ULOZIT) {
        uloz_program(m, p_.soubory, p_.hlaseni, popisy_forem_[k]);
        update_zlozky_regulatory();
    }
    konec_rezimu();
}

// Puts the page back to its state without a mode. The mode buttons are unlocked as well as
// released, because prepni_rezim had locked two of them.
void TPagesDlg::konec_rezimu() {
    for (int k = 1; k <= POCET_FOREM; ++k) Forma_[k]->setEnabled(false);
    for (QPushButton* b : {Button20_, Button21_, Button8_}) {
        b->setEnabled(true);
        b->setChecked(false);
    }
    rezim_receptury_.clear();
    prejmenovani_ = false;
    napln_seznam_programu();
}

void TPagesDlg::minimalizovat_okno() {
    // Back from full screen to the design size; a touch on the main window's free
    // background maximises it again.
    p_.okno.showNormal();
    // The resize follows showNormal so that it applies to the normal window and not to the
    // full-screen one.
    p_.okno.resize(NAVRH_SIRKA, NAVRH_VYSKA);
}

// Any answer but yes leaves both windows open. The notebook closes first, then the main window
// under it.
void TPagesDlg::ukoncit_aplikaci() {
    if (!p_.hlaseni.otazka(OTAZKA_UKONCIT)) return;
    // Closing the main window runs the shutdown and ends the program; nothing is saved.
    close();
    p_.okno.close();
}

void TPagesDlg::zapnout() {
    model& m = p_.r.m;
    if (RadioButton7_->isChecked())
        zapnout_podle_programu(m, p_.soubory, p_.hlaseni);
    else
        zapnout_vsechny(m);
    update_zlozky_regulatory();
}

// Acts on all zones whichever radio button is checked.
void TPagesDlg::vypnout() { vypnout_vsechny(p_.r.m); }

void TPagesDlg::test_teles() {
    // The stanice:: prefix is needed: inside the class the plain name finds this member function,
    // which hides the free function. The same holds in test_zapojeni.
    stanice::test_teles(p_.r.m, p_.hlaseni);
    Memo1_->clear();
}

// Its lines come into the heater test's result list on TEPLOTY, where its progress
// and Cancel are, so the notebook turns there; "Vypnout" cancels it too.
void TPagesDlg::test_zapojeni() {
    // Cleared before the start, so lines written while the test is being started are kept.
    Memo1_->clear();
    // The service password may have opened the notebook without TEPLOTY. The test then still runs,
    // but the notebook stays on this page.
    if (stanice::test_zapojeni(p_.r.m, p_.hlaseni) && PageControl1_->isTabVisible(static_cast<int>(zalozka::TEPLOTY)))
        PageControl1_->setCurrentIndex(static_cast<int>(zalozka::TEPLOTY));
    // Called whether or not the test started, so the progress bar and its Cancel are refreshed
    // without waiting for the timer.
    obnov_test_zapojeni();
}

}  // namespace stanice
