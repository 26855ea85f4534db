#pragma once
// Typing on the real on-screen keyboard in the dialog and notebook tests.
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include "ui/prvky/klavesnice.h"

namespace stanice::test {

// "1 , 5 OK" or "15 OK" → the keyboard's keys by name: digits, "," "-", "OK", "CANCEL", and
// "B70" for key 70 of the alphanumeric block ('F').
inline QStringList jmena_klaves(const QString& klavesy) {
    QStringList jmena;
    for (const QString& k : klavesy.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (k.size() > 1 && k[0] == QLatin1Char('B') && k[1].isDigit())
            jmena << QStringLiteral("Button") + k.mid(1);
        else if (k == QLatin1String(","))
            jmena << QStringLiteral("Button11");
        else if (k == QLatin1String("-"))
            jmena << QStringLiteral("Button13");
        else if (k == QLatin1String("OK"))
            jmena << QStringLiteral("BitBtn2");
        else if (k == QLatin1String("CANCEL"))
            jmena << QStringLiteral("Button12");
        else
            for (QChar c : k) jmena << QStringLiteral("Button") + c;  // digits: "15" is "1" then "5"
    }
    return jmena;
}

// Touches `ovladac` and types `klavesy` on the keyboard it opens; whatever is left
// open afterwards is cancelled, so no case can hang.
inline void napis(QObject* kontext, TKlavesnice& klavesnice, QWidget* ovladac, const QString& klavesy) {
    QVERIFY(ovladac);
    QPointer<TKlavesnice> k = &klavesnice;
    QTimer::singleShot(0, kontext, [k, klavesy] {
        QVERIFY(k->isVisible());
        for (const QString& jmeno : jmena_klaves(klavesy)) k->klavesa(jmeno)->click();
        if (k->isVisible()) k->klavesa(QStringLiteral("Button12"))->click();
    });
    QTest::mouseClick(ovladac, Qt::LeftButton);
    QVERIFY(!klavesnice.isVisible());
}

}  // namespace stanice::test
