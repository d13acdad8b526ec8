/*
 * Exercises the grouping of two-pin jumpers on a radio panel, along with its stored defaults, line
 * list, anchors and focus entry. The tests build their own widgets and share no state. The
 * grouping tests click jumpers with the mouse or through Click(), then compare the closed states
 * and the events gathered by handlers that capture locals by reference. The anchor arithmetic is
 * checked twice, once through a real popup resize and once as a plain calculation over a table of
 * rows.
 */
#include "componentmodel/anchors.h"
#include "exactclass.h"
#include "jumpers/tthreejumper.h"
#include "jumpers/ttwojumper.h"
#include "optionpanel/tradiopanel.h"

#include <QLineEdit>
#include <QtTest>

using namespace SetupCtrls;

// Qt Test finds the private slots by name through the meta-object and runs them in declared order.
// A slot ending in _data supplies the rows for the slot with the same name without that ending, so
// the two must be renamed together.
class tst_RadioPanel : public QObject
{
    Q_OBJECT

private slots:
    void newPanelHasItsStoredDefaults();
    void writingLinesCopiesTheList();
    void finalAnchorsReachAnchorsOnlyInsideThePopup();
    void radioClickClosesOnlyTheClickedJumperThenRaisesChangeThenClick();
    void threePinAndDisabledRadioNeverGroup();
    void jumpersAddedLaterJoinTheGroupAndLeaveItWhenMovedOut();
    void enterIsRaisedWhenFocusComesFromOutside();
    void anchoredChildFollowsItsParentsSides_data();
    void anchoredChildFollowsItsParentsSides();
};

void tst_RadioPanel::newPanelHasItsStoredDefaults()
{
    QWidget window;
    auto *panel = new TRadioPanel(&window);
    // Showing a parent normally shows children created before it. The panel must still be hidden
    // afterwards, which is why the tests that need it on screen call show() on it themselves.
    window.show();
    QCOMPARE(panel->size(), QSize(194, 100));
    QVERIFY(!panel->isVisible());
    QCOMPARE(panel->property("Lines").toStringList(), QStringList());
    QCOMPARE(panel->property("MemoHeight").toInt(), 58);
    QCOMPARE(panel->property("RadioEnabled").toBool(), false);
    QCOMPARE(panel->property("InPopup").toBool(), false);
    QCOMPARE(panel->Anchors(), TAnchors(akLeft | akTop));
    QCOMPARE(panel->FinalAnchors(), TAnchors(akLeft | akTop));
    QCOMPARE(panel->property("Color").toUInt(), clBtnFace);
    QVERIFY(isExactly<TRadioPanel>(panel));
}

void tst_RadioPanel::writingLinesCopiesTheList()
{
    TRadioPanel panel;
    QStringList source{"first", "", "third"};
    panel.setLines(source);
    // QStringList shares its data until one side writes, so both an overwrite and an append are
    // made here to prove that the panel's list stays at three entries, the empty one included.
    source[0] = QStringLiteral("changed");
    source.append(QStringLiteral("more"));
    QCOMPARE(panel.Lines(), (QStringList{"first", "", "third"}));
}

void tst_RadioPanel::finalAnchorsReachAnchorsOnlyInsideThePopup()
{
    QWidget popup;
    auto *panel = new TRadioPanel(&popup);
    panel->setFinalAnchors(akLeft | akTop | akRight);
    QCOMPARE(panel->Anchors(), TAnchors(akLeft | akTop));

    // Outside the popup the final anchors are only stored, so the caller copies them over. After
    // setInPopup() the next setFinalAnchors() reaches Anchors() without that step.
    panel->setAnchors(panel->FinalAnchors());
    panel->setInPopup();
    panel->setFinalAnchors(akLeft | akTop | akRight | akBottom);
    QCOMPARE(panel->Anchors(), TAnchors(akLeft | akTop | akRight | akBottom));

    // The panel now keeps its distance to all four sides of the popup.
    popup.resize(300, 200);
    panel->setGeometry(0, 0, 194, 100);
    panel->setAnchors(panel->Anchors());
    popup.show();
    popup.resize(350, 260);
    // In the 300 x 200 popup the 194 x 100 panel leaves 106 on the right and 100 at the bottom. At
    // 350 x 260 the same gaps give 350 - 106 = 244 and 260 - 100 = 160.
    QTRY_COMPARE(panel->geometry(), QRect(0, 0, 244, 160));
}

void tst_RadioPanel::radioClickClosesOnlyTheClickedJumperThenRaisesChangeThenClick()
{
    QWidget window;
    auto *panel = new TRadioPanel(&window);
    panel->setRadioEnabled(true);
    auto *a = new TTwoJumper(panel);
    auto *b = new TTwoJumper(panel);
    auto *c = new TTwoJumper(panel);
    a->setObjectName("A");
    b->setObjectName("B");
    c->setObjectName("C");
    b->move(0, 20);
    c->move(0, 40);
    a->setClosed(true);
    QStringList log;
    // The handler reads b's state at the moment of the event, so "change B1" shows that B is
    // already closed when the change is raised, not merely by the end of the click.
    panel->setOnRadioChange(
        [&](QObject *s) { log << "change " + s->objectName() + QString::number(b->Closed()); });
    for (TTwoJumper *j : {a, b, c})
        j->setOnClick([&](QObject *s) { log << "click " + s->objectName(); });
    panel->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(log, (QStringList{"change B1", "click B"}));
    QVERIFY(!a->Closed() && b->Closed() && !c->Closed());

    // Clicking the closed one: it opens, the grouping closes it again; still a change.
    log.clear();
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(log, (QStringList{"change B1", "click B"}));
    QVERIFY(!a->Closed() && b->Closed() && !c->Closed());
}

void tst_RadioPanel::threePinAndDisabledRadioNeverGroup()
{
    TRadioPanel panel;
    panel.setRadioEnabled(true);
    auto *closed = new TTwoJumper(&panel);
    closed->setClosed(true);
    auto *three = new TThreeJumper(&panel);
    int changes = 0;
    panel.setOnRadioChange([&](QObject *) { ++changes; });
    three->Click();
    QCOMPARE(three->JumperState(), jsLeft);
    QVERIFY(closed->Closed());
    QCOMPARE(changes, 0);

    // A two-pin jumper in a nested container is not grouped either.
    auto *nested = new QWidget(&panel);
    // The parent is the nested widget, not the panel, so closing this jumper leaves the panel's
    // own closed one alone.
    auto *inner = new TTwoJumper(nested);
    inner->Click();
    QVERIFY(inner->Closed());
    QVERIFY(closed->Closed());

    // With grouping off, two jumpers in the same panel may be closed together, and no change is
    // raised.
    panel.setRadioEnabled(false);
    auto *other = new TTwoJumper(&panel);
    other->Click();
    QVERIFY(other->Closed());
    QVERIFY(closed->Closed());
    QCOMPARE(changes, 0);
}

void tst_RadioPanel::jumpersAddedLaterJoinTheGroupAndLeaveItWhenMovedOut()
{
    QWidget window;
    auto *panel = new TRadioPanel(&window);
    panel->setRadioEnabled(true);
    auto *first = new TTwoJumper(panel);
    first->setObjectName("first");
    first->setClosed(true);
    panel->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList changes;
    panel->setOnRadioChange([&](QObject *s) { changes << s->objectName(); });

    // Built in the shown panel, then clicked with the pointer.
    auto *built = new TTwoJumper(panel);
    built->setObjectName("built");
    built->move(0, 20);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    built->show();
    QTest::mouseClick(built, Qt::LeftButton);
    QVERIFY(built->Closed() && !first->Closed());

    // Built elsewhere and moved in.
    QWidget elsewhere;
    auto *moved = new TTwoJumper(&elsewhere);
    moved->setObjectName("moved");
    moved->setParent(panel);
    moved->move(0, 40);
    // setParent() hides a widget, so the jumper has to be shown again in its new panel.
    moved->show();
    QTest::mouseClick(moved, Qt::LeftButton);
    QVERIFY(moved->Closed() && !built->Closed() && !first->Closed());

    // Built in the panel and clicked by the program before it was ever shown.
    auto *unseen = new TTwoJumper(panel);
    unseen->setObjectName("unseen");
    unseen->Click();
    QVERIFY(unseen->Closed() && !moved->Closed());
    QCOMPARE(changes, (QStringList{"built", "moved", "unseen"}));

    // Moved out, a jumper is neither opened by the panel's grouping nor groups the panel.
    unseen->setParent(&elsewhere);
    first->Click();
    QVERIFY(first->Closed() && unseen->Closed());
    unseen->Click();
    QVERIFY(!unseen->Closed() && first->Closed());
    QCOMPARE(changes, (QStringList{"built", "moved", "unseen"}));
}

void tst_RadioPanel::enterIsRaisedWhenFocusComesFromOutside()
{
    QWidget window;
    auto *outside = new QLineEdit(&window);
    auto *panel = new TRadioPanel(&window);
    panel->move(0, 40);
    auto *first = new QLineEdit(panel);
    auto *second = new QLineEdit(panel);
    second->move(0, 30);
    int enters = 0;
    panel->setOnEnter([&](QObject *s) {
        // A failed QCOMPARE returns from the lambda alone, so the entry would not be counted.
        QCOMPARE(s, panel);
        ++enters;
    });
    panel->show();
    window.show();
    // Keyboard focus is only delivered in an active window, so activation is awaited before focus
    // is moved.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    outside->setFocus();
    QTRY_VERIFY(outside->hasFocus());
    first->setFocus();
    QTRY_COMPARE(enters, 1);
    second->setFocus(); // moving within the panel is no entry
    QTRY_VERIFY(second->hasFocus());
    QCOMPARE(enters, 1);
    outside->setFocus();
    QTRY_VERIFY(outside->hasFocus());
    panel->setFocus(); // onto the panel itself
    QTRY_COMPARE(enters, 2);
}

void tst_RadioPanel::anchoredChildFollowsItsParentsSides_data()
{
    // The column names must match the variables fetched in the test. Anchors travel as int and are
    // turned back into TAnchors there.
    QTest::addColumn<int>("anchors");
    QTest::addColumn<QRect>("expected");
    // Child at (10, 20) 50 x 30 in a 200 x 100 parent, which grows to 300 x 160.
    QTest::newRow("left top") << int(akLeft | akTop) << QRect(10, 20, 50, 30);
    // The parent grows by 100 and 60, so the child shifts to 10 + 100 = 110 and 20 + 60 = 80. With
    // all four anchors the same growth goes into its size, giving 150 x 90.
    QTest::newRow("right bottom") << int(akRight | akBottom) << QRect(110, 80, 50, 30);
    QTest::newRow("all four") << int(akLeft | akTop | akRight | akBottom) << QRect(10, 20, 150, 90);
    // Without a left or right anchor the centre keeps its proportion: 35 of 200 becomes 52.5 of
    // 300, less half the width is 27.5, and 28 is expected.
    QTest::newRow("bottom only keeps centre") << int(akBottom) << QRect(28, 80, 50, 30);
}

void tst_RadioPanel::anchoredChildFollowsItsParentsSides()
{
    QFETCH(int, anchors);
    QFETCH(QRect, expected);
    QCOMPARE(AnchorKeeper::anchoredGeometry(QRect(10, 20, 50, 30), QSize(200, 100), QSize(300, 160),
                                            TAnchors(anchors)),
             expected);
}

QTEST_MAIN(tst_RadioPanel)
#include "tst_radiopanel.moc"
