// The jumper drawings on a screen with two device pixels to a pixel. The drawings at a ratio of 1
// are pinned pixel by pixel in tst_jumpers.
#include "doubleratio.h"
#include "figures/jumpergeometry.h"
#include "jumpers/jumperpaint.h"
#include "jumpers/tthreejumper.h"
#include "jumpers/ttwojumper.h"

#include <QtTest>

using namespace SetupCtrls;

class tst_JumpersHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawingsAreSharpAtTheScreensResolution_data();
    void drawingsAreSharpAtTheScreensResolution();
};

void tst_JumpersHiDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void tst_JumpersHiDpi::drawingsAreSharpAtTheScreensResolution_data()
{
    QTest::addColumn<bool>("threePin");
    QTest::addColumn<int>("position"); // Closed, or the TJumperState
    QTest::addColumn<int>("orientation");
    QTest::newRow("two-pin open, up") << false << 0 << int(otUp);
    QTest::newRow("two-pin closed, left") << false << 1 << int(otLeft);
    QTest::newRow("three-pin left, down") << true << int(jsLeft) << int(otDown);
    QTest::newRow("three-pin right, right") << true << int(jsRight) << int(otRight);
}

// Each drawing pixel becomes two by two screen pixels of the same colour wherever the 1x picture
// is uniform around it; outlines stay exactly one drawing pixel (two screen pixels) wide and
// black; and the pins' round edges are finer than a drawing pixel, which no scaled-up 1x picture
// shows.
void tst_JumpersHiDpi::drawingsAreSharpAtTheScreensResolution()
{
    QFETCH(bool, threePin);
    QFETCH(int, position);
    QFETCH(int, orientation);
    const auto o = TOrientationType(orientation);
    std::unique_ptr<TJumper> jumper;
    if (threePin) {
        auto *three = new TThreeJumper;
        three->setJumperState(TJumperState(position));
        jumper.reset(three);
    } else {
        auto *two = new TTwoJumper;
        two->setClosed(position != 0);
        jumper.reset(two);
    }
    const QSize upright = jumper->size();
    jumper->grab();
    jumper->setOrientation(o); // a painted jumper turning across its axis exchanges its size
    jumper->grab();
    const bool across = o == otLeft || o == otRight;
    QCOMPARE(jumper->size(), across ? upright.transposed() : upright);

    const QPixmap shot = jumper->grab();
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    QCOMPARE(shot.size(), jumper->size() * 2);
    const QImage fine = shot.toImage().convertToFormat(QImage::Format_RGB32);

    const QSize frame = drawingFrame(o, jumper->width(), jumper->height());
    const JumperFigure figure =
        threePin ? threePinFigure(frame.width(), frame.height(), TJumperState(position))
                 : twoPinFigure(frame.width(), frame.height(), position != 0);
    QImage drawing, coarse;
    composeJumper(jumper.get(), figure, {clGray, clYellow, clMaroon, bsSingle, o, threePin}, 1.0,
                  drawing, coarse);
    QCOMPARE(coarse.size(), jumper->size());

    const auto uniformAround = [&](int x, int y) {
        const QRgb c = coarse.pixel(x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (coarse.pixel(x + dx, y + dy) != c)
                    return false;
        return true;
    };
    int uniformBlocks = 0;
    for (int y = 1; y < coarse.height() - 1; ++y) {
        for (int x = 1; x < coarse.width() - 1; ++x) {
            if (!uniformAround(x, y))
                continue;
            ++uniformBlocks;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    QCOMPARE(fine.pixel(2 * x + dx, 2 * y + dy), coarse.pixel(x, y));
        }
    }
    QVERIFY(uniformBlocks > coarse.width() * coarse.height() / 3);

    // The outline across the middle of the header: one drawing pixel of black, two screen pixels.
    const QPoint mid = rotatedPixel(o, frame.width() / 2, 0, frame.width(), frame.height());
    const QPoint in = rotatedPixel(o, frame.width() / 2, 1, frame.width(), frame.height());
    const bool capOverMiddle =
        figure.hasCap && figure.cap.x1 <= frame.width() / 2 && frame.width() / 2 < figure.cap.x2;
    const QPoint outline = capOverMiddle ? mid : in; // the cap's frame is row 0, the base's row 1
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            QCOMPARE(QColor(fine.pixel(2 * outline.x() + dx, 2 * outline.y() + dy)),
                     QColor(Qt::black));

    // Round pin edges: some two-by-two block around a pin is not of one colour.
    int mixedBlocks = 0;
    for (const DrawRect &pin : figure.pins) {
        for (int y = pin.y1; y < pin.y2; ++y) {
            for (int x = pin.x1; x < pin.x2; ++x)
                mixedBlocks +=
                    finerThanAPixel(fine, rotatedPixel(o, x, y, frame.width(), frame.height()));
        }
    }
    QVERIFY(mixedBlocks > 0);
}

VX_TEST_MAIN_AT_RATIO_2(tst_JumpersHiDpi)

#include "tst_jumpers_hidpi.moc"
