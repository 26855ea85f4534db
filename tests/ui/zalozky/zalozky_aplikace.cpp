// The notebook's APLIKACE page (recipes, quick buttons, service actions) and the
// port group of its RS232 page, touched on a started station with the real
// keyboard. The port cases run against pseudo-terminals named in section PORTY.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "platform/seriovy_port_posix.h"
#include "settings/parametry_regulatoru.h"
#include "stanice_se_zalozkami.h"

using namespace stanice;

namespace {

// Path of the application settings in the fake file system. Rename writes its caption here, and
// one test erases the entry to make rename fail.
const std::string APLIKACE_INI = "/stanice/aplikace.ini";

// Zone 1 starts at 100 with REZIM=2, which reads back as RUCNE, and zone 2 at 110 with REZIM=0,
// which reads back as VYPNUTO. Zones from 3 up have no section and also come out as VYPNUTO.
// Several tests tell a reload from a memory edit by seeing 100 return.
const std::string REGULATORY = "[REGULATOR_1]\nSP_sus=100\nREZIM=2\n[REGULATOR_2]\nSP_sus=110\nREZIM=0\n";

// "FORMA1" on the keyboard's alphanumeric block.
const char* const FORMA1 = "B70 B79 B82 B77 B65 B49 OK";

}  // namespace

// QObject has to stay the first base, because moc requires it. The station fixture is a private
// base, so its helpers and the station's state are reachable from the test bodies but not from
// main.
class test_aplikace : public QObject, test::stanice_se_zalozkami {
    Q_OBJECT

    test::falesna_tovarna porty;

    // Finds a recipe by its whole, case-sensitive file name and gives nullptr when the list has
    // none. The item stays the property of the list widget, so look it up again after the list is
    // refilled instead of keeping the pointer.
    QListWidgetItem* polozka(const QString& text) {
        auto nalez = prvek<QListWidget>("ListBox1")->findItems(text, Qt::MatchExactly);
        return nalez.isEmpty() ? nullptr : nalez.front();
    }
    // The click goes to the viewport, since that is where an item view takes its mouse events and
    // what visualItemRect measures against. A failing QVERIFY here leaves only this helper; the
    // calling test is marked failed but runs on.
    void klik_na_polozku(const QString& text) {
        auto* l = prvek<QListWidget>("ListBox1");
        QListWidgetItem* p = polozka(text);
        QVERIFY(p);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(p).center());
    }
    // The keys are names separated by spaces and finish with OK or CANCEL, so "B65 B66 CANCEL"
    // types two letters and then gives the entry up.
    void uloz_jako(const QString& klavesy) { test::napis(this, *klavesnice, prvek("Button2"), klavesy); }
    bool povolene(const char* jmeno) { return prvek(jmeno)->isEnabled(); }
    // Quick buttons all enabled (true), all disabled (false), or mixed.
    std::optional<bool> formy_povolene() {
        // Each enabled button adds 1. With a single button left disabled, n is POCET_FOREM - 1 and
        // the result is nullopt, which equals neither true nor false, so a half-switched row fails
        // whichever state a test expects.
        int n = 0;
        for (int k = 1; k <= POCET_FOREM; ++k)
            n += d->findChild<QWidget*>(QStringLiteral("Forma_%1").arg(k))->isEnabled();
        if (n == 0) return false;
        if (n == POCET_FOREM) return true;
        return std::nullopt;
    }
    // k counts from 1, as in the widget names. The widget found is not checked, so k must lie
    // within 1 to POCET_FOREM.
    void forma(int k) { QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("Forma_%1").arg(k)), Qt::LeftButton); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no test sees
    // files, captions or messages left by another. Only quick button 1 gets a caption, and its
    // recipe file does not exist at the start.
    void init() { QVERIFY(spust(porty, "[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n[FORMY]\n1=FORMA2\n", REGULATORY)); }
    // Runs after a failed test as well, so the station is taken down before the next init builds a
    // new one.
    void cleanup() { konec(); }

    void start_stranky() {
        QCOMPARE(seznam("ListBox1"), QStringList{"regulatory.ini"});
        QCOMPARE(d->popis_formy(1), std::string("FORMA2"));
        // Key 12 is missing from [FORMY], and a caption that cannot be read shows as "chyba".
        QCOMPARE(d->popis_formy(12), std::string("chyba"));
        QCOMPARE(formy_povolene(), std::optional<bool>(false));
        for (const char* b : {"Button20", "Button21", "Button8"}) QVERIFY(povolene(b));
        QVERIFY(prvek<QRadioButton>("RadioButton7")->isChecked());
        QVERIFY(!prvek<QRadioButton>("RadioButton8")->isChecked());
        QCOMPARE(prvek<QPushButton>("Button4")->text(), QStringLiteral("MINIMALIZOVAT  OKNO"));
        QCOMPARE(prvek<QPushButton>("Button6")->text(), QStringLiteral("Smazání  receptůry"));
    }

    // Save under a name: a new file, the current program everywhere, the list; the
    // same name again asks first.
    void ulozeni_pod_jmenem() {
        // Changed in memory only. Finding 120 in the new file proves that the save writes the live
        // values and does not copy the loaded recipe.
        m().zona(1).SP_sus = 120;
        uloz_jako(FORMA1);
        QVERIFY(hlaseni.zaznamy.empty());
        QVERIFY(soubory.s.soubory.at(test::SLOZKA_REGULATORU + "FORMA1.INI").find("SP_sus=120") != std::string::npos);
        QCOMPARE(a().aktualni_program, std::string("FORMA1.INI"));
        QCOMPARE(prvek<QLabel>("Label71")->text(), QStringLiteral("FORMA1.INI"));
        QCOMPARE(okno->findChild<QLabel*>("Label6")->text(), QStringLiteral("Navolen program:  FORMA1.INI"));
        QVERIFY(seznam("ListBox1").contains("FORMA1.INI"));
        QVERIFY(seznam("ListBox1").contains("regulatory.ini"));

        const char* PREPSAT = "otazka: SOUBOR S TÍMHLE JMÉNEM JIŽ EXITUJE. CHCETE JEJ PŘEPSAT???";
        m().zona(1).SP_sus = 130;
        // The answer has to be in place before the click, because the question is answered from
        // this list while the save is still under way.
        hlaseni.odpovedi = {false};
        uloz_jako(FORMA1);
        QCOMPARE(zpravy(), QStringList{PREPSAT});
        // Memory now holds 130, so 120 in the file shows that Ne left the old recipe untouched.
        QVERIFY(soubory.s.soubory.at(test::SLOZKA_REGULATORU + "FORMA1.INI").find("SP_sus=120") != std::string::npos);
        hlaseni.zaznamy.clear();
        hlaseni.odpovedi = {true};
        uloz_jako(FORMA1);
        QCOMPARE(zpravy(), QStringList{PREPSAT});
        QVERIFY(soubory.s.soubory.at(test::SLOZKA_REGULATORU + "FORMA1.INI").find("SP_sus=130") != std::string::npos);

        // A name too short, or a cancelled entry, saves nothing.
        const auto pred = soubory.s.soubory;
        // One message is expected from two attempts: a single letter is below the minimum of 2 and
        // gives the error, while two letters are long enough but the cancel ends the entry
        // silently.
        hlaseni.zaznamy.clear();
        uloz_jako("B65 OK");
        uloz_jako("B65 B66 CANCEL");
        QCOMPARE(zpravy(), QStringList{"chyba: Zadaná velikost textu je mimo povolený rozsah  2  až  20"});
        // Comparing the whole file map also catches a file written under some other name.
        QCOMPARE(soubory.s.soubory, pred);
    }

    void nacteni_ze_seznamu_data() {
        QTest::addColumn<bool>("ano");
        QTest::newRow("Ano loads") << true;
        QTest::newRow("Ne loads nothing") << false;
    }
    // The set point and the program name are checked together: Ano gives 90 and FORMA2.INI, Ne
    // leaves 100 and regulatory.ini. The name must agree in the settings, on the page and in the
    // main window.
    void nacteni_ze_seznamu() {
        QFETCH(bool, ano);
        soubory.s.soubory[test::SLOZKA_REGULATORU + "FORMA2.INI"] = "[REGULATOR_1]\nSP_sus=90\n";
        // The recipe was put straight into the fake file map, so the list does not know it until
        // it is filled again.
        d->napln_seznam_programu();
        hlaseni.odpovedi = {ano};
        klik_na_polozku("FORMA2.INI");
        QCOMPARE(zpravy(), QStringList{"otazka: CHCETE OPRAVDU NAČÍST SOUBOR   FORMA2.INI  ?"});
        QCOMPARE(m().zona(1).SP_sus, ano ? 90.0 : 100.0);
        const QString program = ano ? "FORMA2.INI" : "regulatory.ini";
        QCOMPARE(Q(a().aktualni_program), program);
        QCOMPARE(prvek<QLabel>("Label71")->text(), program);
        QCOMPARE(okno->findChild<QLabel*>("Label6")->text(), "Navolen program:  " + program);
    }

    void mody_data() {
        QTest::addColumn<QString>("tlacitko");
        QTest::newRow("ULOŽIT RECEPTŮRU") << "Button20";
        QTest::newRow("NAČÍST RECEPTŮRU") << "Button21";
        QTest::newRow("Přejmenovat tlačítko") << "Button8";
    }
    // A mode enables the quick buttons and locks the two other modes; the same
    // button again, or one quick button, ends it.
    void mody() {
        QFETCH(QString, tlacitko);
        const QByteArray jmeno = tlacitko.toLatin1();
        // With a mode on, a button may be enabled only if it is the one that started it: for
        // Button20, Button21 and Button8 must be locked and Button20 must stay usable. With the
        // mode off, the first half of the condition is true and all three must be enabled.
        auto stav_zapnuto = [&](bool zapnuto) {
            QCOMPARE(formy_povolene(), std::optional<bool>(zapnuto));
            for (const char* b : {"Button20", "Button21", "Button8"})
                QCOMPARE(povolene(b), !zapnuto || tlacitko == QLatin1String(b));
        };
        // The first click turns the mode on and the second turns it off, so the later click on the
        // same button starts a fresh mode for the quick button to end.
        klik(jmeno);
        stav_zapnuto(true);
        klik(jmeno);
        stav_zapnuto(false);
        QVERIFY(d->rezim_receptury().empty());
        QVERIFY(!d->prejmenovani());
        klik(jmeno);
        forma(12);  // "chyba": whatever the mode does with it, the mode ends
        stav_zapnuto(false);
        QVERIFY(d->rezim_receptury().empty());
        QVERIFY(!d->prejmenovani());
    }

    // Rename binds a quick button to the current program; load mode then reads
    // that file without a question; a caption without its file gives the notice.
    void prejmenovani_a_rychle_nacteni() {
        soubory.s.soubory[test::SLOZKA_REGULATORU + "FORMA1.INI"] = "[REGULATOR_1]\nSP_sus=77\n";
        // Loading makes FORMA1.INI the current program, which is what rename takes its caption
        // from. The extension is dropped, so the button reads FORMA1.
        QVERIFY(cteni_regulatoru_z_ini(m(), soubory, "FORMA1.INI"));
        klik("Button8");
        forma(3);
        QVERIFY(hlaseni.zaznamy.empty());
        QCOMPARE(d->popis_formy(3), std::string("FORMA1"));
        QCOMPARE(prvek<QPushButton>("Forma_3")->text(), QStringLiteral("FORMA1"));
        QVERIFY(soubory.s.soubory.at(APLIKACE_INI).find("3=FORMA1") != std::string::npos);
        // Writing key 3 must not disturb the caption of another button.
        QCOMPARE(d->popis_formy(1), std::string("FORMA2"));

        // Going back to regulatory.ini returns zone 1 to 100. Without this step the 77 checked
        // below could be left over from the first load.
        QVERIFY(cteni_regulatoru_z_ini(m(), soubory, "regulatory.ini"));
        klik("Button21");
        forma(3);
        QVERIFY(hlaseni.zaznamy.empty());
        QCOMPARE(m().zona(1).SP_sus, 77.0);
        QCOMPARE(prvek<QLabel>("Label71")->text(), QStringLiteral("FORMA1.INI"));

        klik("Button21");
        // The caption is turned back into a file name, FORMA2.INI, which is absent here. The
        // notice must leave the recipe loaded before as the current program.
        forma(1);  // FORMA2: no such file
        QCOMPARE(zpravy(), QStringList{"zprava: SOUBOR S TÍMHLE JMÉNEM NEXITUJE!!!"});
        QCOMPARE(a().aktualni_program, std::string("FORMA1.INI"));
    }

    // Rename needs the settings file to be there already. When it is missing, one error is shown,
    // the caption stays as it was and no new file is created.
    void prejmenovani_bez_aplikace_ini() {
        soubory.s.soubory.erase(APLIKACE_INI);
        klik("Button8");
        forma(2);
        QCOMPARE(hlaseni.zaznamy.size(), std::size_t{1});
        QCOMPARE(hlaseni.zaznamy[0].druh, std::string("chyba"));
        QCOMPARE(d->popis_formy(2), std::string("chyba"));
        QVERIFY(!soubory.existuje(APLIKACE_INI));
        // A failed rename changes no caption: the others are not read again.
        QCOMPARE(d->popis_formy(1), std::string("FORMA2"));
        QCOMPARE(prvek<QPushButton>("Forma_1")->text(), QStringLiteral("FORMA2"));
    }

    // Save mode writes the caption's recipe; an existing one after the question.
    void rychle_ulozeni() {
        // The first save finds no FORMA2.INI and writes 140 without asking. The file then exists,
        // so the second save has to ask.
        m().zona(1).SP_sus = 140;
        klik("Button20");
        forma(1);
        QVERIFY(hlaseni.zaznamy.empty());
        QVERIFY(soubory.s.soubory.at(test::SLOZKA_REGULATORU + "FORMA2.INI").find("SP_sus=140") != std::string::npos);
        QCOMPARE(prvek<QLabel>("Label71")->text(), QStringLiteral("FORMA2.INI"));
        QVERIFY(seznam("ListBox1").contains("FORMA2.INI"));
        m().zona(1).SP_sus = 150;
        klik("Button20");
        forma(1);
        QCOMPARE(zpravy(), QStringList{"otazka: SOUBOR S TÍMHLE JMÉNEM JIŽ EXITUJE. CHCETE JEJ PŘEPSAT???"});
        // No answer was prepared for this question, and the file keeping 140 shows that it counted
        // as Ne.
        QVERIFY(soubory.s.soubory.at(test::SLOZKA_REGULATORU + "FORMA2.INI").find("SP_sus=140") != std::string::npos);
    }

    // The regulatory.ini row carries the answer Ano, so a file that survives there was kept by the
    // refusal and not by the user's choice.
    void smazani_data() {
        QTest::addColumn<QString>("vybrany");
        QTest::addColumn<bool>("ano");
        QTest::addColumn<QString>("zprava");
        QTest::addColumn<bool>("smazan");
        QTest::newRow("regulatory.ini refused") << "regulatory.ini" << true
                                                << "zprava: SOUBOR  REGULATORY.INI NELZE SMAZAT???  " << false;
        QTest::newRow("Ne keeps it") << "FORMA1.INI" << false
                                     << "otazka: CHCETE OPRAVDU ODSTRANIT SOUBOR   FORMA1.INI  ??? " << false;
        QTest::newRow("Ano deletes") << "FORMA1.INI" << true
                                     << "otazka: CHCETE OPRAVDU ODSTRANIT SOUBOR   FORMA1.INI  ??? " << true;
    }
    void smazani() {
        QFETCH(QString, vybrany);
        QFETCH(bool, ano);
        QFETCH(QString, zprava);
        QFETCH(bool, smazan);
        soubory.s.soubory[test::SLOZKA_REGULATORU + "FORMA1.INI"] = "[REGULATOR_1]\nSP_sus=77\n";
        // FORMA1.INI is made the current program first, so the Ano row deletes the file of the
        // recipe in use. The last check shows that its name stays current even then.
        QVERIFY(cteni_regulatoru_z_ini(m(), soubory, "FORMA1.INI"));
        d->napln_seznam_programu();
        // Nothing selected: nothing.
        klik("Button6");
        QVERIFY(hlaseni.zaznamy.empty());
        // The row is selected from code because a mouse click on it would raise the question about
        // loading and add a second message.
        prvek<QListWidget>("ListBox1")->setCurrentItem(polozka(vybrany));
        hlaseni.odpovedi = {ano};
        klik("Button6");
        QCOMPARE(zpravy(), QStringList{zprava});
        QCOMPARE(soubory.existuje(test::SLOZKA_REGULATORU + vybrany.toStdString()), !smazan);
        QCOMPARE(seznam("ListBox1").contains(vybrany), !smazan);
        QCOMPARE(a().aktualni_program, std::string("FORMA1.INI"));
    }

    // "Zapnout" by program takes the modes of the file again, not those of before
    // "Vypnout"; "Zapnout všechny" puts every zone into RUČNĚ.
    void zapnout_vypnout() {
        // All zones start in AUTOMATICKY, a mode the recipe file gives to none of them. If
        // switching on restored the earlier modes, zone 1 would return to AUTOMATICKY instead of
        // RUCNE.
        for (int z = 1; z <= POCET_ZON; ++z) m().zona(z).REZIM = AUTOMATICKY;
        klik("Button13");
        for (int z = 1; z <= POCET_ZON; ++z) QCOMPARE(int(m().zona(z).REZIM), VYPNUTO);
        // Marks the memory with a value the file lacks. Seeing 100 after Button12 shows that the
        // whole recipe was read again, so an unsaved set point is lost by switching on this way.
        m().zona(1).SP_sus = 145;
        klik("Button12");
        QCOMPARE(int(m().zona(1).REZIM), RUCNE);
        QCOMPARE(int(m().zona(2).REZIM), VYPNUTO);
        QCOMPARE(int(m().zona(3).REZIM), VYPNUTO);
        QCOMPARE(m().zona(1).SP_sus, 100.0);
        // Selects the variant for all zones. Zones 2 and up were just left in VYPNUTO, so finding
        // them in RUCNE can come only from this second click.
        QTest::mouseClick(prvek("RadioButton8"), Qt::LeftButton);
        klik("Button12");
        for (int z = 1; z <= POCET_ZON; ++z) QCOMPARE(int(m().zona(z).REZIM), RUCNE);
        QVERIFY(hlaseni.zaznamy.empty());
    }

    void test_teles_data() {
        QTest::addColumn<bool>("ano");
        QTest::newRow("Ano starts the test") << true;
        QTest::newRow("Ne still empties the list") << false;
    }
    void test_teles() {
        QFETCH(bool, ano);
        // A counter value that a start must clear: Ano brings it to 0, while Ne has to leave the
        // 50 in place.
        m().zona(9).test_citac = 50;
        // Puts a line of old results into the memo, so that the later check for an empty one means
        // something.
        a().vysledky_testu_teles("zona č:1  OK");
        QVERIFY(!d->Memo1()->toPlainText().isEmpty());
        hlaseni.odpovedi = {ano};
        klik("Button3");
        QCOMPARE(zpravy(),
                 QStringList{"otazka: CHCETE OPRAVDU ZMĚŘIT VÝKONY TĚLEES ???  Měření bude trvat asi 120 s"});
        QVERIFY(d->Memo1()->toPlainText().isEmpty());
        // A start puts all zones into TEST_TELES at once, while testovana_zona begins at 1. With
        // Ne both stay as they were, although the memo has been emptied already.
        for (int z = 1; z <= POCET_ZON; ++z) QCOMPARE(int(m().zona(z).REZIM), ano ? TEST_TELES : VYPNUTO);
        QCOMPARE(int(m().zona(9).test_citac), ano ? 0 : 50);
        QCOMPARE(int(a().testovana_zona), ano ? 1 : 0);
    }

    // "Test zapojení" asks with the heating time set on TEPLOTY, turns the notebook
    // to TEPLOTY, where the bar shows the zone under test and the zones done of
    // those it heats (one card fitted: eight), and its Cancel switches every zone off.
    void test_zapojeni() {
        // Leaves just the card that serves zone 1 in service. The bar's maximum of 8 comes from
        // this, so fitting another card here would change the expected texts too.
        for (auto& karta : m().karty) karta.obsluhovana = false;
        m().karty[karta_zony(1)].obsluhovana = true;
        auto* bar = prvek<QProgressBar>("ProgressBar_zapojeni");
        auto* zrusit = prvek<QPushButton>("Button_zrusit_zapojeni");
        QCOMPARE(bar->format(), QStringLiteral("neběží"));
        QVERIFY(!zrusit->isEnabled());
        // The limit is set before the start because the question quotes it: the keys 1 and 5 give
        // 15, and the text must say 15 s.
        zadej("Label_doba_zapojeni", "1 5 OK");
        QCOMPARE(int(a().zapojeni_max_s), 15);

        hlaseni.odpovedi = {true};
        klik("Button_zapojeni");
        QCOMPARE(zpravy(), QStringList{"otazka: CHCETE OPRAVDU OTESTOVAT ZAPOJENÍ TĚLES A TERMOČLÁNKŮ ???  "
                                       "Každá zóna topí až 15 s"});
        QCOMPARE(d->PageControl1()->currentIndex(), int(zalozka::TEPLOTY));
        QVERIFY(zrusit->isEnabled());
        // Straight after the start no zone is under test yet; the bar announces the switching off
        // of the zones first.
        QCOMPARE(bar->format(), QStringLiteral("vypínám zóny"));
        QCOMPARE(bar->maximum(), 8);

        // Steps the test forward by hand. Zone 3 under test means that zones 1 and 2 are done, so
        // the bar must stand at 2 of 8.
        a().zapojeni_zona = 3;
        d->obnov_test_zapojeni();
        QCOMPARE(bar->format(), QStringLiteral("zóna č:3   2 z 8"));
        QCOMPARE(bar->value(), 2);

        QTest::mouseClick(zrusit, Qt::LeftButton);
        QVERIFY(!a().test_zapojeni);
        for (int z = 1; z <= POCET_ZON; ++z) QCOMPARE(int(m().zona(z).REZIM), VYPNUTO);
        QCOMPARE(bar->format(), QStringLiteral("neběží"));
        QVERIFY(!zrusit->isEnabled());
    }

    // Remote control locks the four on/off controls once the notebook is active
    // and after every field click; the other actions stay.
    void dalkove_zamek() {
        const char* zamcene[] = {"RadioButton7", "RadioButton8", "Button12", "Button13"};
        const char* volne[] = {"Button3", "Button4", "Button7"};
        // Set before the window is activated, since activation is the moment at which the lock is
        // applied. The wait below is needed because the window system delivers that event later.
        a().DALKOVE = true;
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        for (const char* j : zamcene) QVERIFY2(!povolene(j), j);
        for (const char* j : volne) QVERIFY2(povolene(j), j);
        a().DALKOVE = false;
        // The entry is cancelled on purpose: the click on the field alone must bring the buttons
        // into line with the flag, and no setting changes on the way.
        test::napis(this, *klavesnice, prvek("Label7"), "CANCEL");
        for (const char* j : zamcene) QVERIFY2(povolene(j), j);
        a().DALKOVE = true;
        test::napis(this, *klavesnice, prvek("Label2"), "CANCEL");
        for (const char* j : zamcene) QVERIFY2(!povolene(j), j);
        for (const char* j : volne) QVERIFY2(povolene(j), j);
    }

    void minimalizovat_okno() {
        // The window is maximized first so that the button has something to undo; it must come
        // back at the design size.
        okno->showMaximized();
        klik("Button4");
        QVERIFY(!okno->isMaximized());
        QCOMPARE(okno->size(), QSize(NAVRH_SIRKA, NAVRH_VYSKA));
        QVERIFY(hlaseni.zaznamy.empty());
    }

    void ukoncit_aplikaci_data() {
        QTest::addColumn<bool>("ano");
        QTest::newRow("Ano ends") << true;
        QTest::newRow("Ne leaves everything") << false;
    }
    void ukoncit_aplikaci() {
        QFETCH(bool, ano);
        // The window is shown and its timer started so that the Ano row can see both stop and the
        // Ne row can see both go on.
        okno->show();
        okno->Timer1().start();
        const auto pred = soubory.s.soubory;
        hlaseni.odpovedi = {ano};
        klik("Button7");
        QCOMPARE(zpravy(), QStringList{"otazka: CHCETE OPRAVDU APLIKACI UKONČIT???"});
        QCOMPARE(okno->isVisible(), !ano);
        QCOMPARE(okno->Timer1().isActive(), !ano);
        // The notebook is destroyed a little after the click, from the event loop, so the check is
        // repeated until the guarded pointer becomes null.
        if (ano) QTRY_VERIFY(!d);
        // Ending the application must not write, change or remove a file, whichever answer was
        // given.
        QCOMPARE(soubory.s.soubory, pred);
    }
};

// The port group against pseudo-terminals: COM2 (the machine link) and COM3 (the
// card bus) are held by the station, COM5 and COM7 are free, every other number
// leads nowhere.
class test_rs232 : public QObject, test::stanice_se_zalozkami {
    Q_OBJECT

    std::unique_ptr<pseudoterminal> stroj, karty, volny5, volny7;
    // Held by pointer so that cleanup can destroy it at a chosen moment, after the station and
    // before the terminals.
    std::unique_ptr<posix_tovarna_portu> porty;

    // Presses the search button and returns the ports listed afterwards. If the search is still
    // running after 10 seconds, it returns a text that matches no expected list, so the comparison
    // in the caller fails with a readable reason.
    QStringList najdi() {
        klik("Button9");
        // The list fills when the worker's result has come back to this thread.
        if (!QTest::qWaitFor([this] { return !d->hledani_bezi(); }, 10000)) return {"search did not end"};
        return seznam("ListBox2");
    }

private slots:
    void init() {
        stroj = std::make_unique<pseudoterminal>();
        karty = std::make_unique<pseudoterminal>();
        volny5 = std::make_unique<pseudoterminal>();
        volny7 = std::make_unique<pseudoterminal>();
        std::string ini = "[COM_cislo]\nEUROMAP_COM=2\nREGULATORY_COM=3\n[PORTY]\n";
        // Each number up to NEJVYSSI_PORT gets an entry, so the search cannot reach a real port of
        // the computer. COM5 leads to a pseudo-terminal, for example, and COM9 to
        // /nonexistent/tty9, which cannot be opened.
        for (int n = 1; n <= NEJVYSSI_PORT; ++n) {
            const std::string zarizeni = n == 2   ? stroj->jmeno_podrizeneho()
                                         : n == 3 ? karty->jmeno_podrizeneho()
                                         : n == 5 ? volny5->jmeno_podrizeneho()
                                         : n == 7 ? volny7->jmeno_podrizeneho()
                                                  : "/nonexistent/tty" + std::to_string(n);
            ini += "COM" + std::to_string(n) + "=" + zarizeni + "\n";
        }
        porty = std::make_unique<posix_tovarna_portu>();
        // The callback hands the map from [PORTY] to the factory, so that COM2 and COM3 resolve to
        // the pseudo-terminals when the station opens them. The factory must therefore exist
        // before this call.
        QVERIFY(spust(*porty, ini, REGULATORY, [this](const std::map<int, std::string>& mapa) { porty->pouzij_porty(mapa); }));
        QVERIFY(!a().neni_com_port);
        // Brings the page to the front, so that the tests click on visible fields and buttons.
        d->PageControl1()->setCurrentIndex(static_cast<int>(zalozka::RS232));
    }
    // The order matters: the station closes its ports first, then the factory goes, and the
    // pseudo-terminals last, so that no open port loses its other end while it is in use.
    void cleanup() {
        konec();
        porty.reset();
        stroj.reset();
        karty.reset();
        volny5.reset();
        volny7.reset();
    }

    // Both numbers start from 3 and 2, so a refused or cancelled row expects exactly these again.
    // The ranges differ: REGULÁTORY accepts 30 and refuses 31, EUROMAP accepts 10 and refuses 11.
    // An empty error text means that no message may appear.
    void cisla_portu_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("klavesy");
        QTest::addColumn<int>("regulatory");  // REGULATORY_COM afterwards
        QTest::addColumn<int>("euromap");     // EUROMAP_COM afterwards
        QTest::addColumn<QString>("chyba");
        const QString MEZ30 = "Zadaná hodnota je mimo povolený rozsah  0  až  30";
        const QString MEZ10 = "Zadaná hodnota je mimo povolený rozsah  0  až  10";
        QTest::newRow("REGULÁTORY 2 = EUROMAP refused")
            << "Label2" << "2 OK" << 3 << 2 << "Číslo COM portu 2 již existuje!!! Zvolte jiné číslo portu!!!";
        QTest::newRow("EUROMAP 3 = REGULÁTORY refused")
            << "Label45" << "3 OK" << 3 << 2 << "Číslo COM portu 3 již existuje!!! Zvolte jiné číslo portu!!!";
        QTest::newRow("REGULÁTORY 30") << "Label2" << "3 0 OK" << 30 << 2 << "";
        QTest::newRow("REGULÁTORY 31 refused") << "Label2" << "3 1 OK" << 3 << 2 << MEZ30;
        QTest::newRow("EUROMAP 10") << "Label45" << "1 0 OK" << 3 << 10 << "";
        QTest::newRow("EUROMAP 11 refused") << "Label45" << "1 1 OK" << 3 << 2 << MEZ10;
        QTest::newRow("EUROMAP 0: not used") << "Label45" << "0 OK" << 3 << 0 << "";
        QTest::newRow("cancelled") << "Label2" << "9 CANCEL" << 3 << 2 << "";
    }
    void cisla_portu() {
        QFETCH(QString, pole);
        QFETCH(QString, klavesy);
        QFETCH(int, regulatory);
        QFETCH(int, euromap);
        QFETCH(QString, chyba);
        zadej(pole.toLatin1().constData(), klavesy);
        QCOMPARE(int(a().REGULATORY_COM), regulatory);
        QCOMPARE(int(a().EUROMAP_COM), euromap);
        QCOMPARE(zpravy(), chyba.isEmpty() ? QStringList{} : QStringList{"chyba: " + chyba});
        // The labels are held to the stored numbers, so a refused entry must not stay visible on
        // the page either.
        QCOMPARE(prvek<QLabel>("Label2")->text(), QString::number(regulatory));
        QCOMPARE(prvek<QLabel>("Label45")->text(), QString::number(euromap));
    }

    // 0 and 0 are equal numbers too.
    void nula_a_nula() {
        // This zero is accepted because the other number is still 3. The second entry then meets
        // an equal number and is refused, which leaves 3 in place.
        zadej("Label45", "0 OK");
        zadej("Label2", "0 OK");
        QCOMPARE(int(a().REGULATORY_COM), 3);
        QCOMPARE(zpravy(), QStringList{"chyba: Číslo COM portu 0 již existuje!!! Zvolte jiné číslo portu!!!"});
    }

    // The search lists the free ports in ascending order and leaves out those the
    // station holds; a new number takes effect only at the restart.
    void hledani_a_restart() {
        QCOMPARE(najdi(), (QStringList{"COM5", "COM7"}));
        // After a successful search the first port found is already selected.
        QCOMPARE(prvek<QListWidget>("ListBox2")->currentRow(), 0);
        QVERIFY(hlaseni.zaznamy.empty());

        // Stores the new number while the card link stays open on COM3. COM5 is therefore still
        // free and COM3 still held, and the next search must give the same list.
        zadej("Label2", "5 OK");
        QCOMPARE(najdi(), (QStringList{"COM5", "COM7"}));  // still on COM3

        hlaseni.odpovedi = {false};
        klik("Button11");
        QCOMPARE(zpravy(), QStringList{"otazka: CHCETE OPRAVDU Restartovat komunikaci s měřicími kartami??? "});
        // Answering Ne must leave the links alone; a restart would have shown here as COM3 in
        // place of COM5.
        QCOMPARE(najdi(), (QStringList{"COM5", "COM7"}));

        hlaseni.zaznamy.clear();
        hlaseni.odpovedi = {true};
        klik("Button11");
        QCOMPARE(zpravy(), QStringList{"otazka: CHCETE OPRAVDU Restartovat komunikaci s měřicími kartami??? "});
        // The restart runs beside the cycle; the buttons wait for its end.
        QVERIFY(!prvek("Button11")->isEnabled());
        QVERIFY(!prvek("Button9")->isEnabled());
        // The button coming back marks the end of the restart. Searching earlier could find ports
        // that are closed only for the moment.
        QTRY_VERIFY_WITH_TIMEOUT(prvek("Button11")->isEnabled(), 20000);
        QVERIFY(prvek("Button9")->isEnabled());
        QVERIFY(!a().neni_com_port);
        // Both links reopened: the machine link on COM2 again, the cards now on COM5.
        QCOMPARE(najdi(), (QStringList{"COM3", "COM7"}));
    }

    void zadny_port() {
        // Takes the two free ports through the station's own factory. The holders are local
        // objects, so they are gone before cleanup destroys the factory.
        auto drzeny5 = porty->vytvor();
        auto drzeny7 = porty->vytvor();
        drzeny5->otevri("COM5", {});
        drzeny7->otevri("COM7", {});
        prvek<QListWidget>("ListBox2")->addItem(QStringLiteral("COM9"));  // the old list goes
        QCOMPARE(najdi(), QStringList{});
        QCOMPARE(zpravy(), QStringList{"chyba: NO COM-PORT is available!! "});
        // A search that finds nothing has to release both buttons just as a successful one does.
        QVERIFY(prvek("Button9")->isEnabled());
        QVERIFY(prvek("Button11")->isEnabled());
    }

    // A notebook closed while its search runs waits for it and goes cleanly.
    void zavreni_behem_hledani() {
        klik("Button9");
        // The locked button shows that the search is still under way when the notebook is deleted
        // on the next line.
        QVERIFY(!prvek("Button11")->isEnabled());
        delete d.data();
        QVERIFY(!d);
        // Delivers whatever is still queued for this thread, so a late result aimed at the deleted
        // notebook would show up inside this test.
        QCoreApplication::processEvents();
    }
};

// The QApplication must exist before any widget. qExec returns the number of failed tests, and the
// sum is the exit code, so 0 means that both classes passed. Both get the same arguments, so a
// test function named on the command line is looked for in each class.
int main(int argc, char** argv) {
    QApplication aplikace(argc, argv);
    int chyby = 0;
    {
        // The inner block destroys the first test object before the second is built, so the two
        // stations never exist together.
        test_aplikace t;
        chyby += QTest::qExec(&t, argc, argv);
    }
    {
        test_rs232 t;
        chyby += QTest::qExec(&t, argc, argv);
    }
    return chyby;
}

#include "zalozky_aplikace.moc"
