/*
 * Drives the self-test window through real clicks and keys against a simulated card and checks
 * what it shows and what it does to the card. Each test builds its own ShownWindow, which holds
 * the main window and the simulation, so no state passes from one test to the next. Where a test
 * runs the sweep, it ticks the loops, attaches signal spies, presses Run and lets the event loop
 * turn until runEnded arrives. The results are then read from the labels, from the main window's
 * poll timer and from the simulation's DAC codes or port writes. Polling and the self-test share
 * one card, so several tests check that they take turns.
 */
#include "selftestform.h"
#include "shownsamplewindow.h"
#include "tupdown.h"
#include "windowplacement.h"

#include <QAbstractButton>
#include <QChart>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr uint32_t DacPort = 0x309;

// The built-in card with DAC 0 wired to input 2 and DAC 1 to input 3, its inputs standing still,
// and a fault of gain on input 3 when asked.
dalvex::CardConfig loopedCard(double gain3 = 1)
{
    dalvex::CardConfig card = dalvex::CardConfig::builtIn();
    // Resets input 1 to its default so that it does not change by itself; inputs 2 and 3 follow
    // the DACs.
    card.inputs[1] = {};
    card.inputs[3].gain = gain3;
    return card;
}

// The bytes expected on DacPort when one DAC is set to code 0. The second and third bytes carry
// the two bits of dac + 1, high bit first: DAC 0 gives 1, so 0x03 then 0x83, and DAC 1 gives 2, so
// 0x83 then 0x03. The twelve zero data bits and two closing bytes follow.
QList<int> zeroFrame(int dac)
{
    QList<int> frame{0x81, ((dac + 1) & 2) ? 0x83 : 0x03, ((dac + 1) & 1) ? 0x83 : 0x03, 0x01};
    return frame << serialBits(0, 12) << 0x00 << 0x02;
}

// Holds only if the very last writes are the zero frames of DAC 0 and then DAC 1, in that order. A
// frame is 4 + 12 + 2 = 18 bytes, so two make 36; any later write to the port makes this false.
// The size is checked first, so a shorter record gives false.
bool endsWithBothDacsAtZero(const SimulatedCardFixture &sim)
{
    const QList<int> bytes = sim.written(DacPort);
    return bytes.size() >= 36 && bytes.mid(bytes.size() - 36) == zeroFrame(0) + zeroFrame(1);
}

struct ShownWindow : ShownSampleWindow
{
    explicit ShownWindow(const dalvex::CardConfig &card)
        : ShownSampleWindow(card)
    {
    }
    QPushButton *button() { return window.findChild<QPushButton *>("SelfTestButton"); }
    // Opens the self-test window with Alt+T and waits until it shows.
    TSelfTestForm *open()
    {
        QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
        TSelfTestForm *form = nullptr;
        // The form is looked up anew at each try, as it may not exist yet when the key has been
        // handled. A form that exists but is still hidden when the time runs out gives nullptr
        // too, so callers must check the result before using it.
        if (!QTest::qWaitFor(
                [&] {
                    return (form = qobject_cast<TSelfTestForm *>(window.selfTestForm())) &&
                           form->isVisible();
                },
                WindowWait))
            return nullptr;
        return form;
    }
};

} // namespace

class TestSelfTestWindow : public QObject
{
    Q_OBJECT

private slots:
    void buttonSitsInFreeSpaceWithALetterOfItsOwnAfterStopInTheKeyboardOrder();
    void windowTellsWhatItDrivesAndRunsOnlyOnRun();
    void windowOpensOnTheScreenBesideTheMainWindow();
    void runShowsTheVerdictsOfTheCommandLineAndResumesPolling_data();
    void runShowsTheVerdictsOfTheCommandLineAndResumesPolling();
    void closingMidRunStopsTheTestWithTheOutputsAtZero();
    void pollsAfterATestOfTheirCardNameTheOutputsOnlyOnceTheyWroteThem();
};

void TestSelfTestWindow::buttonSitsInFreeSpaceWithALetterOfItsOwnAfterStopInTheKeyboardOrder()
{
    ShownWindow w(loopedCard());
    QCOMPARE(w.window.size(), QSize(428, 475)); // the window did not grow
    QPushButton *button = w.button();
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Self-&test..."));
    QVERIFY(w.window.rect().contains(button->geometry()));
    // Only direct children are compared, because geometry() is relative to the parent and deeper
    // widgets would be in other coordinates. Children that are windows of their own are left out
    // for the same reason: theirs is in screen coordinates.
    for (QWidget *other : w.window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != button && !other->isWindow())
            QVERIFY2(!button->geometry().intersects(other->geometry()),
                     qPrintable("Self-test... overlaps " + other->objectName()));
    }
    // Beside Check..., on its line; the log's state line, shown while logging, keeps clear.
    const QRect check = w.window.findChild<QPushButton *>("CheckButton")->geometry();
    QCOMPARE(button->y(), check.y());
    QVERIFY(button->geometry().right() < check.left());
    QVERIFY(!button->geometry().intersects(w.window.findChild<QLabel *>("LogStatus")->geometry()));

    // T is its own letter.
    for (QAbstractButton *other : w.window.findChildren<QAbstractButton *>()) {
        if (other == button)
            continue;
        // Both the shortcut and the text are checked, so a clash is found whether Alt+T was set as
        // a key sequence or comes from an ampersand before a T or t.
        QVERIFY2(other->shortcut() != QKeySequence(Qt::ALT | Qt::Key_T),
                 qPrintable(other->objectName()));
        QVERIFY2(!other->text().contains("&T", Qt::CaseInsensitive),
                 qPrintable(other->objectName()));
    }
    // After Stop, the last of the designed order, the first of the buttons' line.
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
    QCOMPARE(w.window.findChild<QWidget *>("Stop")->nextInFocusChain(), button);
    QWidget *next = button->nextInFocusChain();
    // Steps over widgets that Tab does not stop at. The focus chain is a ring and the button
    // itself takes Tab, as checked above, so the loop ends there at the latest.
    while (!(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    QCOMPARE(next->objectName(), QStringLiteral("CheckButton"));
}

void TestSelfTestWindow::windowTellsWhatItDrivesAndRunsOnlyOnRun()
{
    dalvex::CardConfig card = loopedCard();
    card.configuration = 0x0F; // +-5 V inputs, DAC 1 on 0 to 5 V
    ShownWindow w(card);
    // Forgets the port traffic of the main window's start, so that the single operation counted
    // below belongs to the opening of the self-test window.
    w.sim.clear();
    TSelfTestForm *form = w.open();
    QVERIFY(form);
    QVERIFY(form->windowTitle().startsWith("Self-Test"));
    // Opening reads the configuration register and nothing else.
    QCOMPARE(w.sim.ops().size(), size_t(1));
    QCOMPARE(w.sim.ops()[0].port, uint32_t(0x308));
    QVERIFY(form->findChild<QLabel *>("SelfTestHeading")->text().contains("Card at 300"));
    QVERIFY(form->statement()->text().contains("No DAC is wired back"));

    form->loopCheck(0)->click();
    QCOMPARE(form->statement()->text(),
             QStringLiteral("DAC 0 will be driven from 0 V up to 4.95 V; disconnect anything "
                            "else from the outputs."));
    form->loopCheck(1)->click();
    QCOMPARE(form->statement()->text(),
             QStringLiteral("DAC 0 and DAC 1 will be driven from 0 V up to 4.95 V; disconnect "
                            "anything else from the outputs."));
    // The test has not touched the input boxes, so these pairs of DAC and input are the form's own
    // defaults, and they match the wiring of loopedCard.
    QCOMPARE(form->loops(), (QList<selftest::Loop>{{0, 2}, {1, 3}}));
    QCOMPARE(form->loopInput(0)->maximum(), 15);
    // Lets pending events run once, so that card access queued by the clicks would show up in the
    // count.
    QTest::qWait(0);
    QCOMPARE(w.sim.ops().size(), size_t(1)); // nothing more until Run
}

// As the chart: wholly on the screen and, where the room beside the main window holds its
// smallest size, narrowed into it rather than over Begin, Stop and the readings.
void TestSelfTestWindow::windowOpensOnTheScreenBesideTheMainWindow()
{
    ShownWindow w(loopedCard());
    TSelfTestForm *form = w.open();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form, WindowWait));
    const QRect available = w.window.screen()->availableGeometry();
    const QRect main = w.window.frameGeometry();
    // Builds the failure text from the current geometry at each call, since the window may still
    // be moving while the check below is retried.
    const auto placed = [form] {
        const QRect frame = form->frameGeometry();
        return QString("self-test %1,%2 %3x%4")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    };
    // Retried rather than checked once, because the window system may place and frame the window
    // some time after it is exposed.
    QTRY_VERIFY2(available.contains(form->frameGeometry()), qPrintable(placed()));
    // What the window frame adds to the width, measured on the main window and used for the
    // self-test window as well.
    const int frameWidth = main.width() - w.window.width();
    // Free columns to the right of the main window, less the gap. Both right() values name the
    // last column inside, so their difference is the exact count: 1919 and 999 leave 920 before
    // the gap is taken off.
    const int roomRight = available.right() - main.right() - windowplacement::Gap;
    if (roomRight >= TSelfTestForm::SmallestSize.width() + frameWidth) {
        QVERIFY2(!form->frameGeometry().intersects(main), qPrintable(placed()));
        QVERIFY(form->frameGeometry().left() > main.right());
    }
    QVERIFY(form->width() >= TSelfTestForm::SmallestSize.width());
    // On a screen lower than the smallest size, the height available is enough.
    QVERIFY(form->height() >= std::min(TSelfTestForm::SmallestSize.height(), available.height()));
}

void TestSelfTestWindow::runShowsTheVerdictsOfTheCommandLineAndResumesPolling_data()
{
    QTest::addColumn<double>("gain3");
    QTest::addColumn<bool>("polling");
    QTest::addColumn<QString>("verdict1");
    QTest::addColumn<QString>("summary");

    QTest::newRow("good card, polling") << 1.0 << true << "\u2714 PASS  DAC 1 -> input 3"
                                        << "\u2714 PASS: every loop measures within its tolerance.";
    // The fault sits on input 3 alone, so the loop of DAC 0 must still pass in this row while the
    // summary names only DAC 1. Starting idle also shows that a run does not switch polling on.
    QTest::newRow("input 3 with gain 1.02, idle")
        << 1.02 << false << "\u2718 FAIL  DAC 1 -> input 3"
        << "\u2718 FAIL: DAC 1 -> input 3.";
}

void TestSelfTestWindow::runShowsTheVerdictsOfTheCommandLineAndResumesPolling()
{
    QFETCH(double, gain3);
    QFETCH(bool, polling);
    QFETCH(QString, verdict1);
    QFETCH(QString, summary);

    ShownWindow w(loopedCard(gain3));
    if (polling)
        QTest::mouseClick(w.window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton);
    QCOMPARE(w.window.timer()->isActive(), polling);
    TSelfTestForm *form = w.open();
    QVERIFY(form);
    form->loopCheck(0)->setChecked(true);
    form->loopCheck(1)->setChecked(true);
    // The spies have to exist before the click: runStarted is expected within it, as the count is
    // checked straight after without waiting.
    QSignalSpy started(form, &TSelfTestForm::runStarted);
    QSignalSpy ended(form, &TSelfTestForm::runEnded);
    QSignalSpy polled(&w.window, &TMainFomr::polled);
    QTest::mouseClick(form->runButton(), Qt::LeftButton);
    QCOMPARE(started.size(), 1);
    QVERIFY(form->isRunning());
    QVERIFY(!w.window.timer()->isActive()); // no poll while the test drives the outputs
    QVERIFY(!form->runButton()->isEnabled());
    // The window answers between the steps.
    QTRY_VERIFY(form->progress()->value() > 2);
    QVERIFY(form->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, WindowWait);
    QCOMPARE(polled.size(), 0);
    // The timer returns to its state before the run: active in the polling row, still stopped in
    // the idle one.
    QCOMPARE(w.window.timer()->isActive(), polling);
    QVERIFY(form->runButton()->isEnabled());
    QCOMPARE(form->progress()->value(), form->progress()->maximum());

    const QLabel *line0 = form->findChild<QLabel *>("SweepVerdict0");
    const QLabel *line1 = form->findChild<QLabel *>("SweepVerdict1");
    QVERIFY(line0 && line1);
    QVERIFY2(line0->text().startsWith("\u2714 PASS  DAC 0 -> input 2"), qPrintable(line0->text()));
    QVERIFY2(line1->text().startsWith(verdict1), qPrintable(line1->text()));
    QCOMPARE(form->summary()->text(), summary);
    // The words of the command line's report.
    const selftest::Report *report = form->lastReport();
    QVERIFY(report);
    // The form puts a mark in front of the report's own words, so only the end of the text is
    // compared.
    QVERIFY(summary.endsWith(report->summary()));
    QVERIFY(line1->text().endsWith(selftest::sweepSummary(report->sweeps[1])));
    // The tolerance band and one line per sweep.
    QCOMPARE(form->chart()->series().size() >= 3, true);
    QVERIFY(endsWithBothDacsAtZero(w.sim));
}

void TestSelfTestWindow::closingMidRunStopsTheTestWithTheOutputsAtZero()
{
    ShownWindow w(loopedCard());
    QTest::mouseClick(w.window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton);
    TSelfTestForm *form = w.open();
    QVERIFY(form);
    // Closing destroys the form, after which the plain pointer dangles. The guarded pointer turns
    // null by itself and is the one to ask from then on.
    QPointer<TSelfTestForm> watched(form);
    form->loopCheck(0)->setChecked(true);
    form->loopCheck(1)->setChecked(true);
    QSignalSpy ended(form, &TSelfTestForm::runEnded);
    QTest::mouseClick(form->runButton(), Qt::LeftButton);
    // Into the first sweep: DAC 0 is away from 0 V.
    QTRY_VERIFY(w.sim.card().dacCode(0) != 0);
    QVERIFY(form->isRunning());
    // Begin meanwhile reads the card again, but its polls wait until the test has ended.
    QTest::mouseClick(w.window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton);
    QVERIFY(!w.window.timer()->isActive());
    QVERIFY(form->isRunning());
    QTest::keyClick(form, Qt::Key_Escape);
    // Checked without waiting: the run has to end while the Escape key is being handled, before
    // the form is destroyed.
    QCOMPARE(ended.size(), 1);
    QTRY_VERIFY(watched.isNull()); // the window goes
    QCOMPARE(w.sim.card().dacCode(0), uint16_t(0));
    QCOMPARE(w.sim.card().dacCode(1), uint16_t(0));
    QVERIFY(endsWithBothDacsAtZero(w.sim));
    QVERIFY(w.window.timer()->isActive()); // polling again
}

// The test leaves the outputs at 0 V, not at the window's steps: the first poll after it knows
// not what stood on them, and the next names what that poll wrote.
void TestSelfTestWindow::pollsAfterATestOfTheirCardNameTheOutputsOnlyOnceTheyWroteThem()
{
    ShownWindow w(loopedCard());
    QTest::mouseClick(w.window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton);
    auto *up = w.window.findChild<TUpDown *>("dac0Spin")->upButton();
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QSignalSpy polled(&w.window, &TMainFomr::polled);
    // The polls are called directly instead of waiting for the timer, so their number is known.
    // Two are needed, as a reading names the outputs written by the poll before it.
    w.window.Timer1Timer();
    w.window.Timer1Timer();
    QCOMPARE(polled.size(), 2);
    // The missing value falls back to -1, which can't equal the expected voltage, so an unnamed
    // output fails the comparison instead of being read while empty.
    QCOMPARE(polled.last().first().value<cardsession::Reading>().dac0.value_or(-1), 1.97998046875);

    TSelfTestForm *form = w.open();
    QVERIFY(form);
    form->loopCheck(0)->setChecked(true);
    QSignalSpy ended(form, &TSelfTestForm::runEnded);
    QTest::mouseClick(form->runButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, WindowWait);
    QCOMPARE(w.sim.card().dacCode(0), uint16_t(0));
    // Drops what was counted up to the end of the run, so that first() below is the first poll
    // made here.
    polled.clear();
    w.window.Timer1Timer();
    w.window.Timer1Timer();
    QCOMPARE(polled.size(), 2);
    const auto first = polled.first().first().value<cardsession::Reading>();
    // Input 2 is wired to DAC 0 and still shows the 0 V left by the test, although this same poll
    // writes 1.98 V again: its measurement comes before its write takes effect. The next poll
    // measures that voltage.
    QVERIFY(qAbs(first.volts[2]) < 1e-3);
    QVERIFY(!first.dac0);
    // DAC 1 is unnamed as well, although only the loop of DAC 0 was ticked.
    QVERIFY(!first.dac1);
    const auto next = polled.last().first().value<cardsession::Reading>();
    QCOMPARE(next.dac0.value_or(-1), 1.97998046875);
    QCOMPARE(next.dac1.value_or(-1), 0.0);
    QVERIFY(qAbs(next.volts[2] - 1.97998046875) < 1e-3);
}

// The test class is declared in this source file, so its moc output has to be included here, after
// the class, for the test to link.
QTEST_MAIN(TestSelfTestWindow)
#include "tst_selftestwindow.moc"
