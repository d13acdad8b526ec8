#include "floattext.h"

#include <QTest>

class TestFloatText : public QObject
{
    Q_OBJECT

private slots:
    void generalFormHasFifteenDigitsWithoutTrailingZeros_data();
    void generalFormHasFifteenDigitsWithoutTrailingZeros();
};

void TestFloatText::generalFormHasFifteenDigitsWithoutTrailingZeros_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("whole") << -10.0 << "-10";
    QTest::newRow("hundred") << 100.0 << "100";
    QTest::newRow("half") << 7.5 << "7.5";
    QTest::newRow("DAC step") << 9.89990234375 << "9.89990234375";
    QTest::newRow("sum that misses 0.3") << 0.1 + 0.2 << "0.3";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("rounds up at 15 digits") << 4.999847412109375 << "4.99984741210938";
    QTest::newRow("carry into a new digit") << 9.9999999999999996 << "10";
    QTest::newRow("negative fraction") << -0.00396484375 << "-0.00396484375";
    QTest::newRow("0.00001: still fixed") << 0.00001 << "0.00001";
    QTest::newRow("below: exponent") << 0.000001 << "1E-6";
    QTest::newRow("15 digits whole") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1E15: exponent") << 1e15 << "1E15";
    QTest::newRow("1.5E20") << 1.5e20 << "1.5E20";
}

void TestFloatText::generalFormHasFifteenDigitsWithoutTrailingZeros()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    QCOMPARE(floatToText(value, QLocale::c()), text);
    // A locale whose decimal separator is a comma shows the same digits with a comma.
    QString withComma = text;
    withComma.replace('.', ',');
    QCOMPARE(floatToText(value, QLocale(QLocale::German, QLocale::Germany)), withComma);
}

QTEST_APPLESS_MAIN(TestFloatText)
#include "tst_floattext.moc"
