// The main window on a station whose cycle runs for real, with the platform
// replaced by the shared stand-ins: the displays per mode, the mode buttons and
// their fall-back, the status line, the seams of the dialogs, scaling.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app/zobrazeni.h"
#include "platform/cisla.h"
#include "spolecne/nahradni.h"
#include "ui/hlavni_okno/hlavni_okno.h"
#include "ui/prvky/kontrolky.h"

using namespace stanice;

namespace {

const char* const REGULATORY_INI = "/stanice/regulatory/regulatory.ini";
const char* const APLIKACE_INI = "/stanice/aplikace.ini";

// The library keeps its texts as UTF-8 in std::string; the widgets compare as QString.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Each case gets a new window built on the same members. The dialogs are replaced by two lists
// that note the name of the control that asked, so opening can be checked without anything
// appearing. Most cases set the model, call tik() for one pass of the cycle and read the widgets.
class test_hlavni_okno : public QObject {
    Q_OBJECT

    test::testovaci_hodiny cas;
    test::skriptovane_hlaseni hlaseni;
    test::pametove_soubory soubory;
    std::unique_ptr<test::falesna_tovarna> tovarna;  // outlives the window that uses it
    std::unique_ptr<TForm1> okno;
    QStringList otevrena_hesla;
    QStringList otevrene_zony;

    // Both ports off and no heatsink measurement: a start that opens nothing and reports nothing.
    static constexpr const char* APLIKACE =
        "[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n[ROZVADEC]\nmereni_chladice=0\n";

    // Builds the station in a fixed order. The old window goes first because it still uses the
    // files and the factory replaced below; the files must be in place before the constructor,
    // which reads them. The recording hooks are attached afterwards and their lists emptied last.
    void postav(bool se_soubory = true, const char* aplikace = APLIKACE) {
        okno.reset();
        hlaseni.zaznamy.clear();
        soubory.soubory.clear();
        if (se_soubory) {
            soubory.soubory[REGULATORY_INI] = "[REGULATOR_1]\n";
            soubory.soubory[APLIKACE_INI] = aplikace;
        }
        tovarna = std::make_unique<test::falesna_tovarna>();
        okno = std::make_unique<TForm1>(cas, hlaseni, soubory, *tovarna);
        okno->otevri_heslo = [this](QPushButton& b) { otevrena_hesla << b.objectName(); };
        okno->otevri_dialog_zony = [this](TVrMatrix& d) { otevrene_zony << d.objectName(); };
        otevrena_hesla.clear();
        otevrene_zony.clear();
    }
    // Reaches into the model of the current window, so a reference kept from before a call of
    // postav() would be dangling.
    TAplikace& a() { return okno->r().m.aplikace; }
    // Gives null and a warning for a wrong name; the callers use the result unchecked.
    template <class T>
    T* prvek(const char* jmeno) {
        T* w = okno->findChild<T*>(QString::fromLatin1(jmeno));
        if (!w) qWarning("missing control %s", jmeno);
        return w;
    }
    QString text(const char* jmeno) { return prvek<QLabel>(jmeno)->text(); }

private slots:
    void init() { postav(); }
    void cleanup() { okno.reset(); }

    void spusteni() {
        QVERIFY(okno->spusteno());
        QVERIFY(hlaseni.zaznamy.empty());
        // The timer runs, but the cases call tik() themselves and do not wait for the seconds to
        // pass.
        QVERIFY(okno->Timer1().isActive());
        QCOMPARE(okno->Timer1().interval(), 1000);
        QVERIFY(okno->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(text("Label6"), QStringLiteral("Navolen program:  regulatory.ini"));
        // Checked with isHidden() because the window itself is not shown here, which would make
        // every child count as not visible.
        for (const char* skryty : {"CheckBox2", "Button7", "Button8", "VrMatrix1", "Label4", "Label5"})
            QVERIFY2(prvek<QWidget>(skryty)->isHidden(), skryty);
        // Until the first pass there is nothing to show: the displays are empty and the labels
        // carry just the unit.
        for (int z = 1; z <= POCET_ZON; ++z) {
            QCOMPARE(okno->Displej(z)->text(), QString());
            QCOMPARE(okno->zadana(z)->text(), QStringLiteral("°C"));
        }
    }

    // Each setting uncovers its own part: the heatsink measurement the two temperature labels, the
    // remote permission the check box. The two buttons for switching the regulators stay hidden
    // either way.
    void teploty_a_dalkove_podle_nastaveni() {
        postav(true, "[ROZVADEC]\nmereni_chladice=1\n[KARTY_POVOLENI]\nDALKOVE=1\n");
        QVERIFY(!prvek<QWidget>("Label4")->isHidden());
        QVERIFY(!prvek<QWidget>("Label5")->isHidden());
        QVERIFY(!prvek<QWidget>("CheckBox2")->isHidden());
        QVERIFY(prvek<QWidget>("Button7")->isHidden());
        QVERIFY(prvek<QWidget>("Button8")->isHidden());
    }

    // Number 1 opens COM1 and number 0 opens nothing, so the factory must have been asked exactly
    // once.
    void porty_otevre_start_podle_nastaveni() {
        postav(true, "[COM_cislo]\nEUROMAP_COM=1\nREGULATORY_COM=0\n[ROZVADEC]\nmereni_chladice=0\n");
        QVERIFY(hlaseni.zaznamy.empty());
        QVERIFY(tovarna);
        QCOMPARE(tovarna->otevreni, std::vector<std::string>{"COM1"});
        QVERIFY(okno->r().euromap.port_otevren());
        QVERIFY(!a().neni_com_port);

        // The port is made unavailable and closed before the restart, which then has to fail on
        // it. The restart is waited for, or the messages would be counted too early.
        tovarna->nedostupne.insert("COM1");
        okno->r().euromap.zavri_port();
        okno->r().restart_komunikace(true);
        okno->r().pockej_na_restart();
        // Only the machine link's port failed: its box alone.
        QCOMPARE(hlaseni.zaznamy.size(), std::size_t{1});
        QVERIFY(a().neni_com_port);
    }

    // Both files are checked even though the first failure already ends the start, so two messages
    // are expected, in this order. The window object still exists and merely reports that it did
    // not start.
    void chybejici_soubory_ukonci_program() {
        postav(false);
        QVERIFY(!okno->spusteno());
        QCOMPARE(hlaseni.zaznamy.size(), std::size_t{2});
        QCOMPARE(hlaseni.zaznamy[0].druh, std::string("chyba"));
        QCOMPARE(Q(hlaseni.zaznamy[0].text),
                 QStringLiteral("NEEXISTUJE SOUBOR \"REGULATORY.INI\"!!! NENÍ MOŽNOST INICIALIZOVAT REGULÁTORY. "
                                "PROGRAM BUDE UKONČEN!!!"));
        QCOMPARE(Q(hlaseni.zaznamy[1].text),
                 QStringLiteral("NEEXISTUJE SOUBOR \"APLIKACE.INI\"!!! NENÍ MOŽNOST INICIALIZOVAT APLIKACI. "
                                "PROGRAM BUDE UKONČEN!!!"));
    }

    void popisky_a_jmena() {
        const std::pair<const char*, const char*> tlacitka[] = {
            {"Button1", "Aktuální T[°C]"}, {"Button2", "Žádaná T[°C]"},   {"Button5", "Aktuální P[%]"},
            {"Button3", "Aktuální I[A]"},  {"Button4", "SERVIS"},         {"Button7", "Vyp regulátory"},
            {"Button8", "Zap regulátory"}, {"CheckBox1", "CHOD"},         {"CheckBox2", "Dálkové ovládání regulátorů"},
        };
        for (const auto& [jmeno, popisek] : tlacitka)
            QCOMPARE(prvek<QAbstractButton>(jmeno)->text(), QString::fromUtf8(popisek));
        QCOMPARE(prvek<QGroupBox>("GroupBox46")->title(), QStringLiteral("Zobrazovaná veličina"));
        // The object names do not follow the group numbers: groups 6 and 7 are GroupBox47 and
        // GroupBox56. The table gives the name by group number less one.
        const char* skupiny[] = {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4", "GroupBox5", "GroupBox47", "GroupBox56"};
        for (int g = 1; g <= POCET_SKUPIN; ++g) {
            auto* skupina = prvek<QGroupBox>(skupiny[g - 1]);
            QCOMPARE(skupina->title(), QStringLiteral("Skupina č.%1").arg(g));
            QVERIFY(skupina->font().bold());
            // Each group holds its own eight zones.
            for (int z = (g - 1) * 8 + 1; z <= g * 8; ++z) {
                // Searched from the group and not from the window, so a zone placed in a wrong
                // group is not found. Group 3, for example, must hold zones 17 to 24.
                auto* box = skupina->findChild<QGroupBox*>(QStringLiteral("Zona%1").arg(z));
                QVERIFY(box);
                QCOMPARE(box->title(), QStringLiteral("Zóna č.%1").arg(z));
                QCOMPARE(box->findChild<TVrMatrix*>(QStringLiteral("Displej%1").arg(z)), okno->Displej(z));
                // The labels are numbered from 101, so zone 1 has zadana101.
                QCOMPARE(box->findChild<QLabel*>(QStringLiteral("zadana%1").arg(100 + z)), okno->zadana(z));
            }
        }
        QCOMPARE(okno->Displej(56)->pocet_znaku(), 4);
        QCOMPARE(okno->Displej(56)->interval_posunu(), 230);
        QCOMPARE(okno->Displej(56)->zarovnani_textu(), TVrMatrix::zarovnani::vpravo);
        QCOMPARE(okno->VrMatrix1()->pocet_znaku(), 27);
        QCOMPARE(okno->VrMatrix1()->barva_windows(), CERVENA);
        QCOMPARE(okno->VrMatrix1()->interval_posunu(), 120);
        QVERIFY(okno->VrMatrix1()->posun());
    }

    // The scale is the smaller of width / 1042 and height / 786, but at least 1. Full HD gives
    // 1.84 and 1.37, so the height decides; 800 x 600 gives about 0.77 and is held at 1.
    void meritko_data() {
        QTest::addColumn<int>("sirka");
        QTest::addColumn<int>("vyska");
        QTest::addColumn<double>("meritko");
        QTest::newRow("design size") << 1042 << 786 << 1.0;
        QTest::newRow("smaller panel never shrinks") << 800 << 600 << 1.0;
        QTest::newRow("double") << 2084 << 1572 << 2.0;
        QTest::newRow("wide: the height decides") << 2084 << 786 << 1.0;
        QTest::newRow("full HD") << 1920 << 1080 << 1080.0 / 786.0;
    }
    void meritko() {
        QFETCH(int, sirka);
        QFETCH(int, vyska);
        QFETCH(double, meritko);
        QCOMPARE(meritko_obrazovky(sirka, vyska), meritko);
    }

    void rozmisteni_a_zvetseni() {
        okno->show();
        // Checked at the design size first, where the scale is 1 and the numbers are those of the
        // layout itself; the doubled window must then give exactly twice as much.
        okno->resize(NAVRH_SIRKA, NAVRH_VYSKA);
        QCOMPARE(prvek<QWidget>("Button4")->geometry(), QRect(600, 696, 65, 65));
        QCOMPARE(okno->VrMatrix1()->geometry(), QRect(8, 720, 581, 43));
        QCOMPARE(okno->Displej(12)->geometry(), QRect(5, 16, 110, 43));
        QCOMPARE(prvek<QWidget>("GroupBox3")->geometry(), QRect(8, 192, 1009, 105));
        QCOMPARE(prvek<QWidget>("GroupBox56")->geometry(), QRect(7, 584, 1009, 97));
        QCOMPARE(prvek<QWidget>("Button2")->geometry(), QRect(94, 16, 86, 25));  // four buttons share the group
        okno->resize(2 * NAVRH_SIRKA, 2 * NAVRH_VYSKA);
        // The new scale arrives with the resize, so it is waited for before any geometry is read.
        QTRY_COMPARE(okno->meritko(), 2.0);
        QCOMPARE(prvek<QWidget>("Button4")->geometry(), QRect(1200, 1392, 130, 130));
        QCOMPARE(okno->Displej(12)->size(), QSize(220, 86));
        QCOMPARE(prvek<QWidget>("Button2")->size(), QSize(172, 50));
    }

    // One zone display and its label per display mode.
    void zobrazeni_zony_data() {
        // The display follows the chosen quantity, while the label shows the current set point in
        // all four modes.
        QTest::addColumn<int>("rezim");  // 0 actual, 1 set point, 2 power, 3 current
        QTest::addColumn<double>("SP_cilova");
        QTest::addColumn<double>("SP_aktualni");
        QTest::addColumn<bool>("suseni");
        QTest::addColumn<QString>("displej");
        QTest::addColumn<int>("barva");
        QTest::addColumn<bool>("posun");
        QTest::addColumn<QString>("zadana");
        QTest::addColumn<bool>("zadana_cervena");
        // The zone itself: text "man 245", yellow, scrolling; power 37 %, current 1.5 A.
        QTest::newRow("actual: the zone's text, colour and scroll")
            << 0 << 200.0 << 249.9 << false << QStringLiteral("man 245") << ZLUTA << true << QStringLiteral("249 °C")
            << false;
        // The fraction is dropped, not rounded: 249.9 is shown as 249 on both display and label.
        QTest::newRow("set point: integer part, red, still")
            << 1 << 249.9 << 249.9 << false << QStringLiteral("249") << CERVENA << false << QStringLiteral("249 °C")
            << false;
        // A fraction just below zero must come out as "0", without a minus sign.
        QTest::newRow("set point of a zone off") << 1 << 0.0 << -0.5 << false << QStringLiteral("0") << CERVENA << false
                                                << QStringLiteral("0 °C") << false;
        QTest::newRow("power") << 2 << 200.0 << 200.0 << false << QStringLiteral("37") << CERVENA << false
                               << QStringLiteral("200 °C") << false;
        QTest::newRow("current") << 3 << 200.0 << 200.0 << false << Q(obecny_tvar(1.5)) << CERVENA << false
                                 << QStringLiteral("200 °C") << false;
        // Drying changes the label alone: it turns red and shows the lowered set point, 80.7 as
        // 80, while the display keeps the zone's own text.
        QTest::newRow("drying: red label") << 0 << 200.0 << 80.7 << true << QStringLiteral("man 245") << ZLUTA << true
                                           << QStringLiteral("80 °C") << true;
    }
    void zobrazeni_zony() {
        QFETCH(int, rezim);
        QFETCH(double, SP_cilova);
        QFETCH(double, SP_aktualni);
        QFETCH(bool, suseni);
        QFETCH(QString, displej);
        QFETCH(int, barva);
        QFETCH(bool, posun);
        QFETCH(QString, zadana);
        QFETCH(bool, zadana_cervena);

        // The three flags exclude one another; with 0 they are all false, which means the actual
        // temperature.
        a().zobraz_zadanou = rezim == 1;
        a().zobraz_vykon = rezim == 2;
        a().zobraz_proud = rezim == 3;
        regulatory& zona = okno->r().m.zona(7);
        zona.displej_text = "man 245";
        zona.barva_displeje = ZLUTA;
        zona.posun_displeje = true;
        zona.SP_cilova = SP_cilova;
        zona.SP_aktualni = SP_aktualni;
        zona.faze_rampa = suseni;
        zona.P_vystup = 37;
        zona.proud = 1.5;
        // The update is computed and painted by hand instead of through tik(), so no pass of the
        // cycle can overwrite the fields set above.
        okno->zobraz_zonu(7, aktualizace_zony(a(), zona));

        TVrMatrix* d = okno->Displej(7);
        QCOMPARE(d->text(), displej);
        QCOMPARE(d->barva_windows(), barva);
        QCOMPARE(d->posun(), posun);
        QCOMPARE(okno->zadana(7)->text(), zadana);
        QCOMPARE(okno->zadana(7)->palette().color(QPalette::WindowText), QColor(zadana_cervena ? Qt::red : Qt::black));
        // Nothing leaks into the neighbours.
        QCOMPARE(okno->Displej(6)->text(), QString());
        QCOMPARE(okno->zadana(8)->text(), QStringLiteral("°C"));
    }

    // The buttons choose the quantity, the screen follows at the next tick (how
    // long a chosen quantity stays is the cycle's rule, tested with the library).
    void tlacitka_voli_zadane_a_skutecne() {
        // The click sets only the choice; the displays change with the next pass. Zones 1 and 56
        // stand for the first and the last.
        prvek<QPushButton>("Button2")->click();
        okno->tik();
        QCOMPARE(text("Label1"), QStringLiteral("Požadovaná teplota"));
        QCOMPARE(text("Label2"), QStringLiteral("°C"));
        for (int z : {1, 56}) {
            QCOMPARE(okno->Displej(z)->text(), Q(cela_cast(okno->r().m.zona(z).SP_cilova)));
            QCOMPARE(okno->Displej(z)->barva_windows(), CERVENA);
            QVERIFY(!okno->Displej(z)->posun());
        }
        QCOMPARE(okno->Displej(3)->text(), QStringLiteral("0"));
        prvek<QPushButton>("Button1")->click();
        // Still the set point: this is the moment between the click and the pass.
        QCOMPARE(okno->Displej(3)->text(), QStringLiteral("0"));
        okno->tik();
        QCOMPARE(text("Label1"), QStringLiteral("Skutečná teplota"));
        for (int z : {1, 3, 56}) {
            const regulatory& zona = okno->r().m.zona(z);
            QCOMPARE(okno->Displej(z)->text(), Q(zona.displej_text));
            QCOMPARE(okno->Displej(z)->barva_windows(), zona.barva_displeje);
            QCOMPARE(okno->Displej(z)->posun(), zona.posun_displeje);
        }
        // Guards the loop above: if the displays had not been redrawn, zone 1 could still carry an
        // old "0".
        QVERIFY(okno->Displej(1)->text() != QStringLiteral("0"));
    }

    void vykony() {
        okno->r().m.zona(5).REZIM = RUCNE;
        prvek<QPushButton>("Button5")->click();
        okno->tik();
        QCOMPARE(text("Label1"), QStringLiteral("Aktuální výkony"));
        QCOMPARE(text("Label2"), QStringLiteral("%"));
        QCOMPARE(okno->Displej(5)->text(), QString::number(okno->r().m.zona(5).P_vystup.load()));
    }

    void proudy_se_ptaji_pres_hlaseni() {
        // The scripted answers are no, then yes. The first click asks and stops there; the second
        // asks and goes on to the password. The current mode is still not chosen, since nothing
        // has been measured yet.
        hlaseni.odpovedi = {false, true};
        auto* b3 = prvek<QPushButton>("Button3");
        b3->click();
        QCOMPARE(hlaseni.zaznamy.size(), std::size_t{1});
        QCOMPARE(hlaseni.zaznamy[0].druh, std::string("otazka"));
        QCOMPARE(Q(hlaseni.zaznamy[0].text),
                 QStringLiteral("CHCETE OPRAVDU ZKONTROLOVAT VŠECHNY TĚLESA A JEJICH PROUDY???  Měření bude trvat asi 55 s"));
        QVERIFY(otevrena_hesla.isEmpty());
        b3->click();
        QCOMPARE(otevrena_hesla, QStringList{QStringLiteral("Button3")});
        QVERIFY(!a().zobraz_proud);

        // With valid currents the mode is chosen without a question.
        a().proudy_platne = true;
        a().odpocet_platnosti = 30;
        b3->click();
        // Still two records, so the third click asked nothing.
        QCOMPARE(hlaseni.zaznamy.size(), std::size_t{2});
        okno->tik();
        QCOMPARE(text("Label1"), QStringLiteral("Aktuální proudy"));
        QCOMPARE(text("Label2"), QStringLiteral("A"));
    }

    void proudy_jako_ctvrte_tlacitko_velicin() {
        auto* b3 = prvek<QPushButton>("Button3");
        QVERIFY(!b3->isHidden());
        QCOMPARE(b3->parentWidget()->objectName(), QStringLiteral("GroupBox46"));
        // Same row as Button5 and to the right of it, and the group as a whole still ends inside
        // the window.
        QCOMPARE(b3->geometry().y(), prvek<QPushButton>("Button5")->geometry().y());
        QVERIFY(b3->geometry().left() > prvek<QPushButton>("Button5")->geometry().right());
        QVERIFY(b3->parentWidget()->geometry().right() < okno->width());
    }

    void brana_spusti_mereni_proudu() {
        auto* b3 = prvek<QPushButton>("Button3");
        // Called directly, as is done once the password has been accepted, so neither the question
        // nor the password comes into this case.
        okno->mereni_proudu();
        QVERIFY(!b3->isEnabled());
        QVERIFY(a().mereni_ceka);
        // Without a bus no phase reading ever comes: the measurement is given up
        // and the button offered again.
        for (int s = 0; s < 30 && !b3->isEnabled(); ++s) okno->tik();
        QVERIFY(b3->isEnabled());
        QVERIFY(!a().proudy_platne);
    }

    void servis_otevira_heslo() {
        prvek<QPushButton>("Button4")->click();
        QCOMPARE(otevrena_hesla, QStringList{QStringLiteral("Button4")});
    }

    void dva_rychle_doteky_jeden_dialog() {
        okno->show();
        QTest::mouseClick(okno->Displej(12), Qt::LeftButton);
        // The hook has only noted the first touch and opened nothing, so the window's own mark
        // must be what drops the second one. The mark stays until dialog_zony_zavren() is called.
        QTest::mouseClick(okno->Displej(30), Qt::LeftButton);
        QCOMPARE(otevrene_zony, QStringList{QStringLiteral("Displej12")});
        QVERIFY(okno->dialog_zony_otevren());
        okno->dialog_zony_zavren();
        QTest::mouseClick(okno->Displej(30), Qt::LeftButton);
        // The outer parentheses are needed: braces do not protect the comma from the macro, which
        // would otherwise see an extra argument.
        QCOMPARE(otevrene_zony, (QStringList{QStringLiteral("Displej12"), QStringLiteral("Displej30")}));
        // A touch on a display is not a touch on the background.
        QVERIFY(!(okno->windowState() & Qt::WindowMaximized));
    }

    void stavovy_radek() {
        okno->tik();
        QVERIFY(okno->VrMatrix1()->isHidden());
        a().neni_com_port = true;
        okno->tik();
        QVERIFY(!okno->VrMatrix1()->isHidden());
        QCOMPARE(okno->VrMatrix1()->text(), QStringLiteral(" <<Není vybrán COM port  "));
        // Three steps are made by hand so that there is a position to lose: setting the same text
        // again must not send the scroll back to 0.
        for (int i = 0; i < 3; ++i) okno->VrMatrix1()->krok_posunu();
        okno->tik();
        // The same text again: the scroll runs on.
        QCOMPARE(okno->VrMatrix1()->pozice_posunu(), 3);
        a().neni_com_port = false;
        okno->tik();
        QVERIFY(okno->VrMatrix1()->isHidden());
    }

    // A click on the running box starts the count of seconds anew; 17 is just a value that is
    // visibly not 0.
    void chod() {
        a().sekundy_od_chod = 17;
        prvek<QCheckBox>("CheckBox1")->click();
        QCOMPARE(a().sekundy_od_chod, 0);
    }

    void hlavicka() {
        // Assigns input 2 to remote control, so the check box has to follow that input in both
        // directions.
        a().PRIRADENI_Dalkove_ovl = 2;
        a().vstupy[2] = true;
        a().T_chladic = 41.5;
        okno->tik();
        QVERIFY(prvek<QCheckBox>("CheckBox2")->isChecked());
        QCOMPARE(text("Label3"), QStringLiteral("16.12.2026 08:00:00"));
        // Hidden without heatsink measurement, yet refreshed.
        QVERIFY(prvek<QLabel>("Label4")->isHidden());
        QCOMPARE(text("Label4"), QStringLiteral("Chladič:  ") + Q(obecny_tvar(41.5)) + QStringLiteral("°C"));
        // No value was set for the cabinet, so the label shows 0, with no decimals added.
        QCOMPARE(text("Label5"), QStringLiteral("Rozvaděč:  0°C"));
        a().vstupy[2] = false;
        okno->tik();
        QVERIFY(!prvek<QCheckBox>("CheckBox2")->isChecked());
    }

    // The lamps follow the input image and the outputs of the pass just made.
    void kontrolky_vstupu_a_vystupu() {
        // Inputs count from 1 in the model and from 0 in the lamps' state: inputs 3 and 8 appear
        // at places 2 and 7.
        a().vstupy[3] = true;
        a().vstupy[8] = true;
        a().STYKACU = true;
        a().Ventilator = true;
        // With all zones in manual the pass keeps the contactor and the fan on. Below, with every
        // zone off, the pass has to drop both by itself, as the case does not clear the two flags.
        for (regulatory& zona : okno->r().m.zony) zona.REZIM = RUCNE;
        okno->tik();
        const vstupy_vystupy v = prvek<TKontrolky>("Kontrolky")->stav();
        QCOMPARE(v.vstupy, (std::array<bool, 8>{false, false, true, false, false, false, false, true}));
        QVERIFY(v.stykac);
        QVERIFY(v.stykac == v.ventilator);
        QVERIFY(!v.vystup);
        for (regulatory& zona : okno->r().m.zony) zona.REZIM = VYPNUTO;
        okno->tik();
        QVERIFY(!prvek<TKontrolky>("Kontrolky")->stav().stykac);
        QVERIFY(!prvek<TKontrolky>("Kontrolky")->stav().ventilator);
    }

    // At run time the check box and the two buttons take each other's place. That differs from a
    // start without the permission, when all three are hidden.
    void dalkove_ovladani_po_spusteni() {
        okno->nastav_dalkove_viditelne(true);
        QVERIFY(!prvek<QWidget>("CheckBox2")->isHidden());
        QVERIFY(prvek<QWidget>("Button7")->isHidden());
        QVERIFY(prvek<QWidget>("Button8")->isHidden());
        okno->nastav_dalkove_viditelne(false);
        QVERIFY(prvek<QWidget>("CheckBox2")->isHidden());
        QVERIFY(!prvek<QWidget>("Button7")->isHidden());
        QVERIFY(!prvek<QWidget>("Button8")->isHidden());
    }

    void klik_na_pozadi_maximalizuje() {
        okno->show();
        QTest::mouseClick(okno.get(), Qt::LeftButton, {}, QPoint(300, 10));  // group 1's frame
        QVERIFY(!(okno->windowState() & Qt::WindowMaximized));
        // Right of and below the groups, whose frames end near x = 1017 and y = 681, so this point
        // is bare background.
        QTest::mouseClick(okno.get(), Qt::LeftButton, {}, QPoint(1030, 782));
        QVERIFY(okno->windowState() & Qt::WindowMaximized);
    }

    void zavreni_ukonci_stanici() {
        const uint64_t pred = cas.prospano();
        okno->show();
        okno->close();
        QVERIFY(!okno->Timer1().isActive());
        QVERIFY(!a().euromap_bezi);
        QVERIFY(cas.prospano() - pred >= 1500);
    }
};

QTEST_MAIN(test_hlavni_okno)
#include "hlavni_okno.moc"
