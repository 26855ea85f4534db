// The service notebook on a started station, touched field by field with the real
// on-screen keyboard: entries, limits and rules, the zone selector, the copy, OK by
// page, Cancel, and the heater test's result list.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "platform/ini_soubor.h"
#include "settings/parametry_regulatoru.h"
#include "stanice_se_zalozkami.h"
#include "ui/prvky/klikaci_pole.h"
#include "ui/prvky/sipky.h"

using namespace stanice;

namespace {

// Drives the service notebook by simulated touches and checks what reaches the labels, the model,
// the recorded messages and the memory files. init() starts a new station before each test
// function and each data row, and cleanup() destroys it, so changes made by one test do not reach
// the next. An entry goes through zadej(), which touches a field and types on the real keyboard;
// the tests then read the value from the model or press OK and read the file back. Messages pile
// up in hlaseni.zaznamy, so a test with several entries clears them before it looks for new ones.
const char* const REGULATORY_INI = "/stanice/regulatory/regulatory.ini";
const char* const FORMA1_INI = "/stanice/regulatory/FORMA1.INI";
const char* const APLIKACE_INI = "/stanice/aplikace.ini";
// Both the file the station starts on and the yardstick for "nothing was written": the OK tests
// compare the stored text with it character by character.
const char* const APLIKACE = "[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n[ROZVADEC]\nmereni_chladice=0\n";

}  // namespace

// QObject has to be the first base for moc. The fixture is a private base, so its members are used
// here as if they were the test's own. The port factory is a member because the window is built on
// it by reference: cleanup() destroys the window before the next init() replaces the factory.
class test_zalozky : public QObject, test::stanice_se_zalozkami {
    Q_OBJECT

    std::unique_ptr<test::falesna_tovarna> tovarna;

    // The name must belong to a QLabel of the notebook in d. For another name prvek() warns and
    // returns null, and the result is used at once.
    QString text(const char* jmeno) { return prvek<QLabel>(jmeno)->text(); }
    // The enum value serves as the tab index, so the order of zalozka has to match the order of
    // the tabs.
    void stranka(zalozka z) { d->PageControl1()->setCurrentIndex(static_cast<int>(z)); }
    // Picks out the records of kind "chyba" in the order they came. Plain messages and questions
    // are left out, so a test that expects complete silence checks hlaseni.zaznamy itself.
    std::vector<std::string> chyby() {
        std::vector<std::string> v;
        for (const auto& z : hlaseni.zaznamy)
            if (z.druh == "chyba") v.push_back(z.text);
        return v;
    }

private slots:
    // Zone 1 gets SP_sus 100 and ZESILENI 1 from this text. The refused and cancelled entries
    // below expect to find these values unchanged.
    void init() {
        tovarna = std::make_unique<test::falesna_tovarna>();
        QVERIFY(spust(*tovarna, APLIKACE, "[REGULATOR_1]\nSP_sus=100\nZESILENI=1\n"));
    }
    // d is a QPointer and turns null when its notebook is destroyed, so the check shows that
    // deleting the window deleted the notebook too.
    void cleanup() {
        konec();
        QVERIFY(!d);  // the window takes its notebooks with it
    }

    void okno_a_start() {
        QCOMPARE(okno->PagesDlg.data(), d.data());
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(d->windowTitle(), QStringLiteral("Tabbed Notebook Dialog"));
        QCOMPARE(d->size(), QSize(ZALOZKY_SIRKA, ZALOZKY_VYSKA));
        // The notebook opens on APLIKACE even when the pages before it are visible.
        QCOMPARE(d->PageControl1()->currentIndex(), static_cast<int>(zalozka::APLIKACE));
        // The list needs an entry for each of the POCET_ZALOZEK pages, in tab order, since the
        // loop below indexes it by page.
        const char* titulky[] = {"RS232", "EUROMAP", "REGULÁTORY", "KARTY", "TEPLOTY", "APLIKACE"};
        for (int i = 0; i < POCET_ZALOZEK; ++i) QCOMPARE(d->PageControl1()->tabText(i), QString::fromUtf8(titulky[i]));
        // The notebook starts on zone 1, with a copy range that holds just that zone, from 1 to 1.
        QCOMPARE(text("Label16"), QStringLiteral("1"));
        QCOMPARE(text("Label29"), QStringLiteral("OD:  1"));
        QCOMPARE(text("Label30"), QStringLiteral("DO:  1"));
        QCOMPARE(text("Label71"), QStringLiteral("regulatory.ini"));
        QCOMPARE(text("Label51"), QStringLiteral("1"));
        QCOMPARE(text("Label101"), QStringLiteral("7"));
        QCOMPARE(text("Label47"), QStringLiteral("1"));
        QCOMPARE(text("Label37"), QStringLiteral("2"));
        QCOMPARE(text("Label104"), QStringLiteral("1"));
        QVERIFY(d->misto_zmeny_hesla());
        QCOMPARE(d->misto_zmeny_hesla()->title(), QStringLiteral("Změna hesla"));
        QCOMPARE(d->misto_zmeny_hesla()->parentWidget(), d->stranka(zalozka::RS232));
        QCOMPARE(prvek<QProgressBar>("ProgressBar1")->maximum(), DELKA_PRUBEHU_ZAPISU);
    }

    void stranky_podle_hesla_data() {
        QTest::addColumn<int>("heslo");
        QTest::addColumn<QString>("stranky");  // visible pages, in tab order
        QTest::newRow("1") << 1 << "APLIKACE";
        QTest::newRow("2") << 2 << "REGULÁTORY APLIKACE";
        QTest::newRow("3") << 3 << "REGULÁTORY TEPLOTY APLIKACE";
        QTest::newRow("4") << 4 << "REGULÁTORY KARTY TEPLOTY APLIKACE";
        QTest::newRow("9") << 9 << "RS232 EUROMAP REGULÁTORY KARTY TEPLOTY APLIKACE";
    }
    // Opens a second notebook while the one from init() is still open, and the window then points
    // to the newer one. Joining the visible titles into one text checks the choice of pages and
    // their order in a single comparison.
    void stranky_podle_hesla() {
        QFETCH(int, heslo);
        QFETCH(QString, stranky);
        TPagesDlg* n = otevri_zalozky(*okno, zalozky_hesla(heslo));
        QStringList viditelne;
        for (int i = 0; i < POCET_ZALOZEK; ++i)
            if (n->PageControl1()->isTabVisible(i)) viditelne << n->PageControl1()->tabText(i);
        QCOMPARE(viditelne.join(QLatin1Char(' ')), stranky);
        QCOMPARE(n->PageControl1()->currentIndex(), static_cast<int>(zalozka::APLIKACE));
        QCOMPARE(okno->PagesDlg.data(), n);
    }

    // Exact texts, blanks counted, of fields of the shown zone.
    void texty_regulatoru() {
        regulatory& z = m().zona(1);
        z.TIME_VYDRZE = 5;
        z.Max_P_rampa = 30;
        z.Havarijni_eplota = 300;
        z.P_Gain = 5;
        d->update_zlozky_regulatory();
        QCOMPARE(text("Label14"), QStringLiteral("Vysušovací teplota  100°C"));
        QCOMPARE(text("Label12"), QStringLiteral("Doba výdrže   5min."));
        QCOMPARE(text("Label23"), QStringLiteral("P.max  30%"));
        QCOMPARE(text("Label66"), QStringLiteral("Havarijní teplota:  300°C"));
        QCOMPARE(text("Label24"), QStringLiteral("5x zes."));
        QCOMPARE(text("Label28"), QStringLiteral("ZESÍLENÍ  1"));
    }

    // Rows come in pairs around a limit where they can: 0,5 is taken and 0,49 refused, 3500 taken
    // and 3501 refused. Keys are separated by blanks, and the decimal sign is a key of its own.
    // For a refused or cancelled entry the expected value is the one the field started with, and
    // cancelling gives no message.
    void meze_poli_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("klavesy");
        QTest::addColumn<double>("hodnota");  // the target afterwards
        QTest::addColumn<QString>("chyba");   // range message, or empty
        // Zone 1 starts with ZESILENI 1, SP_sus 100, OFFSET 0, Vykon_telesa 0; card 1 at 1.
        QTest::newRow("ZESILENI 0.49 refused") << "Label28" << "0 , 4 9 OK" << 1.0
                                               << "Zadaná hodnota je mimo povolený rozsah  0,5  až  2";
        QTest::newRow("ZESILENI 0.5") << "Label28" << "0 , 5 OK" << 0.5 << "";
        QTest::newRow("ZESILENI 2") << "Label28" << "2 OK" << 2.0 << "";
        QTest::newRow("OFFSET -50") << "Label27" << "- 5 0 OK" << -50.0 << "";
        QTest::newRow("Vykon_telesa 3500") << "Label102" << "3 5 0 0 OK" << 3500.0 << "";
        QTest::newRow("Vykon_telesa 3501 refused") << "Label102" << "3 5 0 1 OK" << 0.0
                                                   << "Zadaná hodnota je mimo povolený rozsah  0  až  3500";
        QTest::newRow("SP_sus 49 refused") << "Label14" << "4 9 OK" << 100.0
                                           << "Zadaná hodnota je mimo povolený rozsah  50  až  150";
        QTest::newRow("SP_sus cancelled") << "Label14" << "1 2 0 CANCEL" << 100.0 << "";
        QTest::newRow("card address 31") << "Label51" << "3 1 OK" << 31.0 << "";
        QTest::newRow("card address 32 refused") << "Label51" << "3 2 OK" << 1.0
                                                 << "Zadaná hodnota je mimo povolený rozsah  0  až  31";
        QTest::newRow("main card address 247") << "Label_hlavni_adresa" << "2 4 7 OK" << 247.0 << "";
        QTest::newRow("main card address 248 refused") << "Label_hlavni_adresa" << "2 4 8 OK" << 0.0
                                                       << "Zadaná hodnota je mimo povolený rozsah  0  až  247";
        QTest::newRow("T_smycka 240") << "Label_smycka" << "2 4 0 OK" << 240.0 << "";
        QTest::newRow("T_smycka 3601 refused") << "Label_smycka" << "3 6 0 1 OK" << 0.0
                                               << "Zadaná hodnota je mimo povolený rozsah  0  až  3600";
        QTest::newRow("reference zone 2") << "Label_reference" << "2 OK" << 2.0 << "";
        // Zone 1 is a valid zone number, so this entry passes the range and is turned down by the
        // rule on references, which has its own message and leaves 0, no reference.
        QTest::newRow("reference to itself refused")
            << "Label_reference" << "1 OK" << 0.0
            << "Regulátor č. 1 nemůže řídit podle zóny č. 1: ta sama řídí podle jiné zóny, jen měří, nebo je to tatáž "
               "zóna. Referenční zóna je zrušena.";
        QTest::newRow("calibration offset negative refused")
            << "Label93" << "- 1 OK" << 0.0 << "Zadaná hodnota je mimo povolený rozsah  0  až  1000";
    }
    void meze_poli() {
        QFETCH(QString, pole);
        QFETCH(QString, klavesy);
        QFETCH(double, hodnota);
        QFETCH(QString, chyba);
        // Maps each field to the model value it edits. The lambdas read the model when called,
        // which is after the entry. A field added to the data rows needs an entry here as well,
        // because at() throws for an unknown name.
        const std::map<QString, std::function<double()>> cile = {
            {"Label28", [this] { return m().zona(1).ZESILENI; }},
            {"Label27", [this] { return m().zona(1).OFFSET; }},
            {"Label102", [this] { return m().zona(1).Vykon_telesa; }},
            {"Label14", [this] { return m().zona(1).SP_sus; }},
            {"Label51", [this] { return double(a().adresa_modulu[1]); }},
            {"Label93", [this] { return a().kalibrace_I[1].Offset.load(); }},
            {"Label_hlavni_adresa", [this] { return double(a().karty_adresa_hlavni); }},
            {"Label_smycka", [this] { return double(m().zona(1).T_smycka); }},
            {"Label_reference", [this] { return double(m().zona(1).REFERENCNI_ZONA); }},
        };
        zadej(prvek(pole.toLatin1().constData()), klavesy);
        QCOMPARE(cile.at(pole)(), hodnota);
        std::vector<std::string> ocekavane;
        if (!chyba.isEmpty()) ocekavane.push_back(chyba.toStdString());
        // The whole list is compared, so a second message fails the test just as a missing one
        // does.
        QCOMPARE(chyby(), ocekavane);
    }

    // The module fields of the measuring grids take an entry that is kept nowhere.
    void adresa_modulu_mereni() {
        zadej("Label47", "2 0 0 OK");
        QCOMPARE(text("Label47"), QStringLiteral("1"));
        QVERIFY(chyby().empty());
        stranka(zalozka::KARTY);
        QTest::mouseClick(prvek("OKBtn"), Qt::LeftButton);
        // The search covers the whole file, so it holds as long as no other saved value contains
        // the digits 200.
        QVERIFY(soubory.precti(APLIKACE_INI)->find("200") == std::string::npos);
        QCOMPARE(text("Label104"), QStringLiteral("1"));
        // Label104 is a plain label and not a klikaci_pole, the class of the fields that take a
        // touch.
        QVERIFY(!qobject_cast<klikaci_pole*>(prvek("Label104")));
    }

    // Both ends are checked against each other at entry, and a refused value leaves the old one.
    // With the range at 5 to 5, OD 7 is above DO and DO 4 is below OD.
    void od_do() {
        // Zone 5: both ends at 5.
        zadej("Label16", "5 OK");
        QCOMPARE(text("Label29"), QStringLiteral("OD:  5"));
        zadej("Label29", "7 OK");
        QCOMPARE(d->regulator_od(), 5);
        QCOMPARE(chyby(), std::vector<std::string>{"Číslo OD: musí být menší nebo rovno než číslo DO:!!!"});
        hlaseni.zaznamy.clear();
        zadej("Label30", "4 OK");
        QCOMPARE(d->regulator_do(), 5);
        QCOMPARE(chyby(), std::vector<std::string>{"Číslo DO: musí být větší nebo rovno než číslo OD:!!!"});
        hlaseni.zaznamy.clear();
        // DO has to go up first: OD 7 is refused while DO is still 5. The second entry also shows
        // that equal ends are allowed.
        zadej("Label30", "7 OK");
        zadej("Label29", "7 OK");
        QVERIFY(chyby().empty());
        QCOMPARE(d->regulator_od(), 7);
        QCOMPARE(d->regulator_do(), 7);
        QCOMPARE(text("Label29"), QStringLiteral("OD:  7"));
        QCOMPARE(text("Label30"), QStringLiteral("DO:  7"));
    }

    void vyber_zony() {
        // The value is put into the model before zone 3 is shown, so the label checked below can
        // have it only from the refresh made when the zone changes.
        m().zona(3).SP_sus = 133;
        auto* sipky = prvek<TUpDown>("UpDown1");
        stranka(zalozka::REGULATORY);
        sipky->nahoru()->click();
        sipky->nahoru()->click();
        QCOMPARE(d->cislo_regulatoru(), 3);
        QCOMPARE(text("Label16"), QStringLiteral("3"));
        QCOMPARE(text("Label14"), QStringLiteral("Vysušovací teplota  133°C"));
        QCOMPARE(text("Label29"), QStringLiteral("OD:  3"));
        QCOMPARE(text("Label30"), QStringLiteral("DO:  3"));
        zadej("Label30", "9 OK");
        QCOMPARE(d->regulator_do(), 9);
        // 57 is refused by the keyboard; the zone stays, the range goes back to it.
        zadej("Label16", "5 7 OK");
        // DO stood at 9 before the refused entry, so its return to 3 is what shows that the range
        // was reset.
        QCOMPARE(d->cislo_regulatoru(), 3);
        QCOMPARE(d->regulator_od(), 3);
        QCOMPARE(d->regulator_do(), 3);
        QCOMPARE(sipky->pozice(), 3);
        // An entered zone moves the arrows along.
        zadej("Label16", "5 6 OK");
        // At 56 the up arrow has nowhere to go and the zone stays. Had the arrows kept their old
        // position 3, this click would have led to 4.
        sipky->nahoru()->click();
        QCOMPARE(d->cislo_regulatoru(), 56);
        sipky->dolu()->click();
        QCOMPARE(d->cislo_regulatoru(), 55);
    }

    void kopie_data() {
        QTest::addColumn<bool>("ano");
        QTest::newRow("Ano copies") << true;
        QTest::newRow("Ne copies nothing") << false;
    }
    void kopie() {
        QFETCH(bool, ano);
        // Zone z gets 50 + z, so each zone differs and a value copied from the wrong zone or to
        // the wrong one would show. Zone 2, the source, has 52.
        for (int z = 1; z <= POCET_ZON; ++z) m().zona(z).SP_sus = 50 + z;
        regulatory& vzor = m().zona(2);
        vzor.REZIM = RUCNE;
        vzor.displej_text = "man 240";
        vzor.T_skutecna = 238.5;
        vzor.P_Gain = 7;
        vzor.D_zap = true;
        prvek<TUpDown>("UpDown1")->nahoru()->click();
        // DO is entered before OD, because after the move to zone 2 the range is 2 to 2 and OD 4
        // would be refused. The source then lies outside the range 4 to 6.
        zadej("Label30", "6 OK");
        zadej("Label29", "4 OK");
        QCOMPARE(d->cislo_regulatoru(), 2);
        hlaseni.zaznamy.clear();
        // The answer has to be queued before the click, since the question is asked and answered
        // while the click is being handled.
        hlaseni.odpovedi.push_back(ano);
        QTest::mouseClick(prvek("Button5"), Qt::LeftButton);
        QCOMPARE(hlaseni.zaznamy.size(), std::size_t{1});
        QCOMPARE(Q(hlaseni.zaznamy[0].text), QStringLiteral("Chcete opravdu kopírovat nastavení regulátorů?"));
        // Settings only: the targets keep their mode, their readings and their state.
        for (int z = 1; z <= POCET_ZON; ++z) {
            const regulatory& r = m().zona(z);
            // With "Ano", zone 5 ends with SP_sus 52 from zone 2; with "Ne" it keeps 55. Zone 2
            // has the gain and the D switch in both cases, because it was given them above.
            const bool kopie = ano && z >= 4 && z <= 6;
            QCOMPARE(r.SP_sus, kopie ? 52.0 : 50.0 + z);
            QCOMPARE(r.P_Gain, kopie || z == 2 ? 7.0 : 0.0);
            QCOMPARE(r.D_zap, kopie || z == 2);
            QCOMPARE(int(r.REZIM), z == 2 ? RUCNE : VYPNUTO);
            QCOMPARE(r.displej_text, std::string(z == 2 ? "man 240" : ""));
            QCOMPARE(double(r.T_skutecna), z == 2 ? 238.5 : 0.0);
        }
    }

    // A copy onto a zone over its emergency temperature keeps its safety-time count
    // (the cut is not postponed), and a zone the machine blocks stays blocked.
    void kopie_nenese_stav() {
        zadej("Label30", "3 OK");  // a touch resets the controllers: the state comes after it
        regulatory& cil = m().zona(3);
        cil.T_skutecna = 330;
        cil.cas_nad_havarijni = 100;
        cil.stav_alarmu = ALARM_HAVARIJNI_TEPLOTA;
        cil.blokovano = true;
        // SP_ruc is a setting, so its arrival in zone 3 proves that the copy took place. Without
        // that check the untouched state below would prove nothing.
        m().zona(1).SP_ruc = 200;
        hlaseni.odpovedi.push_back(true);
        QTest::mouseClick(prvek("Button5"), Qt::LeftButton);
        QCOMPARE(cil.SP_ruc, 200.0);
        QCOMPARE(cil.cas_nad_havarijni, 100.0);
        QCOMPARE(cil.stav_alarmu, ALARM_HAVARIJNI_TEPLOTA);
        QVERIFY(cil.blokovano);
    }

    // A card address that another card holds is refused when it is entered.
    void adresa_jine_karty_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("klavesy");
        QTest::addColumn<bool>("hlavni");  // main card enabled at address 9
        QTest::addColumn<int>("hodnota");   // card 1's address afterwards (starts at 1)
        QTest::addColumn<QString>("chyba");
        QTest::newRow("another slot's") << "Label51" << "2 OK" << false << 1 << "ADRESA 2 UŽ POUŽÍVÁ JINÁ KARTA!!!";
        QTest::newRow("slot 7's") << "Label51" << "7 OK" << false << 1 << "ADRESA 7 UŽ POUŽÍVÁ JINÁ KARTA!!!";
        QTest::newRow("a free one") << "Label51" << "1 2 OK" << false << 12 << "";
        QTest::newRow("its own") << "Label51" << "1 OK" << false << 1 << "";
        QTest::newRow("no card") << "Label51" << "0 OK" << false << 0 << "";
        QTest::newRow("the enabled main card's") << "Label51" << "9 OK" << true << 1
                                                 << "ADRESA 9 UŽ POUŽÍVÁ JINÁ KARTA!!!";
        QTest::newRow("a disabled main card's") << "Label51" << "9 OK" << false << 9 << "";
    }
    void adresa_jine_karty() {
        QFETCH(QString, pole);
        QFETCH(QString, klavesy);
        QFETCH(bool, hlavni);
        QFETCH(int, hodnota);
        QFETCH(QString, chyba);
        // The main card stands at 9 in all rows and only its enable flag changes, so the two rows
        // that enter 9 differ in nothing but that flag.
        a().karty_adresa_hlavni = 9;
        a().karty_povoleni_hlavni = hlavni;
        zadej(pole.toLatin1().constData(), klavesy);
        QCOMPARE(int(a().adresa_modulu[1]), hodnota);
        std::vector<std::string> ocekavane;
        if (!chyba.isEmpty()) ocekavane.push_back(chyba.toStdString());
        QCOMPARE(chyby(), ocekavane);
        // A second slot may be "no card" as well.
        if (hodnota == 0) {
            zadej("Label96", "0 OK");
            QCOMPARE(int(a().adresa_modulu[2]), 0);
            QVERIFY(chyby().empty());
        }
    }

    void termoclanky() {
        auto* k = prvek<QRadioButton>("Termoclanek_K");
        QTest::mouseClick(k, Qt::LeftButton);
        QCOMPARE(a().Termoclanky.load(), 'K');
        QVERIFY(k->isChecked());
        // No button stands for 'X', so the refresh leaves the checked button as it was. A letter
        // that has a button, such as 'E' below, moves the mark.
        a().Termoclanky = 'X';
        d->update_zlozky_regulatory();
        QVERIFY(k->isChecked());
        a().Termoclanky = 'E';
        d->update_zlozky_regulatory();
        QVERIFY(prvek<QRadioButton>("Termoclanek_E")->isChecked());
        QVERIFY(!k->isChecked());
    }

    // Every touch of a field, even a cancelled one, resets the controllers and
    // sets the group enables and the main window's remote-control controls.
    void klik_resetuje_a_dalkove_data() {
        QTest::addColumn<bool>("dalkove");
        QTest::newRow("remote control") << true;
        QTest::newRow("local") << false;
    }
    void klik_resetuje_a_dalkove() {
        QFETCH(bool, dalkove);
        a().DALKOVE = dalkove;
        // The group enables and the button below start as the opposite of what the touch should
        // leave, so a touch that did nothing would fail in both rows.
        for (auto& p : a().povoleni_skupin) p = !dalkove;
        // Zone 9 is not the one shown, so the checks on it prove that the reset reaches beyond the
        // zone being edited.
        regulatory& z = m().zona(9);
        z.P_vystup = 60;
        z.SP_aktualni = 200;
        z.faze_provoz = true;
        z.faze_rampa = false;
        z.P_zap = true;
        // One of the on/off controls of group "Regulátory ".
        auto* zapnout = prvek("Button12");
        zapnout->setEnabled(dalkove);
        zadej("Label21", "CANCEL");
        QCOMPARE(zapnout->isEnabled(), !dalkove);
        QCOMPARE(int(z.P_vystup), 0);
        QCOMPARE(z.SP_aktualni, 0.0);
        // After the reset the zone is back in its ramp phase, with no output and no current
        // setpoint.
        QVERIFY(z.faze_rampa);
        QVERIFY(!z.faze_provoz);
        for (bool p : a().povoleni_skupin) QCOMPARE(p, dalkove);
        // isHidden() gives the control's own setting, whereas isVisible() would be false whenever
        // the window itself is not shown. Remote control shows CheckBox2 and hides the two
        // buttons; local control does the reverse.
        QCOMPARE(!okno->findChild<QWidget*>("CheckBox2")->isHidden(), dalkove);
        QCOMPARE(!okno->findChild<QWidget*>("Button7")->isHidden(), !dalkove);
        QCOMPARE(!okno->findChild<QWidget*>("Button8")->isHidden(), !dalkove);
        // A check box is a field like the others.
        z.P_vystup = 60;
        QTest::mouseClick(prvek("CheckBox1"), Qt::LeftButton);
        QVERIFY(!m().zona(1).P_zap);
        QCOMPARE(int(z.P_vystup), 0);
        // A box the refresh changes is no touch: zone 2's P on, a new zone shown.
        z.P_vystup = 60;
        // The click above left CheckBox1 unchecked, so moving to zone 2 makes the refresh check
        // it. The output of zone 9 staying at 60 shows that neither this change nor the arrow
        // reset the controllers.
        m().zona(2).P_zap = true;
        prvek<TUpDown>("UpDown1")->nahoru()->click();
        QVERIFY(prvek<QCheckBox>("CheckBox1")->isChecked());
        QCOMPARE(int(z.P_vystup), 60);
    }

    void ok_na_regulatorech_po_startu_odmitne() {
        // The copy of all files is compared after OK, so a write to a file other than
        // regulatory.ini would be noticed too.
        const auto pred = soubory.s.soubory;
        m().zona(1).SP_sus = 120;
        stranka(zalozka::REGULATORY);
        QTest::mouseClick(prvek("OKBtn"), Qt::LeftButton);
        QCOMPARE(hlaseni.zaznamy.size(), std::size_t{1});
        // The refusal is a plain message of kind "zprava", which chyby() would not return. The
        // value entered stays in the model and the notebook stays open.
        QCOMPARE(hlaseni.zaznamy[0].druh, std::string("zprava"));
        QCOMPARE(Q(hlaseni.zaznamy[0].text), QStringLiteral("SOUBOR  REGULATORY.INI NELZE PŘEPSAT???  "));
        QCOMPARE(soubory.s.soubory, pred);
        QCOMPARE(m().zona(1).SP_sus, 120.0);
        QVERIFY(d->isVisible());
        QVERIFY(!prvek("CancelBtn")->isHidden());
    }

    void ok_na_regulatorech_zapise_recepturu() {
        soubory.s.soubory[FORMA1_INI] = "[REGULATOR_1]\nSP_sus=90\n";
        // Reading a recipe makes it the file that OK on this page writes. Without this step the
        // station would still be on regulatory.ini and OK would refuse, as in the test above.
        QVERIFY(cteni_regulatoru_z_ini(m(), soubory, "FORMA1.INI"));
        m().zona(1).SP_sus = 120;
        m().zona(56).Vykon_telesa = 800;
        stranka(zalozka::REGULATORY);
        int zapisu = 0;
        // The hook runs inside the write, just before the file is replaced, and so sees the
        // notebook halfway: progress bar full and Cancel hidden. Both are checked again after the
        // click, when they are back to normal. The hook refers to the local counter; spust()
        // clears it before the next station starts.
        soubory.pri_zapisu = [&](const std::string& cesta) {
            ++zapisu;
            QCOMPARE(Q(cesta), QString::fromLatin1(FORMA1_INI));
            QCOMPARE(prvek<QProgressBar>("ProgressBar1")->value(), DELKA_PRUBEHU_ZAPISU);
            QVERIFY(prvek("CancelBtn")->isHidden());
        };
        QTest::mouseClick(prvek("OKBtn"), Qt::LeftButton);
        QCOMPARE(zapisu, 1);
        QVERIFY(hlaseni.zaznamy.empty());
        QCOMPARE(prvek<QProgressBar>("ProgressBar1")->value(), 0);
        QVERIFY(!prvek("CancelBtn")->isHidden());
        const std::string soubor = soubory.s.soubory.at(FORMA1_INI);
        QVERIFY(soubor.find("SP_sus=120") != std::string::npos);
        // The recipe held a section for zone 1 only, so a section for zone 56 shows that OK writes
        // zones the file did not have before.
        QVERIFY(soubor.find("[REGULATOR_56]") != std::string::npos);
        QVERIFY(soubor.find("Vykon_telesa=800") != std::string::npos);
    }

    // REGULATORY has no row because its OK writes a recipe file and is covered by the two tests
    // above. APLIKACE is the one page here whose OK leaves the file as it was.
    void ok_podle_stranky_data() {
        QTest::addColumn<int>("stranka");
        QTest::addColumn<bool>("zapise");
        QTest::newRow("RS232") << int(zalozka::RS232) << true;
        QTest::newRow("EUROMAP") << int(zalozka::EUROMAP) << true;
        QTest::newRow("KARTY") << int(zalozka::KARTY) << true;
        QTest::newRow("TEPLOTY") << int(zalozka::TEPLOTY) << true;
        QTest::newRow("APLIKACE") << int(zalozka::APLIKACE) << false;
    }
    void ok_podle_stranky() {
        QFETCH(int, stranka);
        QFETCH(bool, zapise);
        // Edited on other pages than the one in front: OK writes all of them.
        zadej("Label9", "1 7 OK");
        zadej("Label100", "2 2 OK");
        QTest::mouseClick(prvek("Termoclanek_N"), Qt::LeftButton);
        // The fetched variable stranka hides the method of that name, so the page is set directly
        // on the tab control.
        d->PageControl1()->setCurrentIndex(stranka);
        QTest::mouseClick(prvek("OKBtn"), Qt::LeftButton);
        QVERIFY(hlaseni.zaznamy.empty());
        const std::string soubor = soubory.s.soubory.at(APLIKACE_INI);
        // The text must equal the starting text exactly when the page does not write, so one line
        // covers both kinds of row.
        QCOMPARE(soubor == APLIKACE, !zapise);
        if (zapise) {
            QVERIFY(soubor.find("RACK3=17") != std::string::npos);
            QVERIFY(soubor.find("Modul_6=22") != std::string::npos);
            QVERIFY(soubor.find("Termoclanky=N") != std::string::npos);
        }
        QCOMPARE(a().karty_adresa_hlavni, 0);
        QVERIFY(d->isVisible());
    }

    // The TEPLOTY page's controller section: even heat-up and the tuning rule.
    void regulace_se_zapise() {
        QVERIFY(!prvek<QCheckBox>("CheckBox_rovnomerny_nabeh")->isChecked());
        QVERIFY(prvek<QRadioButton>("Pravidlo_ZN")->isChecked());
        QTest::mouseClick(prvek("CheckBox_rovnomerny_nabeh"), Qt::LeftButton);
        // Choosing this button selects PRAVIDLO_TYREUS_LUYBEN, which the file is expected to hold
        // as "1".
        QTest::mouseClick(prvek("Pravidlo_TL"), Qt::LeftButton);
        QVERIFY(a().rovnomerny_nabeh);
        QCOMPARE(a().pravidlo_ladeni, PRAVIDLO_TYREUS_LUYBEN);
        stranka(zalozka::TEPLOTY);
        QTest::mouseClick(prvek("OKBtn"), Qt::LeftButton);
        QVERIFY(hlaseni.zaznamy.empty());
        const ini_soubor ini(soubory.s.soubory.at(APLIKACE_INI));
        QCOMPARE(ini.hodnota("REGULACE", "rovnomerny_nabeh"), std::optional<std::string>("1"));
        QCOMPARE(ini.hodnota("REGULACE", "pravidlo_ladeni"), std::optional<std::string>("1"));
    }

    void hlavni_karta_se_zapise() {
        QCOMPARE(prvek<QLabel>("Label_hlavni_plati")->text(), QStringLiteral("platí po Restartu komunikace"));
        zadej("Label_hlavni_adresa", "9 OK");
        QTest::mouseClick(prvek("CheckBox_hlavni"), Qt::LeftButton);
        QVERIFY(a().karty_povoleni_hlavni);
        stranka(zalozka::KARTY);
        QTest::mouseClick(prvek("OKBtn"), Qt::LeftButton);
        QVERIFY(hlaseni.zaznamy.empty());
        // The key HLAVNI occurs in two sections, as the address and as the enable flag, so the
        // file is parsed and asked by section; a plain text search could not tell them apart.
        const ini_soubor ini(soubory.s.soubory.at(APLIKACE_INI));
        QCOMPARE(ini.hodnota("KARTY_ADRESA", "HLAVNI"), std::optional<std::string>("9"));
        QCOMPARE(ini.hodnota("KARTY_POVOLENI", "HLAVNI"), std::optional<std::string>("1"));
    }

    void ok_neuspesny_zapis_necha_zalozky_otevrene() {
        // Makes the memory files refuse to write this path. The error has to name the path, the
        // stored text must stay as it was, and the entered 9 stays in the model, so it is not lost
        // with the failed write.
        soubory.s.jen_pro_cteni.insert(APLIKACE_INI);
        zadej("Label51", "9 OK");
        stranka(zalozka::KARTY);
        QTest::mouseClick(prvek("OKBtn"), Qt::LeftButton);
        QCOMPARE(chyby(), std::vector<std::string>{std::string("Unable to write to ") + APLIKACE_INI});
        QCOMPARE(soubory.s.soubory.at(APLIKACE_INI), std::string(APLIKACE));
        QVERIFY(d->isVisible());
        QCOMPARE(a().adresa_modulu[1], 9);
    }

    // Cancel does not undo: entries go into the model at once, and leaving without OK merely skips
    // the file. The second half repeats this with the window's own close.
    void cancel_a_zavreni_nechaji_hodnoty() {
        const auto pred = soubory.s.soubory;
        zadej("Label14", "1 2 0 OK");
        zadej("Label7", "5 OK");
        QTest::mouseClick(prvek("CancelBtn"), Qt::LeftButton);
        // The notebook is deleted some time after the click, so the test has to wait with the
        // event loop running.
        QTRY_VERIFY(!d);
        QVERIFY(!okno->PagesDlg);
        QCOMPARE(soubory.s.soubory, pred);
        QCOMPARE(m().zona(1).SP_sus, 120.0);
        QCOMPARE(int(a().RACK_ADRESA[1]), 5);
        // d turned null with the old notebook and has to be set again, because prvek() and text()
        // look in it.
        d = otevri_zalozky(*okno, VSECHNY_ZALOZKY);
        QCOMPARE(text("Label14"), QStringLiteral("Vysušovací teplota  120°C"));
        QCOMPARE(text("Label7"), QStringLiteral("5"));
        d->close();
        QTRY_VERIFY(!d);
        QCOMPARE(soubory.s.soubory, pred);
    }

    // The result list: the newest notebook takes the lines; an older one that
    // closes leaves the newer one's hook alone.
    void vysledky_testu() {
        // The steps follow one order: the first notebook takes a line, a second one opens and
        // takes over, the first closes, and then the second. The pointers are QPointers so that
        // the test can wait for each deletion.
        QPointer<TPagesDlg> stary = d.data();
        a().vysledky_testu_teles("zona č:1  OK");
        QCOMPARE(stary->Memo1()->toPlainText(), QStringLiteral("zona č:1  OK"));
        QPointer<TPagesDlg> novy = otevri_zalozky(*okno, VSECHNY_ZALOZKY);
        QCOMPARE(okno->PagesDlg.data(), novy.data());
        stary->close();
        QTRY_VERIFY(!stary);
        QCOMPARE(okno->PagesDlg.data(), novy.data());
        // Closing the older notebook must not clear a hook that now belongs to the newer one. The
        // next line lands there alone, and when the newer one closes too, the hook and the
        // window's pointer are both empty.
        QVERIFY(a().vysledky_testu_teles);
        a().vysledky_testu_teles("zona č:2  OK");
        QCOMPARE(novy->Memo1()->toPlainText(), QStringLiteral("zona č:2  OK"));
        novy->close();
        QTRY_VERIFY(!novy);
        QVERIFY(!okno->PagesDlg);
        QVERIFY(!a().vysledky_testu_teles);
    }

    void reset_regulatoru() {
        regulatory& z = m().zona(30);
        z.P_vystup = 40;
        z.faze_provoz = true;
        // The enables start as true, so finding them false proves that the button set them. As
        // above, the zone checked is not the one shown.
        for (auto& p : a().povoleni_skupin) p = true;
        QTest::mouseClick(prvek("Button10"), Qt::LeftButton);
        QCOMPARE(int(z.P_vystup), 0);
        QVERIFY(!z.faze_provoz);
        for (bool p : a().povoleni_skupin) QVERIFY(!p);  // DALKOVE is off
    }

    // A bigger panel: the notebook scales with the main window.
    void meritko() {
        okno->show();
        okno->resize(2 * NAVRH_SIRKA, 2 * NAVRH_VYSKA);
        // A shown window gets its new size through the event loop, so the scale has to be waited
        // for.
        QTRY_COMPARE(okno->meritko(), 2.0);
        // A new notebook is opened because the one from init() was made at the old scale. At scale
        // 2 the OK button measures 200 by 84, which is 100 by 42 in the design.
        TPagesDlg* n = otevri_zalozky(*okno, VSECHNY_ZALOZKY);
        QCOMPARE(n->size(), QSize(2 * ZALOZKY_SIRKA, 2 * ZALOZKY_VYSKA));
        QCOMPARE(n->findChild<QWidget*>("OKBtn")->size(), QSize(200, 84));
    }
};

QTEST_MAIN(test_zalozky)
#include "zalozky.moc"
