// The on-screen keyboard, touched key by key as the operator would.
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "spolecne/nahradni.h"
#include "ui/prvky/klavesnice.h"

using namespace stanice;

namespace {

// "1 , 5 OK" → the keys by name: digits and "," "-" of the numeric pad, SMAŽ, OK,
// CANCEL, and B<n> for Button<n> of the alphanumeric block.
QStringList jmena_klaves(const QString& klavesy) {
    // Each token gives at most one key, so digits must be separated by spaces; a token that
    // matches no branch adds nothing. "B65" becomes Button65.
    QStringList jmena;
    for (const QString& k : klavesy.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (k.size() == 1 && k[0].isDigit())
            jmena << QStringLiteral("Button") + k;
        else if (k == QLatin1String(","))
            jmena << QStringLiteral("Button11");
        else if (k == QLatin1String("-"))
            jmena << QStringLiteral("Button13");
        else if (k == QStringLiteral("SMAŽ"))
            jmena << QStringLiteral("BitBtn1");
        else if (k == QLatin1String("OK"))
            jmena << QStringLiteral("BitBtn2");
        else if (k == QLatin1String("CANCEL"))
            jmena << QStringLiteral("Button12");
        else if (k.startsWith(QLatin1Char('B')))
            jmena << QStringLiteral("Button") + k.mid(1);
    }
    return jmena;
}

// The table's literals are UTF-8, so they are decoded as such; otherwise accented text like
// "staré" would not match what the keyboard returns.
QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// An entry call blocks until the keyboard closes. Each case that types therefore queues its key
// presses first and then makes the call, and the presses run in the event loop of the open
// keyboard. Error boxes do not appear: they are recorded in `hlaseni`, where the checks read them.
class test_klavesnice : public QObject {
    Q_OBJECT

    test::skriptovane_hlaseni hlaseni;
    std::unique_ptr<TKlavesnice> k;

    // A missing or disabled key is reported by name. Without the check, a mouse click on a
    // disabled button would do nothing and show up only as a wrong value later.
    void stiskni(const QString& jmeno) {
        QPushButton* b = k->klavesa(jmeno);
        QVERIFY2(b, qPrintable(jmeno));
        QVERIFY2(b->isEnabled(), qPrintable(jmeno + " is disabled"));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString displej() const { return k->findChild<QLabel*>(QStringLiteral("Label1"))->text(); }

    // Runs one entry: `klavesy` are pressed while the keyboard is up; whatever is
    // left open afterwards is cancelled, so no case can hang.
    struct prubeh {
        // Taken before the last key because that key is usually OK or CANCEL, which normally ends
        // the entry.
        QString displej_pred_poslednim;
        // True when OK was refused and the keyboard stayed up, as after a lone minus.
        bool otevrena_po_klavesach = false;
    };
    // The zero timer fires once an event loop runs, which happens inside `vstup()`. The lambda
    // captures `p` and `klavesy` by reference and so relies on `vstup()` not returning before the
    // presses are done.
    prubeh zadej(const QString& klavesy, const std::function<void()>& vstup) {
        prubeh p;
        QTimer::singleShot(0, this, [&] {
            const QStringList jmena = jmena_klaves(klavesy);
            for (int i = 0; i < jmena.size(); ++i) {
                if (i == jmena.size() - 1) p.displej_pred_poslednim = displej();
                stiskni(jmena[i]);
            }
            if (jmena.isEmpty()) p.displej_pred_poslednim = displej();
            p.otevrena_po_klavesach = k->isVisible();
            if (k->isVisible()) k->klavesa(QStringLiteral("Button12"))->click();
        });
        vstup();
        return p;
    }

private slots:
    // Runs before each data row as well. Caps and Shift outlast an entry, so every row needs a new
    // keyboard, and the message log must be emptied because it belongs to the test object and
    // lives on.
    void init() {
        hlaseni.zaznamy.clear();
        k = std::make_unique<TKlavesnice>(hlaseni);
    }
    void cleanup() { k.reset(); }

    void zadani_data() {
        QTest::addColumn<int>("druh");  // 0 whole, 1 real, 2 text
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("klavesy");
        QTest::addColumn<QString>("displej");  // the display before the last key
        QTest::addColumn<QString>("vysledek");  // the variable afterwards
        QTest::addColumn<QString>("zprava");    // error box text, or empty
        QTest::addColumn<bool>("zustala_otevrena");

        // The real variable starts at 1.25, the whole one at 7, the text at "staré".
        auto radek = [](const char* jmeno, int druh, double od, double po, const char* klavesy, const char* displej,
                        const char* vysledek, const char* zprava, bool otevrena) {
            QTest::newRow(jmeno) << druh << od << po << Q(klavesy) << Q(displej) << Q(vysledek) << Q(zprava)
                                 << otevrena;
        };
        // The display uses a decimal comma while `QString::number` writes a point, so "1,5" and
        // "1.5" are the same number here.
        radek("real 1,5 within 0.5..2", 1, 0.5, 2, "1 , 5 OK", "1,5", "1.5", "", false);
        // Out of range closes the entry without storing: 2,5 is above 2, so one error is recorded
        // and the variable keeps 1.25.
        radek("real 2,5 above 0.5..2", 1, 0.5, 2, "2 , 5 OK", "2,5", "1.25",
              "Zadaná hodnota je mimo povolený rozsah  0,5  až  2", false);
        radek("real comma first", 1, 0, 10, ", OK", "0,", "0", "", false);
        radek("real second comma ignored", 1, 0, 10, ", 5 , OK", "0,5", "0.5", "", false);
        radek("real minus then comma", 1, -10, 10, "- , 5 OK", "-0,5", "-0.5", "", false);
        // A second 0 after a lone 0 clears the display, and OK on an empty display stores nothing,
        // hence 1.25 and not 0.
        radek("real 0 0 empties", 1, 0, 10, "0 0 OK", "", "1.25", "", false);
        radek("real 0 7", 1, 0, 10, "0 7 OK", "7", "7", "", false);
        // The second 0 takes back the first but keeps the sign: "-0" becomes "-", and the 5 then
        // makes "-5".
        radek("real -0 0 leaves the minus", 1, -10, 10, "- 0 0 5 OK", "-5", "-5", "", false);
        radek("real minus only first", 1, -10, 10, "3 - OK", "3", "3", "", false);
        // The only row whose keyboard is still open after its keys. `zadej` then cancels it, so
        // the old value comes back.
        radek("real lone minus: conversion error, stays open", 1, -10, 10, "- OK", "-", "1.25",
              "'-' není platné číslo", true);
        radek("real delete", 1, 0, 10, "1 , 5 SMAŽ SMAŽ OK", "1", "1", "", false);
        radek("real CANCEL keeps the old value", 1, 0, 10, "1 , 5 CANCEL", "1,5", "1.25", "", false);
        radek("real empty OK stores nothing", 1, 0, 10, "OK", "", "1.25", "", false);
        radek("whole lone 0", 0, 0, 400, "0 OK", "0", "0", "", false);
        radek("whole 0 0 5: the next digit replaces the 0", 0, 0, 400, "0 0 5 OK", "5", "5", "", false);
        radek("whole 0 below 1..56", 0, 1, 56, "0 OK", "0", "7", "Zadaná hodnota je mimo povolený rozsah  1  až  56",
              false);
        radek("whole 5 0", 0, 0, 400, "5 0 OK", "50", "50", "", false);
        // After a minus, whole-number entry ignores the 0, so "- 0 3" shows "-3"; real entry
        // accepts it because "-0,5" must be possible.
        radek("whole minus zero refused", 0, -400, 400, "- 0 3 OK", "-3", "-3", "", false);
        radek("whole above range", 0, 0, 100, "1 0 1 OK", "101", "7",
              "Zadaná hodnota je mimo povolený rozsah  0  až  100", false);
        // For text the range limits the length, not a value: "A" is one character, below 2, so the
        // old text stays.
        radek("text too short", 2, 2, 15, "B65 OK", "A", "staré",
              "Zadaná velikost textu je mimo povolený rozsah  2  až  15", false);
        radek("text stored", 2, 2, 15, "B65 B66 , - 0 OK", "AB,-0", "AB,-0", "", false);
        // 39 presses of A leave 38 on the display. The range allows 50, so the cut comes from the
        // keyboard's own limit and no error is recorded.
        const std::string a39 = QStringLiteral("B65 ").repeated(39).toStdString() + "OK";
        const std::string a38(38, 'A');
        radek("text 39th character ignored", 2, 0, 50, a39.c_str(), a38.c_str(), a38.c_str(), "", false);
        // Two zeros come from the numeric pad and one from the alphanumeric block; in text all
        // three are kept, with none of the leading-zero handling of numbers.
        radek("text zeros are plain characters", 2, 0, 50, "0 0 B48 OK", "000", "000", "", false);
    }

    void zadani() {
        QFETCH(int, druh);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, klavesy);
        QFETCH(QString, displej);
        QFETCH(QString, vysledek);
        QFETCH(QString, zprava);
        QFETCH(bool, zustala_otevrena);

        QString po;
        QString vraceno;
        prubeh p;
        if (druh == 1) {
            double cil = 1.25;
            double r = 0;
            p = zadej(klavesy, [&] { r = k->zadani_realneho_cisla(cil, minimum, maximum); });
            po = QString::number(cil);
            vraceno = QString::number(r);
        } else if (druh == 0) {
            int32_t cil = 7;
            int32_t r = 0;
            p = zadej(klavesy, [&] { r = k->zadani_celeho_cisla(cil, minimum, maximum); });
            po = QString::number(cil);
            vraceno = QString::number(r);
        } else {
            std::string cil = "staré";
            std::string r;
            p = zadej(klavesy, [&] { r = k->zadani_textu(cil, minimum, maximum, false); });
            po = QString::fromStdString(cil);
            vraceno = QString::fromStdString(r);
        }
        QCOMPARE(p.displej_pred_poslednim, displej);
        QCOMPARE(po, vysledek);
        // The returned value must match the variable in every row, so a refused or cancelled entry
        // has to return the old value.
        QCOMPARE(vraceno, vysledek);
        QCOMPARE(p.otevrena_po_klavesach, zustala_otevrena);
        if (zprava.isEmpty()) {
            QVERIFY(hlaseni.zaznamy.empty());
        } else {
            // Checked before indexing: a mismatch leaves the test here, so an empty log is never
            // read at 0.
            QCOMPARE(hlaseni.zaznamy.size(), std::size_t{1});
            QCOMPARE(hlaseni.zaznamy[0].druh, std::string("chyba"));
            QCOMPARE(QString::fromStdString(hlaseni.zaznamy[0].text), zprava);
        }
    }

    void maskovani_jen_pro_jedno_zadani() {
        std::string heslo;
        // Both entries use the same keyboard, so a mask left on by the first would show "**" in
        // the second. Masking touches the display alone: the variable receives "HE".
        auto p = zadej("B72 B69 OK", [&] { k->zadani_textu(heslo, 2, 15, true); });
        QCOMPARE(p.displej_pred_poslednim, QStringLiteral("**"));
        QCOMPARE(heslo, std::string("HE"));
        std::string jmeno;
        p = zadej("B72 B69 OK", [&] { k->zadani_textu(jmeno, 2, 15, false); });
        QCOMPARE(p.displej_pred_poslednim, QStringLiteral("HE"));
    }

    void klavesy_podle_druhu() {
        struct pripad {
            int druh;
            bool blok;
            bool carka;
        };
        for (const pripad& c : {pripad{0, false, false}, pripad{1, false, true}, pripad{2, true, true}}) {
            bool blok = false, carka = false, seznam_skryt = false;
            // States are copied out and compared after the call. A failing check inside the lambda
            // would return before CANCEL is clicked and leave the entry waiting.
            QTimer::singleShot(0, this, [&] {
                blok = k->klavesa(QStringLiteral("Button65"))->isEnabled() &&
                       k->klavesa(QStringLiteral("Button100"))->isEnabled();
                carka = k->klavesa(QStringLiteral("Button11"))->isEnabled();
                seznam_skryt = k->findChild<QListWidget*>(QStringLiteral("ListBox1"))->isHidden();
                k->klavesa(QStringLiteral("Button12"))->click();
            });
            double d = 0;
            int32_t i = 0;
            std::string t;
            if (c.druh == 0) k->zadani_celeho_cisla(i, 0, 1);
            if (c.druh == 1) k->zadani_realneho_cisla(d, 0, 1);
            if (c.druh == 2) k->zadani_textu(t, 0, 1, false);
            QCOMPARE(blok, c.blok);
            QCOMPARE(carka, c.carka);
            QVERIFY(seznam_skryt);
        }
    }

    void shift_tabulky() {
        // Captions of Button48..63 and Button91..95, after one Shift and after a second.
        const QStringList po_prvnim = {"*", "!", "@", "#", "$", "%", "^", "&&", "(", ")", "\"", ":", ",", "+", ".",
                                       "/", "{", "|", "}", "~", "-"};
        // A second Shift does not bring back the captions of a new keyboard: Button58 starts as an
        // apostrophe, turns into a double quote and then into a full stop.
        const QStringList po_druhem = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", ";", "<", "=", ">",
                                       "?", "[", "\\", "]", "^", "_"};
        // Reads 16 captions and then 5, in the order of the expected lists. In a Qt button caption
        // a single ampersand marks a shortcut, so the key's text has to be "&&" to show one.
        auto popisky = [this] {
            QStringList p;
            for (int kod = 48; kod <= 63; ++kod) p << k->klavesa(QStringLiteral("Button%1").arg(kod))->text();
            for (int kod = 91; kod <= 95; ++kod) p << k->klavesa(QStringLiteral("Button%1").arg(kod))->text();
            return p;
        };
        std::string t;
        QStringList prvni, druhe;
        QString displej_ampersand;
        QTimer::singleShot(0, this, [&] {
            stiskni(QStringLiteral("Button97"));
            prvni = popisky();
            // The ampersand key shows one ampersand and enters one.
            stiskni(QStringLiteral("Button55"));
            displej_ampersand = displej();
            stiskni(QStringLiteral("Button100"));
            druhe = popisky();
            // Button58 is the full stop after the second Shift, which with the earlier ampersand
            // gives "&.".
            stiskni(QStringLiteral("Button58"));
            if (k->isVisible()) k->klavesa(QStringLiteral("BitBtn2"))->click();
        });
        k->zadani_textu(t, 0, 38, false);
        QCOMPARE(prvni, po_prvnim);
        QCOMPARE(displej_ampersand, QStringLiteral("&"));
        QCOMPARE(druhe, po_druhem);
        QCOMPARE(t, std::string("&."));
    }

    void caps_a_shift_trvaji_mezi_zadanimi() {
        std::string t;
        // No OK among the keys, so this entry is cancelled; only the Caps and Shift states are
        // meant to survive it.
        zadej("B64 B65 B97", [&] { k->zadani_textu(t, 0, 38, false); });
        QCOMPARE(k->klavesa(QStringLiteral("Button65"))->text(), QStringLiteral("a"));
        std::string t2;
        // Starts with the states left above: B65 gives "a" and B49 gives "!". Caps is then pressed
        // again, so the last B65 gives "A".
        zadej("B65 B49 B64 B65 OK", [&] { k->zadani_textu(t2, 0, 38, false); });
        QCOMPARE(t2, std::string("a!A"));
    }

    void popisky_klaves() {
        const std::pair<const char*, const char*> ocekavane[] = {
            {"Button0", "0"},     {"Button9", "9"},         {"Button11", ","},   {"Button13", "-"},
            {"BitBtn1", "SMAŽ"},  {"BitBtn2", ""},          {"Button12", "CANCEL"}, {"Button64", "Caps"},
            {"Button97", "Shift"}, {"Button100", "Shift"}, {"Button96", ""},    {"Button99", "<"},
            {"Button58", "'"},    {"Button92", "\\"},       {"Button94", "`"},   {"Button90", "Z"},
        };
        for (const auto& [jmeno, popisek] : ocekavane) {
            QPushButton* b = k->klavesa(QString::fromLatin1(jmeno));
            QVERIFY2(b, jmeno);
            QCOMPARE(b->text(), QString::fromUtf8(popisek));
        }
        // The OK key has an empty caption in the table above, so its icon is all that identifies
        // it.
        QVERIFY(!k->klavesa(QStringLiteral("BitBtn2"))->icon().isNull());
        // The whole keyboard fits the panel it was designed for.
        k->adjustSize();
        // The keyboard has not been shown in this case, so its size is meaningful only after
        // `adjustSize()` has applied the layout.
        QVERIFY2(k->width() <= 1042, qPrintable(QString::number(k->width())));
        QVERIFY2(k->height() <= 786, qPrintable(QString::number(k->height())));
        // Guards the other side of the limits: the keys must not be made to fit by shrinking them
        // below 52 pixels in height.
        QVERIFY(k->klavesa(QStringLiteral("Button65"))->height() >= 52);
        QVERIFY(k->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(k->windowFlags() & Qt::WindowStaysOnTopHint);
    }
};

QTEST_MAIN(test_klavesnice)
#include "klavesnice.moc"
