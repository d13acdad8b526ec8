/*
 * Drives the popups of the circles on a board as a user would: by pointing, clicking, choosing
 * menu entries and pressing keys. A popup opened by pointing closes when the pointer goes
 * elsewhere; one that was clicked or opened from its menu entry is pinned and stays, with the
 * entry checked; one that the pointer has entered stays until the pointer leaves it. Circles with
 * the same title form a group that shares one entry, one popup and its lighting. Each test builds
 * its own host window with panels and circles first and shows it afterwards. Since the window
 * manager and timers answer late, states that depend on them are awaited and not read at once.
 */
#include "boardhost.h"
#include "exactclass.h"

#include "boardview/boardstart.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace SetupCtrls;

// The popups of the circles, the per-type menus with their entries, Previous/Next/Done and the
// start message, driven through the pointer, clicks and menu entries as a user does.
// A board with one circle over one option panel, whose popup the test opens by pointing at the
// circle and pins with a click on it.
struct OneCircleHost
{
    // The host stands first because members are initialised in the order of their declaration, and
    // both the panel and the circle below are made through it.
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);

    // True once the popup is shown and pinned.
    bool pinPopup()
    {
        // False means the window could not be shown or the popup did not open in time. Callers
        // check the result, since a test could not go on without a popup.
        if (!host.show())
            return false;
        BoardHost::pointTo(circle);
        // The popup does not exist before the pointer has reached the circle, so its existence is
        // asked before its visibility.
        if (!QTest::qWaitFor([this] { return circle->Popup() && circle->Popup()->isVisible(); }))
            return false;
        // (20, 20) is the middle of the circle's 40 by 40. The click lands while the popup is open
        // by pointing and turns it into a pinned one.
        QTest::mouseClick(circle, Qt::LeftButton, {}, QPoint(20, 20));
        return circle->Pinned();
    }
};

class tst_TPopupForm : public QObject
{
    Q_OBJECT

private slots:
    void typeMenusStandBeforeHelpInTypeOrder();
    void typeMenuGoesLastWithoutHelp();
    void popupLayoutFollowsThePanel_data();
    void popupLayoutFollowsThePanel();
    void keepOnScreenMovesBackLeftAndTopFirst_data();
    void keepOnScreenMovesBackLeftAndTopFirst();
    void popupOpensWherePanelSatMovedWithTheBoard_data();
    void popupOpensWherePanelSatMovedWithTheBoard();
    void hoverPopupClosesWhenPointerGoesElsewhere();
    void enteredPopupStaysOverItsControlsAndClosesOutside();
    void clickedPopupStaysWhereverThePointerGoes();
    void everyWayOfClosingUnchecksAndDarkens_data();
    void everyWayOfClosingUnchecksAndDarkens();
    void menuEntryOpensPinnedAndCheckedEntryCloses();
    void previousAndNextWrapWithinTheTypeMenu_data();
    void previousAndNextWrapWithinTheTypeMenu();
    void previousAndNextWithoutMenuLeaveThePopupOpen();
    void reshownPopupKeepsPlaceSizeAndMemo();
    void reshownPopupIsActivatedAndFocusedAsANewOne();
    void onlyAnEnteredPopupWatchesThePointer();
    void pickingFromAListHangingOutOfThePopupKeepsItOpen();
    void titlesDifferingOnlyInAccelerator_ShareOneCaption();
    void activationLightsTheGlowAndRaisesTheGroup();
    void startMessagePresentsFirstPinnedWithFocus();
    void clickAfterKeyboardCloseShowsThePopupAgain();
    void entryOfADestroyedCircleDoesNothing();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void popupOpenedFromItsMenuOrByNextFocusesItsValue_data();
    void popupOpenedFromItsMenuOrByNextFocusesItsValue();
    void screenReaderSeesAWindowNamedByItsCaptionAndNamedCircles();
};

void tst_TPopupForm::typeMenusStandBeforeHelpInTypeOrder()
{
    BoardHost host;
    // Painted (and registered) in child order: options before calibration before settings.
    host.addCircle("DIO", QRect(0, 0, 20, 20), "&Digital I/O", nullptr, htOptions);
    host.addCircle("Cal", QRect(30, 0, 20, 20), "&Zero", nullptr, htCalibration);
    host.addCircle("Base", QRect(60, 0, 20, 20), "&Base Address");
    // Two circles with one title: they form a group and give a single entry, as the list of titles
    // below shows.
    host.addCircle("IRQHi", QRect(90, 0, 20, 20), "&IRQ");
    host.addCircle("IRQLo", QRect(120, 0, 20, 20), "&IRQ");
    // A circle without a title gets no entry at all; the Settings menu ends up with three entries
    // for five circles.
    host.addCircle("NoTitle", QRect(150, 0, 20, 20), "");
    host.addCircle("Digits", QRect(180, 0, 20, 20), "1/2");
    host.addCircle("AIO", QRect(210, 0, 20, 20), "&Analog I/O", nullptr, htOptions);
    // A component that already carries the first free name pushes the type menu's name on.
    auto *taken = new QObject(&host.window);
    // Settings1 is now in use in the window, so the menu has to take the next number and becomes
    // Settings2. Options has no such clash and gets Options1.
    taken->setObjectName("Settings1");
    QVERIFY(host.show());

    // The menus stand in the order settings, calibration, options, although the first circle added
    // is one of the options.
    QCOMPARE(host.topCaptions(),
             (QStringList{"&File", "&Settings", "&Calibration", "&Options", "&Help"}));
    QCOMPARE(host.typeMenu("&Settings")->objectName(), QString("Settings2"));
    QCOMPARE(host.typeMenu("&Options")->objectName(), QString("Options1"));

    QStringList titles, names;
    for (QAction *item : host.typeMenu("&Settings")->actions()) {
        QVERIFY(isExactly<TMenuItem>(item));
        titles << item->text();
        names << item->objectName();
    }
    QCOMPARE(titles, (QStringList{"&Base Address", "&IRQ", "1/2"}));
    // The entry names are made from the titles without ampersand and space, with a number added. A
    // title without letters, such as 1/2, still has to give a name that starts with a letter, here
    // N1.
    QCOMPARE(names, (QStringList{"BaseAddress1", "IRQ1", "N1"}));
    QCOMPARE(host.typeMenu("&Options")->actions().size(), 2);
    // Inside a menu the entries keep the order of the circles and are not sorted: Analog comes
    // after Digital because its circle was added later.
    QCOMPARE(host.typeMenu("&Options")->actions().at(1)->text(), QString("&Analog I/O"));
    // Menu entries belong to the window that owns the menu.
    QCOMPARE(host.entry("&Settings", "&IRQ")->parent(), &host.window);
}

void tst_TPopupForm::typeMenuGoesLastWithoutHelp()
{
    BoardHost host;
    // Without Help there is nothing to insert the type menus before, so they go to the end of the
    // bar, still in type order although the options circle comes first.
    host.bar->removeAction(host.typeMenu("&Help")->menuAction());
    host.addCircle("AIO", QRect(0, 0, 20, 20), "&Analog I/O", nullptr, htOptions);
    host.addCircle("Base", QRect(30, 0, 20, 20), "&Base Address");
    QVERIFY(host.show());
    QCOMPARE(host.topCaptions(), (QStringList{"&File", "&Settings", "&Options"}));
}

void tst_TPopupForm::popupLayoutFollowsThePanel_data()
{
    QTest::addColumn<QSize>("panelSize"); // empty: no panel
    QTest::addColumn<int>("memoHeight");
    // The outer size, frame included; 0 in a dimension: the panel's, with memo, buttons and
    // status bar below it (panel height + memo + 51), plus the frame.
    QTest::addColumn<QSize>("outer");
    // The anchors are given to the panel before the popup opens and must hold once it sits there.
    // They decide whether the panel grows with the window.
    QTest::addColumn<TAnchors>("anchors");
    const TAnchors plain = akLeft | akTop;
    // The panel is wide enough to set both sizes: the client area is 345 wide and 153 + 58 + 51 =
    // 262 high. The 51 is the status bar's 19, the buttons' 25, a gap of 6 above them and 1
    // between panel and memo.
    QTest::newRow("wide panel") << QSize(345, 153) << 58 << QSize(0, 0)
                                << (akLeft | akTop | akRight);
    // The panel's 137 is below the smallest outer width of 194, frame included. The height still
    // follows the panel: 129 + 58 + 51 = 238 plus the frame.
    QTest::newRow("narrow panel widened to 194") << QSize(137, 129) << 58 << QSize(194, 0) << plain;
    // Here the height is short too: 9 + 20 + 51 = 80 plus the frame stays under 122, so the outer
    // height is raised to that.
    QTest::newRow("flat panel raised to 122") << QSize(185, 9) << 20 << QSize(194, 122) << plain;
    QTest::newRow("no panel") << QSize() << 58 << QSize(194, 141) << plain;
}

void tst_TPopupForm::popupLayoutFollowsThePanel()
{
    QFETCH(QSize, panelSize);
    QFETCH(int, memoHeight);
    QFETCH(QSize, outer);
    QFETCH(TAnchors, anchors);

    BoardHost host;
    TRadioPanel *panel = nullptr;
    const QStringList lines{"First line.", "", "Third line."};
    // A default QSize has negative sides and is not valid, which marks the row without a panel.
    // The circle is then given a null panel.
    if (panelSize.isValid()) {
        panel = host.addPanel("Panel", QPoint(420, 10), panelSize, lines);
        panel->setMemoHeight(memoHeight);
        panel->setFinalAnchors(anchors);
    }
    TBoardHighlight *circle =
        host.addCircle("Circle", QRect(20, 20, 40, 40), "&Base Address", panel);
    QVERIFY(host.show());
    BoardHost::pointTo(circle);
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());

    TPopupForm *popup = circle->Popup();
    QVERIFY(isExactly<TPopupForm>(popup));
    // The circle is the popup's parent, so the popup is destroyed together with its circle.
    QCOMPARE(popup->parent(), circle);
    // Framed by the window manager once it is active.
    QTRY_VERIFY(popup->isActiveWindow());
    // The margins are the window manager's and are known only once it has framed the window, so
    // they are read after the popup has become active.
    const QMargins margins = popup->windowHandle()->frameMargins();
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    // From here on outer holds full numbers: a 0 from the table is replaced by the panel's measure
    // plus the frame.
    if (outer.width() == 0)
        outer.setWidth(panelSize.width() + frame.width());
    if (outer.height() == 0)
        outer.setHeight(panelSize.height() + memoHeight + 51 + frame.height());
    // The smallest sizes count the frame, which is known only after showing. The popup may thus
    // have to adjust its size once more, and the test waits for it.
    QTRY_COMPARE(popup->frameGeometry().size(), outer);
    const QSize client = outer - frame;
    QCOMPARE(popup->size(), client);
    // The opening size is also the smallest one, so the user can enlarge the popup but not push
    // its controls into each other.
    QCOMPARE(popup->minimumSize(), client);
    QCOMPARE(popup->Caption(), QString("Base Address"));
    QCOMPARE(popup->Tag(), int(htSettings));
    // A tool window on top with a caption and a close box, and no other window buttons.
    const Qt::WindowFlags flags = popup->windowFlags();
    QVERIFY(flags.testFlag(Qt::Tool));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // CustomizeWindowHint turns off the default set of title bar buttons; without it the window
    // manager could add more than the close box asked for.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    const int cw = client.width(), ch = client.height();
    QCOMPARE(popup->findChild<QStatusBar *>("PopupStatus")->geometry(), QRect(0, ch - 19, cw, 19));
    // The controls are placed from the bottom up: status bar 19 high, buttons ending where it
    // begins, memo 6 above the buttons. For the wide panel, 345 by 262, the buttons lie at y = 218
    // and the memo at 262 - 50 - 58 = 154, one pixel below the panel.
    QCOMPARE(BoardHost::button(popup, "PreviousButton")->geometry(), QRect(6, ch - 44, 58, 25));
    QCOMPARE(BoardHost::button(popup, "NextButton")->geometry(),
             QRect((cw - 58) / 2, ch - 44, 58, 25));
    QCOMPARE(BoardHost::button(popup, "DoneButton")->geometry(), QRect(cw - 64, ch - 44, 58, 25));
    QCOMPARE(BoardHost::memo(popup)->geometry(),
             QRect(6, ch - 50 - memoHeight, cw - 12, memoHeight));
    QVERIFY(BoardHost::memo(popup)->isReadOnly());
    QCOMPARE(BoardHost::memo(popup)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(BoardHost::button(popup, "PreviousButton")->text(), QString("Previous"));
    QCOMPARE(BoardHost::button(popup, "NextButton")->text(), QString("Next"));
    QCOMPARE(BoardHost::button(popup, "DoneButton")->text(), QString("Done"));

    if (panel) {
        // The panel itself moves into the popup, not a copy of it. It leaves its place in the
        // setup window and fills the popup's top left corner at its old size.
        QCOMPARE(panel->parentWidget(), popup);
        QCOMPARE(panel->geometry(), QRect(QPoint(0, 0), panelSize));
        QVERIFY(panel->isVisible());
        QVERIFY(panel->InPopup());
        QCOMPARE(panel->Anchors(), anchors);
        QCOMPARE(BoardHost::memo(popup)->toPlainText().split('\n'), lines);
        QTRY_VERIFY(BoardHost::memo(popup)->hasFocus()); // the panel has nothing to set
    } else {
        QVERIFY(BoardHost::memo(popup)->toPlainText().isEmpty());
        // With no panel and an empty memo there is nothing to set or to read, so the keyboard goes
        // to Done.
        QTRY_VERIFY(BoardHost::button(popup, "DoneButton")->hasFocus());
    }

    // Enlarged by the user, memo and buttons span the window, Next stays centred.
    popup->resize(cw + 100, ch + 40);
    // The window has grown by 100 and 40. Done keeps its distance to the right and bottom edges,
    // so it moves from cw - 64 to cw + 36 and from ch - 44 to ch - 4.
    QCOMPARE(BoardHost::button(popup, "DoneButton")->geometry(), QRect(cw + 36, ch - 4, 58, 25));
    // One pixel of difference is allowed, as keeping the button centred may round the odd half
    // either way.
    QVERIFY(qAbs(BoardHost::button(popup, "NextButton")->x() - (popup->width() - 58) / 2) <= 1);
    QCOMPARE(BoardHost::memo(popup)->width(), cw + 88);
    // Only a panel that is anchored on the right as well takes up the extra 100 pixels; the others
    // keep their width.
    if (panel)
        QCOMPARE(panel->width(), anchors & akRight ? panelSize.width() + 100 : panelSize.width());
}

void tst_TPopupForm::keepOnScreenMovesBackLeftAndTopFirst_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");
    // A 1280 x 1024 screen and a 200 x 100 window; the right and bottom edges lie outside.
    QTest::newRow("inside") << QPoint(100, 100) << QSize(200, 100) << QPoint(100, 100);
    QTest::newRow("at the top left corner") << QPoint(0, 0) << QSize(200, 100) << QPoint(0, 0);
    QTest::newRow("one left of the screen") << QPoint(-1, 5) << QSize(200, 100) << QPoint(0, 5);
    QTest::newRow("one above the screen") << QPoint(5, -1) << QSize(200, 100) << QPoint(5, 0);
    // 1080 + 200 = 1280 and 924 + 100 = 1024: the window ends exactly where the screen does and is
    // left where it is. One pixel more in either direction moves it back.
    QTest::newRow("right edge on the screen's")
        << QPoint(1080, 924) << QSize(200, 100) << QPoint(1080, 924);
    QTest::newRow("one past the right edge")
        << QPoint(1081, 10) << QSize(200, 100) << QPoint(1080, 10);
    QTest::newRow("one past the bottom edge")
        << QPoint(10, 925) << QSize(200, 100) << QPoint(10, 924);
    QTest::newRow("far off the bottom right")
        << QPoint(5000, 5000) << QSize(200, 100) << QPoint(1080, 924);
    // Bringing the right edge back would need 1280 - 1400 = -120, which puts the left edge off the
    // screen. The left edge wins, so the result is 0.
    QTest::newRow("wider than the screen keeps its left edge on it")
        << QPoint(300, 10) << QSize(1400, 100) << QPoint(0, 10);
    // The same rule for the height: 1024 - 1100 = -76 would hide the caption, by which the user
    // moves the window, so the top stays at 0.
    QTest::newRow("higher than the screen keeps its caption on it")
        << QPoint(10, 300) << QSize(200, 1100) << QPoint(10, 0);
}

void tst_TPopupForm::keepOnScreenMovesBackLeftAndTopFirst()
{
    QFETCH(QPoint, place);
    QFETCH(QSize, outer);
    QTEST(keepOnScreen(place, outer, QRect(0, 0, 1280, 1024)), "expected");
    // A screen that does not start at the origin shifts the result with it.
    QTEST(keepOnScreen(place + QPoint(1280, 0), outer, QRect(1280, 0, 1280, 1024)) -
              QPoint(1280, 0),
          "expected");
}

void tst_TPopupForm::popupOpensWherePanelSatMovedWithTheBoard_data()
{
    // Where the panel sits: in the window's central area, or (for the right and bottom edges)
    // that far inside the screen's right or bottom edge, so that its popup would stick out.
    QTest::addColumn<QPoint>("panelPos"); // null: no panel
    QTest::addColumn<QString>("expected");
    QTest::newRow("beside the window") << QPoint(420, 30) << "moved";
    // The popup would open left of the screen together with its panel; it has to be brought back
    // so that its left edge lies on the screen's.
    QTest::newRow("off the left of the screen") << QPoint(-300, 30) << "left edge";
    // For this row 40 is a distance from the screen's right edge, turned into a panel position in
    // the test. A popup is at least 194 wide and so cannot fit into it.
    QTest::newRow("off the right of the screen") << QPoint(40, 30) << "right edge";
    QTest::newRow("off the bottom of the screen") << QPoint(420, 40) << "bottom edge";
    // A null point stands for no panel, so no row can place a panel at exactly (0, 0).
    QTest::newRow("no panel") << QPoint() << "below board";
}

void tst_TPopupForm::popupOpensWherePanelSatMovedWithTheBoard()
{
    QFETCH(QPoint, panelPos);
    QFETCH(QString, expected);

    BoardHost host;
    TRadioPanel *panel =
        panelPos.isNull() ? nullptr : host.addPanel("Panel", panelPos, QSize(200, 60));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());
    // The image has centred itself in the window since its first paint.
    const QPoint moved =
        host.board->pos() - QPoint(host.board->DesignLeft(), host.board->DesignTop());
    QCOMPARE(QPoint(host.board->DesignLeft(), host.board->DesignTop()), QPoint(80, 60));
    // A board that had not moved would make the shift invisible and the rows below meaningless, so
    // this is checked first.
    QVERIFY(!moved.isNull());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (expected == "right edge") {
        // right() is the last column inside the screen, hence the + 1. On a screen from 0 to 1279
        // with a distance of 40 the popup would open at 1240.
        const QPoint inside(screen.right() + 1 - panelPos.x(), 0);
        // The shift of the board is taken off here because the popup adds it again when it opens;
        // the sum is the wanted place on the screen.
        panel->move(host.central->mapFromGlobal(inside).x() - moved.x(), panelPos.y());
    } else if (expected == "bottom edge") {
        const QPoint inside(0, screen.bottom() + 1 - panelPos.y());
        panel->move(panelPos.x(), host.central->mapFromGlobal(inside).y() - moved.y());
    }

    BoardHost::pointTo(circle);
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
    TPopupForm *popup = circle->Popup();
    // Placed for the frame the window manager really gave it, once it has framed it.
    QTRY_VERIFY(popup->isActiveWindow());
    if (expected == "moved") {
        // Both offsets are relative to the central area, and the corner compared is that of the
        // frame and not of the client area.
        QTRY_COMPARE(popup->frameGeometry().topLeft(), host.central->mapToGlobal(panelPos + moved));
    } else if (expected == "below board") {
        // Without a panel the popup opens at the board's left edge, 38 pixels below its lower
        // edge, measured from where the board stands now.
        const QPoint below(host.board->x(), host.board->y() + host.board->height() + 38);
        QTRY_COMPARE(popup->frameGeometry().topLeft(), host.central->mapToGlobal(below));
    } else if (expected == "left edge") {
        QTRY_COMPARE(popup->frameGeometry().left(), screen.left());
    } else if (expected == "right edge") {
        QTRY_COMPARE(popup->frameGeometry().right(), screen.right());
    } else {
        QTRY_COMPARE(popup->frameGeometry().bottom(), screen.bottom());
    }
    // Whatever the row, the whole window including its frame has to lie on the screen.
    QVERIFY(screen.contains(popup->frameGeometry()));
}

void tst_TPopupForm::hoverPopupClosesWhenPointerGoesElsewhere()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());

    BoardHost::pointTo(circle);
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
    QVERIFY(circle->Lit());
    // Pointing lights the circle and opens the popup, but neither pins it nor checks the entry.
    // This state ends as soon as the pointer moves on.
    QVERIFY(!circle->Pinned());
    QVERIFY(!host.entry("&Settings", "&Spot")->Checked());

    // Over the photograph, not into the popup.
    BoardHost::pointTo(host.board, QPoint(200, 150));
    QTRY_VERIFY(!circle->Popup()->isVisible());
    QVERIFY(!circle->Lit());
    QVERIFY(!host.entry("&Settings", "&Spot")->Checked());

    // Pointing again shows the same window.
    TPopupForm *first = circle->Popup();
    BoardHost::pointTo(circle);
    QTRY_VERIFY(first->isVisible());
    // Closing only hides the popup. The second visit gets the same object again, so its panel and
    // its place are still there.
    QCOMPARE(circle->Popup(), first);
}

void tst_TPopupForm::enteredPopupStaysOverItsControlsAndClosesOutside()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());
    BoardHost::pointTo(circle);
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
    TPopupForm *popup = circle->Popup();

    // The panel sits in the popup by now, so pointing at it moves the pointer into the popup's
    // window.
    BoardHost::pointTo(panel);
    QTRY_VERIFY(popup->Entered());
    // Entering has the same visible effect as a pin: the entry is checked. Unlike a click, it
    // still lets the popup close when the pointer leaves.
    QVERIFY(circle->Pinned());
    QVERIFY(host.entry("&Settings", "&Spot")->Checked());
    QTRY_VERIFY(popup->isActiveWindow());

    // The pointer passes over children of different kinds, each of which takes the pointer from
    // the window itself. None of these changes may count as leaving. The casts give the list a
    // common type.
    for (QWidget *control : {static_cast<QWidget *>(BoardHost::button(popup, "DoneButton")),
                             static_cast<QWidget *>(BoardHost::memo(popup)),
                             static_cast<QWidget *>(BoardHost::button(popup, "PreviousButton")),
                             static_cast<QWidget *>(panel)}) {
        BoardHost::pointTo(control);
        QTest::qWait(0);
        QVERIFY2(popup->isVisible(), control->objectName().toLatin1());
    }

    BoardHost::pointTo(BoardHost::nowhere());
    QTRY_VERIFY(!popup->isVisible());
    // The entered state is cleared with the closing, so the next opening starts as an ordinary
    // one.
    QVERIFY(!popup->Entered());
    QVERIFY(!circle->Lit());
    QVERIFY(!host.entry("&Settings", "&Spot")->Checked());
}

void tst_TPopupForm::clickedPopupStaysWhereverThePointerGoes()
{
    OneCircleHost one;
    QVERIFY(one.pinPopup());
    BoardHost &host = one.host;
    TRadioPanel *panel = one.panel;
    TBoardHighlight *circle = one.circle;
    QVERIFY(host.entry("&Settings", "&Spot")->Checked());

    // The pointer goes away, into the popup and away again. The second departure is the telling
    // one, since a popup that was merely entered would close there.
    for (QPoint to :
         {BoardHost::nowhere(), panel->mapToGlobal(QPoint(5, 5)), BoardHost::nowhere()}) {
        BoardHost::pointTo(to);
        QTest::qWait(0);
        QVERIFY(circle->Popup()->isVisible());
    }
    // Passing over a popup pinned by a click does not put it into the entered state, which is why
    // it survives the pointer's leaving.
    QVERIFY(!circle->Popup()->Entered());
}

void tst_TPopupForm::everyWayOfClosingUnchecksAndDarkens_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Done") << "done";
    QTest::newRow("close box") << "close";
    QTest::newRow("Previous (single entry)") << "previous";
    QTest::newRow("checked menu entry") << "menu";
    QTest::newRow("Escape in the value's edit") << "escape";
}

void tst_TPopupForm::everyWayOfClosingUnchecksAndDarkens()
{
    QFETCH(QString, how);
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    auto *edit = new QLineEdit(panel);
    TBoardHighlight *a = host.addCircle("A", QRect(20, 20, 40, 40), "&Spot", panel);
    // The second circle has the same title and panel. It has no popup of its own here, but has to
    // light up and go dark with the first.
    TBoardHighlight *b = host.addCircle("B", QRect(80, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());
    TMenuItem *entry = host.entry("&Settings", "&Spot");
    entry->trigger();
    QVERIFY(a->Popup() && a->Popup()->isVisible() && a->Pinned() && entry->Checked());
    QVERIFY(a->Lit() && b->Lit());

    TPopupForm *popup = a->Popup();
    if (how == "done")
        QTest::mouseClick(BoardHost::button(popup, "DoneButton"), Qt::LeftButton);
    else if (how == "close")
        popup->close();
    else if (how == "previous")
        QTest::mouseClick(BoardHost::button(popup, "PreviousButton"), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(edit, Qt::Key_Escape);
    else
        entry->trigger();

    // Previous does not end with a closed popup here. The menu has one entry, so stepping back
    // wraps round to the same one and opens it anew, and Done is needed for the common checks
    // below.
    if (how == "previous") {
        // The only entry of its menu: closed, then opened again pinned.
        QVERIFY(popup->isVisible() && a->Pinned() && entry->Checked());
        QTest::mouseClick(BoardHost::button(popup, "DoneButton"), Qt::LeftButton);
    }
    QVERIFY(!popup->isVisible());
    QVERIFY(!entry->Checked());
    QVERIFY(!a->Lit() && !b->Lit());
}

void tst_TPopupForm::menuEntryOpensPinnedAndCheckedEntryCloses()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("IRQPanel", QPoint(420, 10), QSize(200, 60));
    // This circle is added first, so the group's entry comes from it. The other one is pointed at
    // first and so gets the popup.
    TBoardHighlight *registrant = host.addCircle("IRQHi", QRect(20, 20, 40, 20), "&IRQ", panel);
    TBoardHighlight *owner = host.addCircle("IRQLo", QRect(80, 20, 40, 20), "&IRQ", panel);
    QVERIFY(host.show());
    TMenuItem *entry = host.entry("&Settings", "&IRQ");
    QVERIFY(entry);

    // The popup belongs to the member pointed at first, not to the one that made the entry.
    BoardHost::pointTo(owner);
    QTRY_VERIFY(owner->Popup() && owner->Popup()->isVisible());
    BoardHost::pointTo(host.board, QPoint(200, 150));
    QTRY_VERIFY(!owner->Popup()->isVisible());
    // The popup is made for the circle pointed at and for no other member, so the one behind the
    // entry still has none.
    QCOMPARE(registrant->Popup(), nullptr);

    entry->trigger(); // unchecked: opens pinned and checks
    QVERIFY(owner->Popup()->isVisible());
    QVERIFY(owner->Pinned() && entry->Checked());
    QVERIFY(registrant->Lit() && owner->Lit());
    // Opened from the menu, the popup is pinned without the pointer ever having been in it, and a
    // pointer far away must not close it.
    BoardHost::pointTo(BoardHost::nowhere());
    QTest::qWait(0);
    QVERIFY(owner->Popup()->isVisible());

    entry->trigger(); // checked: closes although another member owns the popup
    QVERIFY(!owner->Popup()->isVisible());
    QVERIFY(!entry->Checked());
    QVERIFY(!registrant->Lit() && !owner->Lit());
}

void tst_TPopupForm::previousAndNextWrapWithinTheTypeMenu_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("to");
    // The Settings menu of this test holds Base Address, IRQ and Power Source in this order, so
    // Previous on the first has to arrive at Power Source.
    QTest::newRow("Previous on the first wraps to the last") << "&Base Address"
                                                             << "previous"
                                                             << "Power Source";
    QTest::newRow("Next on the last wraps to the first") << "Power Source"
                                                         << "next"
                                                         << "&Base Address";
    QTest::newRow("Next in the middle") << "&Base Address"
                                        << "next"
                                        << "&IRQ";
    QTest::newRow("Previous in the middle") << "Power Source"
                                            << "previous"
                                            << "&IRQ";
    // Analog is the second and last of the two options, so Next wraps to Digital. Running on into
    // another menu would end at one of the settings.
    QTest::newRow("Next stays in the options menu") << "&Analog I/O"
                                                    << "next"
                                                    << "&Digital I/O";
}

void tst_TPopupForm::previousAndNextWrapWithinTheTypeMenu()
{
    QFETCH(QString, from);
    QFETCH(QString, button);
    QFETCH(QString, to);

    BoardHost host;
    QMap<QString, TBoardHighlight *> circles;
    int row = 0;
    // Adds one circle with its own panel and files it under its title. Circles stand 25 pixels
    // apart; the panels go down in steps of 70, and the fifth starts at the top again because 4 %
    // 4 is 0.
    auto add = [&](const QString &title, THighlightType type) {
        TRadioPanel *panel =
            host.addPanel("Panel", QPoint(420, 10 + 70 * (row % 4)), QSize(200, 40));
        circles[title] =
            host.addCircle("Circle", QRect(10 + 25 * row, 20, 20, 20), title, panel, type);
        ++row;
    };
    // The two types are added in turn, so a step that followed the order of the circles on the
    // board and not the order in the menu would land on the wrong type.
    add("&Base Address", htSettings);
    add("&Digital I/O", htOptions);
    add("&IRQ", htSettings);
    add("&Analog I/O", htOptions);
    add("Power Source", htSettings);
    QVERIFY(host.show());

    host.entry(circles[from]->HighlightType() == htOptions ? "&Options" : "&Settings", from)
        ->trigger();
    TPopupForm *popup = circles[from]->Popup();
    QVERIFY(popup && popup->isVisible());
    QTest::mouseClick(button == "next" ? BoardHost::button(popup, "NextButton")
                                       : BoardHost::button(popup, "PreviousButton"),
                      Qt::LeftButton);

    // Stepping closes the popup it starts from and darkens its circle before the target's state is
    // looked at; two popups must not stay open side by side.
    QVERIFY(!popup->isVisible());
    QVERIFY(!circles[from]->Lit());
    TBoardHighlight *target = circles[to];
    QVERIFY(target->Popup() && target->Popup()->isVisible());
    // The target is opened as if chosen from its menu: pinned, with its circle lit and its entry
    // checked, while the entry left behind is unchecked.
    QVERIFY(target->Pinned());
    QVERIFY(target->Lit());
    const QString typeCaption = target->HighlightType() == htOptions ? "&Options" : "&Settings";
    QVERIFY(host.entry(typeCaption, to)->Checked());
    QVERIFY(
        !host.entry(circles[from]->HighlightType() == htOptions ? "&Options" : "&Settings", from)
             ->Checked());
}

void tst_TPopupForm::previousAndNextWithoutMenuLeaveThePopupOpen()
{
    // With this argument the board has no menu for its circles: only File and Help are on the bar,
    // and Previous and Next have nothing to step through.
    BoardHost host(false);
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());
    QCOMPARE(host.topCaptions(), (QStringList{"&File", "&Help"}));
    QTest::mouseClick(circle, Qt::LeftButton); // not lit: pinning alone shows nothing
    QCOMPARE(circle->Popup(), nullptr);
    BoardHost::pointTo(circle);
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
    QTest::mouseClick(circle, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(BoardHost::button(circle->Popup(), "NextButton"), Qt::LeftButton);
    QTest::mouseClick(BoardHost::button(circle->Popup(), "PreviousButton"), Qt::LeftButton);
    // With nowhere to go, the buttons must not close the popup first and then find no successor;
    // it stays open and pinned.
    QVERIFY(circle->Popup()->isVisible());
    QVERIFY(circle->Pinned());
}

void tst_TPopupForm::reshownPopupIsActivatedAndFocusedAsANewOne()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    auto *edit = new QLineEdit(panel);
    edit->setGeometry(10, 10, 80, 21);
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());

    // The first round creates the popup, the second shows it again. Both must pass the same
    // checks, which catches work done only at creation.
    for (int shown = 1; shown <= 2; ++shown) {
        // The setup window is made active at the start of each round, so the popup has to win the
        // activation itself and cannot have it left over.
        QVERIFY(BoardHost::activate(host.window));
        BoardHost::pointTo(circle);
        QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
        TPopupForm *popup = circle->Popup();
        // Active with the keyboard in the panel, the group glowing.
        QTRY_VERIFY2(popup->isActiveWindow(), qPrintable(QString::number(shown)));
        QTRY_VERIFY(circle->PopupActive());
        // The keyboard goes to the panel's value each time, wherever the user left it.
        QTRY_VERIFY(edit->hasFocus());
        // The circle is compared as pixels, in a common format, with the look it gives for an
        // active group.
        QCOMPARE(circle->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 circle->GlowLook());
        if (shown == 1) // the user tabs on to Done, then points elsewhere
            BoardHost::button(popup, "DoneButton")->setFocus(Qt::TabFocusReason);
        // The popup was opened by pointing and not entered, so moving over to the photograph is
        // enough to close it.
        BoardHost::pointTo(host.board, QPoint(200, 150));
        QTRY_VERIFY(!popup->isVisible());
    }
}

void tst_TPopupForm::onlyAnEnteredPopupWatchesThePointer()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());

    BoardHost::pointTo(circle);
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
    TPopupForm *popup = circle->Popup();
    // The timer is found by its object name, so renaming it in the popup has to be matched here.
    auto *watch = popup->findChild<QTimer *>("PointerWatch");
    QVERIFY(watch);
    QVERIFY(!watch->isActive()); // open on hover: the circle's own leave decides

    BoardHost::pointTo(panel);
    QTRY_VERIFY(popup->Entered());
    QVERIFY(watch->isActive());
    QSignalSpy ticks(watch, &QTimer::timeout);
    // At least one tick has to pass while the pointer is inside. Without this wait the next check
    // could run before the popup has looked at the pointer at all.
    QVERIFY(ticks.wait());
    QVERIFY(popup->isVisible()); // the pointer is inside

    BoardHost::pointTo(BoardHost::nowhere());
    QTRY_VERIFY(!popup->isVisible());
    // The timer stops with the closing, so a hidden popup does not go on asking for the pointer.
    QVERIFY(!watch->isActive());

    // Pinned by a click (not entered), it does not watch either.
    host.entry("&Settings", "&Spot")->trigger();
    QVERIFY(popup->isVisible() && circle->Pinned());
    // Choosing the entry pins the popup without entering it. A running timer would find the
    // pointer outside and close what the user wanted to keep.
    QVERIFY(!watch->isActive());
}

void tst_TPopupForm::pickingFromAListHangingOutOfThePopupKeepsItOpen()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 40));
    auto *combo = new QComboBox(panel);
    combo->setGeometry(10, 10, 120, 21);
    // With 24 entries the open list is longer than the small popup, so its last entry comes to lie
    // outside the window, which the test needs and checks below.
    for (int i = 0; i < 24; ++i)
        combo->addItem(QStringLiteral("Item %1").arg(i));
    int picked = -1;
    // activated comes only from a choice by the user, so picked stays at -1 unless the click on
    // the list has really arrived.
    connect(combo, &QComboBox::activated, this, [&](int index) { picked = index; });
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());
    BoardHost::pointTo(circle);
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
    TPopupForm *popup = circle->Popup();
    BoardHost::pointTo(combo);
    QTRY_VERIFY(popup->Entered());

    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    QTRY_VERIFY(popup->isVisible()); // the pointer may go into the open list
    // The last item lies outside the popup window's rectangle.
    const QModelIndex last = combo->model()->index(23, 0);
    // The rectangle of an entry lies within the visible part of the list only after scrolling to
    // it; otherwise the pointer would be sent to a place without the entry.
    list->scrollTo(last);
    const QRect item = list->visualRect(last);
    const QPoint itemOnScreen = list->viewport()->mapToGlobal(item.center());
    QVERIFY(!popup->frameGeometry().contains(itemOnScreen));
    BoardHost::pointTo(itemOnScreen);
    QSignalSpy ticks(popup->findChild<QTimer *>("PointerWatch"), &QTimer::timeout);
    // After one tick with the pointer over the list, outside the window, the popup must still be
    // open: a list belonging to one of its controls counts as inside.
    QVERIFY(ticks.wait());
    QVERIFY(popup->isVisible());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_COMPARE(picked, 23);
    QTRY_VERIFY(!list->isVisible());
    // The list closed with the pointer outside the window: the choice is applied and the popup
    // stays until the pointer comes back and leaves it.
    QVERIFY(ticks.wait());
    QVERIFY(popup->isVisible());
    QCOMPARE(combo->currentIndex(), 23);
    // The pointer has to come back into the popup first. Only then does the next departure count
    // as leaving and close it.
    BoardHost::pointTo(panel, QPoint(150, 30));
    QSignalSpy back(popup->findChild<QTimer *>("PointerWatch"), &QTimer::timeout);
    // The watch needs a tick with the pointer inside to notice the return before the pointer is
    // sent away again.
    QVERIFY(back.wait());
    BoardHost::pointTo(BoardHost::nowhere());
    QTRY_VERIFY(!popup->isVisible());
}

void tst_TPopupForm::reshownPopupKeepsPlaceSizeAndMemo()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60), {"At creation"});
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());
    host.entry("&Settings", "&Spot")->trigger();
    TPopupForm *popup = circle->Popup();
    // Place and size are changed as a user would by dragging. Opening by the panel's place or size
    // a second time would overwrite them.
    popup->setGeometry(500, 320, 260, 200); // where the user put it
    const QRect placed = popup->geometry();
    QTest::mouseClick(BoardHost::button(popup, "DoneButton"), Qt::LeftButton);
    // The panel's lines are changed while the popup is hidden. The memo keeps the text it was
    // given when the popup was made.
    panel->setLines({"Changed later"});

    host.entry("&Settings", "&Spot")->trigger();
    QVERIFY(popup->isVisible());
    QCOMPARE(circle->Popup(), popup);
    QCOMPARE(popup->geometry(), placed);
    QCOMPARE(BoardHost::memo(popup)->toPlainText(), QString("At creation"));
}

void tst_TPopupForm::titlesDifferingOnlyInAccelerator_ShareOneCaption()
{
    BoardHost host;
    TRadioPanel *first = host.addPanel("First", QPoint(420, 10), QSize(200, 60));
    TRadioPanel *second = host.addPanel("Second", QPoint(420, 200), QSize(200, 60));
    TBoardHighlight *a = host.addCircle("A", QRect(20, 20, 40, 40), "&Timer", first);
    // The titles differ in the place of the ampersand, so they make two groups with two entries;
    // without the ampersand both captions read Timer.
    TBoardHighlight *b = host.addCircle("B", QRect(80, 20, 40, 40), "T&imer", second);
    // A window of the program with the caption and type ordinal of a third group.
    QWidget stranger;
    stranger.setWindowTitle("Power");
    // Caption and type ordinal together are what a popup of the third group would carry. The
    // window is not a popup and is not shown, yet it has to count as taken.
    stranger.setProperty("Tag", int(htSettings));
    TBoardHighlight *c = host.addCircle("C", QRect(140, 20, 40, 40), "&Power");
    QVERIFY(host.show());

    host.entry("&Settings", "&Timer")->trigger();
    QVERIFY(a->Popup()->isVisible());
    host.entry("&Settings", "T&imer")->trigger();
    // A window for this caption and type exists already, so the second circle lights up but gets
    // no popup, and its panel stays where it was.
    QCOMPARE(b->Popup(), nullptr);
    QVERIFY(b->Lit());
    QVERIFY(!second->InPopup());
    host.entry("&Settings", "&Power")->trigger();
    QCOMPARE(c->Popup(), nullptr);
    // One popup with this caption is left in the whole program, the first circle's own.
    QCOMPARE(BoardHost::popupsCaptioned("Timer").size(), 1);
}

void tst_TPopupForm::activationLightsTheGlowAndRaisesTheGroup()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    TBoardHighlight *member = host.addCircle("Member", QRect(20, 20, 40, 40), "&Spot", panel);
    // This circle overlaps the first one and was added after it, so it lies on top until the group
    // is raised.
    TBoardHighlight *other = host.addCircle("Other", QRect(30, 30, 40, 40), "&Other");
    TBoardHighlight *mate = host.addCircle("Mate", QRect(80, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());

    host.entry("&Settings", "&Spot")->trigger();
    QTRY_VERIFY(member->Popup()->isActiveWindow());
    QTRY_VERIFY(member->PopupActive() && mate->PopupActive());
    QVERIFY(!other->PopupActive());
    QCOMPARE(member->grab().toImage().convertToFormat(QImage::Format_RGB32), member->GlowLook());
    // Later children are drawn over earlier ones, so the order of the list shows which circle is
    // on top. The group has moved past the other circle and kept the order among its members.
    const QObjectList order = host.board->children();
    QVERIFY(order.indexOf(member) > order.indexOf(other));
    QVERIFY(order.indexOf(mate) > order.indexOf(member));

    // Activating the setup window takes the activity from the popup but does not close it: the
    // circles change from the glow to the plain lit look.
    QVERIFY(BoardHost::activate(host.window));
    QTRY_VERIFY(!member->PopupActive());
    QVERIFY(!mate->PopupActive());
    QCOMPARE(member->grab().toImage().convertToFormat(QImage::Format_RGB32), member->LitLook());
}

void tst_TPopupForm::startMessagePresentsFirstPinnedWithFocus()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("BasePanel", QPoint(420, 10), QSize(137, 129));
    int entered = 0;
    // The count shows how often the panel reports that it was entered. It is checked for exactly
    // one, so neither a missing nor a repeated report passes.
    panel->setOnEnter([&](QObject *) { ++entered; });
    TBoardHighlight *base =
        host.addCircle("BaseHighlight", QRect(20, 20, 40, 60), "&Base Address", panel);
    TBoardHighlight *irq = host.addCircle("IRQ", QRect(80, 20, 40, 20), "&IRQ");
    QVERIFY(host.show());

    TBoardStartMessage withoutFirst;
    // The board accepts the message, as the result of sendEvent shows, but with no first circle
    // set it opens nothing.
    QVERIFY(QCoreApplication::sendEvent(host.board, &withoutFirst));
    QVERIFY(!base->Lit() && !irq->Lit());
    QCOMPARE(base->Popup(), nullptr);

    host.board->setFirst(base);
    TBoardStartMessage start;
    QCoreApplication::sendEvent(host.board, &start);
    QVERIFY(base->Lit());
    QVERIFY(base->Popup() && base->Popup()->isVisible());
    QVERIFY(base->Pinned());
    QVERIFY(host.entry("&Settings", "&Base Address")->Checked());
    QTRY_VERIFY(base->Popup()->isActiveWindow());
    // The report depends on the keyboard focus and so on the popup becoming active, which comes
    // only with later events.
    QTRY_COMPARE(entered, 1);
    // A panel with nothing to set: the keyboard goes on to its text.
    QVERIFY(BoardHost::memo(base->Popup())->hasFocus());
    // The pointer is elsewhere, yet the pinned popup stays.
    BoardHost::pointTo(BoardHost::nowhere());
    QTest::qWait(0);
    QVERIFY(base->Popup()->isVisible());
    // The popup opened by the message behaves like one opened from the menu: Next steps on to the
    // following entry.
    QTest::mouseClick(BoardHost::button(base->Popup(), "NextButton"), Qt::LeftButton);
    QVERIFY(irq->Lit());
    QVERIFY(host.entry("&Settings", "&IRQ")->Checked());
}

void tst_TPopupForm::clickAfterKeyboardCloseShowsThePopupAgain()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot", panel);
    QVERIFY(host.show());
    BoardHost::pointTo(circle);
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
    circle->Popup()->close(); // from the keyboard; the pointer stays on the circle
    QVERIFY(!circle->Lit());

    // The click goes to where the pointer really is. No new enter event comes from a pointer that
    // has not moved, so the click alone has to light the circle, open the popup and pin it.
    QTest::mouseClick(circle, Qt::LeftButton, {}, circle->mapFromGlobal(QCursor::pos()));
    QVERIFY(circle->Popup()->isVisible());
    QVERIFY(circle->Lit());
    QVERIFY(circle->Pinned());
    QVERIFY(host.entry("&Settings", "&Spot")->Checked());
}

void tst_TPopupForm::entryOfADestroyedCircleDoesNothing()
{
    BoardHost host;
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 40, 40), "&Spot");
    QVERIFY(host.show());
    TMenuItem *entry = host.entry("&Settings", "&Spot");
    // The entry belongs to the window and outlives the circle it was made for, so choosing it
    // afterwards must find the circle gone, open nothing and stay unchecked.
    delete circle;
    entry->trigger();
    QVERIFY(!entry->Checked());
    // The start message is sent once more to a board without any circle, which has to do nothing
    // as well.
    host.board->setFirst(nullptr);
    TBoardStartMessage start;
    QCoreApplication::sendEvent(host.board, &start);
}

void tst_TPopupForm::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    for (const char *button : {"PreviousButton", "NextButton", "DoneButton"}) {
        QTest::addRow("%s, Return", button) << QString(button) << int(Qt::Key_Return);
        QTest::addRow("%s, keypad Enter", button) << QString(button) << int(Qt::Key_Enter);
    }
}

// Enter presses the focused button, as Space does; in the panel's edit it presses none.
void tst_TPopupForm::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    // A real keypad sends Enter with the keypad modifier, so the key is sent the same way here.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QWidget owner;
    owner.show();
    auto *panel = new TRadioPanel(&owner);
    panel->resize(200, 60);
    auto *edit = new QLineEdit(panel);
    // The popup is used without a board or circle. What its buttons report goes straight into a
    // list, so the key's effect is seen apart from closing and stepping.
    auto *popup = new TPopupForm(&owner);
    popup->adoptPanel(panel);
    QStringList pressed;
    popup->setOnPreviousClick([&](QObject *) { pressed << "PreviousButton"; });
    popup->setOnNextClick([&](QObject *) { pressed << "NextButton"; });
    popup->setOnDoneClick([&](QObject *) { pressed << "DoneButton"; });
    popup->present(QPoint(100, 100));
    // Keyboard focus can be given only in an active window, so the test waits for that before it
    // sets any.
    QVERIFY(QTest::qWaitForWindowActive(popup));

    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key(key), modifiers);
    // In the edit, Enter belongs to the value. A default button, as dialogs have, would be pressed
    // here and show up in the list.
    QCOMPARE(pressed, QStringList());

    QPushButton *target = BoardHost::button(popup, button.toLatin1().constData());
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), modifiers);
    // The list must hold exactly this one name: the focused button is pressed once, and no other
    // along with it.
    QCOMPARE(pressed, QStringList{button});
}

void tst_TPopupForm::popupOpenedFromItsMenuOrByNextFocusesItsValue_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withValue");
    QTest::newRow("menu, panel with a value") << "menu" << true;
    QTest::newRow("Next, panel with a value") << "next" << true;
    QTest::newRow("menu, panel with nothing to set") << "menu" << false;
    QTest::newRow("Next, panel with nothing to set") << "next" << false;
}

// The keyboard lands where the popup's group is set: the first control of the panel's keyboard
// order, never Next or the bare panel; a panel with nothing to set gives it to its text, after
// its entry has been reported.
void tst_TPopupForm::popupOpenedFromItsMenuOrByNextFocusesItsValue()
{
    QFETCH(QString, how);
    QFETCH(bool, withValue);
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    int entered = 0;
    panel->setOnEnter([&](QObject *) { ++entered; });
    QLineEdit *edit = nullptr;
    if (withValue) {
        edit = new QLineEdit(panel);
        // The button follows the edit in the keyboard order, so the edit has to get the focus;
        // landing on the last control or on the button would be noticed.
        new QPushButton(QStringLiteral("Set"), panel);
    }
    TBoardHighlight *spot = host.addCircle("Spot", QRect(20, 20, 40, 40), "&Spot", panel);
    TBoardHighlight *other = host.addCircle("Other", QRect(80, 20, 40, 40), "&Other");
    QVERIFY(host.show());

    // Other is the last entry of its menu, so Next wraps round and opens Spot. Both ways therefore
    // end at the same popup.
    if (how == "next") {
        host.entry("&Settings", "&Other")->trigger();
        QTRY_VERIFY(other->Popup()->isActiveWindow());
        QTest::mouseClick(BoardHost::button(other->Popup(), "NextButton"), Qt::LeftButton);
    } else {
        host.entry("&Settings", "&Spot")->trigger();
    }
    TPopupForm *popup = spot->Popup();
    QVERIFY(popup && popup->isVisible());
    QTRY_VERIFY(popup->isActiveWindow());
    QWidget *value = withValue ? static_cast<QWidget *>(edit) : BoardHost::memo(popup);
    QTRY_COMPARE(QApplication::focusWidget(), value);
    // valueControl() names the control that should have the focus. It must agree with where the
    // focus really went, the memo included when the panel has nothing to set.
    QCOMPARE(popup->valueControl(), value);
    QCOMPARE(entered, 1);
}

// A screen reader finds the popup as a window of its own named by its caption (not an unnamed
// part of the setup window), each circle by its group's title, and no unnamed status bar.
void tst_TPopupForm::screenReaderSeesAWindowNamedByItsCaptionAndNamedCircles()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(200, 60));
    TBoardHighlight *hi = host.addCircle("Hi", QRect(20, 20, 40, 40), "&Base Address", panel);
    TBoardHighlight *lo = host.addCircle("Lo", QRect(80, 20, 40, 40), "&Base Address", panel);
    QVERIFY(host.show());
    for (TBoardHighlight *circle : {hi, lo}) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(circle);
        // The name is the title without its ampersand, which a screen reader would otherwise
        // speak, and both members of the group carry it.
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Base Address"));
    }
    host.entry("&Settings", "&Base Address")->trigger();
    TPopupForm *popup = hi->Popup();
    QVERIFY(popup && popup->isVisible());
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(popup);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Base Address"));
    auto *status = popup->findChild<QStatusBar *>("PopupStatus");
    // The status bar shows no text, so it needs a name of its own; without one it would be read
    // out as an unnamed part.
    QVERIFY(!QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name).isEmpty());
}

QTEST_MAIN(tst_TPopupForm)
#include "tst_tpopupform.moc"
