/*
 * Checks a board image widget in three respects: where it places itself in its parent, where it
 * draws its picture, and when the circles on it reach the Settings menu. On its first paint the
 * image notes the place it was given and then centres itself, so tests of the place need a window
 * that is really shown and wait for the result. Tests of the picture work on an image without a
 * parent. Turning AutoSize off comes first wherever the control is to keep a size different from
 * its picture's.
 */
#include "boardview/tboardimage.h"
#include "exactclass.h"

#include "boardhost.h"
#include "formats/jpegimage.h"

#include <QBuffer>
#include <QMainWindow>
#include <QMenuBar>
#include <QtTest>

namespace {
// The format has no alpha channel, so a pixel reads back opaque and can be compared exactly with
// the colour it was filled with.
QImage plain(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

class tst_TBoardImage : public QObject
{
    Q_OBJECT

private slots:
    void newImageHasItsDefaults();
    // Qt Test finds the table of a test by its name with _data added, so the two slots have to be
    // renamed together.
    void firstPaintRecordsPlaceThenCentres_data();
    void firstPaintRecordsPlaceThenCentres();
    void centresInTheMainWindowsOuterSizeAndFollowsResizes();
    void circlesAreListedWhenTheyShowOnTheBoardNotWhenPainted();
    void pictureRectFollowsStretchAndCenter_data();
    void pictureRectFollowsStretchAndCenter();
    void largerPictureIsDrawnTopLeftAndClipped();
    void pictureChangesRatioAndSize();
    void jpegPhotographDecodesIntoThePicture();
};

void tst_TBoardImage::newImageHasItsDefaults()
{
    TBoardImage image;
    QCOMPARE(image.size(), QSize(105, 105));
    QVERIFY(image.AutoSize() && image.Scale() && image.CenterOnForm());
    QVERIFY(!image.Stretch() && !image.Center() && !image.Transparent());
    QCOMPARE(image.Menu(), nullptr);
    QCOMPARE(image.First(), nullptr);
    // The ratio starts at 1.0 with no picture set, in keeping with the square default size.
    QCOMPARE(image.AspectRatio(), 1.0);
    QVERIFY(isExactly<TBoardImage>(&image));
}

void tst_TBoardImage::firstPaintRecordsPlaceThenCentres_data()
{
    QTest::addColumn<QSize>("parentSize");
    // The place is half the difference between the parent's size and 105: (300 - 105) / 2 = 97.5
    // gives 97, and (200 - 105) / 2 = 47.5 gives 47.
    QTest::addColumn<QPoint>("centred");
    // The image is 105 x 105 at (30, 40).
    QTest::newRow("larger parent") << QSize(300, 200) << QPoint(97, 47);
    // The height now leaves 201 - 105 = 96, which halves exactly to 48, while the width's 195
    // still loses its half.
    QTest::newRow("odd difference truncates") << QSize(300, 201) << QPoint(97, 48);
    // Halving rounds towards zero: 100 - 105 = -5 gives -2. Rounding down, as a shift would do,
    // gives -3.
    QTest::newRow("smaller parent: -5 div 2 is -2") << QSize(100, 100) << QPoint(-2, -2);
    QTest::newRow("much smaller parent") << QSize(60, 100) << QPoint(-22, -2);
}

void tst_TBoardImage::firstPaintRecordsPlaceThenCentres()
{
    QFETCH(QSize, parentSize);
    QFETCH(QPoint, centred);
    QWidget parent;
    auto *container = new QWidget(&parent); // a plain parent: its own size counts
    container->resize(parentSize);
    parent.resize(400, 400);
    auto *image = new TBoardImage(container);
    // The image is moved before the window is shown. This is the place its first paint has to
    // record, ahead of any centring.
    image->move(30, 40);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QTRY_VERIFY(image->Painted());
    QCOMPARE(QPoint(image->DesignLeft(), image->DesignTop()), QPoint(30, 40));
    // The recorded place and the present one differ from here on: DesignLeft and DesignTop keep
    // (30, 40) while the image itself moves. The centring may come after the paint, hence the
    // wait.
    QTRY_COMPARE(image->pos(), centred);

    // Without CenterOnForm the image stays where it is put.
    image->setCenterOnForm(false);
    // The image has been painted before, so this move must neither be centred away nor be recorded
    // as a new design place.
    image->move(5, 6);
    image->repaint();
    QTest::qWait(0); // let a wrongly queued centring run
    QCOMPARE(image->pos(), QPoint(5, 6));
    QCOMPARE(QPoint(image->DesignLeft(), image->DesignTop()), QPoint(30, 40));
}

void tst_TBoardImage::centresInTheMainWindowsOuterSizeAndFollowsResizes()
{
    QMainWindow window;
    window.menuBar()->addMenu("&File");
    auto *central = new QWidget;
    window.setCentralWidget(central);
    auto *image = new TBoardImage(central);
    image->setAutoSize(false);
    image->setStretch(true);
    image->setGeometry(223, 130, 400, 391);
    window.resize(873, 737);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(image->Painted());
    // Frame, caption and menu bar are part of the size the image centres in.
    const QSize outer = window.frameGeometry().size();
    // The outer size is read from the window and not written as a number, because the frame
    // depends on the window manager. The image's own 400 by 391 is taken off before halving.
    QTRY_COMPARE(image->pos(), QPoint((outer.width() - 400) / 2, (outer.height() - 391) / 2));
    QCOMPARE(QPoint(image->DesignLeft(), image->DesignTop()), QPoint(223, 130));

    // A later resize centres the image again, this time in the grown window, but must leave the
    // place recorded at the first paint alone.
    window.resize(1000, 800);
    const QSize grown = window.frameGeometry().size();
    QTRY_COMPARE(image->pos(), QPoint((grown.width() - 400) / 2, (grown.height() - 391) / 2));
    QCOMPARE(QPoint(image->DesignLeft(), image->DesignTop()), QPoint(223, 130));
}

namespace {
// Lists the texts of the Settings menu's entries in their order. The list is also empty when there
// is no such menu, so the caller can ask before the menu has been made.
QStringList settingsEntries(QMenuBar *bar)
{
    QStringList entries;
    for (QAction *top : bar->actions()) {
        if (top->text() == QLatin1String("&Settings")) {
            for (QAction *entry : top->menu()->actions())
                entries << entry->text();
        }
    }
    return entries;
}
} // namespace

// Painting the board (as a picture of it is taken) neither lists its circles in the menu nor
// moves it; showing it lists them, in the order of the board's children, before any paint.
void tst_TBoardImage::circlesAreListedWhenTheyShowOnTheBoardNotWhenPainted()
{
    BoardHost host;
    host.addCircle("IRQCircle", QRect(10, 10, 40, 40), QStringLiteral("&IRQ"));
    host.addCircle("BaseCircle", QRect(60, 10, 40, 40), QStringLiteral("&Base Address"));
    TBoardHighlight *hidden =
        host.addCircle("TimerCircle", QRect(110, 10, 40, 40), QStringLiteral("Timer Jumpers"));
    // Hidden by itself, this circle does not appear when the window does, and so must be absent
    // from the first list.
    hidden->hide();

    // grab() paints the board and its children into a pixmap without showing the window. That is a
    // paint without a show, the case that must leave menu and place alone.
    const QImage picture = host.board->grab().toImage();
    QVERIFY(!picture.isNull());
    // Anything the paint may have queued gets its chance to run before the menu and the place are
    // checked.
    QCoreApplication::processEvents();
    QVERIFY(settingsEntries(host.bar).isEmpty());
    QCOMPARE(host.board->pos(), QPoint(80, 60));

    host.window.show();
    // Compared directly after show(), with no wait: the entries have to be there by the time the
    // call returns.
    QCOMPARE(settingsEntries(host.bar), (QStringList{"&IRQ", "&Base Address"}));
    QStringList menus;
    for (QAction *top : host.bar->actions())
        menus << top->text();
    QCOMPARE(menus, (QStringList{"&File", "&Settings", "&Help"}));

    hidden->show();
    // A circle shown later joins the end of the list. It is also the last of the three to be added
    // to the board.
    QCOMPARE(settingsEntries(host.bar), (QStringList{"&IRQ", "&Base Address", "Timer Jumpers"}));
}

void tst_TBoardImage::pictureRectFollowsStretchAndCenter_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("dest");
    // The control is 100 x 80.
    QTest::newRow("plain, smaller picture")
        << false << false << QSize(40, 30) << QRect(0, 0, 40, 30);
    // The rectangle may be larger than the control. It tells where the whole picture lies; cutting
    // it to the control is left to the painting.
    QTest::newRow("plain, larger picture")
        << false << false << QSize(150, 90) << QRect(0, 0, 150, 90);
    QTest::newRow("centred") << false << true << QSize(40, 30) << QRect(30, 25, 40, 30);
    // Half pixels are dropped: (100 - 41) / 2 = 29.5 gives 29 and (80 - 31) / 2 = 24.5 gives 24.
    QTest::newRow("centred, odd gap") << false << true << QSize(41, 31) << QRect(29, 24, 41, 31);
    // A larger picture gets a negative origin, (100 - 150) / 2 = -25 and (80 - 90) / 2 = -5, so
    // equal parts are cut off on both sides.
    QTest::newRow("centred, larger picture")
        << false << true << QSize(150, 90) << QRect(-25, -5, 150, 90);
    QTest::newRow("stretched") << true << false << QSize(40, 30) << QRect(0, 0, 100, 80);
    QTest::newRow("stretch wins over centre")
        << true << true << QSize(40, 30) << QRect(0, 0, 100, 80);
}

void tst_TBoardImage::pictureRectFollowsStretchAndCenter()
{
    QFETCH(bool, stretch);
    QFETCH(bool, center);
    QFETCH(QSize, picture);
    TBoardImage image;
    // AutoSize has to go off before the picture is set. Otherwise the control would take the
    // picture's size and the 100 by 80 used in the table would be lost.
    image.setAutoSize(false);
    image.resize(100, 80);
    image.setPicture(plain(picture.width(), picture.height(), Qt::red));
    image.setStretch(stretch);
    image.setCenter(center);
    QTEST(image.DestRect(), "dest");
    QCOMPARE(image.size(), QSize(100, 80));
}

void tst_TBoardImage::largerPictureIsDrawnTopLeftAndClipped()
{
    QImage photo = plain(150, 90, Qt::blue);
    photo.setPixel(0, 0, qRgb(255, 0, 0));
    // (99, 79) is the last pixel that a control of 100 by 80 can show. It appears in that same
    // spot only if the picture is neither scaled nor shifted; centred, the corner would show the
    // blue pixel (124, 84).
    photo.setPixel(99, 79, qRgb(0, 255, 0));
    TBoardImage image;
    image.setAutoSize(false);
    image.resize(100, 80);
    image.setPicture(photo);
    const QImage shown = image.grab().toImage();
    QCOMPARE(shown.size(), QSize(100, 80));
    QCOMPARE(QColor(shown.pixel(0, 0)), QColor(255, 0, 0));
    QCOMPARE(QColor(shown.pixel(99, 79)), QColor(0, 255, 0));
    QCOMPARE(QColor(shown.pixel(50, 40)), QColor(0, 0, 255));
}

void tst_TBoardImage::pictureChangesRatioAndSize()
{
    TBoardImage image;
    image.move(7, 9);
    image.setPicture(plain(400, 391, Qt::green));
    // The ratio is height over width, 391 / 400 = 0.9775; the picture of 100 by 200 further down
    // gives 2.0.
    QCOMPARE(image.AspectRatio(), 391.0 / 400.0);
    QCOMPARE(image.geometry(), QRect(7, 9, 400, 391)); // AutoSize: the control takes its size
    // Qt puts off the resize event of a hidden widget until it is shown. The image is therefore
    // made visible before the size it should refuse is tried.
    image.show();
    image.resize(50, 50);
    QCOMPARE(image.size(), QSize(400, 391)); // and keeps it while AutoSize is set

    // An empty picture leaves ratio and size as they were.
    image.setPicture(QImage());
    QCOMPARE(image.AspectRatio(), 391.0 / 400.0);
    QCOMPARE(image.size(), QSize(400, 391));

    image.setAutoSize(false);
    image.setPicture(plain(100, 200, Qt::green));
    QCOMPARE(image.AspectRatio(), 2.0);
    QCOMPARE(image.size(), QSize(400, 391));

    // The picture is the image's own copy.
    QImage source = plain(10, 10, Qt::red);
    image.setPicture(source);
    // Filling the source after it was handed over must not reach the image: its pixel stays red.
    source.fill(Qt::blue);
    QCOMPARE(QColor(image.Picture().pixel(0, 0)), QColor(Qt::red));
}

void tst_TBoardImage::jpegPhotographDecodesIntoThePicture()
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(plain(400, 391, QColor(30, 120, 60)).save(&buffer, "JPG", 95));

    TBoardImage image;
    QString error;
    // The decoder returns an empty optional on failure and puts the reason into error, which is
    // printed if the undamaged photograph is refused.
    const std::optional<QImage> photo = decodeJpeg(jpeg, error);
    QVERIFY2(photo, qPrintable(error));
    image.setPicture(*photo);
    QCOMPARE(image.size(), QSize(400, 391));

    // A damaged photograph gives an empty picture; the image keeps its size and ratio.
    const std::optional<QImage> damaged =
        decodeJpeg(jpeg.left(jpeg.size() / 3) + QByteArray(64, '\xFF'), error);
    // A third of the file followed by 64 bytes of FF must be refused as a whole, not returned as a
    // half-decoded picture.
    QVERIFY(!damaged);
    image.setPicture(QImage());
    QCOMPARE(image.size(), QSize(400, 391));
    QCOMPARE(image.AspectRatio(), 391.0 / 400.0);
}

QTEST_MAIN(tst_TBoardImage)
#include "tst_tboardimage.moc"
