// Marker circles and their popups on a screen with two device pixels to a pixel. At a ratio of 1
// the looks are pinned pixel by pixel in tst_tboardhighlight.
#include "boardhost.h"
#include "boardview/highlightring.h"
#include "doubleratio.h"
#include "jumpers/ttwojumper.h"

#include <QtTest>

using namespace SetupCtrls;

class tst_HighlightHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ringsAreComputedForEveryScreenPixel_data();
    void ringsAreComputedForEveryScreenPixel();
    void popupShowsItsJumpersAtTheScreensResolution();
};

void tst_HighlightHiDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void tst_HighlightHiDpi::ringsAreComputedForEveryScreenPixel_data()
{
    QTest::addColumn<QString>("look");
    QTest::addColumn<float>("strength");
    QTest::addColumn<bool>("whiten");
    QTest::newRow("rest") << "rest" << 0.5f << false;
    QTest::newRow("lit") << "lit" << 0.75f << false;
    QTest::newRow("glow") << "glow" << 1.0f << true;
}

// A yellow circle over a plain photograph: each look is the ring computed over the circle's
// screen pixels, and the screen shows it as it is.
void tst_HighlightHiDpi::ringsAreComputedForEveryScreenPixel()
{
    QFETCH(QString, look);
    QFETCH(float, strength);
    QFETCH(bool, whiten);
    BoardHost host;
    TBoardHighlight *circle =
        host.addCircle("Circle", QRect(20, 20, 65, 65), "&Spot", nullptr, htSettings);
    circle->setCreatePopup(false);
    QVERIFY(host.show());

    const QImage &image = look == "rest"  ? circle->RestLook()
                          : look == "lit" ? circle->LitLook()
                                          : circle->GlowLook();
    QCOMPARE(image.devicePixelRatio(), 2.0);
    QCOMPARE(image.size(), QSize(130, 130));
    QImage expected(130, 130, QImage::Format_RGB32);
    expected.fill(QColor(40, 110, 60));
    renderHighlightRing(expected, 0x00FFFF, strength, whiten);
    expected.setDevicePixelRatio(2.0);
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), expected);

    if (look == "rest") {
        const QPixmap shown = circle->grab();
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_RGB32), expected);
    }
}

// The popup takes the panel with its jumper drawings; on this screen they are drawn at its
// resolution, with round pins finer than a pixel.
void tst_HighlightHiDpi::popupShowsItsJumpersAtTheScreensResolution()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 10), QSize(194, 60));
    auto *jumper = new TTwoJumper(panel);
    jumper->move(10, 10);
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 30, 30), "&Spot", panel);
    QVERIFY(host.show());
    circle->CMMouseEnter(0);
    TPopupForm *popup = circle->Popup();
    QVERIFY(popup);
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QCOMPARE(jumper->window(), popup);

    const QPixmap whole = popup->grab();
    QCOMPARE(whole.devicePixelRatio(), 2.0);
    const QRect at(jumper->mapTo(popup, QPoint(0, 0)) * 2, jumper->size() * 2);
    const QImage shown = whole.toImage().copy(at).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, jumper->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // The left pin, Ellipse(8, 6, 14, 12): its round edge falls inside screen pixel blocks.
    int mixed = 0;
    for (int y = 6; y < 12; ++y) {
        for (int x = 8; x < 14; ++x)
            mixed += finerThanAPixel(shown, QPoint(x, y));
    }
    QVERIFY(mixed > 0);
}

VX_TEST_MAIN_AT_RATIO_2(tst_HighlightHiDpi)

#include "tst_highlight_hidpi.moc"
