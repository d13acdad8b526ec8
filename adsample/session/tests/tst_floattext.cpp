/*
 * Checks that floatToChars and floatToText write a double rounded to fifteen significant digits,
 * without trailing zeros. One test compares hand-written texts, through two locales as well; the
 * other takes whole lists of doubles and compares each with printfText, which reaches its text
 * through snprintf instead. The _data functions build several of those lists with addNeighbours
 * and withNegatives, so that values fall on both sides of the limits where the form or the
 * rounding changes. A list is one row of test data, since a row per value would mean hundreds of
 * thousands of rows.
 */
#include "floattext.h"

#include <QTest>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// The general text form worked out the plain way, from the C library's rounding to fifteen
// significant digits ("%.14e"): what floatToChars must give for every double.
QByteArray printfText(double value)
{
    // NaN is sorted out here because isinf and the comparison with zero are both false for it, so
    // it would otherwise reach snprintf.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Negative zero equals 0 as well, so it is written without a sign.
    if (value == 0)
        return "0";
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    // The text is one digit, a point, fourteen digits, an e and the signed exponent, so the digits
    // sit at 0 and at 2 to 15, and the exponent starts at 17.
    QByteArray digits = QByteArray(text, 1) + QByteArray(text + 2, 14);
    const int exponent = std::atoi(text + 17);
    // 7.5 arrives as 7 5 and thirteen zeros and leaves as 75; the scale is kept in exponent, so
    // nothing is lost.
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QByteArray result = value < 0 ? "-" : "";
    // Exponents from -5 to 14 keep the fixed form, so 0.00001 is written out while 1E-6 and 1E15
    // are not.
    if (exponent < -5 || exponent >= 15) {
        result += digits.left(1);
        if (digits.size() > 1)
            result += '.' + digits.mid(1);
        return result + 'E' + QByteArray::number(exponent);
    }
    // 0.00396484375 has exponent -3, which puts two zeros between the point and the digits.
    if (exponent < 0)
        return result + "0." + QByteArray(-exponent - 1, '0') + digits;
    // 100 has the single digit 1 and exponent 2, so whole is 3 and two zeros are appended; 7.5 has
    // whole 1 and is split after the 7.
    const int whole = exponent + 1;
    if (digits.size() <= whole)
        return result + digits + QByteArray(whole - digits.size(), '0');
    return result + digits.left(whole) + '.' + digits.mid(whole);
}

// A few doubles on each side of value, and value itself.
void addNeighbours(QList<double> &values, double value, int steps = 3)
{
    double below = value;
    double above = value;
    values << value;
    // Above DBL_MAX the upper side becomes infinity and stays there, and below DBL_TRUE_MIN the
    // lower side passes through zero to negative values, so the lists hold those cases too.
    for (int k = 0; k < steps; ++k) {
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
        values << below << above;
    }
}

QList<double> withNegatives(QList<double> values)
{
    // The count is taken before the loop because the list grows inside it; a loop up to
    // values.size() would never end.
    const qsizetype count = values.size();
    for (qsizetype k = 0; k < count; ++k)
        values << -values[k];
    return values;
}

} // namespace

class TestFloatText : public QObject
{
    Q_OBJECT

private slots:
    void generalFormHasFifteenDigitsWithoutTrailingZeros_data();
    void generalFormHasFifteenDigitsWithoutTrailingZeros();
    void charactersAreTheFifteenDigitRoundingOfEveryDouble_data();
    void charactersAreTheFifteenDigitRoundingOfEveryDouble();
};

void TestFloatText::generalFormHasFifteenDigitsWithoutTrailingZeros_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("whole") << -10.0 << "-10";
    QTest::newRow("hundred") << 100.0 << "100";
    QTest::newRow("half") << 7.5 << "7.5";
    // Code 4055 of 4096 on a 10 V output: 4055 * 10 / 4096.
    QTest::newRow("DAC step") << 9.89990234375 << "9.89990234375";
    QTest::newRow("sum that misses 0.3") << 0.1 + 0.2 << "0.3";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    // This is 5 - 10 / 65536, which a double holds exactly, so the sixteenth digit 5 is a true
    // tie. The digit before it is the odd 7, so rounding to even goes up to 8.
    QTest::newRow("rounds up at 15 digits") << 4.999847412109375 << "4.99984741210938";
    QTest::newRow("carry into a new digit") << 9.9999999999999996 << "10";
    QTest::newRow("negative fraction") << -0.00396484375 << "-0.00396484375";
    QTest::newRow("0.00001: still fixed") << 0.00001 << "0.00001";
    QTest::newRow("below: exponent") << 0.000001 << "1E-6";
    QTest::newRow("15 digits whole") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1E15: exponent") << 1e15 << "1E15";
    QTest::newRow("1.5E20") << 1.5e20 << "1.5E20";
    QTest::newRow("smallest subnormal") << 4.9406564584124654e-324 << "4.94065645841247E-324";
    QTest::newRow("largest") << -DBL_MAX << "-1.79769313486232E308";
    QTest::newRow("not a number") << double(NAN) << "NAN";
    QTest::newRow("infinite") << -double(INFINITY) << "-INF";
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
    char chars[MaxFloatChars];
    QCOMPARE(QString::fromLatin1(chars, floatToChars(value, chars)), text);
}

void TestFloatText::charactersAreTheFifteenDigitRoundingOfEveryDouble_data()
{
    QTest::addColumn<QList<double>>("values");

    // What the card gives: every result word in each of the four input ranges, scaled as the
    // card library scales it, and every DAC code in both output ranges.
    for (const bool bipolar : {true, false}) {
        for (const long double span : {10.0L, 20.0L}) {
            QList<double> volts;
            // Half the span is taken off in a bipolar range: with a span of 10, raw 0 gives -5 V,
            // 0x8000 gives 0 V and 0xFFFF gives 4.999847412109375 V, itself a tie at fifteen
            // digits.
            const long double offset = bipolar ? 0.5L : 0.0L;
            for (int raw = 0; raw <= 0xFFFF; ++raw)
                volts << double((raw / 65536.0L - offset) * span);
            QTest::addRow("inputs, %s %d V", bipolar ? "bipolar" : "unipolar", int(span)) << volts;
        }
    }
    for (const double fullScale : {5.0, 10.0}) {
        QList<double> volts;
        for (int code = 0; code < 4096; ++code)
            volts << code / 4096.0 * fullScale;
        QTest::addRow("DAC codes, %d V", int(fullScale)) << volts;
    }

    QList<double> edges;
    for (const double edge :
         {DBL_MIN, DBL_MAX, DBL_TRUE_MIN, DBL_MIN / 3, 1e-5, 1e15, 1e-308, 0.5, 1.0})
        addNeighbours(edges, edge);
    // The last of 15 digits exactly halfway, and just either side of halfway.
    for (const double half : {0.1000000000000005, 2.0000000000000025, 1234567.89012345,
                              4.999847412109375, 999999999999999.5, 0.00001000000000000005})
        addNeighbours(edges, half);
    QTest::newRow("edges") << withNegatives(edges);

    QList<double> powers;
    for (int exponent = -323; exponent <= 308; ++exponent) {
        addNeighbours(powers, std::pow(10.0, exponent), 2);
        // Fifteen nines round up into the next power; sixteen nines too.
        addNeighbours(powers, 9.99999999999999 * std::pow(10.0, exponent - 1), 1);
        // Close to the midpoint between fifteen nines and the next power, where the rounding
        // decides whether the exponent goes up by one.
        addNeighbours(powers, 9.999999999999995 * std::pow(10.0, exponent - 1), 1);
    }
    QTest::newRow("near powers of ten") << withNegatives(powers);

    QList<double> shortDigits;
    for (int digits = 1; digits <= 17; ++digits) {
        for (int k = 1; k <= 50; ++k) {
            // One digit and k = 1 give floor(10 / 1.37) = 7. From k = 10 on the one-digit mantissa
            // is 0, which adds zeros of both signs to the list.
            const double mantissa = std::floor(std::pow(10.0, digits) / (k + 0.37));
            for (int exponent = -20; exponent <= 20; exponent += 3)
                shortDigits << mantissa * std::pow(10.0, exponent - digits);
        }
    }
    QTest::newRow("1 to 17 significant digits") << withNegatives(shortDigits);

    // Doubles of every size and sign, their bits drawn at random from a fixed seed.
    std::mt19937_64 bits(20260304);
    QList<double> drawn;
    while (drawn.size() < 200000) {
        const quint64 word = bits();
        double value;
        std::memcpy(&value, &word, sizeof value);
        // Bit patterns of infinities and NaNs are drawn again, so the row still ends with 200000
        // finite values.
        if (std::isfinite(value))
            drawn << value;
    }
    QTest::newRow("random bits") << drawn;
    // Doubles of the size the card gives, with every bit of their mantissa drawn.
    std::uniform_real_distribution<double> volts(-20, 20);
    QList<double> measured;
    // These draws go on from where the engine stood after the row above, so changing that row's
    // count changes these values too.
    for (int k = 0; k < 200000; ++k)
        measured << volts(bits);
    QTest::newRow("random volts") << measured;
}

void TestFloatText::charactersAreTheFifteenDigitRoundingOfEveryDouble()
{
    QFETCH(QList<double>, values);

    for (const double value : values) {
        char chars[MaxFloatChars + 1];
        // The one byte past MaxFloatChars must still be # after the call, which shows a write
        // beyond the promised length.
        std::memset(chars, '#', sizeof chars);
        const int length = floatToChars(value, chars);
        const QByteArray expected = printfText(value);
        if (QByteArray(chars, length) != expected || chars[MaxFloatChars] != '#') {
            char bits[40];
            // Hexadecimal form names the exact double, which a decimal text of fifteen digits
            // could not. QFAIL leaves the function, so a row reports its first mismatch.
            std::snprintf(bits, sizeof bits, "%a", value);
            QFAIL(qPrintable(QStringLiteral("%1: '%2', expected '%3'")
                                 .arg(bits, QLatin1String(chars, length), expected)));
        }
    }
}

QTEST_APPLESS_MAIN(TestFloatText)
#include "tst_floattext.moc"
