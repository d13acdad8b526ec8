/*
 * Tests a card's DACs against its own inputs from a dialog: the user ticks which outputs are wired
 * back and to which input, and the result appears as a verdict per sweep, a chart of errors and a
 * text report. run() creates the selftest::Test, a single-shot timer calls step() again after each
 * wait the test asks for, and finish() stops the test, keeps its report and gives the controls
 * back. m_test is set just while a test runs, and the handlers that start, advance or close look
 * at it first. Each run is announced by runStarted before its first step and by runEnded once its
 * report is shown.
 */
#include "selftestform.h"

#include "cardsession.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// One colour per DAC's sweep, told apart in the legend by its name as well.
constexpr QRgb SweepColours[2] = {0x1f77b4, 0xd62728};

// Pads with zeros up to width but does not cut a longer number: 0x5 at width 2 gives 05, 0x300 at
// width 1 gives 300.
QString hex(uint32_t value, int width = 1)
{
    return QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

// Four significant digits with the locale's decimal sign: 4.9988 reads as 4.999 and 10.0 as 10.
// showStatement() compares these texts, so two voltages that differ only beyond the fourth digit
// count as the same.
QString voltsText(double volts)
{
    return QLocale().toString(volts, 'g', 4);
}

// A mark before the verdict's word, so that it reads without colour too.
QString markedVerdict(bool passes)
{
    return (passes ? QStringLiteral("\u2714 ") : QStringLiteral("\u2718 ")) +
           selftest::verdictText(passes);
}

QString verdictStyle(bool passes)
{
    return passes ? QStringLiteral("QLabel { background: #d8f0d8; color: #004000; "
                                   "border: 1px solid #60a060; padding: 2px; }")
                  : QStringLiteral("QLabel { background: #ffd0d0; color: #800000; "
                                   "border: 1px solid #a00000; padding: 2px; }");
}

} // namespace

// The axes are created with m_chart as their parent, so the class must declare m_chart ahead of
// them: members are initialised in the order of declaration, not of this list. The body ends with
// chartSweeps() and showStatement(), which read the check boxes, the tolerance and the axes and so
// need them set up.
TSelfTestForm::TSelfTestForm(const cardsession::Configuration &card, QWidget *parent)
    : QDialog(parent)
    , m_card(card)
    , m_channelCount(card.channels)
    , m_statement(new QLabel(this))
    , m_tolerance(new QDoubleSpinBox(this))
    , m_run(new QPushButton(tr("&Run"), this))
    , m_progress(new QProgressBar(this))
    , m_chart(new QChart)
    , m_voltsAxis(new QValueAxis(m_chart))
    , m_errorAxis(new QValueAxis(m_chart))
    , m_verdicts(new QVBoxLayout)
    , m_summary(new QLabel(this))
    , m_details(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("SelfTestForm"));
    setWindowTitle(tr("Self-Test - Easy A/D And D/A Sample"));
    // Closing deletes the window and its report with it, so a pointer kept elsewhere has to notice
    // that, as the main window's QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("SelfTestHeading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setText(tr("Card at %1: configuration register %2 hex, %3 inputs. The test sets each "
                        "wired DAC through its range and compares what the input reads with "
                        "what was written.")
                         .arg(hex(card.base), hex(card.word, 2))
                         .arg(m_channelCount));
    heading->setWordWrap(true);
    m_statement->setObjectName(QStringLiteral("SelfTestStatement"));
    m_statement->setTextFormat(Qt::PlainText);
    m_statement->setWordWrap(true);
    QFont bold = m_statement->font();
    bold.setBold(true);
    m_statement->setFont(bold);

    auto *wiring = new QGroupBox(tr("Wiring"), this);
    auto *grid = new QGridLayout(wiring);
    for (int dac = 0; dac < 2; ++dac) {
        m_loopCheck[dac] = new QCheckBox(tr("DAC &%1 is wired back to input").arg(dac), wiring);
        m_loopCheck[dac]->setObjectName(QStringLiteral("LoopCheck%1").arg(dac));
        m_loopInput[dac] = new QSpinBox(wiring);
        m_loopInput[dac]->setObjectName(QStringLiteral("LoopInput%1").arg(dac));
        // Keeps the choice to inputs the card's present mode has: 0 to 7 with 8 channels, 0 to 15
        // with 16.
        m_loopInput[dac]->setRange(0, m_channelCount - 1);
        // The simulated card's wiring, and a common one on a test bench.
        m_loopInput[dac]->setValue(2 + dac);
        // toggled fires only on a change, so the state that matches an unticked box is set by hand
        // here.
        m_loopInput[dac]->setEnabled(false);
        grid->addWidget(m_loopCheck[dac], dac, 0);
        grid->addWidget(m_loopInput[dac], dac, 1);
        connect(m_loopCheck[dac], &QCheckBox::toggled, m_loopInput[dac], &QWidget::setEnabled);
        // The statement depends on which DACs are driven, not on the input each is wired to, so
        // the input fields need no such connection.
        connect(m_loopCheck[dac], &QCheckBox::toggled, this, &TSelfTestForm::showStatement);
    }
    m_tolerance->setObjectName(QStringLiteral("Tolerance"));
    // The tolerance cannot be zero, so the chart's band, and the error axis scaled from it, always
    // have some height.
    m_tolerance->setRange(0.1, 1000);
    m_tolerance->setDecimals(1);
    m_tolerance->setValue(selftest::DefaultToleranceMv);
    m_tolerance->setSuffix(tr(" mV"));
    auto *toleranceLabel = new QLabel(tr("&Tolerance per point:"), wiring);
    toleranceLabel->setBuddy(m_tolerance);
    grid->addWidget(toleranceLabel, 2, 0);
    grid->addWidget(m_tolerance, 2, 1);
    grid->setColumnStretch(2, 1);

    m_run->setObjectName(QStringLiteral("RunButton"));
    m_run->setAutoDefault(true);
    m_run->setDefault(true);
    connect(m_run, &QPushButton::clicked, this, &TSelfTestForm::run);
    m_progress->setObjectName(QStringLiteral("SelfTestProgress"));
    // Shows an empty bar until the first run; a range of 0 to 0 would make Qt show its busy
    // animation instead.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(tr("%p %"));
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(m_run);
    runRow->addWidget(m_progress, 1);

    m_voltsAxis->setTitleText(tr("Written volts"));
    m_errorAxis->setTitleText(tr("Error (mV)"));
    m_chart->addAxis(m_voltsAxis, Qt::AlignBottom);
    m_chart->addAxis(m_errorAxis, Qt::AlignLeft);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    // The view takes ownership of the chart, and the chart owns the axes, so none of them is
    // deleted by hand.
    auto *view = new QChartView(m_chart, this);
    view->setObjectName(QStringLiteral("SelfTestChart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(240);

    m_summary->setObjectName(QStringLiteral("SelfTestSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setFont(bold);
    m_details->setObjectName(QStringLiteral("SelfTestDetails"));
    m_details->setReadOnly(true);
    m_details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so its click arrives as rejected; going through close() leads to
    // closeEvent(), as the title bar's button does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    // On a small screen the contents scroll, and Close stays in view.
    auto *contents = new QWidget;
    auto *column = new QVBoxLayout(contents);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(heading);
    column->addWidget(m_statement);
    column->addWidget(wiring);
    column->addLayout(runRow);
    // The chart and the details share the spare height about 3 to 2.
    column->addWidget(view, 3);
    column->addLayout(m_verdicts);
    column->addWidget(m_summary);
    column->addWidget(m_details, 2);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SelfTestScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Called once contents has its layout, as QScrollArea requires; the area then owns contents.
    scroll->setWidget(contents);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);

    // step() arms the timer anew with the wait it is given, so no step can fall due before the
    // previous one has returned.
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setTimerType(Qt::PreciseTimer); // the outputs' settling time is 1 ms
    connect(&m_stepTimer, &QTimer::timeout, this, &TSelfTestForm::step);

    // An empty report draws the tolerance band alone, which gives the chart its axes and scale
    // before any run.
    chartSweeps(selftest::Report());
    showStatement();
    // As large as the chart and the report want, as far as the screen allows.
    QSize wanted(620, 860);
    // This window has not been placed yet, so the parent's screen sets the limit. With 1366 by 728
    // pixels available the bound is 1229 by 655, and the window opens at 620 by 655.
    if (const QScreen *screen = parent ? parent->screen() : this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
}

TSelfTestForm::~TSelfTestForm() = default;

// Gives at most one loop per DAC, DAC 0 first. An empty list is a valid choice: it asks for the
// offset and noise of the inputs instead of a sweep.
QList<selftest::Loop> TSelfTestForm::loops() const
{
    QList<selftest::Loop> chosen;
    for (int dac = 0; dac < 2; ++dac)
        if (m_loopCheck[dac]->isChecked())
            chosen << selftest::Loop{dac, m_loopInput[dac]->value()};
    return chosen;
}

// Tells the user what the outputs will do before Run is pressed. It has three wordings: nothing
// driven, one top voltage for the DACs chosen, and a top for each.
void TSelfTestForm::showStatement()
{
    const QList<selftest::Loop> chosen = loops();
    if (chosen.isEmpty()) {
        m_statement->setText(tr("No DAC is wired back: the test measures the offset and noise of "
                                "every input with both DACs at 0 V."));
        return;
    }
    const auto top = [this](int dac) { return voltsText(selftest::sweepTop(m_card, dac)); };
    QStringList driven;
    for (const selftest::Loop &loop : chosen)
        driven << tr("DAC %1").arg(loop.dac);
    driven.removeDuplicates();
    // A single loop always agrees with itself, so the last wording is reached only with both DACs
    // ticked, which is why it can name DAC 0 and DAC 1 outright. The early return above makes
    // constFirst() valid.
    const bool oneTop = std::all_of(chosen.cbegin(), chosen.cend(), [&](const selftest::Loop &l) {
        return top(l.dac) == top(chosen.constFirst().dac);
    });
    if (oneTop)
        m_statement->setText(tr("%1 will be driven from 0 V up to %2 V; disconnect anything "
                                "else from the outputs.")
                                 .arg(driven.join(tr(" and ")), top(chosen.constFirst().dac)));
    else
        m_statement->setText(tr("DAC 0 will be driven from 0 V up to %1 V and DAC 1 up to %2 V; "
                                "disconnect anything else from the outputs.")
                                 .arg(top(0), top(1)));
}

// Hands the base address and the user's choices to a new test, then locks the fields so that they
// go on showing what is being tested. A call during a run does nothing.
void TSelfTestForm::run()
{
    if (m_test)
        return;
    m_test = std::make_unique<selftest::Test>(m_card.base, loops(), m_tolerance->value());
    for (QWidget *choice : std::initializer_list<QWidget *>{
             m_loopCheck[0], m_loopCheck[1], m_loopInput[0], m_loopInput[1], m_tolerance, m_run})
        choice->setEnabled(false);
    m_progress->setRange(0, m_test->stepCount());
    m_progress->setValue(0);
    m_summary->setText(tr("The self-test is running."));
    m_summary->setStyleSheet(QString());
    m_details->clear();
    // Emitted before the timer is armed. Even a wait of 0 fires only back in the event loop, so a
    // directly connected listener has finished before the first step.
    emit runStarted();
    m_stepTimer.start(0);
}

// Does one step per timeout and returns to the event loop, so the window still repaints and can be
// closed during a run. A wait from the test means more steps follow; none means it is over.
void TSelfTestForm::step()
{
    if (!m_test)
        return;
    const std::optional<std::chrono::milliseconds> wait = m_test->step();
    m_progress->setValue(m_test->stepsDone());
    if (wait)
        m_stepTimer.start(*wait);
    else
        finish();
}

// Ends a run both after its last step and when the window closes early. The order matters: the
// test is stopped, then its report copied out, and only then is the test destroyed.
void TSelfTestForm::finish()
{
    m_stepTimer.stop();
    m_test->stop();
    m_report = std::make_unique<selftest::Report>(m_test->report());
    m_test.reset();
    m_progress->setValue(m_progress->maximum());
    for (int dac = 0; dac < 2; ++dac) {
        m_loopCheck[dac]->setEnabled(true);
        // Restores the rule that an input can be chosen only for a ticked DAC, rather than
        // enabling both fields.
        m_loopInput[dac]->setEnabled(m_loopCheck[dac]->isChecked());
    }
    m_tolerance->setEnabled(true);
    m_run->setEnabled(true);
    showReport(*m_report);
    // Comes last, so a listener finds the report shown, the fields unlocked and no test running.
    emit runEnded();
}

// Escape arrives here through reject() without a close event, so a running test has to be ended
// here too. When closeEvent() came first, m_test is already empty and finish() does not run twice.
void TSelfTestForm::done(int result)
{
    if (m_test)
        finish();
    QDialog::done(result);
}

// finish() emits runEnded here, while the window still exists; after the close it is deleted.
void TSelfTestForm::closeEvent(QCloseEvent *event)
{
    // The outputs go back to 0 V before the window goes.
    if (m_test)
        finish();
    QDialog::closeEvent(event);
}

void TSelfTestForm::showReport(const selftest::Report &report)
{
    // The layout does not own the labels, so deleting only the item would leave the previous run's
    // verdict on the window. takeAt() returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = m_verdicts->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const selftest::Sweep &sweep : report.sweeps) {
        auto *line = new QLabel(this);
        line->setObjectName(QStringLiteral("SweepVerdict%1").arg(sweep.loop.dac));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setText(QStringLiteral("%1  %2: %3")
                          .arg(markedVerdict(sweep.passes), selftest::loopName(sweep.loop),
                               selftest::sweepSummary(sweep)));
        line->setStyleSheet(verdictStyle(sweep.passes));
        m_verdicts->addWidget(line);
    }
    // Any outcome other than Passed gets the cross and the red box.
    const bool passed = report.outcome == selftest::Outcome::Passed;
    m_summary->setText((passed ? QStringLiteral("\u2714 ") : QStringLiteral("\u2718 ")) +
                       report.summary());
    m_summary->setStyleSheet(verdictStyle(passed));
    m_details->setPlainText(selftest::reportText(report));
    chartSweeps(report);
}

// Redraws the chart from nothing: old series out, scale worked out from the report, band first so
// that the sweeps lie over it, axis ranges last. A series must be added to the chart before an
// axis can be attached to it.
void TSelfTestForm::chartSweeps(const selftest::Report &report)
{
    m_chart->removeAllSeries();
    // The band shows the tolerance the sweeps were judged by. A run has one tolerance, so the
    // first sweep's serves for all; without sweeps the field's value is used.
    const double tolerance =
        report.sweeps.isEmpty() ? m_tolerance->value() : report.sweeps.constFirst().toleranceMv;
    double right = 1;
    // Starts at twice the tolerance, so small errors do not stretch the band over the whole
    // height. With a tolerance of 20 and a worst error of -60 mV, extent goes from 40 to 66.
    double extent = tolerance * 2;
    for (const selftest::Sweep &sweep : report.sweeps)
        for (const selftest::Point &point : sweep.points) {
            right = std::max(right, point.writtenVolts);
            extent = std::max(extent, std::abs(point.errorMv) * 1.1);
        }
    // Rounds up to a whole volt, so a sweep that ends at 4.9988 V gets an axis to 5.
    right = std::ceil(right);

    // The band a point must stay within.
    auto *upper = new QLineSeries;
    auto *lower = new QLineSeries;
    upper->append({QPointF(0, tolerance), QPointF(right, tolerance)});
    lower->append({QPointF(0, -tolerance), QPointF(right, -tolerance)});
    auto *band = new QAreaSeries(upper, lower);
    // An area series does not own its two edges; as its children they go when removeAllSeries()
    // deletes the band.
    upper->setParent(band);
    lower->setParent(band);
    band->setName(tr("\u00B1%1 mV").arg(QLocale().toString(tolerance)));
    m_chart->addSeries(band);
    band->attachAxis(m_voltsAxis);
    band->attachAxis(m_errorAxis);
    band->setBrush(QColor(0x60, 0xa0, 0x60, 60));
    band->setPen(QPen(QColor(0x60, 0xa0, 0x60), 1, Qt::DashLine));

    for (const selftest::Sweep &sweep : report.sweeps) {
        // The mask keeps the index inside the table of two colours.
        const QColor colour = QColor::fromRgb(SweepColours[sweep.loop.dac & 1]);
        auto *line = new QLineSeries;
        auto *outside = new QScatterSeries;
        line->setName(selftest::loopName(sweep.loop) + QLatin1Char(' ') +
                      markedVerdict(sweep.passes));
        outside->setName(tr("%1: points outside").arg(selftest::loopName(sweep.loop)));
        for (const selftest::Point &point : sweep.points) {
            // An over-range point is drawn at the edge of the chart, where its error points.
            const double error =
                point.overRange ? std::clamp(point.errorMv, -extent, extent) : point.errorMv;
            line->append(point.writtenVolts, error);
            if (!point.passes)
                outside->append(point.writtenVolts, error);
        }
        m_chart->addSeries(line);
        line->attachAxis(m_voltsAxis);
        line->attachAxis(m_errorAxis);
        line->setPen(QPen(colour, 2));
        if (outside->count() > 0) {
            m_chart->addSeries(outside);
            outside->attachAxis(m_voltsAxis);
            outside->attachAxis(m_errorAxis);
            // The line's entry tells the verdict; the marks need none of their own.
            for (QLegendMarker *marker : m_chart->legend()->markers(outside))
                marker->setVisible(false);
            outside->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            outside->setMarkerSize(9);
            outside->setColor(colour);
            outside->setBorderColor(Qt::black);
        } else {
            // Never added to the chart, so nothing else owns it.
            delete outside;
        }
    }
    // A tick at every whole volt, as the outputs' ranges run to 5 or 10 V.
    m_voltsAxis->setRange(0, right);
    // Ticks count both ends: an axis to 5 V has 6, at 0, 1, 2, 3, 4 and 5. The least value of
    // right, 1, gives 2, the fewest the axis accepts.
    m_voltsAxis->setTickCount(int(right) + 1);
    m_voltsAxis->setLabelFormat(QStringLiteral("%g"));
    m_errorAxis->setRange(-extent, extent);
    // Widens the range just set to round limits and picks the ticks to match, so it has to follow
    // setRange().
    m_errorAxis->applyNiceNumbers();
    m_errorAxis->setLabelFormat(QStringLiteral("%g"));
}
