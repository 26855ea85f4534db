// The zone dialog on a running main window, touched as the operator would: opening
// from a display, the mode buttons, the displays, the entries and their limits, the
// PID groups behind the password, and what reaches the parameter files.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include "platform/ini_soubor.h"
#include "stanice_s_dialogy.h"
#include "ui/dialog_zony/dialog_hesla.h"
#include "ui/dialog_zony/regulatorky.h"
#include "ui/prvky/led_displej.h"

using namespace stanice;

namespace {

// A macro, not a constant, because the compiler joins adjacent string literals: both station files
// below start with this text and append their own sections. With both COM numbers 0 a case starts
// without opening a port.
#define ZAKLAD "[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n[ROZVADEC]\nmereni_chladice=0\n"
// Two password levels, so a case can tell a known but insufficient password (1111, level 1) from
// the one that opens the PID groups (9999, level 9).
const char* const APLIKACE = ZAKLAD "[PASS]\n1=1111\n9=9999\n";
// The same station with remote control permitted, which the closing cases need: without DALKOVE=1
// closing the dialog leaves the recipe file as it was.
const char* const APLIKACE_DALKOVE = ZAKLAD "[KARTY_POVOLENI]\nDALKOVE=1\n[PASS]\n1=1111\n9=9999\n";
// Key of the recipe in the in-memory file map. It has to match the path the dialog forms from the
// program name "forma1.ini", or the closing case would look at a file nobody writes.
const char* const FORMA1 = "/stanice/regulatory/forma1.ini";

}  // namespace

// Qt Test runs init() and cleanup() around each case and around each row of a data table, so no
// row inherits records, files or an open dialog from the one before. The helpers look the dialog
// up through the window each time instead of keeping a pointer, because closing destroys it.
class test_regulatorky : public QObject {
    Q_OBJECT

    test::stanice_s_dialogy s;

    // Null when no zone dialog is a child of the window, which is how the cases detect that it has
    // closed.
    TREGULATORKY* dialog() { return s.okno->findChild<TREGULATORKY*>(); }
    // Opens through a real click on the display, so the window's own guard against a second dialog
    // takes part. If a dialog is already open, the result is that one, whatever zone was asked
    // for.
    TREGULATORKY* otevri(int zona) {
        QTest::mouseClick(s.okno->Displej(zona), Qt::LeftButton);
        TREGULATORKY* d = dialog();
        if (!d) qWarning("no zone dialog for zone %d", zona);
        return d;
    }
    // Finds a control of the open dialog by type and object name. It needs an open dialog, since
    // dialog() is dereferenced unchecked. A wrong name gives null, and the warning names it before
    // the caller uses the pointer.
    template <class T>
    T* prvek(const char* jmeno) {
        T* w = dialog()->findChild<T*>(QString::fromLatin1(jmeno));
        if (!w) qWarning("missing control %s", jmeno);
        return w;
    }
    bool povoleno(const char* tlacitko) { return prvek<QPushButton>(tlacitko)->isEnabled(); }
    QString text(const char* jmeno) { return prvek<QLabel>(jmeno)->text(); }
    // Closing may delete the dialog only once the event loop turns, so the check waits until the
    // window has no such child. A failure here returns from this helper, not from the calling
    // case.
    void zavri() {
        prvek<QPushButton>("Button1")->click();
        QTRY_VERIFY(!dialog());
    }
    // "PID" answered with `heslo` on the password dialog.
    void pid(const QString& heslo) {
        // The button is fetched once and serves both as the parent under which the password dialog
        // is searched and as the target of the click. It must be enabled: a click on a disabled
        // button opens nothing to answer.
        QPushButton* tlacitko = prvek<QPushButton>("Button8");
        s.odpovez_heslem(tlacitko, heslo, [tlacitko] { QTest::mouseClick(tlacitko, Qt::LeftButton); });
    }
    // Asks isHidden() and not isVisible(), so the answer depends on the groups' own state and not
    // on whether their parents are on the screen. It is true when both groups are shown, and false
    // if even one is hidden.
    bool pid_ukazano() {
        return !prvek<QGroupBox>("GroupBox1")->isHidden() && !prvek<QGroupBox>("GroupBox2")->isHidden();
    }

private slots:
    // The default station. A case that needs other files calls postav() again, which takes this
    // window down before building the next.
    void init() { s.postav(APLIKACE); }
    void cleanup() { s.zbor(); }

    void otevira_se_jednou_nad_bezici_obrazovkou() {
        TREGULATORKY* d = otevri(12);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("REGULATOR č. 12"));
        QCOMPARE(d->cislo_regulatoru(), 12);
        QVERIFY(d->isVisible());
        // The dialog must not block the main window: the station goes on behind it and the
        // displays there still take touches, as the second click below relies on.
        QVERIFY(!d->isModal());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // The 150 ms refresh is what the waiting checks of the later cases depend on: they change
        // the record and expect the dialog to follow without a call.
        QCOMPARE(d->Timer1().interval(), 150);
        QVERIFY(d->Timer1().isActive());
        QVERIFY(!pid_ukazano());
        // 394 is the design height without the PID groups; with them it grows to 660.
        QCOMPARE(d->height(), 394);

        // A second touch, on another zone, does nothing while it is open.
        QTest::mouseClick(s.okno->Displej(30), Qt::LeftButton);
        QCOMPARE(s.okno->findChildren<TREGULATORKY*>().size(), 1);
        QCOMPARE(dialog()->cislo_regulatoru(), 12);

        // Closing must also release the window's mark that a dialog is open, or the touch on zone
        // 30 would be dropped like the one above.
        zavri();
        QVERIFY(!s.okno->dialog_zony_otevren());
        QCOMPARE(otevri(30)->windowTitle(), QStringLiteral("REGULATOR č. 30"));
    }

    // Each row gives a zone, its mode and the one machine-enabled group, then the text and the
    // three button states expected. Zone 5 follows group 1, zone 45 group 6 and zone 53 group 7.
    // Zone 38 gets no automatic from group 5, where its number would place it (33 to 40), nor from
    // group 6.
    void tlacitka_rezimu_data() {
        QTest::addColumn<int>("zona");
        // Manual mode disables Button3. The heater-test and auto-tuning rows therefore pass
        // through mode 2 first, which proves that the new mode enables the button again and does
        // not merely leave it as it was.
        QTest::addColumn<int>("predchozi");  // mode shown before, -1 none
        QTest::addColumn<int>("rezim");
        QTest::addColumn<int>("povolena_skupina");  // the one group the machine enables, 0 none
        QTest::addColumn<QString>("popis");
        QTest::addColumn<bool>("vypnout");
        QTest::addColumn<bool>("rucne");
        QTest::addColumn<bool>("automat");
        const QString vyp = QStringLiteral("Režim regulátoru = VYPNUTO");
        const QString ruc = QStringLiteral("Režim regulátoru = RUČNĚ");
        const QString aut = QStringLiteral("Režim regulátoru = AUTOMATICKY");
        // A zone that is off cannot be switched off again, so Button2 is disabled; Button4 depends
        // on the group alone.
        QTest::newRow("5 off, group off") << 5 << -1 << 0 << 0 << vyp << false << true << false;
        QTest::newRow("5 off, group on") << 5 << -1 << 0 << 1 << vyp << false << true << true;
        QTest::newRow("5 manual, group on") << 5 << -1 << 2 << 1 << ruc << true << false << true;
        QTest::newRow("5 manual, other group on") << 5 << -1 << 2 << 2 << ruc << true << false << false;
        // Unlike the off and manual buttons, Button4 stays enabled in its own mode as long as the
        // group is on; the next row shows it disabled once the group goes, although the mode
        // remains.
        QTest::newRow("5 automatic, group on") << 5 << -1 << 3 << 1 << aut << true << true << true;
        QTest::newRow("5 automatic, group off") << 5 << -1 << 3 << 0 << aut << true << true << false;
        QTest::newRow("5 heater test") << 5 << 2 << 4 << 1 << QStringLiteral("Režim regulátoru = TEST TĚLES") << true
                                       << true << true;
        QTest::newRow("5 auto-tuning") << 5 << 2 << 5 << 0 << QStringLiteral("Režim regulátoru = AUTOLADĚNÍ") << true
                                       << true << false;
        QTest::newRow("38 no link group, group 5 on") << 38 << -1 << 2 << 5 << ruc << true << false << false;
        QTest::newRow("38 no link group, group 6 on") << 38 << -1 << 2 << 6 << ruc << true << false << false;
        QTest::newRow("45 group 6 on") << 45 << -1 << 0 << 6 << vyp << false << true << true;
        QTest::newRow("45 group 7 on") << 45 << -1 << 0 << 7 << vyp << false << true << false;
        QTest::newRow("53 group 7 on") << 53 << -1 << 2 << 7 << ruc << true << false << true;
        QTest::newRow("53 group 6 on") << 53 << -1 << 2 << 6 << ruc << true << false << false;
    }
    void tlacitka_rezimu() {
        QFETCH(int, zona);
        QFETCH(int, predchozi);
        QFETCH(int, rezim);
        QFETCH(int, povolena_skupina);
        QFETCH(QString, popis);
        QFETCH(bool, vypnout);
        QFETCH(bool, rucne);
        QFETCH(bool, automat);
        // Writes all the groups, so no default from the station can slip in. Groups count from 1,
        // hence 0 in the table matches none of them and leaves the whole set off.
        for (int g = 1; g <= POCET_SKUPIN; ++g) s.m().aplikace.povoleni_skupin[g] = g == povolena_skupina;
        TREGULATORKY* d = otevri(zona);
        QVERIFY(d);
        // Refreshing here matters: without it the dialog would never have shown the earlier mode
        // and the row would test nothing more than a fresh opening.
        if (predchozi >= 0) {
            s.zona(zona).REZIM = predchozi;
            d->obnov();
        }
        s.zona(zona).REZIM = rezim;
        // Calls the refresh directly, so the row does not have to wait for the timer.
        d->obnov();
        QCOMPARE(text("Label17"), popis);
        QCOMPARE(povoleno("Button2"), vypnout);
        QCOMPARE(povoleno("Button3"), rucne);
        QCOMPARE(povoleno("Button4"), automat);
    }

    // Presses the mode buttons in turn and reads the mode back from the record. Group 1 is enabled
    // first because zone 3 belongs to it and Button4 would otherwise be disabled and ignore the
    // click.
    void tlacitka_meni_rezim() {
        s.m().aplikace.povoleni_skupin[1] = true;
        otevri(3);
        regulatory& z = s.zona(3);
        z.automat_pozadovan = true;
        // Button3 comes first and last on purpose. It is disabled in manual mode, so the last step
        // works only if the modes between have enabled it again. There is no wait between the
        // steps, so the buttons have to follow at once.
        const std::pair<const char*, int> kroky[] = {
            {"Button3", RUCNE}, {"Button4", AUTOMATICKY}, {"Button2", VYPNUTO}, {"Button3", RUCNE}};
        for (const auto& [tlacitko, rezim] : kroky) {
            QTest::mouseClick(prvek<QPushButton>(tlacitko), Qt::LeftButton);
            QCOMPARE(z.REZIM.load(), rezim);
        }
        QVERIFY(!z.automat_pozadovan);  // VYPNOUT cleared the machine request
        // Auto-tuning is started from behind the password, so the groups are opened before Button5
        // is touched.
        pid(QStringLiteral("9999"));
        QTest::mouseClick(prvek<QPushButton>("Button5"), Qt::LeftButton);
        QCOMPARE(z.REZIM.load(), AUTOLADENI_REZIM);
        QCOMPARE(text("Label17"), QStringLiteral("Režim regulátoru = AUTOLADĚNÍ"));
    }

    // The values are put in the record before opening, so the first checks see what the dialog
    // shows at once; the later ones change the record and wait for the timer.
    void displeje_se_obnovuji() {
        regulatory& z = s.zona(7);
        // The raw value decides on the error text: with 1600 the display says "Err" although a
        // good temperature of 23.46 stands beside it. Once the raw value is 20, the same 23.46
        // appears as "23,5".
        z.T_surova = 1600;
        z.T_skutecna = 23.46;
        z.P_vystup = 37;
        z.SP_ruc = 185.6;
        z.Poz_P = 40;
        otevri(7);
        auto* teplota = prvek<TVrMatrix>("VrMatrix2");
        QCOMPARE(teplota->text(), QStringLiteral("Err"));
        QCOMPARE(teplota->pocet_znaku(), 6);
        QCOMPARE(teplota->barva_windows(), ZELENA);
        QCOMPARE(prvek<TVrMatrix>("VrMatrix4")->text(), QStringLiteral("37"));
        // Four cells: "185,6" would lose its first digit, whole degrees fit.
        QCOMPARE(prvek<TVrMatrix>("VrMatrix1")->text(), QStringLiteral("186"));
        QCOMPARE(prvek<TVrMatrix>("VrMatrix3")->text(), QStringLiteral("40"));
        // The refresh timer follows the record without any touch.
        z.T_surova = 20;
        QTRY_COMPARE(teplota->text(), QStringLiteral("23,5"));
        z.konstantni_vykon = true;
        // Written together with the flag before the event loop runs again. The refresh that ticks
        // the box therefore sets the label too, and the label can be compared without a second
        // wait.
        z.PID_chyba = -2.5;
        QTRY_VERIFY(prvek<QCheckBox>("CheckBox4")->isChecked());
        QCOMPARE(text("Label18"), QStringLiteral("Err: -2,50"));
        // The sum is not exactly 0.3 in binary, so this proves that the label is cut to two
        // decimals and does not print the full number.
        z.PID_vystup = 0.1 + 0.2;
        QTRY_COMPARE(text("Label23"), QStringLiteral("Int MPV: 0,30"));
        // Below 100 the decimal fits the four cells, so "85,5" keeps it, while 185.6 above was
        // shown as 186.
        z.SP_ruc = 85.5;
        QTRY_COMPARE(prvek<TVrMatrix>("VrMatrix1")->text(), QStringLiteral("85,5"));
    }

    // Auto-tuning sets new constants while the group is open: the group follows,
    // and "ULOŽIT" saves what it shows.
    void pid_konstanty_se_obnovuji() {
        // The record is changed after the groups are open, so the labels must come from the
        // refresh and not from the moment of opening. 7.25 keeps both decimals while 42 gets none:
        // the number is printed without padding zeros.
        regulatory& z = s.zona(12);
        z.P_Gain = 1;
        z.I_Time = 100;
        otevri(12);
        pid(QStringLiteral("9999"));
        QCOMPARE(text("Label6"), QStringLiteral("1x zes."));
        z.P_Gain = 7.25;
        z.I_Time = 42;
        z.D_zap = true;
        QTRY_COMPARE(text("Label6"), QStringLiteral("7,25x zes."));
        QTRY_COMPARE(text("Label7"), QStringLiteral("42 sec."));
        QTRY_VERIFY(prvek<QCheckBox>("CheckBox3")->isChecked());
    }

    // Each row holds a window frame, the usable screen and the corner expected. The frame moves
    // just far enough to fit, and the top left corner wins when it cannot.
    void poloha_na_obrazovce_data() {
        QTest::addColumn<QRect>("ram");
        QTest::addColumn<QRect>("obrazovka");
        QTest::addColumn<QPoint>("poloha");
        // Centred at 394 high, then 660 with the PID groups: 70 below a 786 screen.
        QTest::newRow("PID groups on 1042 x 786") << QRect(221, 196, 600, 660) << QRect(0, 0, 1042, 786)
                                                  << QPoint(221, 126);
        // Everything is one and a half times larger: 294 + 990 = 1284 is 105 below 1179, so the
        // top moves from 294 to 189.
        QTest::newRow("scale 1.5") << QRect(331, 294, 900, 990) << QRect(0, 0, 1563, 1179) << QPoint(331, 189);
        QTest::newRow("fits: stays") << QRect(221, 196, 600, 394) << QRect(0, 0, 1042, 786) << QPoint(221, 196);
        // 100 + 900 is 214 too low, which would put the top at -114; it stops at 0, so the upper
        // part stays reachable and the lower end hangs out.
        QTest::newRow("taller than the screen") << QRect(0, 100, 600, 900) << QRect(0, 0, 1042, 786) << QPoint(0, 0);
        // 900 + 600 = 1500 is 458 beyond 1042, so x becomes 442; y already fits and is kept.
        QTest::newRow("beyond the right edge") << QRect(900, 10, 600, 394) << QRect(0, 0, 1042, 786) << QPoint(442, 10);
        // The limits count from the screen's own corner: x 1300 lies within 1042 to 2084 and
        // stays, while 500 + 660 is 374 too low and gives 126.
        QTest::newRow("second screen") << QRect(1300, 500, 600, 660) << QRect(1042, 0, 1042, 786)
                                       << QPoint(1300, 126);
    }
    void poloha_na_obrazovce() {
        QFETCH(QRect, ram);
        QFETCH(QRect, obrazovka);
        QFETCH(QPoint, poloha);
        QCOMPARE(na_obrazovce(ram, obrazovka), poloha);
    }

    // With its PID groups the whole dialog stays on the screen.
    void pid_skupiny_na_obrazovce() {
        // Runs against the real screen of the test machine, unlike the table above, so the
        // expectation depends on its size: if the frame fits, both ends must be inside; if not,
        // its top must sit at the top of the usable area.
        TREGULATORKY* d = otevri(12);
        pid(QStringLiteral("9999"));
        QVERIFY(pid_ukazano());
        const QRect volne = d->screen()->availableGeometry();
        const QRect ram = d->frameGeometry();
        QVERIFY2(ram.top() >= volne.top(), qPrintable(QStringLiteral("top %1").arg(ram.top())));
        if (ram.height() <= volne.height())
            QVERIFY2(ram.bottom() <= volne.bottom(), qPrintable(QStringLiteral("bottom %1").arg(ram.bottom())));
        else
            QCOMPARE(ram.top(), volne.top());
        // The growth itself is not shortened on a low screen: the dialog keeps its full height and
        // just moves.
        QCOMPARE(d->height(), 660);
    }

    // The touch itself rounds the set point to whole degrees, before any key: 185.6 becomes 186
    // even when the entry is cancelled. A tie goes to the even number, so 184.5 gives 184. The
    // highest values accepted are 400 for the set point; for power, 101 is refused.
    void rucni_hodnoty_data() {
        QTest::addColumn<QString>("displej");
        QTest::addColumn<double>("pred");
        QTest::addColumn<QString>("klavesy");
        QTest::addColumn<double>("po");
        QTest::addColumn<bool>("odmitnuto");
        QTest::newRow("set point cancelled still rounds") << "VrMatrix1" << 185.6 << "CANCEL" << 186.0 << false;
        QTest::newRow("set point half to even") << "VrMatrix1" << 184.5 << "CANCEL" << 184.0 << false;
        QTest::newRow("set point entered") << "VrMatrix1" << 185.6 << "2 5 0 OK" << 250.0 << false;
        QTest::newRow("set point 400") << "VrMatrix1" << 20.0 << "4 0 0 OK" << 400.0 << false;
        // A refusal keeps the value already rounded by the touch, hence 186 and not 185.6, and
        // brings one message.
        QTest::newRow("set point 401 refused") << "VrMatrix1" << 185.6 << "4 0 1 OK" << 186.0 << true;
        QTest::newRow("power entered") << "VrMatrix3" << 40.0 << "5 5 OK" << 55.0 << false;
        QTest::newRow("power 101 refused") << "VrMatrix3" << 40.0 << "1 0 1 OK" << 40.0 << true;
    }
    void rucni_hodnoty() {
        QFETCH(QString, displej);
        QFETCH(double, pred);
        QFETCH(QString, klavesy);
        QFETCH(double, po);
        QFETCH(bool, odmitnuto);
        regulatory& z = s.zona(12);
        // One body serves both displays: the flag chooses which field is preset and which is read
        // back. Power is a whole number in the record, hence the casts.
        const bool sp = displej == QLatin1String("VrMatrix1");
        if (sp)
            z.SP_ruc = pred;
        else
            z.Poz_P = static_cast<int32_t>(pred);
        otevri(12);
        auto* d = dialog()->findChild<TVrMatrix*>(displej);
        // The keys are queued before the click, because the click does not return until the entry
        // is closed.
        s.zadej(klavesy, [d] { QTest::mouseClick(d, Qt::LeftButton); });
        QCOMPARE(sp ? z.SP_ruc : double(z.Poz_P), po);
        QCOMPARE(s.hlaseni.zaznamy.size(), std::size_t(odmitnuto ? 1 : 0));
        // All the expected results are whole numbers, so this conversion matches the display
        // without a decimal comma coming into it.
        QCOMPARE(d->text(), QString::number(po));
    }

    void pid_jen_s_heslem_9() {
        otevri(12);
        // 1111 is a valid password of too low a level and 4321 belongs to no level; both must
        // leave the groups closed and the button enabled for another try.
        pid(QStringLiteral("1111"));
        QVERIFY(!pid_ukazano());
        QVERIFY(povoleno("Button8"));
        pid(QStringLiteral("4321"));
        QVERIFY(!pid_ukazano());
        // Changed just before the right password, so the label checked at the end proves that the
        // groups show the current constant.
        s.zona(12).P_Gain = 12.5;
        pid(QStringLiteral("9999"));
        QVERIFY(pid_ukazano());
        QVERIFY(!povoleno("Button8"));
        QCOMPARE(dialog()->height(), 660);
        QCOMPARE(text("Label6"), QStringLiteral("12,5x zes."));
    }

    // Limits belong to the accepted range: 0.5 and 2 pass, 0.49 and 2.01 do not. A refused entry
    // leaves the preset value, 1 or for the offset 0, in both record and label.
    void pole_pid_a_jejich_meze_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("klavesy");
        QTest::addColumn<double>("hodnota");  // of the field after the entry
        QTest::addColumn<bool>("odmitnuto");
        QTest::addColumn<QString>("text");
        QTest::newRow("gain 0.49 refused") << "Label15" << "0 , 4 9 OK" << 1.0 << true << "ZESÍLENÍ  1";
        QTest::newRow("gain 0.5") << "Label15" << "0 , 5 OK" << 0.5 << false << "ZESÍLENÍ  0,5";
        QTest::newRow("gain 2") << "Label15" << "2 OK" << 2.0 << false << "ZESÍLENÍ  2";
        QTest::newRow("gain 2.01 refused") << "Label15" << "2 , 0 1 OK" << 1.0 << true << "ZESÍLENÍ  1";
        QTest::newRow("offset -50") << "Label16" << "- 5 0 OK" << -50.0 << false << "OFFSET  -50°C";
        QTest::newRow("offset -51 refused") << "Label16" << "- 5 1 OK" << 0.0 << true << "OFFSET  0°C";
        QTest::newRow("P gain 300") << "Label6" << "3 0 0 OK" << 300.0 << false << "300x zes.";
        QTest::newRow("P gain 301 refused") << "Label6" << "3 0 1 OK" << 1.0 << true << "1x zes.";
        QTest::newRow("I time 999") << "Label7" << "9 9 9 OK" << 999.0 << false << "999 sec.";
        QTest::newRow("D time 0,5") << "Label8" << "0 , 5 OK" << 0.5 << false << "0,5 sec.";
        QTest::newRow("D time 1000 refused") << "Label8" << "1 0 0 0 OK" << 1.0 << true << "1 sec.";
    }
    void pole_pid_a_jejich_meze() {
        QFETCH(QString, pole);
        QFETCH(QString, klavesy);
        QFETCH(double, hodnota);
        QFETCH(bool, odmitnuto);
        QFETCH(QString, text);
        regulatory& z = s.zona(12);
        // Presets that differ from every number typed below, so an entry that was wrongly ignored
        // cannot pass for an accepted one.
        z.P_Gain = z.I_Time = z.D_Time = z.ZESILENI = 1;
        z.OFFSET = 0;
        otevri(12);
        pid(QStringLiteral("9999"));
        auto* l = dialog()->findChild<QLabel*>(pole);
        s.zadej(klavesy, [l] { QTest::mouseClick(l, Qt::LeftButton); });
        // Built after the entry because the map copies the numbers; made earlier, it would hold
        // the presets.
        const std::map<QString, double> hodnoty = {{"Label6", z.P_Gain},   {"Label7", z.I_Time},
                                                   {"Label8", z.D_Time},   {"Label15", z.ZESILENI},
                                                   {"Label16", z.OFFSET}};
        QCOMPARE(hodnoty.at(pole), hodnota);
        QCOMPARE(l->text(), text);
        QCOMPARE(s.hlaseni.zaznamy.size(), std::size_t(odmitnuto ? 1 : 0));
        // Compares just the beginning of the message. The count above has already failed the row
        // if there is no message to look at.
        if (odmitnuto) QVERIFY(s.hlaseni.zaznamy[0].text.starts_with("Zadaná hodnota je mimo povolený rozsah  "));
    }

    void zaskrtavaci_pole() {
        regulatory& z = s.zona(12);
        otevri(12);
        pid(QStringLiteral("9999"));
        // Pairs each box with a pointer to its flag in the record, so a single loop covers the
        // four. Each box is clicked twice, which checks both directions whatever the starting
        // value and leaves the flag as it was.
        const std::pair<const char*, bool regulatory::*> pole[] = {{"CheckBox1", &regulatory::P_zap},
                                                                    {"CheckBox2", &regulatory::I_zap},
                                                                    {"CheckBox3", &regulatory::D_zap},
                                                                    {"CheckBox4", &regulatory::konstantni_vykon}};
        for (const auto& [jmeno, hodnota] : pole) {
            const bool pred = z.*hodnota;
            prvek<QCheckBox>(jmeno)->click();
            QVERIFY2(z.*hodnota == !pred, jmeno);
            prvek<QCheckBox>(jmeno)->click();
            QVERIFY2(z.*hodnota == pred, jmeno);
        }
    }

    // Saves the constants of one zone and reads them back from the file text. The set point is
    // also changed but must stay out of the file, as must the section of the neighbouring zone 11.
    void ulozit_pise_osm_klicu_i_do_regulatory_ini() {
        regulatory& z = s.zona(12);
        z.P_Gain = 12.5;
        z.I_Time = 120;
        z.D_Time = 30;
        z.OFFSET = -3.5;
        z.ZESILENI = 1.25;
        z.P_zap = true;
        z.I_zap = false;
        z.D_zap = true;
        z.SP_ruc = 185;
        otevri(12);
        pid(QStringLiteral("9999"));
        QTest::mouseClick(prvek<QPushButton>("Button9"), Qt::LeftButton);
        QVERIFY(s.hlaseni.zaznamy.empty());
        const ini_soubor ini(s.soubory.soubory.at(test::REGULATORY_INI));
        QCOMPARE(ini.cti_desetinne("REGULATOR_12", "P_Gain", 0), 12.5);
        QCOMPARE(ini.cti_desetinne("REGULATOR_12", "I_Time", 0), 120.0);
        QCOMPARE(ini.cti_desetinne("REGULATOR_12", "D_Time", 0), 30.0);
        // Compared as text: the file uses a decimal point, whereas the dialog shows a comma.
        QCOMPARE(ini.hodnota("REGULATOR_12", "OFFSET"), std::optional<std::string>("-3.5"));
        QCOMPARE(ini.cti_desetinne("REGULATOR_12", "ZESILENI", 0), 1.25);
        // For the flags the fallback passed is the opposite of the value expected, so a key that
        // was not written fails the check; the fallback 0 does the same for the numbers above.
        QCOMPARE(ini.cti_bool("REGULATOR_12", "P_zap", false), true);
        QCOMPARE(ini.cti_bool("REGULATOR_12", "I_zap", true), false);
        QCOMPARE(ini.cti_bool("REGULATOR_12", "D_zap", false), true);
        QVERIFY(!ini.hodnota("REGULATOR_12", "SP_ruc"));
        QVERIFY(!ini.hodnota("REGULATOR_11", "P_Gain"));
        // The groups close again and the password is needed anew.
        QVERIFY(!pid_ukazano());
        QVERIFY(povoleno("Button8"));
        QCOMPARE(dialog()->height(), 394);
    }

    // Closing writes to the current recipe when remote control is permitted, but not when the
    // current program is regulatory.ini itself, in whatever case its name is written.
    void zavreni_pri_dalkovem_data() {
        QTest::addColumn<bool>("dalkove");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("zapsano");
        QTest::newRow("remote, recipe current") << true << "forma1.ini" << true;
        QTest::newRow("remote, regulatory.ini current") << true << "regulatory.ini" << false;
        QTest::newRow("remote, REGULATORY.INI in capitals") << true << "REGULATORY.INI" << false;
        QTest::newRow("not remote, recipe current") << false << "forma1.ini" << false;
    }
    void zavreni_pri_dalkovem() {
        QFETCH(bool, dalkove);
        QFETCH(QString, program);
        QFETCH(bool, zapsano);
        // Replaces the station from init() because the remote permission is read from its files.
        // The recipe is added afterwards, since postav() empties the file map.
        s.postav(dalkove ? APLIKACE_DALKOVE : APLIKACE, "[REGULATOR_12]\nSP_ruc=100\n");
        s.soubory.soubory[FORMA1] = "[REGULATOR_12]\nSP_ruc=100\n";
        s.m().aplikace.aktualni_program = program.toStdString();
        // A full copy taken before the dialog opens, so an unwanted write shows even if it only
        // changed the layout of the text.
        const auto pred = s.soubory.soubory;
        regulatory& z = s.zona(12);
        z.SP_ruc = 185;
        z.REZIM = RUCNE;
        z.Poz_P = 40;
        otevri(12);
        zavri();
        QVERIFY(s.hlaseni.zaznamy.empty());
        QCOMPARE(s.soubory.soubory.at(test::REGULATORY_INI), pred.at(test::REGULATORY_INI));
        // Without a write expected, the old text is all there is to check.
        if (!zapsano) {
            QCOMPARE(s.soubory.soubory.at(FORMA1), pred.at(FORMA1));
            return;
        }
        const ini_soubor ini(s.soubory.soubory.at(FORMA1));
        QCOMPARE(ini.cti_desetinne("REGULATOR_12", "SP_ruc", 0), 185.0);
        QCOMPARE(ini.cti_cele("REGULATOR_12", "REZIM", 0), RUCNE);
        QCOMPARE(ini.cti_cele("REGULATOR_12", "Poz_P", 0), 40);
        // Closing stores the operator's values alone; the constants have their own button behind
        // the password.
        QVERIFY(!ini.hodnota("REGULATOR_12", "P_Gain"));
    }

    void meritko_okna() {
        s.okno->show();
        s.okno->resize(2 * NAVRH_SIRKA, 2 * NAVRH_VYSKA);
        // The scale has to reach 2 before the dialog is opened, because the dialog is expected to
        // come up at the window's scale: 600 x 394 becomes 1200 x 788.
        QTRY_COMPARE(s.okno->meritko(), 2.0);
        otevri(1);
        QCOMPARE(dialog()->size(), QSize(1200, 788));
        QCOMPARE(prvek<QPushButton>("Button2")->size(), QSize(356, 112));
    }
};

QTEST_MAIN(test_regulatorky)
#include "regulatorky.moc"
