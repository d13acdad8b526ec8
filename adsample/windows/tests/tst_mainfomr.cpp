/*
 * Drives the sample's main window as a user would, with simulated mouse clicks and keys, and
 * checks what its fields show and which port operations it makes. Most tests build a simulated
 * card with a chosen configuration byte, create the window, press Begin through the begin helper,
 * and then either call Timer1Timer for an immediate poll or wait for the timer to tick. The
 * fixture records port traffic in order, and a test clears that record after its setup so that the
 * final comparison covers one step alone. Begin reads the card's setup and starts the timer, and
 * polls then fill the channel fields and write the DACs, so most checks depend on that order. Two
 * tests at the end cover failures: ports the system refuses, and chart windows whose module is
 * absent.
 */
#include "chartwindows.h"
#include "hardwareports.h"
#include "portprobe.h"
#include "sample0.h"
#include "samplewindowsupport.h"
#include "simfixture.h"

#include <QAccessible>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <memory>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

using dalvex::PortOp;

namespace {

// Gives one Out operation per byte, in list order and all on one port, so a whole serial frame can
// be written as a list of bytes and joined to others with +=.
QList<PortOp> outs(uint32_t port, const QList<int> &bytes)
{
    QList<PortOp> ops;
    for (int b : bytes)
        ops.append({PortOp::Out, port, uint16_t(b)});
    return ops;
}

// The Microwire READ of one word: command out, sixteen data bits back on bit 7, deselect.
QList<PortOp> eepromRead(uint16_t address, uint16_t word)
{
    // The leading bytes and the six address bits go out before the first data bit is read. The
    // address is the word's number in the EEPROM, 7 or 15 for instance, not a port.
    QList<PortOp> ops = outs(0x30A, QList<int>{0x81, 0x81, 0x01} + serialBits(address, 6));
    // The highest bit comes first. For the word 1280 the first four reads are 00, 00, 00, 80,
    // since its top digit 1 is 0001 in binary.
    for (int bit = 15; bit >= 0; --bit)
        ops.append({PortOp::InByte, 0x30A, uint16_t(((word >> bit) & 1) ? 0x80 : 0x00)});
    // This closing write is part of each read: four reads in a row give four of them, and the
    // frame comparison is exact, so leaving one out would shift everything after it.
    ops.append({PortOp::Out, 0x30A, 0x00});
    return ops;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name without that ending. Tests share no window: each makes its
// own, and where there is a card fixture it is declared first, so the window is destroyed before
// the card it polls.
class TestMainFomr : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void layoutIsAsDesigned_data();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void layoutIsAsDesigned();
    void keyboardOrderIsAsDesigned();
    void timer1TicksReachTheHandlerWithTheTimerOffMeanwhile();
    void keyboardStartsInTheAddress();
    void readingFieldsTakeNoTypingButAreReadAndSelectedAsBefore();
    void screenReaderNamesEachFieldAfterItsLabel();
    void buttonLettersAreUnderlined_data();
    void buttonLettersAreUnderlined();
    void activationPutsTheDefaultAddressOnce();
    void windowStandsAtItsDesignedPlaceOnlyWhereItIsSeenWhole();
    void simulatedCardIsLabelled();
    void beginAndOnePollMakeExactlyTheseFrames();
    void inputsAreShownInVolts_data();
    void inputsAreShownInVolts();
    void eightChannelCardLeavesTheSecondGroupAlone();
    void beginEmptiesTheChannelsTheCardDoesNotPoll();
    void dacStepsShowTheVoltageWritten_data();
    void dacStepsShowTheVoltageWritten();
    void stepCountsWrapAround();
    void addressTextGivesTheBaseAddress_data();
    void addressTextGivesTheBaseAddress();
    void badAddressIsReportedAndChangesNothing_data();
    void badAddressIsReportedAndChangesNothing();
    void addressPastTheIoSpaceIsRefusedAndACorrectedOneWorks_data();
    void addressPastTheIoSpaceIsRefusedAndACorrectedOneWorks();
    void stopAndBeginWorkInEitherState();
    void noCardLineFollowsTheUnusedConfigurationBits_data();
    void noCardLineFollowsTheUnusedConfigurationBits();
    void noCardLineNamesTheAddressAndGoesWhenTheCardAnswers();
    void pollsComeByThemselvesUntilStop();
    void refusedPortAccessIsReportedAtEveryBeginAndNothingIsWritten();
    void chartWindowsWithoutTheirModuleGiveAnErrorBoxAndPollingGoesOn_data();
    void chartWindowsWithoutTheirModuleGiveAnErrorBoxAndPollingGoesOn();

private:
    // Finds a control by object name and type at any depth, so the channel fields inside GroupBox1
    // are found too. A wrong name stops at the assertion, where assertions are compiled in,
    // instead of at a null pointer later on.
    template <typename T> static T *child(TMainFomr &w, const char *name)
    {
        T *found = w.findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    // Sets the address with setText, so what the field held before does not matter, and then
    // clicks the real button, so the text passes through the window's own handling. Several tests
    // use it on a window that has not been shown.
    static void begin(TMainFomr &w, const QString &address)
    {
        child<QLineEdit>(w, "Addr")->setText(address);
        QTest::mouseClick(child<QPushButton>(w, "BeginBTN"), Qt::LeftButton);
    }
};

// Runs after each test and after each data row, also when one has failed. An error box left open
// would upset the next test's count of boxes, and the German locale of the comma row would put
// commas in later readings.
void TestMainFomr::cleanup()
{
    for (QMessageBox *box : errorBoxes())
        box->close();
    QLocale::setDefault(QLocale::c());
}

namespace {
// Every button of the sample window.
const QStringList kButtons{"BeginBTN",  "ChartButton",    "CheckButton",
                           "LogButton", "SelfTestButton", "Stop"};
} // namespace

void TestMainFomr::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Two rows for each of the six buttons, twelve in all, because the Return key and the keypad's
    // Enter are different key codes in Qt.
    for (const QString &button : kButtons) {
        QTest::addRow("%s, Return", qPrintable(button)) << button << int(Qt::Key_Return);
        QTest::addRow("%s, keypad Enter", qPrintable(button)) << button << int(Qt::Key_Enter);
    }
}

// Enter presses the focused button, as Space does; in the address field it presses none.
void TestMainFomr::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    // A real keypad Enter arrives with the keypad modifier set, so the simulated one carries it as
    // well; a handler that looks at modifiers then sees what it would see in use.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, WindowWait));
    QStringList present;
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers. Entry i of the
    // spies belongs to entry i of the names in present.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QPushButton *b : w.findChildren<QPushButton *>()) {
        present << b->objectName();
        spies.push_back(std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
    }
    // Gives a button's name once per click it has received, grouped by button and not in order of
    // time. A key that pressed the same button twice would therefore show up as the name twice.
    const auto clicked = [&] {
        QStringList names;
        for (std::size_t i = 0; i < spies.size(); ++i) {
            for (qsizetype n = 0; n < spies[i]->count(); ++n)
                names << present[qsizetype(i)];
        }
        return names;
    };
    // The order in which findChildren returns the buttons is not what is tested, so the names are
    // sorted first. kButtons must itself stay in sorted order, and a button added to the window
    // must be added there, or this comparison fails.
    QStringList sorted = present;
    sorted.sort();
    QCOMPARE(sorted, kButtons);

    auto *address = child<QLineEdit>(w, "Addr");
    address->setFocus();
    QTRY_VERIFY(address->hasFocus());
    QTest::keyClick(address, Qt::Key(key), modifiers);
    // An empty list shows that Enter in the address field did not reach some default button, as it
    // would in many dialogs. The spies are not reset afterwards, so the last check relies on this
    // zero.
    QCOMPARE(clicked(), QStringList());

    auto *target = child<QPushButton>(w, qPrintable(button));
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), modifiers);
    // The whole list is compared, so this fails if the key pressed nothing, pressed the button
    // twice or pressed another button as well.
    QCOMPARE(clicked(), QStringList{button});
}

void TestMainFomr::layoutIsAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Places are relative to the control's parent. The fields for channels 8 to 15 lie in
    // GroupBox1, so chnl8EDIT at 72,16 in a box at 216,120 stands at 288,136 in the coordinates of
    // the box's parent. Neighbouring channel fields are 24 pixels apart: from 128 to 296 there are
    // seven steps.
    QTest::newRow("Addr") << "Addr" << QRect(288, 32, 49, 21) << "Addr";
    QTest::newRow("BeginBTN") << "BeginBTN" << QRect(344, 32, 73, 25) << "&Begin";
    QTest::newRow("Stop") << "Stop" << QRect(344, 64, 75, 25) << "Stop";
    QTest::newRow("chnl0EDIT") << "chnl0EDIT" << QRect(88, 128, 57, 21) << "";
    QTest::newRow("chnl7EDIT") << "chnl7EDIT" << QRect(88, 296, 57, 21) << "";
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(216, 120, 145, 217) << "Single Ended Mode";
    QTest::newRow("chnl8EDIT") << "chnl8EDIT" << QRect(72, 16, 57, 21) << "";
    QTest::newRow("chnl15EDIT") << "chnl15EDIT" << QRect(72, 184, 57, 21) << "";
    QTest::newRow("dac0EDIT") << "dac0EDIT" << QRect(96, 376, 49, 21) << "";
    QTest::newRow("dac1EDIT") << "dac1EDIT" << QRect(96, 400, 49, 21) << "";
    QTest::newRow("dac0Spin") << "dac0Spin" << QRect(144, 376, 17, 25) << "";
    QTest::newRow("dac1SPIN") << "dac1SPIN" << QRect(144, 400, 17, 25) << "";
    // Labels size themselves to their text; their place is the designed one.
    QTest::newRow("Label1") << "Label1" << QRect(8, 32, 0, 0)
                            << "Enter the base Address in HEX and click BEGIN to start:";
    QTest::newRow("Label9") << "Label9" << QRect(32, 304, 0, 0) << "Channel 7:";
    QTest::newRow("Label12") << "Label12" << QRect(8, 72, 0, 0) << "Channel 10:";
    QTest::newRow("Label19") << "Label19" << QRect(24, 408, 0, 0) << "DAC 1 Output:";
    QTest::newRow("dac0LBL") << "dac0LBL" << QRect(176, 384, 0, 0)
                             << "DAC 0 output range is x to x volts";
}

void TestMainFomr::layoutIsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    // The title, object name and class name are compared letter by letter, unusual spelling
    // included, so renaming any of them breaks this test.
    QCOMPARE(w.windowTitle(), QStringLiteral("Easy A/D And D/A Sample"));
    QCOMPARE(w.objectName(), QStringLiteral("MainFomr"));
    QCOMPARE(w.metaObject()->className(), "TMainFomr");
    QWidget *control = w.findChild<QWidget *>(name);
    QVERIFY(control);
    // The dialog face, 11 pixels high, in every control.
    QCOMPARE(control->font().family(), w.font().family());
    QCOMPARE(control->font().pixelSize(), 11);
    // A row of width 0 marks a label, for which only the top left corner is fixed; its size is
    // checked against its size hint further down.
    if (geometry.width() > 0)
        QCOMPARE(control->geometry(), geometry);
    else
        QCOMPARE(control->pos(), geometry.topLeft());
    // The text is read in the way that suits the control's type. A control of none of these four
    // types, such as an up-down, has its text column left unchecked, which is why those rows hold
    // an empty string.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        QCOMPARE(edit->text(), text);
    else if (auto *button = qobject_cast<QPushButton *>(control))
        QCOMPARE(button->text(), text);
    else if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->size(), label->sizeHint()); // the box its text asks for, no more
    } else if (auto *group = qobject_cast<QGroupBox *>(control))
        QCOMPARE(group->title(), text);
    // Takes the channel number out of the name: chnl15EDIT without its first four characters is
    // 15EDIT, and without the last four of those it is 15. Channels from 8 on must be children of
    // GroupBox1, or their coordinates would mean another place.
    if (name.startsWith("chnl") && name.mid(4).chopped(4).toInt() >= 8)
        QCOMPARE(control->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
    // A new window has its poll interval of one second set but the timer idle; polling waits for
    // Begin.
    QCOMPARE(w.timer()->interval(), 1000);
    QVERIFY(!w.timer()->isActive());
}

// The poll timer is the window's Timer1, found by its name; its own tick, not a call of the
// test, runs Timer1Timer, which stops it for the poll and starts it again after.
void TestMainFomr::timer1TicksReachTheHandlerWithTheTimerOffMeanwhile()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    auto *timer = w.findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QCOMPARE(timer, w.timer());
    QCOMPARE(timer->interval(), 1000);
    begin(w, "300");
    QVERIFY(timer->isActive());
    // Drops the traffic of Begin, so that the count at the end is that of the tick alone.
    sim.clear();

    QList<bool> activeWhilePolling;
    // Sender and receiver live in one thread, so this runs inside the emit and sees the timer as
    // it is at that moment of the poll, not after the handler has returned.
    connect(&w, &TMainFomr::polled, &w, [&] { activeWhilePolling << timer->isActive(); });
    QSignalSpy polled(&w, &TMainFomr::polled);
    // The first tick is due after 1000 ms; the 5000 leaves room for a slow machine. The wait
    // returns only once the handler has finished, which is why the timer can be expected to be
    // active again below.
    QVERIFY(polled.wait(5000));
    // Exactly one entry: a second tick during the poll would add another, and a timer left running
    // would record true.
    QCOMPARE(activeWhilePolling, QList<bool>{false});
    QVERIFY(timer->isActive());
    // The tick polled the card: 16 conversions started at the data register.
    QCOMPARE(sim.written(0x300).size(), 16);
}

void TestMainFomr::keyboardOrderIsAsDesigned()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    QStringList order;
    QWidget *widget = child<QWidget>(w, "Addr");
    // The focus chain is a ring that also holds widgets Tab does not stop at, such as labels, so
    // these are stepped over. The test comes at the end of the loop because the walk starts on
    // Addr; placed at the top, it would end the walk at once.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget->objectName() != "Addr");
    // The expected order is not plain numeric order: the group of channels 8 to 15 comes before 0
    // to 7, and channel 4 comes before channel 3. Adding a control that takes Tab means adding it
    // here at its place.
    QCOMPARE(order, (QStringList{"Addr",        "BeginBTN",    "chnl8EDIT",  "chnl9EDIT",
                                 "chnl10EDIT",  "chnl11EDIT",  "chnl12EDIT", "chnl13EDIT",
                                 "chnl14EDIT",  "chnl15EDIT",  "chnl0EDIT",  "chnl1EDIT",
                                 "chnl2EDIT",   "chnl4EDIT",   "chnl3EDIT",  "chnl5EDIT",
                                 "chnl6EDIT",   "chnl7EDIT",   "dac0EDIT",   "dac1EDIT",
                                 "dac0Spin",    "dac1SPIN",    "Stop",       "SelfTestButton",
                                 "CheckButton", "ChartButton", "LogButton"}));
}

// The window asks for the address first: typed at once, it lands there, whatever buttons the
// keyboard order holds after Stop.
void TestMainFomr::keyboardStartsInTheAddress()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, WindowWait));
    auto *address = child<QLineEdit>(w, "Addr");
    QCOMPARE(QApplication::focusWidget(), address);
    // The keys go to whichever widget has the focus and not to the address field by name, as they
    // would from a user who starts typing at once.
    QTest::keyClicks(QApplication::focusWidget(), "2A");
    // The window puts 300 in the field when it becomes active and leaves it unselected with the
    // cursor at the end, so 2A is added behind it. Were the default selected, the result would be
    // 2A.
    QCOMPARE(address->text(), QStringLiteral("3002A"));
}

void TestMainFomr::buttonLettersAreUnderlined_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");

    // Chart and Check begin with the same letter, so Check answers to K. Stop and SelfTestButton
    // have no row, and the layout test expects Stop's text without a marked letter.
    QTest::newRow("Begin") << "BeginBTN" << int(Qt::Key_B);
    QTest::newRow("Chart...") << "ChartButton" << int(Qt::Key_C);
    QTest::newRow("Check...") << "CheckButton" << int(Qt::Key_K);
    QTest::newRow("Log...") << "LogButton" << int(Qt::Key_L);
}

// A button that answers Alt and a letter shows that letter underlined.
void TestMainFomr::buttonLettersAreUnderlined()
{
    QFETCH(QString, button);
    QFETCH(int, key);

    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    auto *shown = child<QPushButton>(w, qPrintable(button));
    QCOMPARE(shown->shortcut(), QKeySequence(Qt::ALT | key));
    // The letter marked in the text and the shortcut in effect must agree. A shortcut set apart
    // from the text would work but show no underline.
    QCOMPARE(QKeySequence::mnemonic(shown->text()), shown->shortcut());

    // The same button with the same words but no letter marked: only an underline differs.
    QPushButton unmarked(QString(shown->text()).remove('&'), &w);
    // The copy takes over the properties that can change how a button is drawn, so that the marked
    // letter is the one difference left. It may lie on top of the original because grab draws a
    // widget by itself. Declared after the window, it is destroyed first and so is not deleted
    // twice.
    unmarked.setGeometry(shown->geometry());
    unmarked.setAutoDefault(shown->autoDefault());
    unmarked.setFocusPolicy(shown->focusPolicy());
    unmarked.show();
    const QImage drawn = shown->grab().toImage();
    // Images of different sizes also compare as unequal, so equal size is checked first; otherwise
    // the next line could pass without any underline.
    QCOMPARE(unmarked.grab().toImage().size(), drawn.size());
    QVERIFY(unmarked.grab().toImage() != drawn);
}

// Offscreen the screen is 800x600, too low for the window at its designed place; the virtual X
// display is 1280x1024, where it fits.
void TestMainFomr::windowStandsAtItsDesignedPlaceOnlyWhereItIsSeenWhole()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    const QRect available = w.screen()->availableGeometry();
    // The designed place with the size the window really has, frame included, as the title bar and
    // borders must fit on the screen too.
    const QRect designed(QPoint(304, 146), w.frameGeometry().size());
    if (available.contains(designed)) {
        // A window manager may place the window some time after it is exposed, so the position is
        // tried again for a while and not read once.
        QTRY_COMPARE(w.frameGeometry().topLeft(), QPoint(304, 146));
    } else {
        // Where the designed place does not fit, no exact position is asked for, only that the
        // whole frame lies in the available area. The message gives the position and size found,
        // since the outcome depends on the machine's screen.
        QTRY_VERIFY2(available.contains(w.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(w.frameGeometry().x())
                                    .arg(w.frameGeometry().y())
                                    .arg(w.frameGeometry().width())
                                    .arg(w.frameGeometry().height())));
    }
    // The buttons' row at the bottom is on the screen.
    QPushButton *log = child<QPushButton>(w, "LogButton");
    // The button's corner is turned into screen coordinates, because its own position is relative
    // to its parent and could not be compared with the screen's area.
    QVERIFY(available.contains(QRect(log->mapToGlobal(QPoint(0, 0)), log->size())));
}

void TestMainFomr::activationPutsTheDefaultAddressOnce()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    QLineEdit *addr = child<QLineEdit>(w, "Addr");
    // Before the window is first active the field holds its designed text, which is not a
    // hexadecimal number; a row of the bad address test covers Begin with it.
    QCOMPARE(addr->text(), QStringLiteral("Addr"));
    w.show();
    // A window manager may hold the focus back from a window that no user action brought up, and
    // on a loaded machine take a while: ask for it, as a program's first window does.
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w, WindowWait));
    QCOMPARE(addr->text(), QStringLiteral("300"));

    // With the text selected, the typed 2a0 replaces 300. Activating the window a second time must
    // then leave the user's address alone.
    addr->selectAll();
    QTest::keyClicks(addr, "2a0");
    QCOMPARE(addr->text(), QStringLiteral("2a0"));
    // Away to another program and back.
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(!w.isActiveWindow());
    QApplication::setActiveWindow(&w);
    QTRY_VERIFY(w.isActiveWindow());
    QCOMPARE(addr->text(), QStringLiteral("2a0"));
    QVERIFY(sim.ops().empty()); // showing the window touches no port
}

void TestMainFomr::simulatedCardIsLabelled()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    auto *badge = child<QLabel>(w, "PortBadge");
    // The window is not shown here, so isVisible would be false whatever the badge's own state.
    // isHidden tells whether the badge itself is hidden.
    QVERIFY(!badge->isHidden());
    QVERIFY(badge->text().contains("SIMULATED"));
    QVERIFY(badge->text().contains("simulated VX-8212 at 300"));
}

void TestMainFomr::beginAndOnePollMakeExactlyTheseFrames()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    begin(w, "300");

    // The configuration register at base + 8 is read before anything else, since the channel count
    // and voltage ranges follow from it. Then come four EEPROM words, four frames that load the
    // trims, and the channel selection.
    QList<PortOp> expected{{PortOp::InByte, 0x308, 0x07}};
    expected += eepromRead(7, 0x1280);  // channel 0: word InputMode
    expected += eepromRead(15, 0x3480); // channel 1: word 8 + InputMode
    expected += eepromRead(16, 0x5681); // channel 2: DAC 0 at 10 V
    expected += eepromRead(18, 0x787F); // channel 3: DAC 1 at 10 V
    // Only the low byte of each word is sent on: 5681 becomes 81 and 787F becomes 7F. The high
    // bytes 12, 34, 56 and 78 all differ, so one sent by mistake would be easy to spot. Taking bit
    // 7 of the two leading bytes as a binary number, the frames address trims 2, 3, 0 and 1 in
    // that order.
    expected += outs(0x30B, QList<int>{0x81, 0x01} + serialBits(0x81, 8) + QList<int>{0x00});
    expected += outs(0x30B, QList<int>{0x81, 0x81} + serialBits(0x7F, 8) + QList<int>{0x00});
    expected += outs(0x30B, QList<int>{0x01, 0x01} + serialBits(0x80, 8) + QList<int>{0x00});
    expected += outs(0x30B, QList<int>{0x01, 0x81} + serialBits(0x80, 8) + QList<int>{0x00});
    // The high digit matches the last channel polled: F0 goes with 16 channels here, and 70 with 8
    // channels in the test of the eight channel card.
    expected += outs(0x302, {0xF0});
    // The whole sequence is compared, order included, so an extra, lost or swapped port operation
    // fails the test even when the window looks right.
    QCOMPARE(QList<PortOp>(sim.ops().begin(), sim.ops().end()), expected);

    QCOMPARE(w.channelCount(), 16);
    QCOMPARE(child<QLabel>(w, "dac0LBL")->text(),
             QStringLiteral("DAC 0 output range is 0 to 10 volts"));
    QCOMPARE(child<QLabel>(w, "dac1LBL")->text(),
             QStringLiteral("DAC 1 output range is 0 to 10 volts"));
    QVERIFY(w.timer()->isActive());
    // The same two bytes as the simulated card took them in, which shows that the frames are not
    // only as expected but also decoded as meant.
    QCOMPARE(sim.card().trim(2), uint8_t(0x81));
    QCOMPARE(sim.card().trim(3), uint8_t(0x7F));

    sim.clear();
    w.Timer1Timer();
    // All 16 conversions are started before the first result is read, and the results then come
    // back in channel order from the same port.
    expected = outs(0x300, QList<int>(16, 0x00));
    // The stepped card gives channel k the raw value k * 4096, one sixteenth of the range per
    // channel, so swapped channels show at once.
    for (int k = 0; k < 16; ++k)
        expected.append({PortOp::InWord, 0x300, uint16_t(k * 4096)});
    // Twelve zero bits, each sent as 01. Both DACs are written at every poll, also at step 0 when
    // no arrow has been clicked.
    const QList<int> zeroCode(12, 0x01);
    expected += outs(0x309, QList<int>{0x81, 0x03, 0x83, 0x01} + zeroCode + QList<int>{0x00, 0x02});
    expected += outs(0x309, QList<int>{0x81, 0x83, 0x03, 0x01} + zeroCode + QList<int>{0x00, 0x02});
    QCOMPARE(QList<PortOp>(sim.ops().begin(), sim.ops().end()), expected);

    // With a range of 10 V from -5 V, the voltage is raw * 10 / 65536 - 5. Channel 1 has raw 4096,
    // which is 0.625 - 5 = -4.375, and channel 8 has 32768, which is exactly 0.
    const QStringList volts{"-5", "-4.375", "-3.75", "-3.125", "-2.5", "-1.875", "-1.25", "-0.625",
                            "0",  "0.625",  "1.25",  "1.875",  "2.5",  "3.125",  "3.75",  "4.375"};
    for (int k = 0; k < 16; ++k)
        QCOMPARE(w.channelEdit(k)->text(), volts[k]);
    QCOMPARE(child<QLineEdit>(w, "dac0EDIT")->text(), QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(w, "dac1EDIT")->text(), QStringLiteral("0"));
    QVERIFY(w.timer()->isActive());
    QCOMPARE(sim.card().faultCount(), uint64_t(0));
}

void TestMainFomr::inputsAreShownInVolts_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<double>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("comma");

    // Going by these rows, bit 1 of the configuration makes the range bipolar and bit 2 makes it
    // 10 V wide instead of 20 V. Raw 49152 is three quarters of the range: 7.5 - 5 = 2.5 for 07,
    // 15 - 10 = 5 for 03, 7.5 for 05 and 15 for 01.
    QTest::newRow("bipolar 10, raw 0") << 0x07 << -5.0 << "-5" << false;
    QTest::newRow("bipolar 10, raw 32768") << 0x07 << 0.0 << "0" << false;
    QTest::newRow("bipolar 10, raw 49152") << 0x07 << 2.5 << "2.5" << false;
    // An input of 5 V would need the code 65536, which does not fit in 16 bits, so the highest
    // code stands for it. That is 65535 * 10 / 65536 - 5 = 4.999847412109375, shown rounded to 15
    // significant digits.
    QTest::newRow("bipolar 10, raw 65535") << 0x07 << 5.0 << "4.99984741210938" << false;
    QTest::newRow("bipolar 20, raw 0") << 0x03 << -10.0 << "-10" << false;
    QTest::newRow("bipolar 20, raw 49152") << 0x03 << 5.0 << "5" << false;
    QTest::newRow("unipolar 10, raw 32768") << 0x05 << 5.0 << "5" << false;
    QTest::newRow("unipolar 10, raw 49152") << 0x05 << 7.5 << "7.5" << false;
    QTest::newRow("unipolar 20, raw 49152") << 0x01 << 15.0 << "15" << false;
    QTest::newRow("comma locale") << 0x07 << -4.375 << "-4,375" << true;
}

void TestMainFomr::inputsAreShownInVolts()
{
    QFETCH(int, configuration);
    QFETCH(double, input);
    QFETCH(QString, shown);
    QFETCH(bool, comma);

    // The default locale belongs to the whole program, not to this window; cleanup puts the C
    // locale back after the row.
    if (comma)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    dalvex::CardConfig card = steppedCard(uint8_t(configuration));
    // Only channel 0 gets the voltage of the row, and only its field is checked.
    card.inputs[0] = {input, 0, 0, -1};
    SimulatedCardFixture sim(card);
    TMainFomr w;
    begin(w, "300");
    w.Timer1Timer();
    QCOMPARE(w.channelEdit(0)->text(), shown);
}

void TestMainFomr::eightChannelCardLeavesTheSecondGroupAlone()
{
    // Bit 0 of the configuration is clear, which gives 8 channels instead of 16.
    SimulatedCardFixture sim(steppedCard(0x00));
    TMainFomr w;
    begin(w, "300");
    QCOMPARE(w.channelCount(), 8);
    QCOMPARE(sim.written(0x302), QList<int>{0x70});
    sim.clear();
    w.Timer1Timer();
    QCOMPARE(sim.written(0x300), QList<int>(8, 0x00));
    // Counts the word reads as well as the starts: reading 16 results after 8 starts would show
    // readings that no conversion had produced.
    int reads = 0;
    for (const PortOp &op : sim.ops())
        reads += op.kind == PortOp::InWord ? 1 : 0;
    QCOMPARE(reads, 8);
    for (int k = 0; k < 8; ++k)
        QVERIFY(!w.channelEdit(k)->text().isEmpty());
    for (int k = 8; k < 16; ++k)
        QVERIFY(w.channelEdit(k)->text().isEmpty());
}

// No card at 310 reads FF, 16 single-ended channels; the card at 300 is differential, with 8.
// Its Begin leaves no reading of the empty bus in channels 8 to 15.
void TestMainFomr::beginEmptiesTheChannelsTheCardDoesNotPoll()
{
    SimulatedCardFixture sim(steppedCard(0x06));
    TMainFomr w;
    begin(w, "310");
    QCOMPARE(w.channelCount(), 16);
    // Fills all 16 fields first; without old readings in channels 8 to 15 the check after the
    // second Begin would prove nothing.
    w.Timer1Timer();
    for (int k = 0; k < 16; ++k)
        QVERIFY(!w.channelEdit(k)->text().isEmpty());

    begin(w, "300");
    QCOMPARE(w.channelCount(), 8);
    // Checked before the next poll, so it must be Begin itself that empties these fields. The
    // check after the poll shows that they are not filled again.
    for (int k = 8; k < 16; ++k)
        QVERIFY2(w.channelEdit(k)->text().isEmpty(), qPrintable(w.channelEdit(k)->text()));
    w.Timer1Timer();
    for (int k = 0; k < 8; ++k)
        QVERIFY(!w.channelEdit(k)->text().isEmpty());
    for (int k = 8; k < 16; ++k)
        QVERIFY(w.channelEdit(k)->text().isEmpty());
}

// The channel and DAC fields show what the polls read and wrote: typing into them, reached by
// Tab, changes neither their text nor the card, while they stay selectable, read out as
// read-only fields, and drawn as an editable field is.
// A screen reader names each reading and output after the label beside it, so that channels 8
// to 15 are not all named after their group box, and the DAC steps and their arrows are named.
void TestMainFomr::screenReaderNamesEachFieldAfterItsLabel()
{
    TMainFomr window;
    // The screen reader comes after the window, as when it is started later.
    QAccessible::setActive(true);
    // A failed check returns from the test function at once, so the guard is what switches
    // accessibility off again in that case too, before the other tests run.
    const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
    QStringList names;
    // Asks for the name as a screen reader would. A widget that is not found gives a text such as
    // (no dac0EDIT), so the comparison fails with a readable message instead of using a null
    // pointer.
    const auto spokenName = [&window](const QString &objectName) {
        auto *widget = window.findChild<QWidget *>(objectName);
        QAccessibleInterface *spoken =
            widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        return spoken ? spoken->text(QAccessible::Name) : QStringLiteral("(no %1)").arg(objectName);
    };
    for (int k = 0; k < 16; ++k) {
        const QString name = spokenName(QStringLiteral("chnl%1EDIT").arg(k));
        QCOMPARE(name, QStringLiteral("Channel %1:").arg(k));
        names << name;
    }
    QCOMPARE(spokenName(QStringLiteral("Addr")),
             QStringLiteral("Enter the base Address in HEX and click BEGIN to start:"));
    QCOMPARE(spokenName(QStringLiteral("dac0EDIT")), QStringLiteral("DAC 0 Output:"));
    QCOMPARE(spokenName(QStringLiteral("dac1EDIT")), QStringLiteral("DAC 1 Output:"));
    // The arrows are called Up and Down in both controls, so the name of the control around them
    // is what tells DAC 0 from DAC 1.
    for (const QString &spin : {QStringLiteral("dac0Spin"), QStringLiteral("dac1SPIN")}) {
        auto *updown = window.findChild<TUpDown *>(spin);
        QVERIFY(updown);
        names << spokenName(spin);
        QAccessibleInterface *up = QAccessible::queryAccessibleInterface(updown->upButton());
        QAccessibleInterface *down = QAccessible::queryAccessibleInterface(updown->downButton());
        QCOMPARE(up->text(QAccessible::Name), QStringLiteral("Up"));
        QCOMPARE(down->text(QAccessible::Name), QStringLiteral("Down"));
    }
    // Skips the 16 channel names gathered above and leaves the two added by the loop over the
    // up-downs.
    QCOMPARE(names.mid(16), (QStringList{"DAC 0 Output steps", "DAC 1 Output steps"}));
    // 16 channels and 2 step controls make 18 names. Two controls with the same name would leave
    // fewer after the duplicates are removed.
    names.removeDuplicates();
    QCOMPARE(names.size(), 18);
}

void TestMainFomr::readingFieldsTakeNoTypingButAreReadAndSelectedAsBefore()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, WindowWait));
    begin(w, "300");
    w.timer()->stop(); // the polls come from the test alone
    // One step up, so that after the poll dac0EDIT shows 0.9912109375 and not just 0. The poll has
    // to come before the loop, because each field must hold some text for an unwanted change to be
    // seen.
    QTest::mouseClick(child<TUpDown>(w, "dac0Spin")->upButton(), Qt::LeftButton);
    w.Timer1Timer();
    sim.clear();

    QStringList fields{"dac0EDIT", "dac1EDIT"};
    for (int k = 0; k < 16; ++k)
        fields << QStringLiteral("chnl%1EDIT").arg(k);
    for (const QString &name : fields) {
        auto *field = child<QLineEdit>(w, qPrintable(name));
        const QString shown = field->text();
        QVERIFY2(!shown.isEmpty(), qPrintable(name));
        QVERIFY(field->focusPolicy() & Qt::TabFocus);
        // Reached from the control before it in the keyboard order.
        QWidget *before = field->previousInFocusChain();
        // Goes back over widgets that Tab does not stop at, so that the one Tab below should land
        // on the field. For chnl0EDIT that starting point is chnl15EDIT, as in the keyboard order
        // test.
        while (!(before->focusPolicy() & Qt::TabFocus))
            before = before->previousInFocusChain();
        before->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY2(field->hasFocus(), qPrintable(name));

        // Typing and Backspace are tried at the end of the text and Delete at the start, because
        // at the other end Backspace or Delete would change nothing even in an editable field.
        // Return is tried last.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, "7.5");
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), shown);
        field->selectAll();
        QCOMPARE(field->selectedText(), shown);

        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(field);
        QVERIFY(spoken);
        // The role stays that of a text field and the read-only state is what tells a screen
        // reader that it cannot be changed. The value must still be read out.
        QCOMPARE(spoken->role(), QAccessible::EditableText);
        QVERIFY(spoken->state().readOnly);
        QVERIFY(spoken->state().focusable);
        QCOMPARE(spoken->text(QAccessible::Value), shown);

        // A cursor, a selection or a focus frame could differ between the two pictures, so they
        // are removed before the first is taken.
        field->deselect();
        field->clearFocus();
        const QImage readOnly = field->grab().toImage();
        // The field is made editable just long enough to be drawn. It is set back before the
        // comparison, so a mismatch does not leave it editable.
        field->setReadOnly(false);
        const QImage editable = field->grab().toImage();
        field->setReadOnly(true);
        QVERIFY2(readOnly == editable, qPrintable(name));
    }
    QCOMPARE(QList<PortOp>(sim.ops().begin(), sim.ops().end()), QList<PortOp>());
}

void TestMainFomr::dacStepsShowTheVoltageWritten_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QStringList>("shown");

    // The codes fit steps of 0.99 V: 0.99 / 10 * 4096 = 405.5, written as 406. The field shows the
    // voltage of the rounded code, 406 * 10 / 4096 = 0.9912109375, and not the 0.99 aimed at.
    // Rounding is done afresh for each step, so step 2 is 811 and not 812.
    QTest::newRow("0 to 10 V") << 0x07 << "0 to 10 volts"
                               << QList<int>{0,    406,  811,  1217, 1622, 2028,
                                             2433, 2839, 3244, 3650, 4055}
                               << QStringList{"0",
                                              "0.9912109375",
                                              "1.97998046875",
                                              "2.97119140625",
                                              "3.9599609375",
                                              "4.951171875",
                                              "5.93994140625",
                                              "6.93115234375",
                                              "7.919921875",
                                              "8.9111328125",
                                              "9.89990234375"};
    // With bits 3 and 4 also set, both outputs have the range 0 to 5 V and the codes fit steps of
    // 0.49 V: 0.49 / 5 * 4096 = 401.4, written as 401 and shown as 401 * 5 / 4096 =
    // 0.489501953125.
    QTest::newRow("0 to 5 V") << 0x1F << "0 to 5 volts"
                              << QList<int>{0,    401,  803,  1204, 1606, 2007,
                                            2408, 2810, 3211, 3613, 4014}
                              << QStringList{"0",
                                             "0.489501953125",
                                             "0.980224609375",
                                             "1.4697265625",
                                             "1.96044921875",
                                             "2.449951171875",
                                             "2.939453125",
                                             "3.43017578125",
                                             "3.919677734375",
                                             "4.410400390625",
                                             "4.89990234375"};
}

void TestMainFomr::dacStepsShowTheVoltageWritten()
{
    QFETCH(int, configuration);
    QFETCH(QString, label);
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, shown);

    SimulatedCardFixture sim(steppedCard(uint8_t(configuration)));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    begin(w, "300");
    QVERIFY(child<QLabel>(w, "dac0LBL")->text().endsWith(label));
    QVERIFY(child<QLabel>(w, "dac1LBL")->text().endsWith(label));
    auto *spin0 = child<TUpDown>(w, "dac0Spin");
    auto *spin1 = child<TUpDown>(w, "dac1SPIN");
    // Eleven rounds for steps 0 to 10. Each one polls, checks the fields and the codes the card
    // received, and then clicks both arrows for the next round. The clicks of the last round are
    // not followed by a poll.
    for (int step = 0; step <= 10; ++step) {
        w.Timer1Timer();
        QCOMPARE(child<QLineEdit>(w, "dac0EDIT")->text(), shown[step]);
        QCOMPARE(child<QLineEdit>(w, "dac1EDIT")->text(), shown[step]);
        QCOMPARE(int(sim.card().dacCode(0)), codes[step]);
        QCOMPARE(int(sim.card().dacCode(1)), codes[step]);
        // The step takes effect at the next poll, not at once.
        QTest::mouseClick(spin0->upButton(), Qt::LeftButton);
        QTest::mouseClick(spin1->upButton(), Qt::LeftButton);
        QCOMPARE(int(sim.card().dacCode(0)), codes[step]);
    }
}

void TestMainFomr::stepCountsWrapAround()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    auto *spin = child<TUpDown>(w, "dac0Spin");
    QList<double> steps;
    // Ten clicks reach step 10 and the eleventh goes back to 0. The control's own position is kept
    // apart from this count, which is why the two can differ in the checks below.
    for (int i = 0; i < 11; ++i) {
        QTest::mouseClick(spin->upButton(), Qt::LeftButton);
        steps << w.dac0Step();
    }
    QCOMPARE(steps, (QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    // Down from step 0 while the control's position is above 0 gives 10.
    QTest::mouseClick(spin->downButton(), Qt::LeftButton);
    QCOMPARE(w.dac0Step(), 10.0);
    // At position 0 the down arrow reports nothing, so the step count stays.
    spin->setPosition(0);
    // The window learns of a click through the control, and a control already at 0 has no change
    // to report. The count therefore stays at 10 although the arrow was pressed.
    QTest::mouseClick(spin->downButton(), Qt::LeftButton);
    QCOMPARE(w.dac0Step(), 10.0);
    QCOMPARE(w.dac1Step(), 0.0);
    // Arrow clicks only change the count. No Begin and no poll has run here, so nothing may have
    // reached the ports.
    QVERIFY(sim.ops().empty());
}

void TestMainFomr::addressTextGivesTheBaseAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base");

    QTest::newRow("lower case") << "2a0" << 0x2A0;
    QTest::newRow("leading zeros") << "0000000300" << 0x300;
    // The card's registers run from the base to base + B, and FFF4 + B = FFFF is the last port
    // there is.
    QTest::newRow("highest base that fits") << "FFF4" << 0xFFF4;
    QTest::newRow("highest base, 32 bits written") << "0000FFF4" << 0xFFF4;
}

void TestMainFomr::addressTextGivesTheBaseAddress()
{
    QFETCH(QString, text);
    QFETCH(int, base);

    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    begin(w, text);
    // The base is checked twice: as the window stores it, and as the first and last port that
    // Begin used, the configuration register at base + 8 and the channel selection at base + 2.
    QCOMPARE(int(w.card().base), base);
    QCOMPARE(sim.ops().front().kind, PortOp::InByte);
    QCOMPARE(sim.ops().front().port, uint32_t(base + 8));
    QCOMPARE(sim.ops().back().port, uint32_t(base + 2));
    QVERIFY(errorBoxes().isEmpty());
}

void TestMainFomr::badAddressIsReportedAndChangesNothing_data()
{
    QTest::addColumn<QString>("text");

    // The field takes plain hexadecimal digits alone. The rows cover signs, prefixes and blanks
    // that number parsers often let pass, a value one bit too long for 32 bits, and the Unicode
    // full-width digits, which count as digits but are not 0 to 9.
    QTest::newRow("as designed") << "Addr";
    QTest::newRow("empty") << "";
    QTest::newRow("blank inside") << "30 0";
    QTest::newRow("leading blank") << " 300";
    QTest::newRow("sign") << "-300";
    QTest::newRow("dollar") << "$300";
    QTest::newRow("0x prefix") << "0x300";
    QTest::newRow("33 bits") << "100000000";
    QTest::newRow("letter past F") << "30G";
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF13\uFF10\uFF10");
}

void TestMainFomr::badAddressIsReportedAndChangesNothing()
{
    QFETCH(QString, text);

    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    // A good Begin comes first, so that there is a base, a range text and a running timer that the
    // bad address could spoil.
    begin(w, "310");
    QVERIFY(w.timer()->isActive());
    const QString range = child<QLabel>(w, "dac0LBL")->text();
    sim.clear();

    begin(w, text);
    const auto boxes = errorBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]->icon(), QMessageBox::Critical);
    // The message puts a $ before the text as typed, so $300 is reported with two of them and an
    // empty field with the $ alone.
    QCOMPARE(boxes[0]->text(), "'$" + text + "' is not a valid integer value.");
    QVERIFY(sim.ops().empty());
    QCOMPARE(int(w.card().base), 0x310);
    QVERIFY(w.timer()->isActive());
    QCOMPARE(child<QLabel>(w, "dac0LBL")->text(), range);
    // What was typed stays in the field, so the user can correct it instead of starting over.
    QCOMPARE(child<QLineEdit>(w, "Addr")->text(), text);
}

void TestMainFomr::addressPastTheIoSpaceIsRefusedAndACorrectedOneWorks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString registersPast = "Base address %1 puts the card's registers up to port %2, past "
                                  "the last I/O port FFFF: use a base address from 0 to FFF4.";
    const QString basePast = "Base address %1 lies past the last I/O port FFFF: use a base "
                             "address from 0 to FFF4.";
    // There are two messages. Here the base is itself a valid port but the last register is not:
    // FFF5 + B = 10000. The address is printed from its value, so 0FFFF appears as FFFF.
    QTest::newRow("FFF5") << "FFF5" << registersPast.arg("FFF5", "10000");
    QTest::newRow("FFFF") << "FFFF" << registersPast.arg("FFFF", "1000A");
    QTest::newRow("0FFFF") << "0FFFF" << registersPast.arg("FFFF", "1000A");
    // The bus decodes 16 address bits: these would reach ports 0 to B, A300 and 2345.
    QTest::newRow("10000") << "10000" << basePast.arg("10000");
    // Here the base itself is too high, and the message repeats the digits as typed, in lower case
    // if they were.
    QTest::newRow("1a300") << "1a300" << basePast.arg("1a300");
    QTest::newRow("12345") << "12345" << basePast.arg("12345");
    QTest::newRow("2FFF8") << "2FFF8" << basePast.arg("2FFF8");
    QTest::newRow("FFFFFFFF") << "FFFFFFFF" << basePast.arg("FFFFFFFF");
}

void TestMainFomr::addressPastTheIoSpaceIsRefusedAndACorrectedOneWorks()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    begin(w, "310");
    QVERIFY(w.timer()->isActive());
    sim.clear();

    begin(w, text);
    auto boxes = errorBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]->icon(), QMessageBox::Critical);
    QCOMPARE(boxes[0]->text(), message);
    QVERIFY(sim.ops().empty()); // refused before any port is used
    QCOMPARE(int(w.card().base), 0x310);
    QVERIFY(w.timer()->isActive());
    // The box is closed as a user would close it, and its disappearance is waited for, because the
    // next check wants no box at all.
    QTest::mouseClick(boxes[0]->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(errorBoxes().isEmpty());

    begin(w, "300"); // the corrected address works at once
    QVERIFY(errorBoxes().isEmpty());
    QCOMPARE(int(w.card().base), 0x300);
    // A single write since the record was cleared: the refused Begin sent nothing and the good one
    // selected the channels once.
    QCOMPARE(sim.written(0x302), QList<int>{0xF0});
    QVERIFY(w.timer()->isActive());
}

void TestMainFomr::stopAndBeginWorkInEitherState()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    auto *stop = child<QPushButton>(w, "Stop");
    QTest::mouseClick(stop, Qt::LeftButton); // idle stays idle
    QVERIFY(!w.timer()->isActive());
    begin(w, "300");
    QVERIFY(w.timer()->isActive());
    // Moves the step count of DAC 1 to 1, so that the last line can tell whether Stop or a further
    // Begin sets it back to 0.
    QTest::mouseClick(child<TUpDown>(w, "dac1SPIN")->upButton(), Qt::LeftButton);
    begin(w, "300"); // polling goes on, and the configuration is read again
    QVERIFY(w.timer()->isActive());
    // One write for each of the two Begins so far. Polls do not write to this port, so ticks in
    // between would not change the list.
    QCOMPARE(sim.written(0x302), (QList<int>{0xF0, 0xF0}));
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(!w.timer()->isActive());
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(!w.timer()->isActive());
    begin(w, "300");
    QVERIFY(w.timer()->isActive());
    QCOMPARE(w.dac1Step(), 1.0); // step counts survive Stop and Begin
}

void TestMainFomr::noCardLineFollowsTheUnusedConfigurationBits_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<bool>("warned");

    QTest::newRow("00") << 0x00 << false;
    QTest::newRow("1F: every bit the card uses") << 0x1F << false;
    QTest::newRow("20: bit 5") << 0x20 << true;
    QTest::newRow("40: bit 6") << 0x40 << true;
    QTest::newRow("80: bit 7") << 0x80 << true;
    QTest::newRow("FF: the empty bus") << 0xFF << true;
}

// The card never sets bits 5 to 7 of its configuration register. When one reads 1 the window
// says that no card seems to answer, and goes on polling: a clone might set them.
void TestMainFomr::noCardLineFollowsTheUnusedConfigurationBits()
{
    QFETCH(int, configuration);
    QFETCH(bool, warned);

    // Checks the decoding of the register by itself, without a window, so that a failure here is
    // told apart from one in how the line is shown.
    QCOMPARE(!cardsession::Configuration::read(0x300, uint16_t(configuration)).answers, warned);
    SimulatedCardFixture sim(steppedCard(uint8_t(configuration)));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    begin(w, "300");
    auto *line = child<QLabel>(w, "NoCardLine");
    QCOMPARE(line->isVisible(), warned);
    // The value is expected as two upper case hexadecimal digits, padded with a zero on the left
    // where there is only one.
    const QString read = QString::number(configuration, 16).toUpper().rightJustified(2, '0');
    if (warned)
        QCOMPARE(line->text(), "No VX-8212 seems to answer at address 300: its configuration "
                               "register reads " +
                                   read + ".");
    else
        QVERIFY(line->text().isEmpty()); // nothing for a screen reader to find in the hidden line
    QVERIFY(errorBoxes().isEmpty());
    QVERIFY(w.timer()->isActive());
    // The warning does not change how the register is used: bit 0 still decides the channel count,
    // so 1F and FF give 16 and the other rows 8.
    QCOMPARE(w.channelCount(), (configuration & 1) ? 16 : 8);
    w.Timer1Timer();
    QVERIFY(!w.channelEdit(0)->text().isEmpty());
    QVERIFY(w.timer()->isActive());
}

void TestMainFomr::noCardLineNamesTheAddressAndGoesWhenTheCardAnswers()
{
    SimulatedCardFixture sim(steppedCard(0x07)); // at 300
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    auto *line = child<QLabel>(w, "NoCardLine");
    QVERIFY(!line->isVisible());

    begin(w, "310"); // the empty bus reads FF
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(),
             "No VX-8212 seems to answer at address 310: its configuration register reads FF.");
    // In free space: whole within the window, over no other control.
    QVERIFY(w.rect().contains(line->geometry()));
    // The text may wrap, so its wrapped height is measured within the label's own width; a longer
    // message that needed another row would be cut off and fails here.
    QVERIFY(
        line->fontMetrics().boundingRect(line->rect(), Qt::TextWordWrap, line->text()).height() <=
        line->height());
    // Direct children share the window's coordinates, so their rectangles can be compared as they
    // stand. Children that are windows of their own, such as dialogs, are left out because their
    // positions are on the screen.
    for (QWidget *other : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != line && !other->isWindow())
            QVERIFY2(!other->geometry().intersects(line->geometry()),
                     qPrintable(other->objectName()));
    }
    QVERIFY(w.timer()->isActive());
    // Waits for a tick of the timer itself. The line must still be there after it, since a poll
    // says nothing about whether a card has answered.
    QTRY_VERIFY_WITH_TIMEOUT(!w.channelEdit(0)->text().isEmpty(), 3000); // polls go on
    QVERIFY(line->isVisible());

    begin(w, "300");
    QVERIFY(!line->isVisible());
    QVERIFY(errorBoxes().isEmpty());
}

void TestMainFomr::pollsComeByThemselvesUntilStop()
{
    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    begin(w, "300");
    // Begin does not poll by itself, so the field is still empty until the first tick a second
    // later.
    QVERIFY(w.channelEdit(15)->text().isEmpty());
    // Channel 15 is the last of a poll, so its text shows that the whole poll was done: 15 * 4096
    // = 61440, and 61440 * 10 / 65536 - 5 = 4.375.
    QTRY_COMPARE_WITH_TIMEOUT(w.channelEdit(15)->text(), QStringLiteral("4.375"), 3000);
    QVERIFY(w.timer()->isActive()); // enabled again at the end of the poll
    QTest::mouseClick(child<QPushButton>(w, "Stop"), Qt::LeftButton);
    QVERIFY(!w.timer()->isActive());
}

void TestMainFomr::refusedPortAccessIsReportedAtEveryBeginAndNothingIsWritten()
{
    const int answer = portAccessAnswer();
    // An answer of 0 means that the ports are open to this process, and Begin would then write to
    // whatever hardware is at that address.
    if (answer == 0)
        QSKIP("this machine grants port access; the refusal is tested in the port library");

    auto hardware = std::make_unique<dalvex::HardwarePorts>();
    // The plain pointers are taken before ownership moves, first into the tracing ports and then
    // to the installed backend. They may be used only while that backend is installed, which is
    // why it is removed as the very last step.
    dalvex::HardwarePorts *ports = hardware.get();
    auto trace = std::make_unique<dalvex::TracingPorts>(std::move(hardware));
    trace->setRecording(true);
    dalvex::TracingPorts *recorded = trace.get();
    dalvex::installBackend(std::move(trace));

    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    QVERIFY(child<QLabel>(w, "PortBadge")->isHidden());

    // A base past the I/O space is the address's fault, told as such; the ports are not asked.
    begin(w, "FFF8");
    auto boxes = errorBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0]->text().contains("past the last I/O port"), qPrintable(boxes[0]->text()));
    QVERIFY(recorded->ops().empty());
    // The address is checked before access is asked for, so the ports have not been refused yet
    // and the badge stays hidden.
    QVERIFY(!ports->refused());
    QVERIFY(child<QLabel>(w, "PortBadge")->isHidden());
    QTest::mouseClick(boxes[0]->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(errorBoxes().isEmpty());

    // Two rounds, because a refusal that was remembered and reported only once would leave the
    // second Begin without any explanation.
    for (int attempt = 0; attempt < 2; ++attempt) {
        begin(w, "300");
        boxes = errorBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0]->icon(), QMessageBox::Critical);
        QVERIFY2(boxes[0]->text().contains("ioperm(0x300, 16, 1)"), qPrintable(boxes[0]->text()));
        // The reason given must be the system's own text for the error that portAccessAnswer met.
        // strerror gives it in the encoding of the locale, hence fromLocal8Bit.
        QVERIFY(boxes[0]->text().contains(QString::fromLocal8Bit(std::strerror(answer))));
        QVERIFY(!w.timer()->isActive());
        // The output range stays at its designed text, since no configuration was read from which
        // to work out a real one.
        QCOMPARE(child<QLabel>(w, "dac0LBL")->text(),
                 QStringLiteral("DAC 0 output range is x to x volts"));
        QVERIFY(child<QLabel>(w, "PortBadge")->isVisible());
        QVERIFY(child<QLabel>(w, "PortBadge")->text().contains("NO PORT ACCESS"));
        QTest::mouseClick(boxes[0]->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(errorBoxes().isEmpty());
    }
    // Attempts to read are allowed, provided that each was refused; an attempt to write is not,
    // even a refused one. The message names the operation at fault.
    for (const PortOp &op : recorded->ops()) {
        QVERIFY2(op.kind != PortOp::Out, dalvex::traceLine(op).c_str());
        QVERIFY2(op.refused, dalvex::traceLine(op).c_str());
    }
    QCOMPARE(ports->bytesWritten(), uint64_t(0));
    dalvex::installBackend(nullptr);
}

void TestMainFomr::chartWindowsWithoutTheirModuleGiveAnErrorBoxAndPollingGoesOn_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("chart") << "ChartButton";
    QTest::newRow("self-test") << "SelfTestButton";
}

// This test program has the chart windows neither linked in nor in a module beside it, as an
// installation that lost the module.
void TestMainFomr::chartWindowsWithoutTheirModuleGiveAnErrorBoxAndPollingGoesOn()
{
    QFETCH(QString, button);
    // The test depends on the module being absent, so that is checked first. With a module at this
    // path the button could open a window, and the failures below would be puzzling.
    QVERIFY2(!QFile::exists(chartwindows::modulePath()), qPrintable(chartwindows::modulePath()));

    SimulatedCardFixture sim(steppedCard(0x07));
    TMainFomr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, WindowWait));
    begin(w, "300");
    QVERIFY(w.timer()->isActive());

    for (int attempt = 0; attempt < 2; ++attempt) { // each click tries the module again
        QTest::mouseClick(child<QPushButton>(w, qPrintable(button)), Qt::LeftButton);
        const auto boxes = errorBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0]->icon(), QMessageBox::Critical);
        QVERIFY2(boxes[0]->text().contains(chartwindows::modulePath()),
                 qPrintable(boxes[0]->text()));
        // No form may be kept from a failed load, and the timer must go on running while the error
        // box is open.
        QVERIFY(!w.chartForm());
        QVERIFY(!w.selfTestForm());
        QVERIFY(w.timer()->isActive());
        QTest::mouseClick(boxes[0]->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(errorBoxes().isEmpty());
    }
    // The window goes on polling: Stop and Begin still work.
    QTest::mouseClick(child<QPushButton>(w, "Stop"), Qt::LeftButton);
    QVERIFY(!w.timer()->isActive());
    begin(w, "300");
    QVERIFY(w.timer()->isActive());
    QVERIFY(errorBoxes().isEmpty());
}

// Supplies a main function that creates the application object before any test runs, which widgets
// need. The moc output is included below because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(TestMainFomr)
#include "tst_mainfomr.moc"
