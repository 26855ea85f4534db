// SIGTERM, SIGINT and SIGHUP: open modal windows end as No / Cancel, then the
// shutdown; and the operator program itself ending on SIGTERM with status 0.
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <signal.h>

#include <chrono>

#include "euromap/protokol.h"
#include "platform/seriovy_port_posix.h"
#include "ui/hlavni_okno/ukonceni_signalem.h"
#include "ui/prvky/hlaseni_okna.h"
#include "ui/prvky/klavesnice.h"
#include "nahradni.h"

using namespace stanice;

namespace {

bool zapis_soubor(const QString& cesta, const QByteArray& obsah) {
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly) && f.write(obsah) == obsah.size();
}

// Whether the station answers a read of the machine within `ms`.
bool stroj_dostane_odpoved(pseudoterminal& stroj, uint32_t ms) {
    stroj.zahod_prijate();
    stroj.zapis(zaramuj_odpoved("010101PV\x05"));
    const auto odpoved = stroj.precti(64, ms);
    return !odpoved.empty() && odpoved[0] == STX;
}

}  // namespace

class test_ukonceni_signalem : public QObject {
    Q_OBJECT

private slots:
    void signaly_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    // The question is answered No, its caller goes on, and only then the window closes.
    void otazka_konci_ne_pak_zavreni_data() { signaly_data(); }
    void otazka_konci_ne_pak_zavreni() {
        QFETCH(int, signal);
        QStringList poradi;
        ukonceni_signalem u([&] { poradi << QStringLiteral("zavreni"); });
        hlaseni_okny hlaseni;
        QTimer::singleShot(50, [signal] { ::raise(signal); });
        const bool ano = hlaseni.otazka("CHCETE OPRAVDU ...???");
        poradi << (ano ? QStringLiteral("ano") : QStringLiteral("ne"));
        QTRY_COMPARE(poradi, (QStringList{QStringLiteral("ne"), QStringLiteral("zavreni")}));
        QVERIFY(u.konci());
        // A second signal neither closes twice nor kills the program: once the GUI
        // thread has taken it off the pipe, nothing more has happened.
        auto* notifikace = u.findChild<QSocketNotifier*>();
        QVERIFY(notifikace);
        QSignalSpy prevzato(notifikace, &QSocketNotifier::activated);
        ::raise(signal);
        QTRY_COMPARE(prevzato.count(), 1);
        QCOMPARE(poradi.size(), 2);
    }

    // The keyboard ends as Cancel: the value being entered stays as it was.
    void klavesnice_konci_zrusenim() {
        int zavreni = 0;
        ukonceni_signalem u([&] { ++zavreni; });
        test::skriptovane_hlaseni hlaseni;
        TKlavesnice klavesnice(hlaseni);
        double cil = 230;
        QTimer::singleShot(50, [&klavesnice] {
            QTest::keyClicks(&klavesnice, QStringLiteral("99"));
            ::raise(SIGTERM);
        });
        klavesnice.zadani_realneho_cisla(cil, 0, 500);
        QCOMPARE(cil, 230.0);
        QTRY_COMPARE(zavreni, 1);
        QVERIFY(hlaseni.zaznamy.empty());
    }

    // The program as the panel runs it: the heat goes off first (every polled card
    // is written 0 % once more), the machine link goes silent, then everything ends
    // with status 0.
    void program_konci_na_sigterm() {
        QTemporaryDir adresar;
        QVERIFY(adresar.isValid());
        pseudoterminal karty;
        pseudoterminal stroj;
        QVERIFY(QDir(adresar.path()).mkdir(QStringLiteral("regulatory")));
        QVERIFY(zapis_soubor(adresar.filePath(QStringLiteral("regulatory/regulatory.ini")), "[REGULATOR_1]\nSP_ruc=200\n"));
        QVERIFY(zapis_soubor(adresar.filePath(QStringLiteral("aplikace.ini")),
                             "[ROZVADEC]\nmereni_chladice=0\n[COM_cislo]\nEUROMAP_COM=8\nREGULATORY_COM=9\n[PORTY]\nCOM8=" +
                                 QByteArray::fromStdString(stroj.jmeno_podrizeneho()) + "\nCOM9=" +
                                 QByteArray::fromStdString(karty.jmeno_podrizeneho()) + "\n"));

        QProcess program;
        program.setWorkingDirectory(adresar.path());
        QProcessEnvironment prostredi = QProcessEnvironment::systemEnvironment();
        prostredi.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(prostredi);
        program.start(QStringLiteral(OPERATORSKA_STANICE), {});
        QVERIFY(program.waitForStarted());

        // Running: the bus polls the cards and the link answers the machine.
        QVERIFY(!karty.precti(64, 20000).empty());
        bool odpovida = false;
        for (int i = 0; i < 50 && !odpovida; ++i) odpovida = stroj_dostane_odpoved(stroj, 400);
        QVERIFY(odpovida);

        karty.zahod_prijate();
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        // The cards hear a last pattern write (function 16, 11 registers from 0): the
        // heat-off of the shutdown, sent while the bus still runs.
        const std::string zapis_vzoru("\x10\x00\x00\x00\x0B\x16", 6);
        std::string na_kartach;
        const auto konec_karet = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (na_kartach.find(zapis_vzoru) == std::string::npos && std::chrono::steady_clock::now() < konec_karet) {
            const std::vector<uint8_t> b = karty.precti(256, 200);
            na_kartach.append(b.begin(), b.end());
        }
        QVERIFY2(na_kartach.find(zapis_vzoru) != std::string::npos, "no heat-off written to the cards after SIGTERM");
        // The link goes silent.
        const auto konec_cekani = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (odpovida && std::chrono::steady_clock::now() < konec_cekani) odpovida = stroj_dostane_odpoved(stroj, 300);
        QVERIFY2(!odpovida, "the machine link still answers after SIGTERM");

        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(test_ukonceni_signalem)
#include "ukonceni_signalem.moc"
