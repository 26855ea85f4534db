// Operator messages as modal message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "ui/prvky/hlaseni_okna.h"

using namespace stanice;

namespace {

// Shows each kind of operator message and compares its title, text, buttons and modality with a
// table, then checks that a question returns true for Ano and false for Ne. Two cases answer
// through the `odpovidac` hook, which gets the box and returns the button taken as pressed; the
// last leaves the hook unset and clicks a box that is really open. The hook copies what it sees
// into this struct, so the checks can run after the message call has returned.
struct videne_okno {
    QString titulek;
    QString text;
    QStringList tlacitka;
    bool modalni = false;
};

// Sorted, so the comparison does not depend on the order in which the box lists its buttons.
// Expected lists must be sorted too, as Ano, Ne is.
QStringList popisky(QMessageBox& okno) {
    QStringList p;
    for (QAbstractButton* b : okno.buttons()) p << b->text();
    p.sort();
    return p;
}

}  // namespace

class test_hlaseni_okna : public QObject {
    Q_OBJECT

private slots:
    void podoba_oken_data() {
        QTest::addColumn<QString>("druh");
        QTest::addColumn<QString>("titulek");
        QTest::addColumn<QStringList>("tlacitka");
        QTest::newRow("chyba") << QStringLiteral("chyba") << QStringLiteral("CHYBA!!!") << QStringList{"OK"};
        QTest::newRow("zprava") << QStringLiteral("zprava") << QStringLiteral("Zpráva") << QStringList{"OK"};
        QTest::newRow("otazka") << QStringLiteral("otazka") << QStringLiteral("Zpráva") << QStringList{"Ano", "Ne"};
    }

    void podoba_oken() {
        QFETCH(QString, druh);
        QFETCH(QString, titulek);
        QFETCH(QStringList, tlacitka);
        hlaseni_okny h;
        videne_okno v;
        h.odpovidac = [&](QMessageBox& okno) {
            v = {okno.windowTitle(), okno.text(), popisky(okno), okno.windowModality() == Qt::ApplicationModal};
            return okno.buttons().first();
        };
        const std::string text = "HESLO NEBYLO ZMĚNĚNO. ";
        if (druh == QLatin1String("chyba")) h.chyba(text);
        if (druh == QLatin1String("zprava")) h.zprava(text);
        if (druh == QLatin1String("otazka")) h.otazka(text);
        QCOMPARE(v.titulek, titulek);
        QCOMPARE(v.text, QString::fromStdString(text));
        QCOMPARE(v.tlacitka, tlacitka);
        QVERIFY(v.modalni);
    }

    void otazka_jde_dal_jen_s_ano() {
        hlaseni_okny h;
        for (const char* volba : {"Ano", "Ne"}) {
            h.odpovidac = [volba](QMessageBox& okno) -> QAbstractButton* {
                for (QAbstractButton* b : okno.buttons())
                    if (b->text() == QLatin1String(volba)) return b;
                return nullptr;
            };
            // QByteArray makes this a comparison of contents; two plain `const char*` would
            // compare addresses.
            QCOMPARE(h.otazka("CHCETE OPRAVDU ZMĚNIT HESLO ??? "), QByteArray(volba) == "Ano");
        }
    }

    void skutecne_modalni_okno() {
        // Without the hook the box waits for a touch; here the touch is "Ne".
        hlaseni_okny h;
        bool videno = false;
        QTimer klikac;
        klikac.setInterval(10);
        // The question blocks in its own event loop, so the click has to come from a timer. It
        // repeats because the box may not be up at the first tick; until then the cast gives null
        // and the tick does nothing.
        connect(&klikac, &QTimer::timeout, this, [&] {
            auto* okno = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!okno) return;
            videno = okno->windowTitle() == QStringLiteral("Zpráva");
            for (QAbstractButton* b : okno->buttons())
                if (b->text() == QLatin1String("Ne")) b->click();
        });
        klikac.start();
        QVERIFY(!h.otazka("CHCETE OPRAVDU ZMĚNIT HESLO ??? "));
        // Shows that the false came from a box with this title and not from a call that returned
        // without showing one.
        QVERIFY(videno);
    }
};

QTEST_MAIN(test_hlaseni_okna)
#include "hlaseni_okna.moc"
