// The factory of the screenshot demo, whose ports never open.
#include <QtTest>

#include "spolecne/nahradni.h"
#include "porty.h"

using namespace stanice;

class test_porty : public QObject {
    Q_OBJECT

private slots:
    void odmitajici_neotevre_nic() {
        odmitajici_tovarna t;
        auto port = t.vytvor();
        QVERIFY_THROWS_EXCEPTION(chyba_portu, port->otevri("COM2", {}));
        QVERIFY(!port->pripojen());
    }
};

QTEST_MAIN(test_porty)
#include "test_porty.moc"
