// The RS232 page's group "MQTT": the broker, the station's id and the link's state,
// shown and never edited.
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

#include "stanice_se_zalozkami.h"

using namespace stanice;

class test_zalozky_mqtt : public QObject, test::stanice_se_zalozkami {
    Q_OBJECT
    test::falesna_tovarna porty;

    QGroupBox* otevri(const std::string& mqtt) {
        if (!spust(porty, "[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n" + mqtt, "[REGULATOR_1]\nREZIM=0\n"))
            return nullptr;
        // The group shows the link as it is when the notebook opens: start the link,
        // then open a fresh notebook.
        okno->r().spust_mqtt();
        delete d.data();
        d = otevri_zalozky(*okno, VSECHNY_ZALOZKY);
        return d->stranka(zalozka::RS232)->findChild<QGroupBox*>(QStringLiteral("GroupBox_MQTT"));
    }
    static QString text(QGroupBox* g, const char* jmeno) { return g->findChild<QLabel*>(QString::fromLatin1(jmeno))->text(); }

private slots:
    void cleanup() { konec(); }

    void bez_sekce_vypnuto() {
        QGroupBox* g = otevri("");
        QVERIFY(g);
        QCOMPARE(g->title(), QStringLiteral("MQTT"));
        QCOMPARE(text(g, "Label_mqtt_broker"), QString());
        QCOMPARE(text(g, "Label_mqtt_stav"), QStringLiteral("vypnuto"));
    }

    void odmitnute_nastaveni_rekne_proc() {
        QGroupBox* g = otevri("[MQTT]\nserver=broker.zavod\nid=hala/lis\n");
        QCOMPARE(text(g, "Label_mqtt_broker"), QStringLiteral("broker.zavod:1883"));
        QCOMPARE(text(g, "Label_mqtt_id"), QStringLiteral("hala/lis"));
        QCOMPARE(text(g, "Label_mqtt_stav"), QStringLiteral("MQTT odmitnuto: neplatne id"));
    }

    void nepripojeno_a_tls() {
        // Nothing listens on port 1 of this machine.
        QGroupBox* g = otevri("[MQTT]\nserver=127.0.0.1\nport=1\nid=lis-4\ntls_ca=ca.crt\n");
        QCOMPARE(text(g, "Label_mqtt_broker"), QStringLiteral("127.0.0.1:1 (TLS)"));
        QCOMPARE(text(g, "Label_mqtt_id"), QStringLiteral("lis-4"));
        QCOMPARE(text(g, "Label_mqtt_stav"), QStringLiteral("nepřipojeno"));
        // Nothing on the group takes a touch: no value fields, no buttons.
        QVERIFY(g->findChildren<QWidget*>().size() == g->findChildren<QLabel*>().size());
    }
};

QTEST_MAIN(test_zalozky_mqtt)
#include "zalozky_mqtt.moc"
