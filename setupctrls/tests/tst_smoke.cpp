/*
 * Checks that a default TTwoJumper is 34 wide with a grey BaseColor.
 */
#include <QtTest>
#include "ttwojumper.h"
class tst_smoke : public QObject { Q_OBJECT private slots: void builds() { TTwoJumper j; QCOMPARE(j.width(), 34); QCOMPARE(j.property("BaseColor").toUInt(), 0x808080u);} };
QTEST_MAIN(tst_smoke)
#include "tst_smoke.moc"
