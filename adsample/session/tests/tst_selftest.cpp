/*
 * Runs the loopback self-test against a simulated card and checks its verdicts, its texts and the
 * bytes it leaves on the DAC port. A test first builds a simulated card with chosen faults, then a
 * Test object at a port address with a list of DAC and input pairs, and calls step() until it
 * returns false. The finished report is then compared with what the faults must produce. The card
 * is declared before the Test so that it outlives it, since a Test may still write to the ports
 * while it is destroyed. The last case needs no card: it fills a report by hand to check only how
 * figures are printed.
 */
#include "selftest.h"
#include "simfixture.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace selftest;

// Lets a CardConfig travel through a QTest data column, so that a row can carry a whole card and
// QFETCH can take it out again.
Q_DECLARE_METATYPE(dalvex::CardConfig)

namespace {

// Nine above the address 0x300 that the tests open. The simulated card records the bytes by port,
// so the checks on DAC output look at this one alone.
constexpr uint32_t DacPort = 0x309;

// The built-in card (DAC 0 wired to input 2, DAC 1 to input 3) with another configuration, and
// the card file's faults on input 2.
dalvex::CardConfig loopedCard(uint8_t configuration, double gain = 1, double offset = 0,
                              double noise = 0)
{
    // Starting from the built-in card keeps its wiring. Gain, offset and noise touch input 2
    // alone, so a loop from DAC 1 to input 3 stays good whatever faults are asked for.
    dalvex::CardConfig card = dalvex::CardConfig::builtIn();
    card.configuration = configuration;
    card.inputs[1] = {}; // no sine: the inputs stand still
    card.inputs[2].gain = gain;
    card.inputs[2].offset = offset;
    card.inputs[2].noise = noise;
    return card;
}

// Drives the test to its own end and hands back a copy of the report, which stays valid after the
// Test is gone.
Report runToEnd(Test &test)
{
    while (test.step()) {
    }
    return test.report();
}

// The bytes of a DAC frame that sets the DAC to the code.
QList<int> dacFrame(int dac, int code)
{
    // The second and third bytes carry dac + 1 as two bits, high bit first, with 0x83 for a one
    // and 0x03 for a zero. DAC 0 gives 1, so 0x03 0x83; DAC 1 gives 2, so 0x83 0x03. With 12 code
    // bits and two closing bytes a frame is 4 + 12 + 2 = 18 bytes.
    QList<int> frame{0x81, ((dac + 1) & 2) ? 0x83 : 0x03, ((dac + 1) & 1) ? 0x83 : 0x03, 0x01};
    frame << serialBits(uint32_t(code), 12) << 0x00 << 0x02;
    return frame;
}

// True when the last two frames the DAC port received set DAC 0 and DAC 1 to 0 V.
bool endsWithBothDacsAtZero(const SimulatedCardFixture &sim)
{
    // Two frames of 18 bytes make the 36 compared. The order counts as well: DAC 0 must be set
    // before DAC 1, and nothing may follow them on the port.
    const QList<int> bytes = sim.written(DacPort);
    return bytes.size() >= 36 && bytes.mid(bytes.size() - 36) == dacFrame(0, 0) + dacFrame(1, 0);
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name, which QTest runs once per
// row with a fresh card and a fresh Test.
class TestSelfTest : public QObject
{
    Q_OBJECT

private slots:
    void sweepTellsWhatTheLoopMeasures_data();
    void sweepTellsWhatTheLoopMeasures();
    void sweepCarriesOnlyWhatBothRangesCan_data();
    void sweepCarriesOnlyWhatBothRangesCan();
    void overRangePointsFailAndStayOutOfTheFit();
    void noiseFiguresMarkAnInputAtTheEndOfItsRange();
    void outputsEndAtZero_data();
    void outputsEndAtZero();
    void noCardOrAMissingInputDrivesNothing_data();
    void noCardOrAMissingInputDrivesNothing();
    void toleranceAndErrorsAreShownOnTheSideOfTheVerdict_data();
    void toleranceAndErrorsAreShownOnTheSideOfTheVerdict();
};

void TestSelfTest::sweepTellsWhatTheLoopMeasures_data()
{
    QTest::addColumn<dalvex::CardConfig>("card");
    QTest::addColumn<int>("input");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<bool>("noLoopback");
    QTest::addColumn<double>("offsetMv");
    QTest::addColumn<double>("gainPercent");

    // The expected figures are the faults in the report's units: a gain of 1.02 is 2 percent, an
    // offset of 0.05 V is 50 mV. The rows at 0.019 and 0.021 V lie 1 mV to either side of the 20
    // mV tolerance, so a shifted limit turns one of them over.
    QTest::newRow("good loop") << loopedCard(0x07) << 2 << true << false << 0.0 << 0.0;
    QTest::newRow("good loop with 2 mV noise")
        << loopedCard(0x07, 1, 0, 0.002) << 2 << true << false << 0.0 << 0.0;
    QTest::newRow("gain 1.02") << loopedCard(0x07, 1.02) << 2 << false << false << 0.0 << 2.0;
    QTest::newRow("offset 0.05") << loopedCard(0x07, 1, 0.05) << 2 << false << false << 50.0 << 0.0;
    QTest::newRow("offset 0.019 within 20 mV")
        << loopedCard(0x07, 1, 0.019) << 2 << true << false << 19.0 << 0.0;
    QTest::newRow("offset 0.021 beyond 20 mV")
        << loopedCard(0x07, 1, 0.021) << 2 << false << false << 21.0 << 0.0;
    // Input 5 has no DAC wired to it, so the sweep must say that no loopback is seen instead of
    // blaming gain or offset.
    QTest::newRow("input not wired") << loopedCard(0x07) << 5 << false << true << 0.0 << 0.0;
}

void TestSelfTest::sweepTellsWhatTheLoopMeasures()
{
    QFETCH(dalvex::CardConfig, card);
    QFETCH(int, input);
    QFETCH(bool, passes);
    QFETCH(bool, noLoopback);
    QFETCH(double, offsetMv);
    QFETCH(double, gainPercent);

    SimulatedCardFixture sim(card);
    Test test(0x300, {{0, input}});
    const Report report = runToEnd(test);
    QCOMPARE(report.sweeps.size(), 1);
    const Sweep &sweep = report.sweeps[0];
    QCOMPARE(sweep.points.size(), SweepPoints);
    QCOMPARE(sweep.passes, passes);
    QCOMPARE(sweep.noLoopback, noLoopback);
    QCOMPARE(report.outcome, passes ? Outcome::Passed : Outcome::Failed);
    QCOMPARE(report.exitStatus(), passes ? 0 : 1);
    const QString text = reportText(report);
    // Without a loop there is no line to fit, so the offset and gain checks below have no meaning.
    // The report must then ask about the wiring and leave out the table of errors.
    if (noLoopback) {
        QVERIFY2(text.contains("no loopback seen: is DAC 0 wired to input 5?"), qPrintable(text));
        QVERIFY2(!text.contains("error mV"), qPrintable(text));
        return;
    }
    // A 10 V DAC step is 2.4 mV, a count of the 10 V span 0.15 mV.
    QVERIFY2(qAbs(sweep.offsetMv - offsetMv) < 1, qPrintable(text));
    QVERIFY2(qAbs(sweep.gainErrorPercent - gainPercent) < 0.05, qPrintable(text));
    // Accepts the offset printed whole or with decimals: for 50 both "offset 50 mV" and "offset
    // 50.0 mV" match.
    QVERIFY2(text.contains(QString("offset %1 mV").arg(offsetMv, 0, 'f', 0)) ||
                 text.contains(QString("offset %1.").arg(offsetMv, 0, 'f', 0)),
             qPrintable(text));
    // The failing text can name input 2 outright, because the one row with another input has
    // returned above.
    QVERIFY2(text.contains(passes ? "PASS: every loop" : "FAIL: DAC 0 -> input 2"),
             qPrintable(text));
}

void TestSelfTest::sweepCarriesOnlyWhatBothRangesCan_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("dac");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");

    // Bit 1 bipolar, bit 2 span 10 V, bit 3 DAC 1 and bit 4 DAC 0 on 0 to 5 V.
    QTest::newRow("+-5 V, DAC 0 10 V") << 0x07 << 0 << 0.0 << 4.95;
    QTest::newRow("+-5 V, DAC 0 5 V") << 0x17 << 0 << 0.0 << 4.95;
    QTest::newRow("+-10 V, DAC 0 10 V") << 0x03 << 0 << 0.0 << 9.9;
    QTest::newRow("+-10 V, DAC 0 5 V") << 0x13 << 0 << 0.0 << 4.95;
    QTest::newRow("0-10 V, DAC 0 10 V") << 0x05 << 0 << 0.1 << 9.9;
    QTest::newRow("0-10 V, DAC 0 5 V") << 0x15 << 0 << 0.05 << 4.95;
    QTest::newRow("0-20 V, DAC 0 10 V") << 0x01 << 0 << 0.1 << 9.9;
    QTest::newRow("0-20 V, DAC 0 5 V") << 0x11 << 0 << 0.05 << 4.95;
    QTest::newRow("+-10 V, DAC 1 10 V") << 0x03 << 1 << 0.0 << 9.9;
    QTest::newRow("+-10 V, DAC 1 5 V") << 0x0B << 1 << 0.0 << 4.95;
    QTest::newRow("0-10 V, DAC 1 5 V") << 0x0D << 1 << 0.05 << 4.95;
    // The bits of the two DACs must not be mixed up: here DAC 0 is on 5 V, yet DAC 1 still has to
    // sweep up to 9.9 V.
    QTest::newRow("0-20 V, DAC 1 10 V, DAC 0 5 V") << 0x11 << 1 << 0.1 << 9.9;
}

// Every point lies within both the DAC's range and the A/D range, so a good loop passes on each
// of them without a reading at an end of the A/D range.
void TestSelfTest::sweepCarriesOnlyWhatBothRangesCan()
{
    QFETCH(int, configuration);
    QFETCH(int, dac);
    QFETCH(double, bottom);
    QFETCH(double, top);

    SimulatedCardFixture sim(loopedCard(uint8_t(configuration)));
    // DAC 0 loops to input 2 and DAC 1 to input 3, hence 2 + dac.
    Test test(0x300, {{dac, 2 + dac}});
    const Report report = runToEnd(test);
    QCOMPARE(report.outcome, Outcome::Passed);
    const QList<Point> &points = report.sweeps[0].points;
    // These are the volts asked for, not those the DAC can really give in its 12-bit steps, so
    // they can be compared almost exactly.
    QVERIFY(qAbs(points.constFirst().setVolts - bottom) < 1e-9);
    QVERIFY(qAbs(points.constLast().setVolts - top) < 1e-9);
    for (const Point &point : points)
        QVERIFY(!point.overRange);
    // sweepTop must agree with the last point that was really swept, so that the limit it tells
    // and the sweep itself cannot drift apart.
    QVERIFY(qAbs(sweepTop(test.configuration(), dac) - top) < 1e-9);
}

void TestSelfTest::overRangePointsFailAndStayOutOfTheFit()
{
    // 4 V more on a +-5 V input: written values above 1 V read the top of the range.
    SimulatedCardFixture sim(loopedCard(0x07, 1, 4));
    Test test(0x300, {{0, 2}});
    const Report report = runToEnd(test);
    const Sweep &sweep = report.sweeps[0];
    int overRange = 0;
    for (const Point &point : sweep.points) {
        // An input at 5 V or more reads the top of the range, so its true volts are unknown. Such
        // a point has to fail even if its error looked small.
        QCOMPARE(point.overRange, point.writtenVolts + 4 >= 5);
        QVERIFY(!(point.overRange && point.passes));
        overRange += point.overRange;
    }
    QCOMPARE(overRange, 8);
    QVERIFY(!sweep.passes);
    // Only the points below 1 V remain for the fit, and they still give the full 4000 mV and
    // almost no gain error. If the clipped readings took part, they would flatten the line and
    // show up as a large false gain error.
    QVERIFY(sweep.fitted);
    QVERIFY2(qAbs(sweep.offsetMv - 4000) < 1, qPrintable(reportText(report)));
    QVERIFY2(qAbs(sweep.gainErrorPercent) < 0.1, qPrintable(reportText(report)));
    QVERIFY(reportText(report).contains("FAIL over-range"));
}

void TestSelfTest::noiseFiguresMarkAnInputAtTheEndOfItsRange()
{
    dalvex::CardConfig card = loopedCard(0x07);
    card.inputs[6].dc = 7;       // over the top of +-5 V
    card.inputs[7].noise = 0.01; // 10 mV: 66 counts of the 10 V span
    SimulatedCardFixture sim(card);
    // With no loops the test only measures noise. An input at the end of its range is marked in
    // the report but does not spoil the outcome, as an open input is no fault of the card.
    Test test(0x300, {});
    const Report report = runToEnd(test);
    QCOMPARE(report.outcome, Outcome::Passed);
    QCOMPARE(report.exitStatus(), 0);
    QCOMPARE(report.noise.size(), 16);
    QVERIFY(report.noise[6].atRail);
    // Exactly 65535 means that every sample stood at the highest 16-bit code; a single lower one
    // would pull the mean down.
    QCOMPARE(report.noise[6].meanRaw, 65535.0);
    QVERIFY(!report.noise[0].atRail);
    QVERIFY(qAbs(report.noise[0].meanVolts - 1.5) < 0.001);
    QCOMPARE(report.noise[0].sdCounts, 0.0);
    // 0.01 V of 10 V is 0.001 * 65536 = 65.5 counts. The bounds of 50 and 85 leave room for the
    // scatter of a finite number of random samples.
    QVERIFY2(report.noise[7].sdCounts > 50 && report.noise[7].sdCounts < 85,
             qPrintable(QString::number(report.noise[7].sdCounts)));
    QVERIFY(reportText(report).contains("at the end of the range: open, overdriven or dead"));
}

void TestSelfTest::outputsEndAtZero_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<int>("stopAfter"); // steps; 0 to run to the end

    QTest::newRow("after a pass") << 1.0 << 0;
    QTest::newRow("after a failure") << 1.02 << 0;
    QTest::newRow("stopped during the first sweep") << 1.0 << 10;
    // Setting a value and reading it back are separate steps, so 29 stops between the two and 30
    // just after the reading.
    QTest::newRow("stopped during the second sweep, a value set") << 1.0 << 29;
    QTest::newRow("stopped during the second sweep, a point read") << 1.0 << 30;
}

void TestSelfTest::outputsEndAtZero()
{
    QFETCH(double, gain);
    QFETCH(int, stopAfter);

    SimulatedCardFixture sim(loopedCard(0x07, gain));
    qsizetype written = 0;
    {
        // The inner block ends the Test's life before the card's, so that the checks after it also
        // cover whatever its destructor writes.
        Test test(0x300, {{0, 2}, {1, 3}});
        if (stopAfter == 0) {
            runToEnd(test);
        } else {
            while (test.stepsDone() < stopAfter)
                QVERIFY(test.step());
            // One output must stand above 0 V before the stop, or finding both at zero afterwards
            // would prove nothing.
            QVERIFY(sim.card().dacCode(0) != 0 || sim.card().dacCode(1) != 0);
            test.stop();
            // Only the points read back: stopped after setting one, the report leaves it out.
            for (const Sweep &sweep : test.report().sweeps)
                for (const Point &point : sweep.points)
                    QVERIFY(point.measuredVolts != 0 || point.writtenVolts == 0);
            QCOMPARE(test.report().outcome, Outcome::Stopped);
            QCOMPARE(test.report().exitStatus(), 1);
        }
        QVERIFY(test.report().dacsAtZero);
        QVERIFY(reportText(test.report()).contains("Both DACs are set to 0 V."));
        // The report's claim is checked against the bytes the card received, not just against its
        // own flag.
        QVERIFY(endsWithBothDacsAtZero(sim));
        QVERIFY(!test.step());
        written = sim.written(DacPort).size();
    }
    // Once ended, it writes nothing more, not even when it goes.
    QCOMPARE(sim.written(DacPort).size(), written);
    QCOMPARE(sim.card().dacCode(0), uint16_t(0));
    QCOMPARE(sim.card().dacCode(1), uint16_t(0));
}

void TestSelfTest::noCardOrAMissingInputDrivesNothing_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // Status 1 stands for a card that does not answer, as for a failed or stopped test; status 2
    // for an input the card lacks. Inputs count from 0, so 8 and 16 are the first ones past the
    // end.
    QTest::newRow("no card at 310")
        << 0x07 << 0x310 << 2 << 1 << "No VX-8212 seems to answer at address 310";
    QTest::newRow("input 8 of 8 differential inputs")
        << 0x06 << 0x300 << 8 << 2 << "input 8 does not exist: with 8 differential inputs";
    QTest::newRow("input 16 of 16") << 0x07 << 0x300 << 16 << 2 << "input 16 does not exist";
}

void TestSelfTest::noCardOrAMissingInputDrivesNothing()
{
    QFETCH(int, configuration);
    QFETCH(int, address);
    QFETCH(int, input);
    QFETCH(int, status);
    QFETCH(QString, message);

    SimulatedCardFixture sim(loopedCard(uint8_t(configuration)));
    Test test(uint16_t(address), {{0, input}});
    const Report report = runToEnd(test);
    QCOMPARE(report.exitStatus(), status);
    QVERIFY2(report.problem.contains(message), qPrintable(report.problem));
    QVERIFY(report.sweeps.isEmpty());
    // Refusing is not enough: not one byte may reach the DAC port, not even the frames that set
    // zero, because the device there may be another one or the request is wrong.
    QVERIFY(sim.written(DacPort).isEmpty());
}

void TestSelfTest::toleranceAndErrorsAreShownOnTheSideOfTheVerdict_data()
{
    QTest::addColumn<double>("toleranceMv");
    QTest::addColumn<QList<double>>("errorsMv");
    QTest::addColumn<QString>("tolerance");

    // Rounded to a tenth, 19.99 would read 20.0 and 19.95 would read 19.9 (or 20.0).
    QTest::newRow("19.99, every point within")
        << 19.99 << QList<double>{0.4, -19.99, 19.98} << "19.99";
    QTest::newRow("19.95, points just beyond")
        << 19.95 << QList<double>{19.96, -19.951, 3.0} << "19.95";
    // The tenths alone would show these failing points at 20.0, the tolerance itself.
    QTest::newRow("20, points a little beyond")
        << 20.0 << QList<double>{20.04, -20.0001, 20.000000000000004, 1.25} << "20";
    QTest::newRow("12.5, a point on it passes") << 12.5 << QList<double>{12.5, -12.46} << "12.5";
    // Written in full, not in exponent form ("1E-7").
    QTest::newRow("0.0000001, a point beyond")
        << 0.0000001 << QList<double>{0.00000011, 0.0} << "0.0000001";
}

// The tolerance is printed as given, and each error with the digits that put it on the side of
// the tolerance its verdict says: in the report and in the CSV alike.
void TestSelfTest::toleranceAndErrorsAreShownOnTheSideOfTheVerdict()
{
    QFETCH(double, toleranceMv);
    QFETCH(QList<double>, errorsMv);
    QFETCH(QString, tolerance);

    Sweep sweep;
    sweep.loop = {0, 2};
    sweep.toleranceMv = toleranceMv;
    sweep.passes = true;
    for (double errorMv : errorsMv) {
        Point point;
        point.setVolts = point.writtenVolts = 1;
        point.measuredVolts = 1 + errorMv / 1000;
        // The error is stored as given and not worked out from the volts. Next to 1 V a double
        // cannot hold the last digits: 20 and 20.000000000000004 mV give the same measured volts.
        point.errorMv = errorMv;
        point.passes = std::abs(errorMv) <= toleranceMv;
        sweep.passes = sweep.passes && point.passes;
        sweep.points << point;
    }
    Report report;
    report.sweeps << sweep;
    report.outcome = sweep.passes ? Outcome::Passed : Outcome::Failed;
    const QString text = reportText(report);
    QVERIFY2(text.contains("Loop DAC 0 -> input 2, tolerance " + tolerance + " mV:\n"),
             qPrintable(text));
    QVERIFY2(text.contains(sweep.passes ? "every point within " + tolerance + " mV"
                                        : "more than " + tolerance + " mV off"),
             qPrintable(text));

    // The table's rows: set, written and measured volts, the error and the verdict.
    static const QRegularExpression row(R"(^ +\S+ +\S+ +\S+ +(\S+)  (PASS|FAIL)$)");
    QList<QPair<double, bool>> shown;
    for (const QString &line : text.split('\n')) {
        const QRegularExpressionMatch match = row.match(line);
        if (match.hasMatch())
            shown << qMakePair(match.captured(1).toDouble(), match.captured(2) == "PASS");
    }
    const QStringList csv = csvRows(sweep);
    QCOMPARE(shown.size(), errorsMv.size());
    QCOMPARE(csv.size(), errorsMv.size());
    for (qsizetype i = 0; i < errorsMv.size(); ++i) {
        const bool passes = std::abs(errorsMv[i]) <= toleranceMv;
        QCOMPARE(shown[i].second, passes);
        // Reads the printed number back and judges it as a user would: it must fall on the same
        // side of the tolerance as the exact error. The CSV's error and verdict, fields 6 and 7,
        // get the same check.
        QVERIFY2((std::abs(shown[i].first) <= toleranceMv) == passes, qPrintable(text));
        const QStringList fields = csv[i].split(',');
        QCOMPARE(fields[7], passes ? "1" : "0");
        QVERIFY2((std::abs(fields[6].toDouble()) <= toleranceMv) == passes, qPrintable(csv[i]));
    }
}

// Starts a core application without a GUI, so these tests run without a display.
QTEST_GUILESS_MAIN(TestSelfTest)
#include "tst_selftest.moc"
