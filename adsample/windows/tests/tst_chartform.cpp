/*
 * Tests the chart of the polled readings from two ends. Some cases drive the sample window on a
 * simulated card: a click on Begin, polls made by direct calls, and a chart opened from its
 * button, so that readings travel from card to window to chart. Others feed a bare chart form, or
 * the helpers for history, placement, thinning and axis rounding, with values made here. Expected
 * volts come from the stepped card, where input k stands at (k - 8) * 0.625 V, and expected times
 * from the readings' own stamps. The drawing test compares pixels of the grabbed view with the
 * lines' colours.
 */
#include "chartform.h"
#include "readinghistory.h"
#include "sample0.h"
#include "samplewindowsupport.h"
#include "simfixture.h"
#include "windowplacement.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

using dalvex::PortOp;

namespace {

// The sample window after a click on Begin at address 300, ready to be polled by hand. Each test
// makes its own, so no readings carry over from one test to the next.
struct ChartWindow
{
    // configuration goes into the simulated card before the window exists: 0x07 makes a card of
    // sixteen channels, 0x06 one of eight.
    explicit ChartWindow(uint8_t configuration)
        : sim(steppedCard(configuration))
    {
        window.show();
        // qFatal ends the program here. QVERIFY would merely return from the constructor, and the
        // test would go on with a window that is not ready.
        if (!QTest::qWaitForWindowExposed(&window, WindowWait))
            qFatal("the sample window was not shown");
        window.findChild<QLineEdit *>("Addr")->setText("300");
        QTest::mouseClick(window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton);
    }
    // Clicks the chart button and returns the window's chart form, or null if there is none of
    // that type. A second call gives the same form again, which several tests rely on.
    TChartForm *open()
    {
        QTest::mouseClick(window.findChild<QPushButton *>("ChartButton"), Qt::LeftButton);
        return qobject_cast<TChartForm *>(window.chartForm());
    }

    // Members are built in this order and destroyed in reverse, so the simulated card is there
    // before the window and outlives it.
    SimulatedCardFixture sim;
    TMainFomr window;
};

// Makes one poll and returns the port operations it caused. The record is cleared first, so
// operations from Begin or earlier polls are not counted, and the result is a copy that a later
// clear does not touch.
QList<PortOp> pollOps(ChartWindow &c)
{
    c.sim.clear();
    c.window.Timer1Timer();
    return QList<PortOp>(c.sim.ops().begin(), c.sim.ops().end());
}

// A colour in CIE L*a*b* (D65), where the distance between two colours follows how different
// they look.
std::array<double, 3> lab(const QColor &colour)
{
    // Undoes the sRGB transfer curve, as the matrix below holds for linear light only: a straight
    // piece near black, a power curve above it.
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(colour.redF()), g = linear(colour.greenF()), b = linear(colour.blueF());
    // The cube root is replaced by a straight line near zero, where its slope would grow without
    // bound. Black gives f = 16/116, so that L comes out as 116 * 16/116 - 16 = 0.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    // The divisors are the D65 white point. They bring x, y and z to about 1 for white, hence L
    // near 100 and a and b near 0.
    const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return {116.0 * y - 16.0, 500.0 * (x - y), 200.0 * (y - z)};
}

// A reading of sixteen channels that all stand at the same volts, so a test can check one line and
// choose the time freely, without waiting for a clock.
cardsession::Reading readingAt(const QDateTime &time, double volts)
{
    cardsession::Reading r;
    r.time = time;
    r.channels = 16;
    r.volts.fill(volts);
    return r;
}

// How far a pixel's colour is from the colour of a line: the largest of the three differences.
int colourDistance(QRgb pixel, QRgb line)
{
    // Red 0xd62728 against yellow 0xe7ba52 differs by 17, 147 and 42, so the distance is 147, far
    // above the 24 that lineColourAround() accepts.
    return std::max({std::abs(qRed(pixel) - qRed(line)), std::abs(qGreen(pixel) - qGreen(line)),
                     std::abs(qBlue(pixel) - qBlue(line))});
}

// What the chart's view shows along 40 pixels of the given height around a point in ms and
// volts, per device pixel column: whether the column has the line's colour within 3 pixels up
// or down.
QList<bool> lineColourAround(TChartForm &form, QPointF value, QRgb colour)
{
    // The viewport is grabbed, not the view, because mapFromScene() below gives viewport
    // coordinates; a frame around it would shift the picture against them.
    auto *view = form.findChild<QChartView *>(QStringLiteral("ChartView"));
    const QImage image = view->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The point passes from axis values to the chart, then to the scene, the viewport and at last
    // device pixels. Series 0 serves for the other channels too, since the lines share one time
    // axis and one volts axis.
    const QPointF inChart = form.chart()->mapToPosition(value, form.series(0));
    const QPointF at = QPointF(view->mapFromScene(form.chart()->mapToScene(inChart))) * ratio;
    QList<bool> columns;
    // At a ratio of 1 this visits 41 columns and 7 rows in each; at 2, 81 columns and 13 rows. The
    // rows leave room for the rounding to whole pixels on the way here.
    for (int x = int(at.x() - 20 * ratio); x <= int(at.x() + 20 * ratio); ++x) {
        bool found = false;
        for (int y = int(at.y() - 3 * ratio); y <= int(at.y() + 3 * ratio); ++y) {
            // Pixels outside the picture are skipped, so a column beyond its edge counts as
            // without the colour. The tolerance of 24 lets slightly blended pixels of a smoothed
            // line pass.
            if (image.valid(x, y) && colourDistance(image.pixel(x, y), colour) <= 24)
                found = true;
        }
        columns.append(found);
    }
    return columns;
}

} // namespace

// Qt Test calls the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table from which the slot of the same name is run once per row.
class TestChartForm : public QObject
{
    Q_OBJECT

private slots:
    void chartButtonOpensOneChartWindow();
    void escapeClosesTheChartWindow();
    void linesFollowThePollsWithoutPortOperations();
    void legendEntriesSwitchChannelsOffAndOn();
    void legendColoursTellEveryChannelApart();
    void eightChannelCardShowsEightEntries();
    void timeAxisShowsTheLastMinuteByDefault();
    void historyIsKeptForTheLongestSpanOnly();
    void chartShowsThePollsFromBeforeItOpened();
    void beginAtAnotherAddressStartsTheLinesAgain();
    void windowKeepsTheReadingsForTheLongestSpanOnly();
    void chartIsPlacedBesideTheMainWindow_data();
    void chartIsPlacedBesideTheMainWindow();
    void mainWindowIsKeptOnTheScreen_data();
    void mainWindowIsKeptOnTheScreen();
    void chartOpensOnTheScreenBesideTheWindow();
    void linesShowExactlyTheReadingsOfTheVisibleSpan();
    void clearedChartStartsAgainWithTheNextReading();
    void hiddenLineLeavesTheVoltsAxisToTheOthers();
    void denseSpanKeepsEverySpike();
    void linesAreDrawnWhereTheAxesPlaceThem_data();
    void linesAreDrawnWhereTheAxesPlaceThem();
    void columnExtremesKeepEachColumnsExtremesAndEnds_data();
    void columnExtremesKeepEachColumnsExtremesAndEnds();
    void niceRangeIsTheValueAxisRounding_data();
    void niceRangeIsTheValueAxisRounding();
};

void TestChartForm::chartButtonOpensOneChartWindow()
{
    ChartWindow c(0x07);
    QVERIFY(!c.window.chartForm());
    TChartForm *chart = c.open();
    QVERIFY(chart);
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    QCOMPARE(chart->objectName(), QStringLiteral("ChartForm"));
    QVERIFY(chart->isWindow());
    // Closing must hide the form and not delete it: the pointer is compared and used again below.
    chart->close();
    QCOMPARE(c.open(), chart); // opened again, it is the same window with its history
    QVERIFY(chart->isVisible());
}

void TestChartForm::escapeClosesTheChartWindow()
{
    ChartWindow c(0x07);
    TChartForm *chart = c.open();
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    QWidget *span = chart->findChild<QSpinBox *>();
    QVERIFY(span);
    // The key goes to the spin box, which sees it before the form does. The form closes only if
    // the box lets Escape through.
    span->setFocus();
    QTest::keyClick(span, Qt::Key_Escape); // from the control that has the focus, too
    QVERIFY(!chart->isVisible());
    QVERIFY(c.window.isVisible());
    QCOMPARE(c.open(), chart);
    QVERIFY(chart->isVisible());
}

void TestChartForm::linesFollowThePollsWithoutPortOperations()
{
    ChartWindow c(0x07);
    // This poll before the chart opens is the yardstick for the two polls after it, and it is also
    // the first of the three points counted below.
    const QList<PortOp> withoutChart = pollOps(c);
    TChartForm *chart = c.open();
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    QCOMPARE(pollOps(c), withoutChart); // the chart adds no port operation
    QCOMPARE(pollOps(c), withoutChart);

    // Three polls have been made by now, one before the chart opened and two after. Begin itself
    // adds no point, or there would be four.
    for (int k = 0; k < 16; ++k) {
        const QList<QPointF> points = chart->linePoints(k);
        QCOMPARE(points.size(), 3); // the poll before it opened too
        QCOMPARE(points[2].y(), c.window.channelEdit(k)->text().toDouble());
        QCOMPARE(points[2].y(), (k - 8) * 0.625);
        // Polls made straight after each other can share a millisecond, so equal times are
        // allowed.
        QVERIFY(points[2].x() >= points[1].x() && points[1].x() >= points[0].x());
        QVERIFY(chart->legendMarker(k)->isVisible());
    }
    QCOMPARE(chart->series(3)->name(), QStringLiteral("Channel 3"));
    // Hidden, it still follows the polls, so opening it again shows the time in between.
    chart->hide();
    // The fourth poll reaches a form that is hidden but still exists.
    pollOps(c);
    QCOMPARE(chart->linePoints(0).size(), 4);
}

void TestChartForm::legendEntriesSwitchChannelsOffAndOn()
{
    ChartWindow c(0x07);
    TChartForm *chart = c.open();
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    pollOps(c);
    QLegendMarker *marker = chart->legendMarker(15);
    QVERIFY(chart->series(15)->isVisible());
    // The top is noted while channel 15 still counts towards it, to be compared at the end when
    // the channel is back.
    const qreal top = chart->voltsAxis()->max();
    QVERIFY(top >= 4.375); // channel 15 is the highest input

    // Emitting the signal stands in for a click on the entry, so the test need not find where the
    // legend has laid it out.
    emit marker->clicked();
    QVERIFY(!chart->series(15)->isVisible());
    QVERIFY(marker->isVisible()); // the entry stays, to switch the line on again
    // A dimmed label marks the channel as switched off; the second click must bring it back to
    // full opacity.
    QVERIFY(marker->labelBrush().color().alphaF() < 0.5);
    for (int k = 0; k < 15; ++k)
        QVERIFY(chart->series(k)->isVisible());

    emit marker->clicked();
    QVERIFY(chart->series(15)->isVisible());
    QCOMPARE(marker->labelBrush().color().alphaF(), 1.0f);
    // The range has to follow from the visible lines alone. If rounding started from the range
    // before, switching off and on could leave a different top.
    QCOMPARE(chart->voltsAxis()->max(), top);
}

void TestChartForm::legendColoursTellEveryChannelApart()
{
    // The legend shows a square of each line's colour, not its dashes: no two may look alike.
    ChartWindow c(0x07);
    TChartForm *chart = c.open();
    pollOps(c);
    // Compares the 120 pairs of sixteen channels, each pair once.
    for (int k = 0; k < 16; ++k) {
        for (int j = 0; j < k; ++j) {
            const auto a = lab(chart->legendMarker(k)->brush().color());
            const auto b = lab(chart->legendMarker(j)->brush().color());
            // The straight distance in L*a*b*. Below 15 two legend squares count as too much
            // alike, and the message names the pair.
            const double apart = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            QVERIFY2(apart >= 15, qPrintable(QString("channels %1 and %2").arg(j).arg(k)));
        }
    }
}

void TestChartForm::eightChannelCardShowsEightEntries()
{
    ChartWindow c(0x06);
    TChartForm *chart = c.open();
    pollOps(c);
    for (int k = 0; k < 16; ++k) {
        // For channels 8 to 15 the marker is null and linePoints() gives an empty list, so callers
        // may ask for a channel the card does not have.
        QCOMPARE(chart->legendMarker(k) != nullptr, k < 8);
        QCOMPARE(chart->linePoints(k).size(), k < 8 ? 1 : 0);
    }
    // The absent channels have no series in the chart at all, not just hidden ones.
    QCOMPARE(chart->chart()->series().size(), 8);
}

void TestChartForm::timeAxisShowsTheLastMinuteByDefault()
{
    ChartWindow c(0x07);
    TChartForm *chart = c.open();
    pollOps(c);
    const qint64 latest = qint64(chart->linePoints(0).last().x());
    QCOMPARE(chart->spanSeconds(), 60);
    // The axis ends at the latest reading and not at the present time, so the expected limits are
    // exact however slowly the test runs.
    QCOMPARE(chart->timeAxis()->max().toMSecsSinceEpoch(), latest);
    QCOMPARE(chart->timeAxis()->min().toMSecsSinceEpoch(), latest - 60000);

    // A new span moves the left end alone; the right end stays at the latest reading without a
    // further poll.
    chart->findChild<QSpinBox *>("SpanSeconds")->setValue(10);
    QCOMPARE(chart->timeAxis()->min().toMSecsSinceEpoch(), latest - 10000);
    QCOMPARE(chart->timeAxis()->max().toMSecsSinceEpoch(), latest);
}

void TestChartForm::historyIsKeptForTheLongestSpanOnly()
{
    TChartForm chart;
    const QDateTime start = QDateTime::currentDateTime();
    // Makes 41 readings, 100 s apart. An hour before the last one is 4000 - 3600 = 400 s, and the
    // reading at exactly that age is kept, which leaves 400 to 4000 s: 37 readings.
    for (int s = 0; s <= 4000; s += 100)
        chart.addReading(readingAt(start.addSecs(s), s / 1000.0));
    // Points older than an hour before the newest are gone, the rest are kept.
    QCOMPARE(chart.keptTimes().first(), start.addSecs(400).toMSecsSinceEpoch());
    QCOMPARE(chart.keptTimes().size(), 37);
    // The volts axis covers the lines within the visible minute only.
    QVERIFY(chart.voltsAxis()->min() <= 4.0 && chart.voltsAxis()->max() >= 4.0);
    // Of the readings kept, the oldest stands at 0.4 V. A volts axis that took in more than the
    // visible minute would reach down to it.
    QVERIFY(chart.voltsAxis()->min() > 2.0);
    // The longest span shows every point kept.
    chart.setSpanSeconds(TChartForm::KeptSeconds);
    // The first point lies exactly on the left end of the axis, and no older reading is left from
    // which the line could come in.
    const QList<QPointF> points = chart.linePoints(0);
    QCOMPARE(points.first().x(), qreal(start.addSecs(400).toMSecsSinceEpoch()));
    QCOMPARE(points.size(), 37);
}

void TestChartForm::chartShowsThePollsFromBeforeItOpened()
{
    ChartWindow c(0x07);
    // These polls happen while there is no chart, so the window itself has to hold the readings
    // and hand them over on opening.
    for (int i = 0; i < 3; ++i)
        pollOps(c);
    TChartForm *chart = c.open();
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    for (int k = 0; k < 16; ++k) {
        const QList<QPointF> points = chart->linePoints(k);
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[2].y(), (k - 8) * 0.625);
        QVERIFY(chart->legendMarker(k)->isVisible());
    }
    const qint64 latest = qint64(chart->linePoints(0).last().x());
    QCOMPARE(chart->timeAxis()->max().toMSecsSinceEpoch(), latest);
    QCOMPARE(chart->timeAxis()->min().toMSecsSinceEpoch(), latest - 60000);
    // The three polls follow each other closely, so the oldest is still well inside the minute
    // shown.
    QVERIFY(chart->linePoints(0).first().x() >= latest - 60000);
    pollOps(c); // and it goes on from there
    QCOMPARE(chart->linePoints(0).size(), 4);
}

void TestChartForm::beginAtAnotherAddressStartsTheLinesAgain()
{
    // Puts in an address and clicks Begin, as a user would to change cards.
    const auto beginAt = [](ChartWindow &c, const char *address) {
        c.window.findChild<QLineEdit *>("Addr")->setText(address);
        QTest::mouseClick(c.window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton);
    };
    {
        ChartWindow c(0x07);
        pollOps(c);
        pollOps(c);
        TChartForm *chart = c.open();
        QCOMPARE(chart->linePoints(0).size(), 2);
        // Begin again at the same address: the same card, its lines go on.
        beginAt(c, "300");
        pollOps(c);
        QCOMPARE(chart->linePoints(0).size(), 3);
        // Another address is another card (here none): its readings start new lines.
        beginAt(c, "200");
        // The lines are emptied by Begin itself, before a poll of the new address. The poll after
        // it adds a point although no card answers there.
        QCOMPARE(chart->linePoints(0).size(), 0);
        pollOps(c);
        QCOMPARE(chart->linePoints(0).size(), 1);
    }
    // The same for a chart opened afterwards.
    ChartWindow c(0x07);
    pollOps(c);
    beginAt(c, "200");
    pollOps(c);
    // One poll was made on each side of the change. Two points would mean that the window kept the
    // first card's reading for a chart opened later.
    QCOMPARE(c.open()->linePoints(0).size(), 1);
}

void TestChartForm::windowKeepsTheReadingsForTheLongestSpanOnly()
{
    // The window's store, tested without a window or chart. It has to drop readings by the same
    // hour as the chart, so the numbers match: 37 left of 41.
    ReadingHistory history(TChartForm::KeptSeconds);
    const QDateTime start = QDateTime::currentDateTime();
    for (int s = 0; s <= 4000; s += 100)
        history.append(readingAt(start.addSecs(s), s / 1000.0));
    QCOMPARE(history.readings().size(), 37);
    QCOMPARE(history.readings().first().time, start.addSecs(400));
    QCOMPARE(history.readings().last().time, start.addSecs(4000));

    // A clock that stands still (or goes back) cannot make it grow without end.
    for (int i = 0; i < 3 * TChartForm::KeptSeconds; ++i)
        history.append(readingAt(start, 0));
    // The 10800 readings share one time, so age removes none of them; a limit on the count, twice
    // the span in seconds, does. The 37 later readings from above are pushed out by it as well.
    QCOMPARE(history.readings().size(), 2 * TChartForm::KeptSeconds);
}

void TestChartForm::chartIsPlacedBesideTheMainWindow_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("mainWindow");
    QTest::addColumn<QRect>("placed");

    // Expected places assume a gap of 8 pixels between the windows, a wanted size of 722 x 462 and
    // a smallest size of 422 x 302.
    const QRect hd(0, 0, 1920, 1080);
    const QRect sxga(0, 0, 1280, 1024);
    // The window ends at 100 + 440 = 540, and the gap puts the chart at 548. On the left in the
    // next row it is 1200 - 8 - 722 = 470.
    QTest::newRow("right") << hd << QRect(100, 100, 440, 500) << QRect(548, 100, 722, 462);
    QTest::newRow("left, the right too narrow")
        << hd << QRect(1200, 100, 440, 500) << QRect(470, 100, 722, 462);
    // To the right 1280 - 748 = 532 pixels are free, enough for a narrowed chart. Below it fits in
    // full, at 20 + 500 + 8 = 528, so a full-sized place comes before a narrowed one.
    QTest::newRow("below, neither side wide enough")
        << sxga << QRect(300, 20, 440, 500) << QRect(300, 528, 722, 462);
    // Below, the chart would start at 1028, off the screen. Above, it starts at 520 - 8 - 462 =
    // 50.
    QTest::newRow("above, no room below")
        << sxga << QRect(300, 520, 440, 500) << QRect(300, 50, 722, 462);
    // Level with the window at 700 the chart would end at 1162, so it moves up to 1080 - 462 =
    // 618.
    QTest::newRow("right, lined up as far as the screen allows")
        << hd << QRect(100, 700, 440, 370) << QRect(548, 618, 722, 462);
    // The designed place on a 1280x1024 screen leaves no side wide and high enough.
    QTest::newRow("right, narrowed to the room")
        << sxga << QRect(304, 146, 430, 497) << QRect(742, 146, 538, 462);
    // The screen does not start at 0,0 here, which shows that places are reckoned from its own
    // corner.
    QTest::newRow("second screen below a panel")
        << QRect(1920, 30, 1920, 1050) << QRect(2000, 100, 440, 500) << QRect(2448, 100, 722, 462);
    QTest::newRow("no room anywhere: on the screen, over least of the window")
        << QRect(0, 0, 800, 600) << QRect(304, 146, 430, 497) << QRect(78, 0, 722, 462);
    // The width shrinks to the screen's 640. The height still fits, so it stays at 462 and the
    // chart moves up from 50 to 480 - 462 = 18.
    QTest::newRow("screen smaller than the chart")
        << QRect(0, 0, 640, 480) << QRect(100, 50, 300, 200) << QRect(0, 18, 640, 462);
}

void TestChartForm::chartIsPlacedBesideTheMainWindow()
{
    QFETCH(QRect, available);
    QFETCH(QRect, mainWindow);
    QFETCH(QRect, placed);

    const QRect result =
        windowplacement::besideMainWindow(available, mainWindow, QSize(722, 462), QSize(422, 302));
    QCOMPARE(result, placed);
    // Holds for every row, narrowed and overlapping places included: the chart may cover the main
    // window but not leave the screen.
    QVERIFY(available.contains(result));
}

void TestChartForm::mainWindowIsKeptOnTheScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("placed");

    const QRect sxga(0, 0, 1280, 1024);
    // The frame ends at 744 and 676, inside the screen, so a window that fits is not moved.
    QTest::newRow("fits: stays") << sxga << QRect(304, 146, 440, 530) << QPoint(304, 146);
    // 494 + 530 = 1024 is exactly the screen's height and still fits; the next row, at 495, is one
    // too many.
    QTest::newRow("touches the bottom edge: stays")
        << sxga << QRect(304, 494, 440, 530) << QPoint(304, 494);
    QTest::newRow("one pixel past the bottom: up by one")
        << sxga << QRect(304, 495, 440, 530) << QPoint(304, 494);
    // 1280x1024 at scale factor 2.
    QTest::newRow("scaled screen: higher than the room, to the top")
        << QRect(0, 0, 640, 512) << QRect(304, 146, 440, 530) << QPoint(200, 0);
    // Up to 600 - 530 = 70. The right edge at 744 is within 800, so x stays: the two directions
    // are settled apart from each other.
    QTest::newRow("800x600: up and left as little as it takes")
        << QRect(0, 0, 800, 600) << QRect(304, 146, 440, 530) << QPoint(304, 70);
    QTest::newRow("panel above and a second screen")
        << QRect(1280, 30, 1024, 738) << QRect(1200, 10, 440, 530) << QPoint(1280, 30);
    // When the frame cannot fit, its top-left corner wins, so that the start of the title bar
    // stays in reach.
    QTest::newRow("wider and higher than the room: the top-left corner")
        << QRect(0, 20, 400, 300) << QRect(100, 100, 440, 530) << QPoint(0, 20);
}

void TestChartForm::mainWindowIsKeptOnTheScreen()
{
    QFETCH(QRect, available);
    QFETCH(QRect, frame);
    QFETCH(QPoint, placed);

    QCOMPARE(windowplacement::keptOnScreen(available, frame), placed);
}

// As the user sees it: wholly on the screen and, where there is room, beside the main window,
// so that its readings and buttons stay in view.
void TestChartForm::chartOpensOnTheScreenBesideTheWindow()
{
    ChartWindow c(0x07);
    TChartForm *chart = c.open();
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    const QRect available = c.window.screen()->availableGeometry();
    const QRect main = c.window.frameGeometry();
    // The window manager may place the window and add its frame some time after it is exposed, so
    // the check is repeated until it holds or times out.
    QTRY_VERIFY2(available.contains(chart->frameGeometry()),
                 qPrintable(QString("chart %1,%2 %3x%4")
                                .arg(chart->frameGeometry().x())
                                .arg(chart->frameGeometry().y())
                                .arg(chart->frameGeometry().width())
                                .arg(chart->frameGeometry().height())));
    // QRect::right() is the last column inside, for both rectangles, so the difference is the
    // number of free columns beside the frame.
    const int roomRight = available.right() - main.right() - windowplacement::Gap;
    // Frame width less window width is what the borders take, assumed equal for the chart. With
    // less room than its smallest size and borders need, overlapping is allowed and not checked.
    if (roomRight >= TChartForm::SmallestSize.width() + main.width() - c.window.width())
        QVERIFY(!chart->frameGeometry().intersects(main));
    QVERIFY(chart->width() >= TChartForm::SmallestSize.width());
    QVERIFY(chart->height() >= TChartForm::SmallestSize.height());
}

void TestChartForm::linesShowExactlyTheReadingsOfTheVisibleSpan()
{
    TChartForm chart;
    const QDateTime start = QDateTime::currentDateTime();
    // The reading of second s stands at s volts, so a point's height tells which reading it came
    // from.
    for (int s = 0; s < 200; ++s)
        chart.addReading(readingAt(start.addSecs(s), s));
    const qint64 latest = start.addSecs(199).toMSecsSinceEpoch();
    // The spans shrink and grow again on the same readings: points left out for 5 s must be back
    // for 60 s.
    for (int span : {60, 10, 5, 60, 199, 200}) {
        chart.setSpanSeconds(span);
        const QList<QPointF> points = chart.linePoints(3);
        // The readings within the span, and the one before it through which the line enters.
        const int shown = std::min(span + 1, 200);
        // Span 60 shows seconds 139 to 199, 61 readings, and second 138 before them: 62 points.
        // From span 199 on, the first reading is itself in view and nothing comes before it.
        const int before = span < 199 ? 1 : 0;
        QCOMPARE(points.size(), shown + before);
        for (int i = 0; i < points.size(); ++i) {
            // Counts back from the last point, which is second 199.
            const int second = 199 - (points.size() - 1 - i);
            QCOMPARE(points[i].x(), qreal(start.addSecs(second).toMSecsSinceEpoch()));
            QCOMPARE(points[i].y(), qreal(second));
        }
        QCOMPARE(chart.timeAxis()->min().toMSecsSinceEpoch(), latest - span * 1000);
    }
}

void TestChartForm::clearedChartStartsAgainWithTheNextReading()
{
    TChartForm chart;
    const QDateTime start = QDateTime::currentDateTime();
    for (int s = 0; s < 30; ++s)
        chart.addReading(readingAt(start.addSecs(s), 1.0));
    chart.clearReadings();
    QVERIFY(chart.keptTimes().isEmpty());
    QCOMPARE(chart.linePoints(0).size(), 0);
    chart.addReading(readingAt(start.addSecs(31), 2.0));
    QCOMPARE(chart.keptTimes().size(), 1);
    QCOMPARE(chart.linePoints(0),
             QList<QPointF>({{qreal(start.addSecs(31).toMSecsSinceEpoch()), 2.0}}));
    // Nothing of before the clearing comes back with a longer span.
    chart.setSpanSeconds(TChartForm::KeptSeconds);
    // Had the old readings merely been hidden, the hour-long span would bring 30 of them back.
    QCOMPARE(chart.linePoints(0).size(), 1);
}

void TestChartForm::hiddenLineLeavesTheVoltsAxisToTheOthers()
{
    ChartWindow c(0x07);
    TChartForm *chart = c.open();
    QVERIFY(QTest::qWaitForWindowExposed(chart, WindowWait));
    pollOps(c);
    // Channels 8 to 15 read 0 to 4.375 V, the others -5 to -0.625 V.
    QVERIFY(chart->voltsAxis()->max() >= 4.375);
    for (int k = 8; k < 16; ++k)
        emit chart->legendMarker(k)->clicked();
    // With the upper eight lines hidden, -0.625 V is the highest left. A top above 0 V would mean
    // that the hidden lines still count.
    QVERIFY(chart->voltsAxis()->min() <= -5.0);
    QVERIFY(chart->voltsAxis()->max() >= -0.625);
    QVERIFY(chart->voltsAxis()->max() <= 0.0);
    // Polls while it is hidden still reach the line once it is shown again.
    pollOps(c);
    pollOps(c);
    for (int k = 8; k < 16; ++k)
        emit chart->legendMarker(k)->clicked();
    // One poll before hiding and two while hidden make three points.
    QCOMPARE(chart->linePoints(15).size(), 3);
    QCOMPARE(chart->linePoints(15).last().y(), 4.375);
    QVERIFY(chart->voltsAxis()->max() >= 4.375);
    QVERIFY(chart->legendMarker(14)->isVisible());
}

void TestChartForm::denseSpanKeepsEverySpike()
{
    // At its smallest, an hour of readings is more than four a pixel column at any scale.
    TChartForm chart;
    chart.resize(TChartForm::SmallestSize);
    chart.show();
    // The form has to be shown, as the number of points kept depends on the width its plot is laid
    // out with.
    QVERIFY(QTest::qWaitForWindowExposed(&chart, WindowWait));
    chart.setSpanSeconds(TChartForm::KeptSeconds);
    const QDateTime start = QDateTime::currentDateTime();
    QList<cardsession::Reading> readings;
    // 3601 readings with spikes of 9 V at seconds 301, 901, 1501, 2101, 2701 and 3301, six in all;
    // the others stay between 0 and 0.06 V.
    for (int s = 0; s <= TChartForm::KeptSeconds; ++s)
        readings.append(readingAt(start.addSecs(s), s % 600 == 301 ? 9.0 : s % 7 * 0.01));
    chart.addReadings(readings);
    const QList<QPointF> points = chart.linePoints(0);
    // Columns are device pixels, so a scaled screen has more of them than the plot's width says.
    const int columns = qRound(chart.chart()->plotArea().width() * chart.devicePixelRatioF());
    // Guards the limits below, which would mean little for a plot that was not laid out.
    QVERIFY(columns > 50);
    QVERIFY(points.size() <= 4 * columns);
    QVERIFY(points.size() < readings.size());
    QCOMPARE(points.first().x(), qreal(start.toMSecsSinceEpoch()));
    QCOMPARE(points.last().x(), qreal(start.addSecs(TChartForm::KeptSeconds).toMSecsSinceEpoch()));
    // Each spike is a single reading, so plain skipping of readings to thin the line would lose
    // some.
    QCOMPARE(std::count_if(points.begin(), points.end(), [](QPointF p) { return p.y() == 9.0; }),
             6);
    QVERIFY(chart.voltsAxis()->max() >= 9.0);
}

void TestChartForm::linesAreDrawnWhereTheAxesPlaceThem_data()
{
    QTest::addColumn<QString>("change"); // made after the readings, before the picture
    QTest::newRow("as drawn") << QString();
    QTest::newRow("a line hidden from the legend") << QStringLiteral("hide");
    QTest::newRow("a shorter span") << QStringLiteral("span");
    QTest::newRow("a smaller window") << QStringLiteral("resize");
}

// Each line is drawn in its colour where the axes place its readings: solid channels whole,
// dashed ones with gaps, nothing beyond the plot's left edge, and nothing of a hidden line.
void TestChartForm::linesAreDrawnWhereTheAxesPlaceThem()
{
    QFETCH(QString, change);
    TChartForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, WindowWait));
    const QDateTime start = QDateTime::currentDateTime();
    QList<cardsession::Reading> readings;
    // A reading each 10 s, so even the 30 s span has one before its left end. The volts stay
    // constant in time, which makes the lines level and their height the same at whichever time is
    // probed.
    for (int s = 0; s <= 600; s += 10) {
        cardsession::Reading r = readingAt(start.addSecs(s), 0);
        for (int k = 0; k < 16; ++k)
            r.volts[k] = (k - 8) * 0.625 + 0.3; // between the ticks, apart from each other
        readings.append(r);
    }
    form.addReadings(readings);
    // The changes come after the readings, so a picture made for the earlier state has to be
    // redone.
    if (change == QLatin1String("hide"))
        emit form.legendMarker(3)->clicked();
    if (change == QLatin1String("span"))
        form.setSpanSeconds(30);
    if (change == QLatin1String("resize"))
        form.resize(TChartForm::SmallestSize);
    // The chart follows the window's size, and lays its plot out again at the next turn.
    QTRY_VERIFY(form.chart()->size().width() < form.width());
    QCoreApplication::processEvents();

    const qint64 latest = start.addSecs(600).toMSecsSinceEpoch();
    // Half the span in ms before the latest reading: 30 s for the span of 60.
    const qreal middle = latest - form.spanSeconds() * 500.0;
    // Channel 3, a solid line at -2.825 V. Hidden, its colour must be missing from all the
    // columns; otherwise no column may lack it.
    const QList<bool> solid = lineColourAround(form, {middle, -5 * 0.625 + 0.3}, 0xd62728);
    if (change == QLatin1String("hide")) {
        QVERIFY(!solid.contains(true));
    } else {
        QVERIFY(!solid.contains(false));
    }
    // Channel 11, a dashed line at 2.175 V. More than a quarter of the columns must be coloured
    // and at least one must be a gap, whatever part of the dash pattern falls here.
    const QList<bool> dashed = lineColourAround(form, {middle, 3 * 0.625 + 0.3}, 0xe7ba52);
    QVERIFY(dashed.count(true) > dashed.size() / 4);
    QVERIFY(dashed.contains(false));
    // The line comes in from the reading before the span, 10 s before it, cut off at the plot's
    // edge: nothing of it from 2 to 42 pixels left of the edge.
    const qreal msPerPixel = form.spanSeconds() * 1000.0 / form.chart()->plotArea().width();
    // The probe reaches 20 pixels to either side, so its centre lies 22 pixels left of the edge to
    // stay clear of it by 2.
    const qreal left = latest - form.spanSeconds() * 1000.0 - 22 * msPerPixel;
    QVERIFY(!lineColourAround(form, {left, -8 * 0.625 + 0.3}, 0x1f77b4).contains(true));
    // The same line is found in the middle, so its absence left of the edge is not due to a wrong
    // colour or height.
    QVERIFY(lineColourAround(form, {middle, -8 * 0.625 + 0.3}, 0x1f77b4).contains(true));
}

void TestChartForm::columnExtremesKeepEachColumnsExtremesAndEnds_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("outside"); // points before the range and after it
    // 40 points are just the four for each of 10 columns, so thinning would save nothing; with 50
    // in the next row it begins.
    QTest::newRow("four a column: all kept") << 40 << 10 << 0;
    QTest::newRow("five a column") << 50 << 10 << 0;
    QTest::newRow("a hundred a column") << 1000 << 10 << 0;
    QTest::newRow("with points outside the range") << 1000 << 10 << 2;
    QTest::newRow("one column") << 100 << 1 << 1;
    // A plot not laid out yet has no columns to sort the points into, and the list comes back
    // unchanged.
    QTest::newRow("no width: all kept") << 100 << 0 << 0;
}

// Each column's lowest and highest point and the first and last, in time order, nothing more.
void TestChartForm::columnExtremesKeepEachColumnsExtremesAndEnds()
{
    QFETCH(int, count);
    QFETCH(int, columns);
    QFETCH(int, outside);
    const double first = 1000;
    const double last = first + count - 1;
    QList<QPointF> points;
    // A wave with every thirteenth point raised by 3, so that extremes fall at varying places
    // within the columns. The x values go on beyond first and last by outside points at each end.
    for (int i = -outside; i < count + outside; ++i)
        points.append({first + i, std::sin(i * 0.37) + (i % 13 == 5 ? 3.0 : 0.0) - i * 1e-4});
    const QList<QPointF> kept = chartscale::columnExtremes(points, first, last, columns);
    // The limit is four points a column, its first, lowest, highest and last; up to that the list
    // must come back as it was.
    if (columns == 0 || count <= 4 * columns) {
        QCOMPARE(kept, points);
        return;
    }
    QVERIFY(std::is_sorted(kept.begin(), kept.end(),
                           [](QPointF a, QPointF b) { return a.x() < b.x(); }));
    QCOMPARE(kept.first(), points.first());
    QCOMPARE(kept.last(), points.last());
    QList<QList<QPointF>> perColumn(columns);
    int outsideKept = 0;
    for (const QPointF &p : points) {
        if (p.x() < first || p.x() > last)
            continue;
        // The last point divides to exactly columns, one past the end, and belongs in the last
        // column. With 50 points in 10 columns, x = 1049 gives 49 / 49 * 10 = 10, taken down to 9.
        perColumn[std::min(int((p.x() - first) / (last - first) * columns), columns - 1)].append(p);
    }
    for (const QPointF &p : kept)
        outsideKept += p.x() < first || p.x() > last;
    // The points beyond both ends are kept, since the line enters and leaves the plot through
    // them.
    QCOMPARE(outsideKept, 2 * outside);
    qsizetype inside = 0;
    for (const QList<QPointF> &column : perColumn) {
        if (column.isEmpty())
            continue;
        const auto [low, high] = std::minmax_element(
            column.begin(), column.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
        // A column's first or last point can also be its lowest or highest. Sorting by x puts such
        // doubles side by side, as std::unique needs, and up to four different points remain.
        QList<QPointF> expected{column.first(), *low, *high, column.last()};
        std::sort(expected.begin(), expected.end(),
                  [](QPointF a, QPointF b) { return a.x() < b.x(); });
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        for (const QPointF &p : expected)
            QVERIFY2(kept.contains(p), qPrintable(QString("x %1").arg(p.x())));
        inside += expected.size();
    }
    // The loop showed that the expected points are present; the equal count shows that nothing
    // else was kept and no point twice.
    QCOMPARE(kept.size(), inside + 2 * outside);
}

void TestChartForm::niceRangeIsTheValueAxisRounding_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("ticks");
    QTest::newRow("the smallest range about 0 V") << -0.5 << 0.5 << 5;
    QTest::newRow("a minute of one input") << 1.1825 << 2.3175 << 5;
    // The sixteen stepped inputs run from -5 to 4.375 V, and these limits lie 0.3625 V beyond them
    // at either end.
    QTest::newRow("all sixteen inputs") << -5.3625 << 4.7375 << 5;
    // The rounding can change the number of ticks, so the next one may start from another count
    // than 5; the same limits are tried with 6.
    QTest::newRow("after a rounding gave six ticks") << -5.3625 << 4.7375 << 6;
    QTest::newRow("after a rounding gave three ticks") << 0.2 << 0.9 << 3;
    QTest::newRow("two ticks") << 3.9 << 4.9 << 2;
    QTest::newRow("the whole 10 V range") << -11.0 << 11.0 << 5;
    QTest::newRow("negative only") << -9.95 << -8.05 << 5;
    // This row and the next two have widths of exactly 1, 2 and 5, where a comparison with < in
    // place of <= would round differently.
    QTest::newRow("a range of exactly one") << 2.0 << 3.0 << 5;
    QTest::newRow("a range of exactly two") << -1.0 << 1.0 << 7;
    QTest::newRow("a range of exactly five") << 0.0 << 5.0 << 4;
    QTest::newRow("many ticks") << -3.3 << 7.7 << 11;
    QTest::newRow("small and off zero") << 9.47 << 10.53 << 9;
}

void TestChartForm::niceRangeIsTheValueAxisRounding()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, ticks);
    // Qt's own axis gives the expected values, so the test follows the Qt it is built with and no
    // rounded numbers are written down here.
    QValueAxis axis;
    // The tick count is an input to the rounding and must be set before it; afterwards it is read
    // back, as the rounding may have changed it.
    axis.setTickCount(ticks);
    axis.setRange(min, max);
    axis.applyNiceNumbers();
    const chartscale::NiceRange nice = chartscale::niceRange(min, max, ticks);
    QCOMPARE(nice.min, axis.min());
    QCOMPARE(nice.max, axis.max());
    QCOMPARE(nice.ticks, axis.tickCount());
}

// The test class is declared in a .cpp, so the code moc makes for it is included below, after the
// class; without it the Q_OBJECT members would have no definition.
QTEST_MAIN(TestChartForm)
#include "tst_chartform.moc"
