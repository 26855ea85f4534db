// The password gate and the password change, on a running main window with the
// real keyboard: what each button gets for each password, the comparison off the
// main thread (and a Cancel that drops its result), and the stored form written
// while the gate keeps the passwords it started with.
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include "platform/ini_soubor.h"
#include "settings/hesla.h"
#include "stanice_s_dialogy.h"
#include "ui/dialog_zony/zmena_hesla.h"
#include "ui/zalozky/zalozky.h"

using namespace stanice;

namespace {

#define ZAKLAD "[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n[ROZVADEC]\nmereni_chladice=0\n"
const char* const APLIKACE = ZAKLAD "[PASS]\n1=1111\n2=2222\n3=3333\n4=4444\n9=9999\n";

std::string aplikace_s_hashem_9(const std::string& hash) {
    return ZAKLAD "[PASS]\n1=1111\n9=" + hash + "\n";
}

// The tabs a notebook shows.
QString jmena_stranek(TPagesDlg& n) {
    QStringList l;
    for (int i = 0; i < n.PageControl1()->count(); ++i)
        if (n.PageControl1()->isTabVisible(i)) l << n.PageControl1()->tabText(i);
    return l.join(QLatin1Char(' '));
}

}  // namespace

class test_dialog_hesla : public QObject {
    Q_OBJECT

    test::stanice_s_dialogy s;
    QStringList zalozky;  // each notebook opened by the gate, by its tabs

    void postav(const std::string& aplikace) {
        s.postav(aplikace);
        zalozky.clear();
    }
    QPushButton* tlacitko(const char* jmeno) { return s.okno->findChild<QPushButton*>(QString::fromLatin1(jmeno)); }
    // Notes the notebook the gate opened, if any.
    void pozadej(QPushButton* b, const QString& heslo, bool zrusit = false,
                 const std::function<void(TPasswordDlg&)>& behem = {}) {
        TPagesDlg* pred = s.okno->PagesDlg;
        s.odpovez_heslem(b, heslo, [b] { b->click(); }, zrusit, behem);
        if (s.okno->PagesDlg != pred && s.okno->PagesDlg) zalozky << jmena_stranek(*s.okno->PagesDlg);
    }
    void servis(const QString& heslo, bool zrusit = false, const std::function<void(TPasswordDlg&)>& behem = {}) {
        pozadej(tlacitko("Button4"), heslo, zrusit, behem);
    }

private slots:
    void init() { postav(APLIKACE); }
    void cleanup() { s.zbor(); }

    void brana_podle_zadatele_data() {
        QTest::addColumn<QString>("zadatel");
        QTest::addColumn<QString>("heslo");
        QTest::addColumn<QString>("stranky");  // "" no notebook
        QTest::addColumn<int>("mereni");
        QTest::newRow("SERVIS 1") << "Button4" << "1111" << "APLIKACE" << 0;
        QTest::newRow("SERVIS 2") << "Button4" << "2222" << "REGULÁTORY APLIKACE" << 0;
        QTest::newRow("SERVIS 3") << "Button4" << "3333" << "REGULÁTORY TEPLOTY APLIKACE" << 0;
        QTest::newRow("SERVIS 4") << "Button4" << "4444" << "REGULÁTORY KARTY TEPLOTY APLIKACE" << 0;
        QTest::newRow("SERVIS 9") << "Button4" << "9999" << "RS232 EUROMAP REGULÁTORY KARTY TEPLOTY APLIKACE" << 0;
        QTest::newRow("SERVIS wrong") << "Button4" << "1234" << "" << 0;
        QTest::newRow("SERVIS a stored one lengthened") << "Button4" << "11111" << "" << 0;
        QTest::newRow("current 1") << "Button3" << "1111" << "" << 1;
        QTest::newRow("current 9") << "Button3" << "9999" << "" << 1;
        QTest::newRow("current 4") << "Button3" << "4444" << "" << 0;
        QTest::newRow("current 2") << "Button3" << "2222" << "" << 0;
    }
    void brana_podle_zadatele() {
        QFETCH(QString, zadatel);
        QFETCH(QString, heslo);
        QFETCH(QString, stranky);
        QFETCH(int, mereni);
        s.hlaseni.odpovedi = {true};  // "Aktuální I[A]" asks first
        QPushButton* b = tlacitko(qPrintable(zadatel));
        pozadej(b, heslo);
        QCOMPARE(zalozky, stranky.isEmpty() ? QStringList() : QStringList{stranky});
        // A measurement asked for waits its start delay.
        QCOMPARE(s.m().aplikace.mereni_ceka, mereni == 1);
        QCOMPARE(b->isEnabled(), mereni == 0);
        QVERIFY(!b->findChild<TPasswordDlg*>());  // released
    }

    void zrusene_a_prazdne_neodemknou_nic() {
        servis(QStringLiteral("9999"), true);
        servis(QString());
        QVERIFY(zalozky.isEmpty());
        // A new dialog after a cancelled one starts empty.
        QPushButton* b = tlacitko("Button4");
        QTimer::singleShot(0, b, [b] {
            auto* d = b->findChild<TPasswordDlg*>();
            QVERIFY(d);
            QCOMPARE(d->Password()->text(), QString());
            QCOMPARE(d->Password()->echoMode(), QLineEdit::Password);
            QCOMPARE(d->windowTitle(), QStringLiteral("Password Dialog"));
            d->CancelBtn()->click();
        });
        b->click();
        QVERIFY(zalozky.isEmpty());
    }

    // Five wrong passwords in a row, whichever button asked: for a minute no
    // dialog, an error box says how long; then a right password opens again.
    void pet_chybnych_hesel_zamkne_branu() {
        for (int i = 0; i < 4; ++i) servis(QStringLiteral("1234"));
        servis(QStringLiteral("2222"));  // a right one starts the count again
        QCOMPARE(zalozky.size(), 1);
        for (int i = 0; i < 4; ++i) servis(QStringLiteral("1234"));
        s.hlaseni.odpovedi = {true};  // "Aktuální I[A]" asks first
        pozadej(tlacitko("Button3"), QStringLiteral("5678"));
        s.hlaseni.zaznamy.clear();
        s.cas.posun(1500);
        QPushButton* b = tlacitko("Button4");
        bool otevren = false;  // a dialog that opens anyway is closed, and noted
        QTimer zavri;
        zavri.setSingleShot(true);
        connect(&zavri, &QTimer::timeout, this, [b, &otevren] {
            if (auto* d = b->findChild<TPasswordDlg*>()) {
                otevren = true;
                d->reject();
            }
        });
        zavri.start(0);
        b->click();
        zavri.stop();
        QVERIFY(!otevren);
        QCOMPARE(zalozky.size(), 1);
        QCOMPARE(s.hlaseni.zaznamy.size(), std::size_t{1});
        QCOMPARE(s.hlaseni.zaznamy[0].druh, std::string("chyba"));
        QCOMPARE(s.hlaseni.zaznamy[0].text, std::string("PŘÍLIŠ MNOHO CHYBNÝCH HESEL. DALŠÍ POKUS ZA 59 s !!!"));
        s.cas.posun(58500);
        servis(QStringLiteral("9999"));
        QCOMPARE(zalozky.size(), 2);
        QCOMPARE(zalozky.back(), QStringLiteral("RS232 EUROMAP REGULÁTORY KARTY TEPLOTY APLIKACE"));
    }

    void hesla_mimo_povolenou_delku_klavesnice_odmitne() {
        servis(QStringLiteral("1"));
        servis(QStringLiteral("1234567890123456"));
        QVERIFY(zalozky.isEmpty());
        QCOMPARE(s.hlaseni.zaznamy.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(s.hlaseni.zaznamy[0].text),
                 QStringLiteral("Zadaná velikost textu je mimo povolený rozsah  2  až  15"));
    }

    // A hashed entry takes long to compare: the main thread's loop goes on meanwhile,
    // OK takes no second touch, and a Cancel drops a result that would have opened.
    void overeni_na_pozadi() {
        const std::string hash = *ulozena_podoba_hesla("9999");
        postav(aplikace_s_hashem_9(hash));
        QTimer sonda;
        int tiky_behem_overeni = 0;
        bool overovalo = false;
        connect(&sonda, &QTimer::timeout, this, [&] {
            auto* d = tlacitko("Button4")->findChild<TPasswordDlg*>();
            if (d && d->overuje()) ++tiky_behem_overeni;
        });
        sonda.start(5);
        servis(QStringLiteral("9999"), false, [&](TPasswordDlg& d) {
            overovalo = d.overuje();
            QVERIFY(!d.OKBtn()->isEnabled());
            QVERIFY(!d.Password()->isEnabled());
            QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Ověřuji heslo ..."));
            QTest::mouseClick(d.OKBtn(), Qt::LeftButton);  // ignored
        });
        QVERIFY(overovalo);
        QVERIFY(tiky_behem_overeni > 0);
        QCOMPARE(zalozky, QStringList{"RS232 EUROMAP REGULÁTORY KARTY TEPLOTY APLIKACE"});
        // The password change sits on the RS232 page of the notebook.
        QVERIFY(s.okno->PagesDlg->misto_zmeny_hesla()->findChild<TZmenaHesla*>());

        zalozky.clear();
        TPagesDlg* otevrene = s.okno->PagesDlg;
        const auto pocet_zalozek = s.okno->findChildren<TPagesDlg*>().size();
        servis(QStringLiteral("9999"), false, [](TPasswordDlg& d) {
            QVERIFY(d.overuje());
            d.CancelBtn()->click();
        });
        // Once the comparison has ended and whatever it posted has been delivered,
        // its result has gone nowhere: no notebook opened.
        QTRY_VERIFY_WITH_TIMEOUT(prace_na_pozadi::vlaken_v_behu() == 0, 60000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(zalozky.isEmpty());
        QCOMPARE(s.okno->PagesDlg.data(), otevrene);
        QCOMPARE(s.okno->findChildren<TPagesDlg*>().size(), pocet_zalozek);
    }

    void zmena_hesla() {
        const std::string puvodni = s.soubory.soubory.at(test::APLIKACE_INI);
        TZmenaHesla zmena(s.m().aplikace, s.soubory, s.hlaseni, *s.klavesnice);
        QCOMPARE(zmena.SpinEdit1()->minimum(), 1);
        QCOMPARE(zmena.SpinEdit1()->maximum(), 8);
        // The touch keys beside the number step it within 1..8: password 9 cannot be chosen.
        for (int i = 0; i < 10; ++i) zmena.findChild<QPushButton*>(QStringLiteral("SpinEdit1_nahoru"))->click();
        QCOMPARE(zmena.SpinEdit1()->value(), 8);
        for (int i = 0; i < 10; ++i) zmena.findChild<QPushButton*>(QStringLiteral("SpinEdit1_dolu"))->click();
        QCOMPARE(zmena.SpinEdit1()->value(), 1);
        QSignalSpy ulozeno(&zmena, &TZmenaHesla::ulozeno);

        // Empty field: a notice, nothing written, no question.
        zmena.UlozHeslo()->click();
        QCOMPARE(s.hlaseni.zaznamy.size(), std::size_t{1});
        QCOMPARE(s.hlaseni.zaznamy[0].druh, std::string("zprava"));
        QCOMPARE(s.hlaseni.zaznamy[0].text, std::string("HESLO NEBYLO ZMĚNĚNO. "));

        s.zadej(QStringLiteral("3 4 3 4 OK"), [&] { QTest::mouseClick(zmena.Edit1(), Qt::LeftButton); });
        QCOMPARE(zmena.Edit1()->text(), QStringLiteral("3434"));
        QCOMPARE(zmena.Edit1()->echoMode(), QLineEdit::Password);
        zmena.SpinEdit1()->setValue(3);

        // "Ne": nothing happens.
        s.hlaseni.zaznamy.clear();
        s.hlaseni.odpovedi = {false};
        zmena.UlozHeslo()->click();
        QCOMPARE(s.hlaseni.zaznamy.size(), std::size_t{1});
        QCOMPARE(s.hlaseni.zaznamy[0].text, std::string("CHCETE OPRAVDU ZMĚNIT HESLO ??? "));
        QVERIFY(!zmena.uklada());
        QCOMPARE(s.soubory.soubory.at(test::APLIKACE_INI), puvodni);

        // "Ano": hashed on a worker, written, the field emptied.
        s.hlaseni.odpovedi = {true};
        zmena.UlozHeslo()->click();
        QVERIFY(zmena.uklada());
        QVERIFY(!zmena.UlozHeslo()->isEnabled());
        QVERIFY(ulozeno.wait(60000));
        QCOMPARE(ulozeno.takeFirst().at(0).toBool(), true);
        QCOMPARE(zmena.Edit1()->text(), QString());
        QVERIFY(zmena.UlozHeslo()->isEnabled());
        const ini_soubor ini(s.soubory.soubory.at(test::APLIKACE_INI));
        const std::string ulozene = ini.cti_text("PASS", "3", "");
        QVERIFY(ulozene.starts_with("$argon2id$"));
        QVERIFY(ulozene.find("3434") == std::string::npos);
        QVERIFY(over_heslo("3434", ulozene));
        QCOMPARE(ini.cti_text("PASS", "2", ""), std::string("2222"));
        QCOMPARE(s.hlaseni.zaznamy.size(), std::size_t{3});
        QCOMPARE(s.hlaseni.zaznamy[2].druh, std::string("zprava"));
        QCOMPARE(s.hlaseni.zaznamy[2].text,
                 std::string("HESLO 3 BYLO ZMĚNĚNO. PLATÍ OD PŘÍŠTÍHO SPUŠTĚNÍ PROGRAMU."));

        // The running gate keeps the passwords it read at start-up.
        servis(QStringLiteral("3434"));
        QVERIFY(zalozky.isEmpty());
        servis(QStringLiteral("3333"));
        QCOMPARE(zalozky, QStringList{"REGULÁTORY TEPLOTY APLIKACE"});
    }

    // A confirmed change is never lost: Cancel on the notebook waits until it is
    // stored and told, and a window that goes (the program's end) finishes it.
    void zmena_hesla_se_neztrati() {
        QPointer<TPagesDlg> d = otevri_zalozky(*s.okno, VSECHNY_ZALOZKY);
        auto* zmena = d->misto_zmeny_hesla()->findChild<TZmenaHesla*>();
        QVERIFY(zmena);
        s.zadej(QStringLiteral("4 7 4 7 OK"), [&] { QTest::mouseClick(zmena->Edit1(), Qt::LeftButton); });
        zmena->SpinEdit1()->setValue(4);
        s.hlaseni.zaznamy.clear();
        s.hlaseni.odpovedi = {true};
        zmena->UlozHeslo()->click();
        QVERIFY(zmena->uklada());
        d->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
        QVERIFY(d && d->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!d, 60000);
        QVERIFY(over_heslo("4747", ini_soubor(s.soubory.soubory.at(test::APLIKACE_INI)).cti_text("PASS", "4", "")));
        QCOMPARE(s.hlaseni.zaznamy.back().text,
                 std::string("HESLO 4 BYLO ZMĚNĚNO. PLATÍ OD PŘÍŠTÍHO SPUŠTĚNÍ PROGRAMU."));

        auto* sama = new TZmenaHesla(s.m().aplikace, s.soubory, s.hlaseni, *s.klavesnice);
        s.zadej(QStringLiteral("5 7 5 7 OK"), [&] { QTest::mouseClick(sama->Edit1(), Qt::LeftButton); });
        sama->SpinEdit1()->setValue(5);
        s.hlaseni.odpovedi = {true};
        sama->UlozHeslo()->click();
        QVERIFY(sama->uklada());
        delete sama;
        QVERIFY(over_heslo("5757", ini_soubor(s.soubory.soubory.at(test::APLIKACE_INI)).cti_text("PASS", "5", "")));
    }

    void zmena_hesla_pri_chybe_zapisu() {
        TZmenaHesla zmena(s.m().aplikace, s.soubory, s.hlaseni, *s.klavesnice);
        QSignalSpy ulozeno(&zmena, &TZmenaHesla::ulozeno);
        s.soubory.jen_pro_cteni.insert(test::APLIKACE_INI);
        const std::string puvodni = s.soubory.soubory.at(test::APLIKACE_INI);
        s.zadej(QStringLiteral("5 5 5 5 OK"), [&] { QTest::mouseClick(zmena.Edit1(), Qt::LeftButton); });
        s.hlaseni.odpovedi = {true};
        zmena.UlozHeslo()->click();
        QVERIFY(ulozeno.wait(60000));
        QCOMPARE(ulozeno.takeFirst().at(0).toBool(), false);
        QCOMPARE(s.hlaseni.zaznamy.back().druh, std::string("chyba"));
        QCOMPARE(s.hlaseni.zaznamy.back().text, std::string("Unable to write to /stanice/aplikace.ini"));
        QCOMPARE(s.soubory.soubory.at(test::APLIKACE_INI), puvodni);
        // Kept, so that the operator may try again.
        QCOMPARE(zmena.Edit1()->text(), QStringLiteral("5555"));
    }
};

QTEST_MAIN(test_dialog_hesla)
#include "dialog_hesla.moc"
