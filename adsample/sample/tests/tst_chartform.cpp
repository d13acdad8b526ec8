/*
 * Presses the sample window's own buttons over a simulated card and checks the chart window's
 * lines, legend and axes against what was polled. Most tests build a ChartWindow, open the chart
 * from it and call the poll slot directly, so a reading travels from the card through the poll to
 * the chart without waiting for the timer. The last test needs neither card nor sample window: it
 * feeds a bare chart readings with chosen times.
 */
#include "chartform.h"
#include "sample0.h"
#include "samplewindowsupport.h"
#include "simfixture.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

using dalvex::PortOp;

namespace {

struct ChartWindow
{
    // A failed QVERIFY here would only leave the constructor and let the test run on, so a window
    // that never appears ends the program instead.
    explicit ChartWindow(uint8_t configuration)
        : sim(steppedCard(configuration))
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, WindowWait))
            qFatal("the sample window was not shown");
        // Typed in explicitly, so Begin does not depend on the window having been activated, which
        // is what fills in the address otherwise.
        window.findChild<QLineEdit *>("Addr")->setText("300");
        QTest::mouseClick(window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton);
    }
    TChartForm *open()
    {
        QTest::mouseClick(window.findChild<QPushButton *>("ChartButton"), Qt::LeftButton);
        return window.chartForm();
    }

    // The card must stay declared before the window: it is then in place when the window is built
    // and is destroyed after it.
    SimulatedCardFixture sim;
    TMainFomr window;
};

QList<PortOp> pollOps(ChartWindow &c)
{
    // Clearing first leaves the operations of just this poll in the record; the returned copy can
    // be compared with a later poll.
    c.sim.clear();
    c.window.Timer1Timer();
    return QList<PortOp>(c.sim.ops().begin(), c.sim.ops().end());
}

cardsession::Reading readingAt(const QDateTime &time, double volts)
{
    cardsession::Reading r;
    r.time = time;
    r.channels = 16;
    r.volts.fill(volts);
    return r;
}

} // namespace

class TestChartForm : public QObject
{
    Q_OBJECT

private slots:
    void chartButtonOpensOneChartWindow();
    void linesFollowThePollsWithoutPortOperations();
    void legendEntriesSwitchChannelsOffAndOn();
    void eightChannelCardShowsEightEntries();
    void timeAxisShowsTheLastMinuteByDefault();
    void historyIsKeptForTheLongestSpanOnly();
};

void TestChartForm::chartButtonOpensOneChartWindow()
{
    ChartWindow c(0x07);
    // Begin alone creates no chart; the button does.
    QVERIFY(!c.window.chartForm());
    TChartForm *chart = c.open();
    QVERIFY(chart);
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    QCOMPARE(chart->objectName(), QStringLiteral("ChartForm"));
    QVERIFY(chart->isWindow());
    chart->close();
    QCOMPARE(c.open(), chart); // opened again, it is the same window with its history
    QVERIFY(chart->isVisible());
}

void TestChartForm::linesFollowThePollsWithoutPortOperations()
{
    ChartWindow c(0x07);
    const QList<PortOp> withoutChart = pollOps(c);
    TChartForm *chart = c.open();
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    QCOMPARE(pollOps(c), withoutChart); // the chart adds no port operation
    QCOMPARE(pollOps(c), withoutChart);

    for (int k = 0; k < 16; ++k) {
        const QList<QPointF> points = chart->series(k)->points();
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[1].y(), c.window.channelEdit(k)->text().toDouble());
        QCOMPARE(points[1].y(), (k - 8) * 0.625);
        // Equal times are allowed, as two direct polls may fall within one millisecond.
        QVERIFY(points[1].x() >= points[0].x());
        QVERIFY(chart->legendMarker(k)->isVisible());
    }
    QCOMPARE(chart->series(3)->name(), QStringLiteral("Channel 3"));
    // Hidden, it still follows the polls, so opening it again shows the time in between.
    chart->hide();
    pollOps(c);
    QCOMPARE(chart->series(0)->count(), 3);
}

void TestChartForm::legendEntriesSwitchChannelsOffAndOn()
{
    ChartWindow c(0x07);
    TChartForm *chart = c.open();
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    pollOps(c);
    QLegendMarker *marker = chart->legendMarker(15);
    QVERIFY(chart->series(15)->isVisible());
    const qreal top = chart->voltsAxis()->max();
    // Input k reads (k - 8) * 0.625 volts, so channel 15 gives 7 * 0.625 = 4.375.
    QVERIFY(top >= 4.375); // channel 15 is the highest input

    emit marker->clicked();
    QVERIFY(!chart->series(15)->isVisible());
    QVERIFY(marker->isVisible()); // the entry stays, to switch the line on again
    QVERIFY(marker->labelBrush().color().alphaF() < 0.5);
    for (int k = 0; k < 15; ++k)
        QVERIFY(chart->series(k)->isVisible());

    emit marker->clicked();
    QVERIFY(chart->series(15)->isVisible());
    QCOMPARE(marker->labelBrush().color().alphaF(), 1.0f);
    // With the line back, the axis must return to the range it had before the two clicks.
    QCOMPARE(chart->voltsAxis()->max(), top);
}

void TestChartForm::eightChannelCardShowsEightEntries()
{
    ChartWindow c(0x06);
    TChartForm *chart = c.open();
    pollOps(c);
    // A series object exists for all 16 channels, so series(k) may be called past 7; there it is
    // empty and not part of the chart, and the legend marker is null.
    for (int k = 0; k < 16; ++k) {
        QCOMPARE(chart->legendMarker(k) != nullptr, k < 8);
        QCOMPARE(chart->series(k)->count(), k < 8 ? 1 : 0);
    }
    QCOMPARE(chart->chart()->series().size(), 8);
}

void TestChartForm::timeAxisShowsTheLastMinuteByDefault()
{
    ChartWindow c(0x07);
    TChartForm *chart = c.open();
    pollOps(c);
    const qint64 latest = qint64(chart->series(0)->points().last().x());
    QCOMPARE(chart->spanSeconds(), 60);
    QCOMPARE(chart->timeAxis()->max().toMSecsSinceEpoch(), latest);
    QCOMPARE(chart->timeAxis()->min().toMSecsSinceEpoch(), latest - 60000);

    // A shorter span moves only the left end of the axis; the right end stays at the newest
    // reading.
    chart->findChild<QSpinBox *>("SpanSeconds")->setValue(10);
    QCOMPARE(chart->timeAxis()->min().toMSecsSinceEpoch(), latest - 10000);
    QCOMPARE(chart->timeAxis()->max().toMSecsSinceEpoch(), latest);
}

void TestChartForm::historyIsKeptForTheLongestSpanOnly()
{
    TChartForm chart;
    const QDateTime start = QDateTime::currentDateTime();
    for (int s = 0; s <= 4000; s += 100)
        chart.addReading(readingAt(start.addSecs(s), s / 1000.0));
    // Points older than an hour before the newest are gone, the rest are kept.
    const QList<QPointF> points = chart.series(0)->points();
    // The newest reading is at 4000 s, so the hour begins at 4000 - 3600 = 400 s. The point
    // exactly an hour old stays, which leaves 400, 500, ... 4000: 37 of the 41 added.
    QCOMPARE(points.first().x(), qreal(start.addSecs(400).toMSecsSinceEpoch()));
    QCOMPARE(points.size(), 37);
    // The volts axis covers the lines within the visible minute only.
    QVERIFY(chart.voltsAxis()->min() <= 4.0 && chart.voltsAxis()->max() >= 4.0);
    // The kept points go down to 0.4 volts; an axis fitted to all of them would start below 2.
    QVERIFY(chart.voltsAxis()->min() > 2.0);
}

QTEST_MAIN(TestChartForm)
#include "tst_chartform.moc"
