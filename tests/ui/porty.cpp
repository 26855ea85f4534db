// Ports handed out before the real factory exists.
#include <QtTest>

#include "spolecne/nahradni.h"
#include "ui/porty.h"

using namespace stanice;

// Checks that a port handed out before any real factory is set refuses to work, then opens through
// the factory assigned later, and that the refusing factory's port stays closed. The fake factory
// logs each name it opens, which is how the test sees what reached the real side.
class test_porty : public QObject {
    Q_OBJECT

private slots:
    void port_z_drivejska_otevre_skutecny() {
        odlozena_tovarna odlozena;
        auto port = odlozena.vytvor();  // as the machine link does at construction
        QVERIFY_THROWS_EXCEPTION(chyba_portu, port->otevri("COM1", {}));
        QVERIFY(!port->pripojen());
        QVERIFY_THROWS_EXCEPTION(chyba_portu, port->pocet_prijatych());

        auto skutecna = std::make_unique<test::falesna_tovarna>();
        // Taken before the move: ownership passes to `odlozena`, but the object stays where it is,
        // so its log can still be read.
        test::falesna_tovarna& f = *skutecna;
        odlozena.cil = std::move(skutecna);
        port->otevri("COM1", {9600, parita::suda});
        QVERIFY(port->pripojen());
        QCOMPARE(f.otevreni, std::vector<std::string>{"COM1"});
        QCOMPARE(port->jmeno(), std::string("COM1"));
        port->zavri();
        QVERIFY(!port->pripojen());
        // Reopened under another name: the same real port.
        port->otevri("COM3", {});
        QCOMPARE(f.otevreni, (std::vector<std::string>{"COM1", "COM3"}));
    }

    void odmitajici_neotevre_nic() {
        odmitajici_tovarna t;
        auto port = t.vytvor();
        QVERIFY_THROWS_EXCEPTION(chyba_portu, port->otevri("COM2", {}));
        QVERIFY(!port->pripojen());
    }
};

QTEST_MAIN(test_porty)
#include "porty.moc"
