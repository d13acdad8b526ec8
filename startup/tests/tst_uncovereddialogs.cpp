#include "uncovereddialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// On a real X server: whether the screen shows all of the box, nothing of another window over
// it. The window manager restacks on its own time, so this is asked again until it holds.
bool screenShowsAllOf(QWidget *box)
{
    const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = box->mapToGlobal(QPoint(0, 0));
    const QImage shown = box->screen()
                             ->grabWindow(0, at.x(), at.y(), box->width(), box->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size())
        return false;
    qsizetype differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            differing += drawn.pixel(x, y) != shown.pixel(x, y);
    }
    return differing * 100 < qsizetype(drawn.width()) * drawn.height(); // under 1 %
}

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

class TestUncoveredDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noWindowCoversAnOpenDialog_data();
    void noWindowCoversAnOpenDialog();
};

void TestUncoveredDialogs::initTestCase()
{
    startup::keepDialogsUncovered();
}

void TestUncoveredDialogs::noWindowCoversAnOpenDialog_data()
{
    QTest::addColumn<bool>("onTop");      // the other window stays on top, as a pinned popup
    QTest::addColumn<bool>("shownLater"); // it is shown while the box is already open
    QTest::newRow("window on top, open before the box") << true << false;
    QTest::newRow("window on top, shown under the open box") << true << true;
    QTest::newRow("plain window activated under the box") << false << false;
}

void TestUncoveredDialogs::noWindowCoversAnOpenDialog()
{
    QFETCH(bool, onTop);
    QFETCH(bool, shownLater);
    QWidget main;
    main.setGeometry(50, 50, 600, 450);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // A red window and the box over the same place in the middle of the main window.
    QWidget other(&main, onTop ? Qt::Tool | Qt::WindowStaysOnTopHint : Qt::Window);
    other.setAutoFillBackground(true);
    QPalette red = other.palette();
    red.setColor(QPalette::Window, Qt::red);
    other.setPalette(red);
    other.setGeometry(150, 150, 400, 300);
    QMessageBox box(QMessageBox::Warning, "Save Settings", "The box that waits for an answer.",
                    QMessageBox::Ok, &main);
    box.setWindowModality(Qt::ApplicationModal);
    const auto showOther = [&other] {
        other.show();
        return QTest::qWaitForWindowExposed(&other);
    };
    if (!shownLater)
        QVERIFY(showOther());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.move(other.geometry().center() - box.rect().center());
    if (shownLater)
        QVERIFY(showOther());
    if (!onTop) {
        other.raise();
        other.activateWindow();
    }

    // While the box is open nothing of the program stays above it.
    QVERIFY(!other.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    if (onX11())
        QTRY_VERIFY(screenShowsAllOf(&box));

    // Once it is answered, the window stays on top again, as it was made.
    box.accept();
    QTRY_VERIFY(!box.isVisible());
    QCOMPARE(other.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
}

QTEST_MAIN(TestUncoveredDialogs)
#include "tst_uncovereddialogs.moc"
