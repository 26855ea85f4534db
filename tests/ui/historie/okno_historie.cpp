// The history window over a small database: zones chosen for the plot, the event
// list filtered by zone and kind, pan and zoom, and the export that only a
// password of level 1 lets through.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <cmath>
#include <cstdlib>

#include "historie/databaze.h"
#include "ui/historie/okno_historie.h"

using namespace stanice;

namespace {

// A fixed present that the window gets in place of the real clock, so the samples and events below
// lie at known distances from it.
constexpr int64_t TED = 1797422400;  // 16 Dec 2026 12:00 UTC

}  // namespace

// The database is filled once and shared, as the cases only read it; the window is new for each
// case. Loading runs behind the event loop, so a case changes something, calls nacti() and then
// looks.
class test_okno_historie : public QObject {
    Q_OBJECT

    QTemporaryDir slozka;
    nastaveni_historie n;
    std::unique_ptr<TOknoHistorie> okno;
    int zadosti = 0;
    bool prijmout = false;

    // Waits for one finished load and then for the rest while the window is still working, since
    // two quick changes can cause more than one. Call it right after the change: a signal that
    // came before the spy exists is not seen.
    void nacti() {
        QSignalSpy spy(okno.get(), &TOknoHistorie::nacteno);
        QVERIFY(spy.wait(5000));
        while (okno->pracuje()) QVERIFY(spy.wait(5000));
    }

private slots:
    void initTestCase() {
        n.databaze = (slozka.path() + "/historie.db").toStdString();
        n.export_slozka = (slozka.path() + "/export").toStdString();
        databaze_historie db(n.databaze);
        db.zacni();
        // Both ends are included, so there are 1201 samples, one a second; the export case counts
        // on that number.
        for (int64_t t = TED - 1200; t <= TED; ++t) {
            vzorek_trendu v;
            v.cas_s = t;
            for (int i = 0; i < POCET_ZON; ++i) {
                // Stored in tenths of a degree and rising by one each minute: zone 3 ends at 3000
                // + 20 = 3020, which the plot shows as 302.0.
                v.T[i] = static_cast<int16_t>(1000 * (i + 1) + (t - TED + 1200) / 60);
                v.SP[i] = 2000;
                v.P[i] = 50;
            }
            db.zapis(v);
        }
        // Events are stamped in milliseconds, samples in seconds, hence the factor 1000. Three lie
        // within the last hour; the one 5000 s back is outside it and must stay out of the list.
        db.zapis(udalost{(TED - 300) * 1000, 2, druh_udalosti::cidlo, "", "1", "3", zdroj_zmeny::regulator, 0});
        db.zapis(udalost{(TED - 200) * 1000, 5, druh_udalosti::zadana, "SP_ruc", "200", "210", zdroj_zmeny::dialog_zony, 0});
        db.zapis(udalost{(TED - 100) * 1000, 2, druh_udalosti::rezim, "REZIM", "0", "2", zdroj_zmeny::dialog_zony, 0});
        db.zapis(udalost{(TED - 5000) * 1000, 2, druh_udalosti::rezim, "REZIM", "2", "0", zdroj_zmeny::servis, 2});
        db.potvrd();
    }

    void init() {
        zadosti = 0;
        // Stands in for the password dialog: it counts the request and grants it by setting a
        // property on the button, which is where the window looks for the answer.
        okno = std::make_unique<TOknoHistorie>(n, [this](QPushButton& zadatel) {
            ++zadosti;
            QCOMPARE(zadatel.objectName(), QString::fromLatin1(JMENO_EXPORTU));
            if (prijmout) zadatel.setProperty(HESLO_PRIJATO, true);
        });
        // The clock is replaced after construction, so the view has to be moved to the new present
        // before the first load is awaited.
        okno->ted = [] { return TED; };
        okno->zpet_na_ted();
        nacti();
    }

    void zvoleneZonyVGrafu() {
        QVERIFY(okno->graf()->rady().empty());
        okno->tlacitko_zony(1)->setChecked(true);
        okno->tlacitko_zony(3)->setChecked(true);
        nacti();
        const auto& rady = okno->graf()->rady();
        QCOMPARE(rady.size(), std::size_t{2});
        QCOMPARE(rady[1].zona, 3);
        // The last minute of the hour shown: zone 3 at 300 °C + 20 minutes' tenths.
        QVERIFY(std::abs(rady[1].T.back() - 302.0) < 0.01);
        QCOMPARE(rady[0].SP.back(), 200.0);
        QVERIFY(okno->tlacitko_zony(1)->styleSheet().contains(barva_rady(0).name()));
    }

    void udalostiFiltrovanePodleZonyADruhu() {
        QCOMPARE(okno->seznam_udalosti()->rowCount(), 3);  // the fourth lies outside the hour shown
        // Zone 2 has two events in the hour, a sensor one and a change of mode; adding the kind
        // leaves the latter.
        okno->filtr_zony()->setCurrentIndex(2);              // Zóna č.2
        nacti();
        QCOMPARE(okno->seznam_udalosti()->rowCount(), 2);
        okno->filtr_druhu()->setCurrentIndex(okno->filtr_druhu()->findData(int(druh_udalosti::rezim)));
        nacti();
        QCOMPARE(okno->seznam_udalosti()->rowCount(), 1);
        // The database holds the codes 0 and 2; the list must turn them into the names of the
        // modes.
        QCOMPARE(okno->seznam_udalosti()->item(0, 3)->text(), QStringLiteral("REZIM: VYPNUTO → RUČNĚ"));
        QCOMPARE(okno->seznam_udalosti()->item(0, 4)->text(), QStringLiteral("dialog zóny"));
    }

    void posunAPriblizeni() {
        okno->zvol_rozsah(600);
        nacti();
        QCOMPARE(okno->graf()->po(), TED);
        // A positive shift goes back in time, so the view becomes TED - 900 to TED - 300. Zooming
        // in then halves it about its middle, TED - 600, which gives TED - 750 to TED - 450.
        okno->posun(300);
        nacti();
        QCOMPARE(okno->graf()->po(), TED - 300);
        QCOMPARE(okno->graf()->od(), TED - 900);
        okno->priblizeni(true);  // about the middle of the view
        nacti();
        QCOMPARE(okno->graf()->po() - okno->graf()->od(), int64_t{300});
        QCOMPARE(okno->graf()->po(), TED - 450);
        okno->posun(-100000);  // past now: follows the clock again
        nacti();
        QCOMPARE(okno->graf()->po(), TED);
    }

    void exportJenSHeslem() {
        okno->tlacitko_zony(2)->setChecked(true);
        nacti();
        auto* tlacitko = okno->findChild<QPushButton*>(QString::fromLatin1(JMENO_EXPORTU));
        QVERIFY(tlacitko);
        prijmout = false;
        tlacitko->click();
        QCOMPARE(zadosti, 1);
        // Refused, the export must not even create its folder.
        QVERIFY(!QDir(slozka.path() + "/export").exists());
        QVERIFY(okno->stav_exportu()->text().contains(QStringLiteral("heslo")));

        prijmout = true;
        // The spy exists before the click, so an export that finishes quickly is not missed.
        QSignalSpy spy(okno.get(), &TOknoHistorie::exportovano);
        tlacitko->click();
        QVERIFY(spy.wait(10000));
        const QStringList soubory = QDir(slozka.path() + "/export").entryList({"trendy_*.csv"});
        QCOMPARE(soubory.size(), 1);
        QFile f(slozka.path() + "/export/" + soubory[0]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> radky = f.readAll().split('\n');
        QCOMPARE(radky.size(), 1 + 1201 + 1);  // header, the rows of the hour that exist, after the last break
        // The file starts with the UTF-8 byte order mark. The literal is split so that the last
        // hex escape ends there.
        QVERIFY(radky[0].startsWith("\xEF\xBB\xBF" "Čas;Zóna 2 T[°C]"));
        prijmout = false;
    }
};

QTEST_MAIN(test_okno_historie)
#include "okno_historie.moc"
