/*
 * Tests the sample window's comparison of a card with a settings plan, from the button and file
 * dialog to the result table and the error messages. Each test writes its plan into a temporary
 * directory if it needs one, opens the window on a simulated card and starts the check through the
 * controls or by checkAgainstPlan(). Results are judged from two sides: what the window and its
 * form show, and the exact port operations the simulation recorded. That record is shared by
 * everything the window does, so the tests clear it, or walk it in order, to tell a check's read
 * from the polling's.
 */
#include "plancheckform.h"
#include "shownsamplewindow.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Matches the stepped card (configuration 07) but for DAC B, planned on 0-5V.
const QByteArray kPlan = "vx8212-settings = 1\n"
                         "base-address = 300\n"
                         "irq = 5\n"
                         "dac-a-range = 0-10V\n"
                         "dac-b-range = 0-5V\n"
                         "input-mode = single-ended\n"
                         "ad-range = +-5V\n"
                         "power = bus\n";

// Returns the plan's path, or an empty string if the file could not be opened or written in full.
// The local QFile closes on return, so the text is on disk before a caller uses the path. The
// directory must outlive that use, since QTemporaryDir deletes its contents when destroyed.
QString writePlan(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString name = dir.filePath("bench.vx8212");
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return name;
}

// The sample window on the stepped card, before anything is read from it.
struct ShownWindow : ShownSampleWindow
{
    ShownWindow()
        : ShownSampleWindow(steppedCard(0x07))
    {
        // Tests compare ops() with exact lists or expect it empty, so nothing recorded while the
        // window was set up may remain.
        sim.clear();
    }
    QLineEdit *addr() { return window.findChild<QLineEdit *>("Addr"); }
    QPushButton *checkButton() { return window.findChild<QPushButton *>("CheckButton"); }
    void begin() { QTest::mouseClick(window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton); }
};

// A cell without an item gives an empty string, so an index in the list is also the row number.
QStringList column(const QTableWidget *table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return texts;
}

} // namespace

class TestCheckWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void checkButtonSitsInFreeSpaceWithALetterOfItsOwn();
    void altKAsksForAPlanAndShowsEveryGroup();
    void cancellingTheFileDialogReadsNothing();
    void checkWhilePollingReadsOnceBetweenTwoPolls();
    void checkAtAnotherAddressLeavesThePollingAsItWas();
    void planOrAddressThatCannotBeUsedIsToldAndNothingIsRead_data();
    void planOrAddressThatCannotBeUsedIsToldAndNothingIsRead();
};

void TestCheckWindow::cleanup()
{
    // Qt Test calls this after every test function and every data row. A box left open could
    // otherwise be counted by a later test that expects none or exactly one.
    for (QMessageBox *box : errorBoxes())
        box->close();
}

void TestCheckWindow::checkButtonSitsInFreeSpaceWithALetterOfItsOwn()
{
    ShownWindow w;
    QCOMPARE(w.window.size(), QSize(428, 475)); // the window did not grow
    QPushButton *check = w.checkButton();
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("Chec&k..."));
    QVERIFY(w.window.rect().contains(check->geometry()));
    // After the designed keyboard order, in the buttons' line from left to right.
    QCOMPARE(w.window.findChild<QWidget *>("SelfTestButton")->nextInFocusChain(), check);
    // geometry() is relative to the parent, so only siblings can be compared. Child dialogs are
    // windows of their own with screen coordinates and are passed over.
    for (QWidget *other : w.window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != check && !other->isWindow())
            QVERIFY2(!check->geometry().intersects(other->geometry()),
                     qPrintable("Check... overlaps " + other->objectName()));
    }
    // Beside Chart... and Log..., on their line.
    QCOMPARE(check->y(), w.window.findChild<QPushButton *>("ChartButton")->y());

    // Alt+K is its own: no other control takes K as its shortcut or its mnemonic.
    QCOMPARE(check->shortcut(), QKeySequence(Qt::ALT | Qt::Key_K));
    // Unlike the overlap test this searches at every depth, since a shortcut works wherever its
    // button is nested. The button itself is skipped because its own "Chec&k..." would match "&K".
    for (QAbstractButton *button : w.window.findChildren<QAbstractButton *>()) {
        if (button == check)
            continue;
        QVERIFY2(button->shortcut() != check->shortcut(), qPrintable(button->objectName()));
        QVERIFY2(!button->text().contains("&K", Qt::CaseInsensitive),
                 qPrintable(button->objectName()));
    }
    for (QLabel *label : w.window.findChildren<QLabel *>())
        QVERIFY2(!label->text().contains("&K", Qt::CaseInsensitive),
                 qPrintable(label->objectName()));
}

void TestCheckWindow::altKAsksForAPlanAndShowsEveryGroup()
{
    QTemporaryDir dir;
    const QString plan = writePlan(dir, kPlan);
    ShownWindow w;
    QTest::keyClick(&w.window, Qt::Key_K, Qt::AltModifier);
    QFileDialog *dialog = nullptr;
    // The macro evaluates its expression again until it holds or time runs out, so the lookup is
    // repeated and the pointer is set once the dialog exists.
    QTRY_VERIFY((dialog = w.window.findChild<QFileDialog *>("CheckFileDialog")) &&
                dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose the plan to check the card against"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QVERIFY(w.sim.ops().empty()); // nothing is read until a file is chosen
    // The file's path typed into the dialog's name field, then Open.
    dialog->findChild<QLineEdit *>("fileNameEdit")->setText(plan);
    QPushButton *open = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
    QVERIFY(open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);

    // A QPointer turns null when the form is deleted, which lets the end of this test ask about
    // the old form without touching freed memory.
    QPointer<TPlanCheckForm> form = w.window.planCheckForm();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form, WindowWait));
    // The check costs one byte read at base + 8, here 300 + 8 = 308 hex, and the value 07 is the
    // stepped card's configuration.
    QCOMPARE(w.sim.ops(), (std::vector<dalvex::PortOp>{{dalvex::PortOp::InByte, 0x308, 0x07}}));
    QVERIFY(!w.window.timer()->isActive()); // a check does not start the polling

    const QTableWidget *table = form->table();
    QCOMPARE(column(table, 0),
             (QStringList{"Base address", "Input mode", "A/D range", "DAC A range (DAC 0)",
                          "DAC B range (DAC 1)", "IRQ", "Power source", "Timer jumpers"}));
    // The plan's own values in the window's wording: "base-address = 300" becomes "300 hex". kPlan
    // has no line for the timer jumpers, so that row says so instead of staying blank.
    QCOMPARE(column(table, 1),
             (QStringList{"300 hex", "16 Channel Single Ended mode", "±5V", "DAC A: 0-10V",
                          "DAC B: 0-5V", "IRQ 5", "Bus Power", "not in the settings file"}));
    const QString note = "not readable from the card: compare with the jumper sheet";
    QCOMPARE(column(table, 2),
             (QStringList{"a card answers at 300 hex", "16 Channel Single Ended mode", "±5V",
                          "DAC A: 0-10V", "DAC B: 0-10V", note, note,
                          "not readable from the card: see the Timer Jumpers popup"}));
    // Agreement and difference differ in mark and word, not in colour alone.
    const QString agrees = QStringLiteral("\u2714 agrees");
    const QString differs = QStringLiteral("\u2718 DIFFERS");
    // Only rows 0 to 4 have a result. The card is set to 0-10V on DAC B and the plan asks for
    // 0-5V, so row 4 alone differs.
    QCOMPARE(column(table, 3).mid(0, 5), (QStringList{agrees, agrees, agrees, agrees, differs}));
    for (int r = 5; r < 8; ++r)
        QCOMPARE(table->columnSpan(r, 2), 2); // the note runs across the result
    QVERIFY(table->item(0, 3)->background() != table->item(4, 3)->background());
    QCOMPARE(form->summary()->text(),
             QStringLiteral("The card differs from the plan in: DAC B range (DAC 1)."));
    // The whole table is in view.
    QVERIFY(table->viewport()->rect().contains(table->visualItemRect(table->item(7, 2))));
    // Row 7 proves the bottom edge and this cell the right one. Row 7 cannot serve for both,
    // because its note spans the result column.
    QVERIFY(table->viewport()->rect().contains(table->visualItemRect(table->item(4, 3))));

    // A second check replaces the first window.
    w.window.checkAgainstPlan(plan);
    // If the old form is already deleted, the QPointer is null and the comparison still holds,
    // even if the new form reuses its memory.
    QVERIFY(w.window.planCheckForm() && w.window.planCheckForm() != form);
    // Waiting here runs the event loop, so an old form that is hidden or deleted a little later
    // also passes.
    QTRY_VERIFY(form.isNull() || !form->isVisible());
}

void TestCheckWindow::cancellingTheFileDialogReadsNothing()
{
    ShownWindow w;
    QTest::mouseClick(w.checkButton(), Qt::LeftButton);
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = w.window.findChild<QFileDialog *>("CheckFileDialog")) &&
                dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QVERIFY(!w.window.planCheckForm());
    QVERIFY(w.sim.ops().empty());
}

void TestCheckWindow::checkWhilePollingReadsOnceBetweenTwoPolls()
{
    QTemporaryDir dir;
    const QString plan = writePlan(dir, kPlan);
    ShownWindow w;
    w.begin();
    // The spy is connected before the lambda below, and Qt calls slots in the order of connection,
    // so polls.count() already includes the poll being reported.
    QSignalSpy polls(&w.window, &TMainFomr::polled);
    // The check is asked for while the window polls on its own timer.
    connect(&w.window, &TMainFomr::polled, &w.window, [&] {
        // Asks for the check after the first counted poll only. The zero timer starts it from the
        // event loop, once the polled signal has been fully handled, rather than from within the
        // signal.
        if (polls.count() == 1)
            QTimer::singleShot(0, &w.window, [&] { w.window.checkAgainstPlan(plan); });
    });
    QTRY_VERIFY_WITH_TIMEOUT(polls.count() >= 3, 20000);
    QVERIFY(w.window.timer()->isActive());

    // A poll runs from its first conversion start at +0 to the DAC frame's closing byte at +9;
    // the check's one read of +8 lies outside every such run.
    const auto &ops = w.sim.ops();
    int checkReads = 0;
    bool insidePoll = false;
    int dacFrames = 0;
    for (const dalvex::PortOp &op : ops) {
        if (op.kind == dalvex::PortOp::Out && op.port == 0x300)
            insidePoll = true;
        if (op.kind == dalvex::PortOp::InByte && op.port == 0x308) {
            // Begin's own read comes before the first write to +0, so it counts as outside a poll.
            if (insidePoll)
                QFAIL("the check read the card inside a poll");
            ++checkReads;
        }
        // Closing bytes written outside a poll are ignored, so they cannot upset the pairing.
        // Within a poll the first makes dacFrames 1, which is odd, and the poll goes on; the
        // second makes it 2 and ends it.
        if (op.kind == dalvex::PortOp::Out && op.port == 0x309 && op.value == 0x02 && insidePoll) {
            insidePoll = ++dacFrames % 2 != 0; // the second DAC frame ends the poll
        }
    }
    QCOMPARE(checkReads, 2); // Begin's and the check's
    QVERIFY(w.window.planCheckForm());
}

void TestCheckWindow::checkAtAnotherAddressLeavesThePollingAsItWas()
{
    QTemporaryDir dir;
    const QString plan = writePlan(dir, kPlan);
    ShownWindow w;
    w.begin();
    // Polls directly instead of waiting for the timer, so channel 0 has a reading to compare with
    // later.
    w.window.Timer1Timer();
    const QString channel0 = w.window.channelEdit(0)->text();

    // Nothing answers at 320; the window goes on polling the card at 300.
    w.addr()->setText("320");
    w.sim.clear();
    w.window.checkAgainstPlan(plan);
    // 328 is 320 + 8: the address field decides where the check reads, not the plan's base-address
    // of 300.
    QCOMPARE(w.sim.ops(), (std::vector<dalvex::PortOp>{{dalvex::PortOp::InByte, 0x328, 0xFF}}));
    QVERIFY(w.window.planCheckForm());
    QVERIFY(w.window.planCheckForm()->summary()->text().startsWith(
        "No VX-8212 seems to answer at address 320"));
    // An address without an answer is a finding shown in the form, not an error.
    QVERIFY(errorBoxes().isEmpty());
    // The window keeps the card that Begin found; the check does not take over the address typed
    // since.
    QCOMPARE(w.window.card().base, uint16_t(0x300));
    QCOMPARE(w.window.card().word, uint16_t(0x07));
    QVERIFY(w.window.timer()->isActive());

    w.window.Timer1Timer();
    QCOMPARE(w.window.channelCount(), 16);
    QCOMPARE(w.window.channelEdit(0)->text(), channel0);
    // The record was last cleared before the check, so these 16 are one start for each of the 16
    // channels in the single poll above.
    QCOMPARE(w.sim.written(0x300).size(), 16); // the poll's conversions, at the card's address
}

void TestCheckWindow::planOrAddressThatCannotBeUsedIsToldAndNothingIsRead_data()
{
    // Column names and types must match the QFETCH calls of the test. A plain literal is stored as
    // a QString, which is why the plans are given as QByteArray.
    QTest::addColumn<QByteArray>("plan");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");

    QTest::newRow("damaged plan") << QByteArray("vx8212-settings = 1\nirq = 13\n") << "300"
                                  << "cannot be used: line 2";
    QTest::newRow("not a plan") << QByteArray("P1\n1 1\n0\n") << "300"
                                << "this is not a VX-8212 settings file";
    QTest::newRow("address not hex") << kPlan << "3z0"
                                     << "'$3z0' is not a valid integer value.";
    // 10300 hex is 66304, above the limit of 65535. Cut to 16 bits it would become 0300, the
    // card's real address, and the check would quietly read that card.
    QTest::newRow("address past FFFF") << kPlan << "10300"
                                       << "past the last I/O port FFFF";
}

void TestCheckWindow::planOrAddressThatCannotBeUsedIsToldAndNothingIsRead()
{
    QFETCH(QByteArray, plan);
    QFETCH(QString, address);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString name = writePlan(dir, plan);
    ShownWindow w;
    w.addr()->setText(address);
    w.window.checkAgainstPlan(name);
    const auto boxes = errorBoxes();
    QCOMPARE(boxes.size(), 1);
    // The table holds only the telling part of each message, so it is searched for within the
    // text, and the full text is printed on failure.
    QVERIFY2(boxes[0]->text().contains(message), qPrintable(boxes[0]->text()));
    QVERIFY(!w.window.planCheckForm());
    // Both the plan and the address are judged before any port is touched.
    QVERIFY(w.sim.ops().empty());
}

// Supplies main() with the application object that widgets need. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp needs its generated code in the same source.
QTEST_MAIN(TestCheckWindow)
#include "tst_checkwindow.moc"
