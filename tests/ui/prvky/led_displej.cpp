// The LED text display: what its cells show, its colour, its scrolling, its dots.
#include <QImage>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "ui/prvky/led_displej.h"
#include "ui/prvky/pismo_5x7.h"

using namespace stanice;

// Sets texts, colours and scroll steps on TVrMatrix displays and compares what they report with
// what they paint. Text checks read viditelny_text(), which has one character per cell, while
// painting checks grab the widget into an image and look at its pixels. Scrolling is stepped by
// hand where the position matters, and by a short timer with a wait where the timer is the
// subject. The slots share no state, so they can run in any order.
class test_led_displej : public QObject {
    Q_OBJECT

    static int svitici_body(TVrMatrix& d) {
        // The match is exact, so blended pixels at the rim of a dot are left out: use the number
        // for comparisons, not as a count of dots.
        const QImage obr = d.grab().toImage();
        int n = 0;
        for (int y = 0; y < obr.height(); ++y)
            for (int x = 0; x < obr.width(); ++x)
                if (obr.pixelColor(x, y) == d.barva()) ++n;
        return n;
    }

private slots:
    // Windows colour numbers hold red in the lowest byte and blue in the third, so 65535
    // (0x00FFFF) is red plus green, which makes yellow.
    void barvy_windows() {
        QCOMPARE(TVrMatrix::z_windows(255), QColor(255, 0, 0));
        QCOMPARE(TVrMatrix::z_windows(65280), QColor(0, 255, 0));
        QCOMPARE(TVrMatrix::z_windows(65535), QColor(255, 255, 0));
        QCOMPARE(TVrMatrix::z_windows(0xFF0000), QColor(0, 0, 255));
    }

    // A display starts right-aligned: short text is padded on the left, and the six characters of
    // "249 °C" keep their last four. Left alignment cuts the end instead.
    void zarovnani_a_oriznuti() {
        TVrMatrix d(4);
        d.nastav_text(QStringLiteral("25"));
        QCOMPARE(d.viditelny_text(), QStringLiteral("  25"));
        d.nastav_text(QStringLiteral("249 °C"));
        QCOMPARE(d.viditelny_text(), QStringLiteral("9 °C"));
        d.nastav_zarovnani(TVrMatrix::zarovnani::vlevo);
        QCOMPARE(d.viditelny_text(), QStringLiteral("249 "));
        d.nastav_text(QString());
        QCOMPARE(d.viditelny_text(), QStringLiteral("    "));
    }

    // The scroll starts with the text's first character in the first cell. After 1 + 6 = 7 steps
    // the text has left and four blanks show.
    void posun_projede_text_a_vrati_se() {
        TVrMatrix d(4);
        d.nastav_text(QStringLiteral("man 245"));
        d.nastav_posun(true);
        QCOMPARE(d.viditelny_text(), QStringLiteral("man "));
        d.krok_posunu();
        QCOMPARE(d.viditelny_text(), QStringLiteral("an 2"));
        for (int i = 0; i < 6; ++i) d.krok_posunu();
        QCOMPARE(d.viditelny_text(), QStringLiteral("    "));
        // Text (7) + one blank display (4) = 11 steps round.
        for (int i = 0; i < 4; ++i) d.krok_posunu();
        QCOMPARE(d.viditelny_text(), QStringLiteral("man "));
    }

    // Setting the same text again must not send the scroll back to its start. These 25 characters
    // fit the 27 cells, so no timer runs and the position is exactly the five hand steps.
    void stejny_text_posun_nerestartuje() {
        TVrMatrix d(27);
        d.nastav_interval_posunu(120);
        d.nastav_posun(true);
        d.nastav_text(QStringLiteral(" <<Není vybrán COM port  "));
        for (int i = 0; i < 5; ++i) d.krok_posunu();
        QCOMPARE(d.pozice_posunu(), 5);
        d.nastav_text(QStringLiteral(" <<Není vybrán COM port  "));
        QCOMPARE(d.pozice_posunu(), 5);
        d.nastav_text(QStringLiteral(" <<Porucha komunikace euromapu"));
        QCOMPARE(d.pozice_posunu(), 0);
        QCOMPARE(d.interval_posunu(), 120);
    }

    void posun_bezi_sam() {
        TVrMatrix d(4);
        d.nastav_interval_posunu(20);
        d.nastav_text(QStringLiteral("OFF!!"));
        d.nastav_posun(true);
        QTRY_VERIFY_WITH_TIMEOUT(d.pozice_posunu() > 0, 5000);
        d.nastav_posun(false);
        QCOMPARE(d.pozice_posunu(), 0);
        // With the scroll off the five characters are right-aligned again and lose the first.
        QCOMPARE(d.viditelny_text(), QStringLiteral("FF!!"));
    }

    // Only a text longer than the cells keeps a scroll timer running; a hidden
    // display runs none either.
    void casovac_jen_kdyz_text_presahuje() {
        // The border is exact: four characters on four cells need no timer, seven do, and widening
        // to seven cells stops it. The timer already runs before the first show(), so it is hide()
        // that stops it.
        TVrMatrix d(4);
        d.nastav_posun(true);
        QVERIFY(!d.casovac_posunu_bezi());
        d.nastav_text(QStringLiteral("OFF!"));
        QVERIFY(!d.casovac_posunu_bezi());
        QCOMPARE(d.viditelny_text(), QStringLiteral("OFF!"));
        d.nastav_text(QStringLiteral("man 245"));
        QVERIFY(d.casovac_posunu_bezi());
        d.nastav_posun(false);
        QVERIFY(!d.casovac_posunu_bezi());
        d.nastav_posun(true);
        d.nastav_pocet_znaku(7);
        QVERIFY(!d.casovac_posunu_bezi());
        d.nastav_pocet_znaku(4);
        d.show();
        QVERIFY(d.casovac_posunu_bezi());
        d.hide();
        QVERIFY(!d.casovac_posunu_bezi());
        d.show();
        QVERIFY(d.casovac_posunu_bezi());
    }

    // Painted when something shown changed, and not otherwise.
    void kresli_jen_zmenu() {
        TVrMatrix d(4);
        d.resize(110, 43);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTRY_VERIFY(!d.ceka_na_kresleni());
        struct zmena {
            const char* co;
            std::function<void(TVrMatrix&)> udelej;
            bool kresli;
        };
        // The rows run in order on one display, and a "same" row repeats what an earlier row left.
        // The alignment row is a repeat because displays start right-aligned.
        const zmena zmeny[] = {
            {"text", [](TVrMatrix& x) { x.nastav_text(QStringLiteral("230")); }, true},
            {"same text", [](TVrMatrix& x) { x.nastav_text(QStringLiteral("230")); }, false},
            {"colour", [](TVrMatrix& x) { x.nastav_barvu(65280); }, true},
            {"same colour", [](TVrMatrix& x) { x.nastav_barvu(65280); }, false},
            {"scroll on", [](TVrMatrix& x) { x.nastav_posun(true); }, true},
            {"scroll step", [](TVrMatrix& x) { x.krok_posunu(); }, true},
            {"same scroll", [](TVrMatrix& x) { x.nastav_posun(true); }, false},
            {"same alignment", [](TVrMatrix& x) { x.nastav_zarovnani(TVrMatrix::zarovnani::vpravo); }, false},
            {"size", [](TVrMatrix& x) { x.resize(220, 86); }, true},
        };
        for (const zmena& z : zmeny) {
            z.udelej(d);
            d.prekresli();
            QCOMPARE(d.ceka_na_kresleni(), z.kresli);
            QTRY_VERIFY2(!d.ceka_na_kresleni(), z.co);
        }
    }

    // The cached dots give the same picture as a display drawn afresh.
    void stejny_obraz_z_mezipameti() {
        TVrMatrix a(4), b(4);
        for (TVrMatrix* d : {&a, &b}) {
            d->resize(110, 43);
            d->nastav_barvu(65535);
        }
        a.nastav_text(QStringLiteral("8"));
        const QImage prvni = a.grab().toImage();
        a.nastav_text(QStringLiteral("230"));
        (void)a.grab();
        b.nastav_text(QStringLiteral("8"));
        QCOMPARE(b.grab().toImage(), prvni);
    }

    void kresli_body_v_barve() {
        TVrMatrix d(4);
        d.resize(110, 43);
        d.nastav_barvu(65280);
        QCOMPARE(svitici_body(d), 0);
        d.nastav_text(QStringLiteral("8"));
        const int osmicka = svitici_body(d);
        QVERIFY(osmicka > 0);
        d.nastav_text(QStringLiteral("88"));
        QVERIFY(svitici_body(d) > osmicka);
        // Unlit dots stay visible, but dark.
        const QImage obr = d.grab().toImage();
        bool tmave_body = false;
        for (int x = 0; x < obr.width() && !tmave_body; ++x) {
            const QColor c = obr.pixelColor(x, obr.height() / 2);
            if (c != QColor(Qt::black) && c != d.barva() && c.value() < 80) tmave_body = true;
        }
        QVERIFY(tmave_body);
    }

    void klik() {
        TVrMatrix d(4);
        d.resize(110, 43);
        QSignalSpy spy(&d, &TVrMatrix::klik);
        QTest::mouseClick(&d, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<TVrMatrix*>(), &d);
    }

    void pismo_ma_vsechny_znaky() {
        for (char32_t c = 32; c <= 126; ++c) QVERIFY(znak_v_pismu(c));
        const std::u32string ceske = na_kody("°áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
        QCOMPARE(ceske.size(), std::size_t{31});
        // Base letters stand at the index of their accented letter. The blank holds the place of
        // the degree sign, which the comparison skips.
        const std::u32string zaklad = U" acdeeinorstuuyzACDEEINORSTUUYZ";
        for (std::size_t i = 0; i < ceske.size(); ++i) {
            QVERIFY(znak_v_pismu(ceske[i]));
            // An accented letter never looks like its base letter.
            if (i > 0) QVERIFY(znak_pisma(ceske[i]) != znak_pisma(zaklad[i]));
        }
        QVERIFY(znak_pisma(U'č') != znak_pisma(U'ć'));
        QVERIFY(!znak_v_pismu(U'€'));
    }

    void utf8_na_kody() {
        QCOMPARE(na_kody("Zóna č.1"), std::u32string(U"Zóna č.1"));
        // The literal is split because the b would otherwise be read as part of the hex escape.
        // 0xFF cannot occur in UTF-8, so it becomes one U+FFFD and decoding goes on.
        QCOMPARE(na_kody("a\xFF" "b"), std::u32string(U"a\uFFFDb"));
        QCOMPARE(na_kody("\xC3"), std::u32string(U"\uFFFD"));
    }
};

QTEST_MAIN(test_led_displej)
#include "led_displej.moc"
