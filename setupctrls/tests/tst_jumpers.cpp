/*
 * Pins down the two jumper controls from their geometry to what a screen reader says of them. The
 * formulas are checked as plain rectangles first; the drawing tests then grab a control and look
 * up single pixels, mapping coordinates of the upright drawing through rotatedPixel so that one
 * set of expectations serves all four orientations. Input tests send real mouse and key events to
 * shown windows and compare a log written by the OnClick handlers. Much rests on the defaults
 * checked at the start: 34x18 and 43x18 pixels, open, pointing up.
 */
#include "exactclass.h"
#include "figures/jumpergeometry.h"
#include "jumpers/tthreejumper.h"
#include "jumpers/ttwojumper.h"
#include "optionpanel/tradiopanel.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtTest>

using namespace SetupCtrls;

// Lets DrawRect, and with it QVector<DrawRect>, be used as a test data column. It must stand at
// global scope and before the first such use.
Q_DECLARE_METATYPE(DrawRect)

namespace {
// Counts the paints a widget receives, to tell whether a write asked for a repaint.
class PaintCounter : public QObject
{
public:
    // The counter only watches the widget and doesn't own it.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // The event is passed on, so the widget still paints itself as usual.
        return false;
    }
};

// TColor keeps red in the lowest byte (0x00BBGGRR): 0x00FFFF is yellow, not cyan.
QColor rgb(TColor c)
{
    return toQColor(c);
}

// Pixel (x, y) of the unrotated drawing as it appears on the rotated control.
QColor drawingPixel(const QImage &shot, TOrientationType o, int x, int y, QSize frame)
{
    // The frame is the size of the unrotated drawing, 34x18 for a two-pin jumper even when the
    // control itself is 18x34.
    return shot.pixelColor(rotatedPixel(o, x, y, frame.width(), frame.height()));
}

// grab() paints at once, even for a widget never shown, so it also counts as the first paint for
// the size exchange tested below. The fixed format makes whole shots comparable with each other.
QImage shotOf(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

class tst_Jumpers : public QObject
{
    Q_OBJECT

private slots:
    void newJumpersHaveTheirStoredDefaults();
    void figuresFollowTheDrawingFormulas_data();
    void figuresFollowTheDrawingFormulas();
    void equalWritesRequestNoRepaint_data();
    void equalWritesRequestNoRepaint();
    void threePinWithoutOpenNeverOpens();
    void clicksCycleAndRaiseOnClickAfterTheChange();
    void orientationAcrossAxisExchangesSizeOnlyOncePainted_data();
    void orientationAcrossAxisExchangesSizeOnlyOncePainted();
    void openTwoPinLandsWhereTheRotationPutsIt_data();
    void openTwoPinLandsWhereTheRotationPutsIt();
    void threePinCapLandsWhereTheRotationPutsIt_data();
    void threePinCapLandsWhereTheRotationPutsIt();
    void borderNoneDropsOutlinesButKeepsTheThreePinCapOutline();
    void backgroundIsButtonFaceOrTheRadioPanelColour();
    void tabReachesEachJumperAndSpaceDoesWhatAClickDoes();
    void focusFrameShowsOnlyWithKeyboardFocus();
    void screenReaderHearsNameAndPosition();
    void threePinPositionIsSpokenByItsSideOnScreen_data();
    void threePinPositionIsSpokenByItsSideOnScreen();
};

void tst_Jumpers::newJumpersHaveTheirStoredDefaults()
{
    // The values are read through the property names rather than the getters, so a renamed
    // property fails here as well.
    TTwoJumper two;
    QCOMPARE(two.size(), QSize(34, 18));
    QCOMPARE(two.property("Closed").toBool(), false);
    QCOMPARE(two.property("Orientation").toInt(), int(otUp));
    QCOMPARE(two.property("BaseColor").toUInt(), 0x808080u);
    QCOMPARE(two.property("PinColor").toUInt(), 0x00FFFFu);
    QCOMPARE(two.property("JumperColor").toUInt(), 0x000080u);
    QCOMPARE(two.property("BorderStyle").toInt(), int(bsSingle));
    QVERIFY(isExactly<TTwoJumper>(&two));

    TThreeJumper three;
    QCOMPARE(three.size(), QSize(43, 18));
    QCOMPARE(three.property("JumperState").toInt(), int(jsOpen));
    QCOMPARE(three.property("AllowOpen").toBool(), true);
    QCOMPARE(three.property("BaseColor").toUInt(), 0x808080u);
    // Both share a base class, yet each keeps its own exact class for lookups by class.
    QVERIFY(isExactly<TThreeJumper>(&three));
    // The check is for the exact class: a two-pin jumper is a TJumper by inheritance, yet must not
    // be found as one.
    QVERIFY(!isExactly<TTwoJumper>(&three) && !isExactly<TJumper>(&two));

    // A new two-pin jumper shows a grey rounded base with yellow pins; a three-pin one no cap.
    const QImage twoShot = shotOf(&two);
    // Column 17 lies between the pins and column 11 within the left one, which starts at column 8.
    QCOMPARE(twoShot.pixelColor(17, 9), rgb(clGray));
    QCOMPARE(twoShot.pixelColor(11, 9), rgb(clYellow));
    const QImage threeShot = shotOf(&three);
    // Row 4 is above the pins, which start at row 6. Columns 3 and 15 would be covered by a cap on
    // the left, 15, 27 and 39 by one on the right, so either cap would be noticed.
    for (int x : {3, 15, 27, 39})
        QVERIFY(threeShot.pixelColor(x, 4) != rgb(clMaroon));
}

void tst_Jumpers::figuresFollowTheDrawingFormulas_data()
{
    QTest::addColumn<bool>("threePin");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("state"); // closed for two-pin, TJumperState for three-pin
    QTest::addColumn<DrawRect>("base");
    QTest::addColumn<int>("round");
    QTest::addColumn<DrawRect>("cap");
    QTest::addColumn<QVector<DrawRect>>("pins");

    // A default rectangle stands for a part that isn't drawn; the test turns it into the expected
    // hasBase or hasCap.
    const DrawRect none;
    QTest::newRow("two-pin open 34x18")
        << false << 34 << 18 << 0 << DrawRect{1, 1, 33, 17} << 9 << none
        << QVector<DrawRect>{{8, 6, 14, 12}, {20, 6, 26, 12}};
    // A closed two-pin jumper is all cap: it fills the whole 34x18 and there is no base, so the 0
    // given for the rounding is never compared.
    QTest::newRow("two-pin closed 34x18")
        << false << 34 << 18 << 1 << none << 0 << DrawRect{0, 0, 34, 18}
        << QVector<DrawRect>{{8, 6, 14, 12}, {20, 6, 26, 12}};
    QTest::newRow("two-pin open 34x17")
        << false << 34 << 17 << 0 << DrawRect{1, 1, 33, 16} << 8 << none
        << QVector<DrawRect>{{8, 5, 14, 11}, {20, 5, 26, 11}};
    // p = 20, p div 3 = 6, Round(18 / 4) = Round(4.5) = 4: halves go to even.
    QTest::newRow("two-pin 70x18 radius 4")
        << false << 70 << 18 << 0 << DrawRect{1, 1, 69, 17} << 9 << none
        << QVector<DrawRect>{{17, 5, 25, 13}, {45, 5, 53, 13}};
    // Shared by the three states, because moving the cap must not shift the pins.
    const QVector<DrawRect> threePins{{7, 6, 13, 12}, {18, 6, 24, 12}, {30, 6, 36, 12}};
    // Both caps span the middle pin, which runs from 18 to 24: the left one ends at 27 and the
    // right one starts at 15.
    QTest::newRow("three-pin left") << true << 43 << 18 << int(jsLeft) << DrawRect{1, 1, 42, 17}
                                    << 9 << DrawRect{0, 0, 27, 18} << threePins;
    QTest::newRow("three-pin right") << true << 43 << 18 << int(jsRight) << DrawRect{1, 1, 42, 17}
                                     << 9 << DrawRect{15, 0, 43, 18} << threePins;
    QTest::newRow("three-pin open")
        << true << 43 << 18 << int(jsOpen) << DrawRect{1, 1, 42, 17} << 9 << none << threePins;
}

void tst_Jumpers::figuresFollowTheDrawingFormulas()
{
    QFETCH(bool, threePin);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, state);
    QFETCH(DrawRect, base);
    QFETCH(int, round);
    QFETCH(DrawRect, cap);
    QFETCH(QVector<DrawRect>, pins);

    // The one state column is read in two ways: as a position for three pins, as open (0) or
    // closed (anything else) for two.
    const JumperFigure f =
        threePin ? threePinFigure(w, h, TJumperState(state)) : twoPinFigure(w, h, state != 0);
    // The flags are compared first, and the rectangles only when the part is drawn, so no
    // expectation is placed on the fields of a part that is left out.
    QCOMPARE(f.hasBase, base != DrawRect{});
    if (f.hasBase) {
        QCOMPARE(f.base, base);
        QCOMPARE(f.baseRound, round);
    }
    QCOMPARE(f.hasCap, cap != DrawRect{});
    if (f.hasCap)
        QCOMPARE(f.cap, cap);
    QCOMPARE(f.pins, pins);
}

void tst_Jumpers::equalWritesRequestNoRepaint_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("other");
    QTest::newRow("Closed") << QByteArray("Closed") << QVariant(true);
    QTest::newRow("BaseColor") << QByteArray("BaseColor") << QVariant(0x00FF00u);
    QTest::newRow("PinColor") << QByteArray("PinColor") << QVariant(0x0000FFu);
    QTest::newRow("JumperColor") << QByteArray("JumperColor") << QVariant(0xFF0000u);
    QTest::newRow("BorderStyle") << QByteArray("BorderStyle")
                                 << QVariant::fromValue(SetupCtrls::bsNone);
    // Down keeps the same axis as up, so the repaint seen here comes with no exchange of width and
    // height.
    QTest::newRow("Orientation") << QByteArray("Orientation") << QVariant::fromValue(otDown);
}

void tst_Jumpers::equalWritesRequestNoRepaint()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, other);
    QWidget host;
    auto *jumper = new TTwoJumper(&host);
    PaintCounter counter(jumper);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Waits for the first paint, and the next line lets paints still queued go by, so that none of
    // them is later taken for an answer to the write.
    QTRY_VERIFY(counter.paints > 0);
    QCoreApplication::processEvents();

    const int before = counter.paints;
    // A repaint is requested through the event loop, so the events have to be processed before an
    // unchanged count means anything.
    QVERIFY(jumper->setProperty(property, jumper->property(property)));
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, before);

    // The counterpart of the silent write: without it, a control that never repainted would pass.
    QVERIFY(jumper->setProperty(property, other));
    // The paint may arrive a little later than the write, hence a wait instead of a single look.
    QTRY_VERIFY(counter.paints > before);
}

void tst_Jumpers::threePinWithoutOpenNeverOpens()
{
    TThreeJumper jumper;
    jumper.setAllowOpen(false);
    QCOMPARE(jumper.JumperState(), jsLeft); // turning AllowOpen off moves an open cap left

    jumper.setJumperState(jsOpen);
    QCOMPARE(jumper.JumperState(), jsLeft); // refused silently

    QList<TJumperState> seen;
    // From left, with open left out of the cycle, the three clicks give right, left, right.
    for (int i = 0; i < 3; ++i) {
        jumper.Click();
        seen << jumper.JumperState();
    }
    QCOMPARE(seen, (QList<TJumperState>{jsRight, jsLeft, jsRight}));

    // Allowing open again doesn't move the cap. It is still on the right, so the next click opens
    // it and the cycle of three resumes.
    jumper.setAllowOpen(true);
    QList<TJumperState> open;
    for (int i = 0; i < 3; ++i) {
        jumper.Click();
        open << jumper.JumperState();
    }
    QCOMPARE(open, (QList<TJumperState>{jsOpen, jsLeft, jsRight}));
}

// Each handler reads the jumper's state when it is called, so the logged numbers show that the
// change came before OnClick. A QCOMPARE that fails inside a handler leaves only that handler, but
// the test is still marked as failed.
void tst_Jumpers::clicksCycleAndRaiseOnClickAfterTheChange()
{
    QWidget host;
    auto *two = new TTwoJumper(&host);
    auto *three = new TThreeJumper(&host);
    three->move(50, 0);
    QStringList log;
    two->setOnClick([&](QObject *s) {
        QCOMPARE(s, two);
        log << QStringLiteral("two %1").arg(two->Closed());
    });
    three->setOnClick([&](QObject *s) {
        QCOMPARE(s, three);
        log << QStringLiteral("three %1").arg(int(three->JumperState()));
    });
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QTest::mouseClick(two, Qt::LeftButton);
    QTest::mouseClick(two, Qt::LeftButton);
    QTest::mouseClick(two, Qt::RightButton); // not a click
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(three, Qt::LeftButton);
    // The two-pin jumper closes and opens again, and the right click leaves no entry. The
    // three-pin one starts open (0) and passes left (1) and right (2) on its way back to open.
    QCOMPARE(log, (QStringList{"two 1", "two 0", "three 1", "three 2", "three 0"}));
}

void tst_Jumpers::orientationAcrossAxisExchangesSizeOnlyOncePainted_data()
{
    QTest::addColumn<bool>("paintFirst");
    QTest::addColumn<int>("to");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("up to down, painted") << true << int(otDown) << QSize(34, 18);
    QTest::newRow("up to left, painted") << true << int(otLeft) << QSize(18, 34);
    QTest::newRow("up to right, painted") << true << int(otRight) << QSize(18, 34);
    // A jumper turned before its first paint keeps the size it has. Code that sets an orientation
    // and a matching size on a new jumper relies on this; otherwise its size would be turned once
    // too often.
    QTest::newRow("up to left before first paint") << false << int(otLeft) << QSize(34, 18);
}

void tst_Jumpers::orientationAcrossAxisExchangesSizeOnlyOncePainted()
{
    QFETCH(bool, paintFirst);
    QFETCH(int, to);
    QFETCH(QSize, expected);
    TTwoJumper jumper;
    // Stands for a jumper already seen on screen; the grab is its first paint.
    if (paintFirst)
        jumper.grab();
    jumper.setOrientation(TOrientationType(to));
    QCOMPARE(jumper.size(), QSize(34, 18)); // the write itself never resizes
    // The exchange happens during this paint: 34x18 becomes 18x34 when the axis changed, and
    // nothing happens from up to down.
    jumper.grab();
    QCOMPARE(jumper.size(), expected);
    jumper.grab(); // the mark is cleared: no second exchange
    QCOMPARE(jumper.size(), expected);
}

void tst_Jumpers::openTwoPinLandsWhereTheRotationPutsIt_data()
{
    QTest::addColumn<int>("orientation");
    QTest::newRow("up") << int(otUp);
    QTest::newRow("down") << int(otDown);
    QTest::newRow("left") << int(otLeft);
    QTest::newRow("right") << int(otRight);
}

void tst_Jumpers::openTwoPinLandsWhereTheRotationPutsIt()
{
    QFETCH(int, orientation);
    const auto o = TOrientationType(orientation);
    TTwoJumper jumper;
    const bool across = o == otLeft || o == otRight;
    // The turned size has to be given by hand, since an orientation set before the first paint
    // exchanges nothing.
    jumper.resize(across ? QSize(18, 34) : QSize(34, 18));
    jumper.setOrientation(o);
    const QImage shot = shotOf(&jumper);
    const QSize frame(34, 18);
    // The button face is a system colour, so it is looked up in the jumper's own palette and not
    // fixed as a number.
    const QColor face = toQColor(clBtnFace, jumper.palette());

    // Pin ellipses (8,6)-(14,12) and (20,6)-(26,12) are filled over columns 8..12 / 20..24.
    for (int cx : {10, 22}) {
        // Centre, first and last column of each pin: 10, 8 and 12 for the left one. Being off by a
        // single pixel after a rotation would show.
        QCOMPARE(drawingPixel(shot, o, cx, 8, frame), rgb(clYellow));
        QCOMPARE(drawingPixel(shot, o, cx - 2, 8, frame), rgb(clYellow));
        QCOMPARE(drawingPixel(shot, o, cx + 2, 8, frame), rgb(clYellow));
    }
    QCOMPARE(drawingPixel(shot, o, 17, 8, frame), rgb(clGray)); // base between the pins
    // Columns 7 and 14 lie just to either side of the left pin, which shows that it isn't drawn
    // too wide.
    QCOMPARE(drawingPixel(shot, o, 7, 8, frame), rgb(clGray));
    QCOMPARE(drawingPixel(shot, o, 14, 8, frame), rgb(clGray));
    // RoundRect(1, 1, 33, 17) outlines rows 1 and 16, columns 1 and 32.
    QCOMPARE(drawingPixel(shot, o, 17, 1, frame), QColor(Qt::black));
    QCOMPARE(drawingPixel(shot, o, 17, 16, frame), QColor(Qt::black));
    QCOMPARE(drawingPixel(shot, o, 1, 9, frame), QColor(Qt::black));
    QCOMPARE(drawingPixel(shot, o, 32, 9, frame), QColor(Qt::black));
    // Outside the base: the background.
    QCOMPARE(drawingPixel(shot, o, 17, 0, frame), face);
    // The base leaves one pixel free all round, so the outermost rows and columns show the
    // background, as does the corner.
    QCOMPARE(drawingPixel(shot, o, 17, 17, frame), face);
    QCOMPARE(drawingPixel(shot, o, 0, 9, frame), face);
    QCOMPARE(drawingPixel(shot, o, 33, 9, frame), face);
    QCOMPARE(drawingPixel(shot, o, 0, 0, frame), face);
}

void tst_Jumpers::threePinCapLandsWhereTheRotationPutsIt_data()
{
    // The same four orientations apply, so the rows are borrowed; this only adds to the table of
    // the test now being prepared.
    openTwoPinLandsWhereTheRotationPutsIt_data();
}

void tst_Jumpers::threePinCapLandsWhereTheRotationPutsIt()
{
    QFETCH(int, orientation);
    const auto o = TOrientationType(orientation);
    TThreeJumper jumper;
    const bool across = o == otLeft || o == otRight;
    jumper.resize(across ? QSize(18, 43) : QSize(43, 18));
    jumper.setOrientation(o);
    // The cap has to be set, as a new three-pin jumper is open and draws none.
    jumper.setJumperState(jsLeft);
    const QImage shot = shotOf(&jumper);
    const QSize frame(43, 18);

    // Cap Rectangle(0, 0, 27, 18): outline at columns 0 and 26, maroon inside.
    QCOMPARE(drawingPixel(shot, o, 0, 9, frame), QColor(Qt::black));
    // The right and bottom edges of a rectangle are exclusive: one that ends at 27 has its last
    // column at 26.
    QCOMPARE(drawingPixel(shot, o, 26, 9, frame), QColor(Qt::black));
    QCOMPARE(drawingPixel(shot, o, 13, 0, frame), QColor(Qt::black));
    // Row 3 is above the pins and inside the outline, so only the cap's own colour can be there.
    QCOMPARE(drawingPixel(shot, o, 4, 3, frame), rgb(clMaroon));
    QCOMPARE(drawingPixel(shot, o, 25, 3, frame), rgb(clMaroon));
    // The right pin stays on the base, outside the cap; all three pins on top.
    QCOMPARE(drawingPixel(shot, o, 29, 4, frame), rgb(clGray));
    // Columns 9, 20 and 32 fall inside the pins that begin at 7, 18 and 30. The first two pins lie
    // over the cap, so they must be drawn after it.
    for (int cx : {9, 20, 32})
        QCOMPARE(drawingPixel(shot, o, cx, 8, frame), rgb(clYellow));
}

void tst_Jumpers::borderNoneDropsOutlinesButKeepsTheThreePinCapOutline()
{
    TTwoJumper open;
    open.setBorderStyle(SetupCtrls::bsNone);
    QImage shot = shotOf(&open);
    // The two points sit on the base's outline, black in the bordered drawing, and must now show
    // the fill.
    QCOMPARE(shot.pixelColor(17, 1), rgb(clGray));
    QCOMPARE(shot.pixelColor(1, 9), rgb(clGray));

    TTwoJumper closed;
    closed.setBorderStyle(SetupCtrls::bsNone);
    closed.setClosed(true);
    shot = shotOf(&closed);
    // The two-pin cap reaches the very edge of the control and loses its outline there, unlike the
    // three-pin cap below.
    QCOMPARE(shot.pixelColor(0, 9), rgb(clMaroon));
    QCOMPARE(shot.pixelColor(17, 17), rgb(clMaroon));

    TThreeJumper three;
    three.setBorderStyle(SetupCtrls::bsNone);
    three.setJumperState(jsRight);
    shot = shotOf(&three);
    // Column 10 is left of the cap, which starts at 15 in the right-hand position, so the bare
    // edge of the base can be seen.
    QCOMPARE(shot.pixelColor(10, 1), rgb(clGray));       // base without outline
    QCOMPARE(shot.pixelColor(15, 9), QColor(Qt::black)); // cap keeps its outline
    QCOMPARE(shot.pixelColor(42, 9), QColor(Qt::black));
}

// The corner pixel (0, 0) lies outside the base, and none of these jumpers has a cap that could
// cover it, so it shows the background alone.
void tst_Jumpers::backgroundIsButtonFaceOrTheRadioPanelColour()
{
    QWidget plain;
    auto *onPlain = new TTwoJumper(&plain);
    QCOMPARE(shotOf(onPlain).pixelColor(0, 0), toQColor(clBtnFace, onPlain->palette()));

    TRadioPanel panel;
    panel.setColor(0x00FF00); // green, as 0x00BBGGRR
    auto *onPanel = new TTwoJumper(&panel);
    auto *three = new TThreeJumper(&panel);
    QCOMPARE(shotOf(onPanel).pixelColor(0, 0), QColor(0, 255, 0));
    QCOMPARE(shotOf(three).pixelColor(0, 0), QColor(0, 255, 0));

    // Moved into another panel-less parent, the drawing follows its new parent.
    onPanel->setParent(&plain);
    // The panel's colour must not stay with the jumper after the move; what counts is the parent
    // it has when painted.
    QCOMPARE(shotOf(onPanel).pixelColor(0, 0), toQColor(clBtnFace, onPanel->palette()));
}

// Tab follows the order in which the children were made: edit, two-pin, three-pin. Changing the
// order of the three lines that create them changes what the test expects.
void tst_Jumpers::tabReachesEachJumperAndSpaceDoesWhatAClickDoes()
{
    TRadioPanel panel;
    auto *edit = new QLineEdit(&panel);
    auto *two = new TTwoJumper(&panel);
    auto *three = new TThreeJumper(&panel);
    // Both jumpers are placed below the edit and side by side, so that none covers another.
    two->move(0, 30);
    three->move(50, 30);
    QStringList log;
    two->setOnClick([&](QObject *) { log << QStringLiteral("two %1").arg(two->Closed()); });
    three->setOnClick(
        [&](QObject *) { log << QStringLiteral("three %1").arg(int(three->JumperState())); });
    panel.show();
    panel.activateWindow();
    // A widget has keyboard focus only while its window is the active one, so the keys wait for
    // that.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(two->hasFocus());
    QTest::keyClick(two, Qt::Key_Space);
    QTest::keyClick(two, Qt::Key_Space);
    QTest::keyClick(two, Qt::Key_Tab);
    QVERIFY(three->hasFocus());
    QTest::keyClick(three, Qt::Key_Space);
    QTest::keyClick(three, Qt::Key_Space, Qt::ControlModifier); // not a click
    // Going back with Shift+Tab shows that the jumpers are in the chain in both directions and
    // that a jumper gives the focus up again.
    QTest::keyClick(three, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(two->hasFocus());
    // Three entries for three plain presses of Space; the one with Ctrl held left no trace.
    QCOMPARE(log, (QStringList{"two 1", "two 0", "three 1"}));

    // The pointer still clicks without taking the keyboard away from where it is.
    QTest::mouseClick(three, Qt::LeftButton);
    QVERIFY(two->hasFocus());
    // The click did act: Space had put the cap on the left, and the pointer moved it on to the
    // right, though the focus stayed on the other jumper.
    QCOMPARE(three->JumperState(), jsRight);
}

void tst_Jumpers::focusFrameShowsOnlyWithKeyboardFocus()
{
    QWidget host;
    auto *edit = new QLineEdit(&host);
    auto *jumper = new TThreeJumper(&host);
    jumper->move(0, 30);
    // With the cap on the left, the outer ring crosses the cap's outline as well as base and
    // background, so the frame is tried over different colours.
    jumper->setJumperState(jsLeft);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    edit->setFocus();
    // The picture for comparison is taken while the edit has the focus; it serves all the checks
    // below.
    const QImage unfocused = shotOf(jumper);

    jumper->setFocus(Qt::OtherFocusReason); // given by the program, not by the keyboard
    QCOMPARE(shotOf(jumper), unfocused);

    edit->setFocus();
    // The focus goes back to the edit first, so that the jumper now gets it by a real Tab key and
    // not from the program.
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(jumper->hasFocus());
    const QImage framed = shotOf(jumper);
    // The frame lies on the outermost ring only, in black and white, whatever is beneath it.
    bool black = false, white = false;
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
            const bool ring =
                x == 0 || y == 0 || x == framed.width() - 1 || y == framed.height() - 1;
            const QColor c = framed.pixelColor(x, y);
            if (!ring) {
                // Inside the ring nothing may change: the frame is laid over the drawing and
                // doesn't shift or shrink it.
                QCOMPARE(c, unfocused.pixelColor(x, y));
                continue;
            }
            QVERIFY(c == QColor(Qt::black) || c == QColor(Qt::white));
            black = black || c == QColor(Qt::black);
            white = white || c == QColor(Qt::white);
        }
    }
    // Both colours must occur, because a frame of one colour would vanish on a background of the
    // same colour.
    QVERIFY(black && white);

    // Once the focus has gone, the ring must be gone too, leaving the drawing exactly as before.
    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(shotOf(jumper), unfocused);
}

void tst_Jumpers::screenReaderHearsNameAndPosition()
{
    TTwoJumper two;
    two.setAccessibleName(QStringLiteral("Jumper A7"));
    // Qt keeps and owns this interface for as long as the widget lives; it must not be deleted
    // here.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&two);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::CheckBox);
    // The position is added to the given name after a comma, so it is heard even where a reader
    // speaks nothing but the name.
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Jumper A7, open"));
    QVERIFY(a->state().checkable && !a->state().checked);

    two.setClosed(true);
    // The interface was fetched before the cap moved, so its answers must come from the jumper's
    // present state and not from a stored text.
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Jumper A7, closed"));
    QCOMPARE(a->text(QAccessible::Value), QStringLiteral("closed"));
    QVERIFY(a->state().checked);

    // The reader's own action does what a click does, OnClick included.
    int clicks = 0;
    two.setOnClick([&](QObject *) { ++clicks; });
    QAccessibleActionInterface *action = a->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    action->doAction(QAccessibleActionInterface::toggleAction());
    // The jumper had been closed above, so one toggle opens it, and OnClick is raised once, as for
    // a mouse click.
    QVERIFY(!two.Closed());
    QCOMPARE(clicks, 1);

    TThreeJumper three;
    three.setAccessibleName(QStringLiteral("Single ended/differential jumper 1"));
    QAccessibleInterface *b = QAccessible::queryAccessibleInterface(&three);
    QVERIFY(b);
    // Three positions don't fit a checked or unchecked state, so the three-pin jumper must not
    // offer one.
    QVERIFY(!b->state().checkable);
    const QStringList expected{"open", "left", "right", "open"};
    // Each round reads the position first and then presses. Three presses lead from open through
    // left and right back to open; the fourth comes after the last check and doesn't matter.
    for (const QString &position : expected) {
        QCOMPARE(b->text(QAccessible::Name),
                 QStringLiteral("Single ended/differential jumper 1, ") + position);
        b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // Without a name given by its window, a jumper is still read out with its position.
    TThreeJumper unnamed;
    QCOMPARE(QAccessible::queryAccessibleInterface(&unnamed)->text(QAccessible::Name),
             QStringLiteral("Jumper, open"));
}

void tst_Jumpers::threePinPositionIsSpokenByItsSideOnScreen_data()
{
    QTest::addColumn<SetupCtrls::TOrientationType>("orientation");
    QTest::addColumn<QString>("onLeftPair");
    QTest::addColumn<QString>("onRightPair");
    // Both words travel in one column, split at the bar; an empty text means that the jumper finds
    // its own words.
    QTest::addColumn<QString>("wordsGiven"); // "left|right" as the window's labels, or none
    QTest::newRow("up") << otUp << "left"
                        << "right"
                        << "";
    // Turned half round, the jumper's left pair of pins appears on the right of the screen, so the
    // spoken sides are exchanged while the stored state stays the same.
    QTest::newRow("down: turned half a turn") << otDown << "right"
                                              << "left"
                                              << "";
    QTest::newRow("left: its left end at the bottom") << otLeft << "lower"
                                                      << "upper"
                                                      << "";
    QTest::newRow("right: its left end at the top") << otRight << "upper"
                                                    << "lower"
                                                    << "";
    // Words given by the window belong to the jumper's own left and right pair. They are spoken as
    // given and not exchanged, even though this jumper is upside down.
    QTest::newRow("down, with the labels beside its pins") << otDown << "on UNIP"
                                                           << "on BIP"
                                                           << "on UNIP|on BIP";
}

// A three-pin jumper is read as a control that picks one of its positions: its name and value
// say where the cap sits as the drawing shows it on screen, and its value is a number that each
// move of the cap changes (which a screen reader speaks for the focused control).
void tst_Jumpers::threePinPositionIsSpokenByItsSideOnScreen()
{
    QFETCH(SetupCtrls::TOrientationType, orientation);
    QFETCH(QString, onLeftPair);
    QFETCH(QString, onRightPair);
    QFETCH(QString, wordsGiven);
    TThreeJumper jumper;
    jumper.setOrientation(orientation);
    jumper.setAccessibleName(QStringLiteral("Unipolar/bipolar jumper U1"));
    // Without given words the call is left out altogether, so that the sides are worked out from
    // the orientation.
    if (!wordsGiven.isEmpty())
        jumper.setPositionWords(wordsGiven.section('|', 0, 0), wordsGiven.section('|', 1));
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&jumper);
    // A control that picks one of several positions, in contrast to the check box of the two-pin
    // jumper.
    QCOMPARE(a->role(), QAccessible::ComboBox);
    QAccessibleValueInterface *value = a->valueInterface();
    QVERIFY(value);
    // The range 0 to 2 matches the three states, open being 0.
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 2);

    // In the order the clicks reach them: an open jumper goes to its left pair, then to its right
    // pair, then back to open.
    const QStringList expected{onLeftPair, onRightPair, "open"};
    for (int click = 0; click < 3; ++click) {
        jumper.Click();
        QCOMPARE(a->text(QAccessible::Value), expected.at(click));
        QCOMPARE(a->text(QAccessible::Name), "Unipolar/bipolar jumper U1, " + expected.at(click));
        // Clicks 0, 1 and 2 give the values 1, 2 and 0, which are left, right and open. A move
        // that left the number unchanged would give a screen reader nothing to announce.
        QCOMPARE(value->currentValue().toInt(), (click + 1) % 3);
    }
}

// QTEST_MAIN starts a full widget application, which the grabs, focus changes and accessibility
// queries above depend on.
QTEST_MAIN(tst_Jumpers)
#include "tst_jumpers.moc"
