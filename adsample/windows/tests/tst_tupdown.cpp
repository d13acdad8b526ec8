/*
 * Drives a TUpDown with simulated mouse and key events, then checks the position it holds and the
 * click signals a QSignalSpy recorded. Mouse stepping runs from a table of start positions, key
 * stepping as one sequence, and the focus frame is judged by comparing grabbed images. Each test
 * builds its own control, so no state passes between them.
 */
#include "tupdown.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

class TestTUpDown : public QObject
{
    Q_OBJECT

private slots:
    void arrowsStepWithinLimitsAndReportOnlyChanges_data();
    void arrowsStepWithinLimitsAndReportOnlyChanges();
    void arrowKeysStepWhenFocused();
    void focusIsSeen();
};

// Qt Test runs this before the function of the same name without _data, which then runs once per
// row.
void TestTUpDown::arrowsStepWithinLimitsAndReportOnlyChanges_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("reported");

    QTest::newRow("0, down: stays, nothing") << 0 << false << 0 << false;
    QTest::newRow("0, up") << 0 << true << 1 << true;
    QTest::newRow("1, down") << 1 << false << 0 << true;
    QTest::newRow("99, up") << 99 << true << 100 << true;
    QTest::newRow("100, up: stays, nothing") << 100 << true << 100 << false;
    QTest::newRow("100, down") << 100 << false << 99 << true;
}

void TestTUpDown::arrowsStepWithinLimitsAndReportOnlyChanges()
{
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(int, position);
    QFETCH(bool, reported);

    TUpDown control;
    QCOMPARE(control.min(), 0);
    QCOMPARE(control.max(), 100);
    QCOMPARE(control.position(), 0);
    control.setPosition(start);
    // Attached after the start position is set, so the count covers the mouse click alone.
    QSignalSpy spy(&control, &TUpDown::click);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));

    QTest::mouseClick(up ? control.upButton() : control.downButton(), Qt::LeftButton);
    QCOMPARE(control.position(), position);
    QCOMPARE(spy.size(), reported ? 1 : 0);
    // A row without a report leaves the spy empty, and at(0) needs an entry.
    if (reported)
        QCOMPARE(spy.at(0).at(0).value<TUpDown::TUDBtnType>(),
                 up ? TUpDown::btNext : TUpDown::btPrev);
}

void TestTUpDown::arrowKeysStepWhenFocused()
{
    TUpDown control;
    QSignalSpy spy(&control, &TUpDown::click);
    control.show();
    QVERIFY(QTest::qWaitForWindowActive(&control));
    control.setFocus();
    QTRY_VERIFY(control.hasFocus());
    QTest::keyClick(&control, Qt::Key_Up);
    QTest::keyClick(&control, Qt::Key_Up);
    QTest::keyClick(&control, Qt::Key_Down);
    // From 0 the keys lead to 1, 2 and 1: three changes, three signals.
    QCOMPARE(control.position(), 1);
    QCOMPARE(spy.size(), 3);
    QTest::keyClick(&control, Qt::Key_Down);
    QTest::keyClick(&control, Qt::Key_Down);
    // The first Down reaches 0 and is the fourth signal; the second is stopped at the minimum and
    // adds none.
    QCOMPARE(control.position(), 0);
    QCOMPARE(spy.size(), 4);
}

void TestTUpDown::focusIsSeen()
{
    // Reached with Tab, the control shows that the arrow keys now step it.
    QWidget window;
    auto *before = new QWidget(&window);
    before->setFocusPolicy(Qt::StrongFocus);
    auto *control = new TUpDown(&window);
    control->move(20, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    const QImage unfocused = control->grab().toImage();
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(control->hasFocus());
    QVERIFY(control->grab().toImage() != unfocused);
    before->setFocus();
    QTRY_VERIFY(!control->hasFocus());
    // Losing the focus must bring back the very same pixels, with nothing of the frame left.
    QCOMPARE(control->grab().toImage(), unfocused);

    // Clicks go through the frame to the arrows: one on the upper arrow, through the window.
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    QSignalSpy spy(control, &TUpDown::click);
    // Sent to the window rather than the button, so Qt has to find the widget under the point. The
    // control is 17 by 25 and its upper arrow covers rows 0 to 11, so (8, 5) lies inside it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      control->geometry().topLeft() + QPoint(8, 5));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<TUpDown::TUDBtnType>(), TUpDown::btNext);
}

QTEST_MAIN(TestTUpDown)
#include "tst_tupdown.moc"
