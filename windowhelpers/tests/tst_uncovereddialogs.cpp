#include "screenshows.h"
#include "uncovereddialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

class TestUncoveredDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noWindowCoversAnOpenDialog_data();
    void noWindowCoversAnOpenDialog();
    void windowsOnTopKeepTheirFlagsAndOrderAcrossADialog();
};

void TestUncoveredDialogs::initTestCase()
{
    windowhelpers::keepDialogsUncovered();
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

    // While the box is open nothing of the program stays above it, and the other window keeps
    // the flags it was made with.
    QTRY_VERIFY(screenShowsAllOf(&box));
    QCOMPARE(other.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);

    box.accept();
    QTRY_VERIFY(!box.isVisible());
    QCOMPARE(other.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
}

// Two windows that stay on top, the later one over the earlier (a help window over a pinned
// popup): a dialog opened and answered meanwhile changes neither's flags, so the window manager
// never restacks them and the later one is still wholly shown, its title buttons and scroll bar
// uncovered.
void TestUncoveredDialogs::windowsOnTopKeepTheirFlagsAndOrderAcrossADialog()
{
    QWidget main;
    main.setGeometry(50, 50, 600, 450);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const auto onTopWindow = [&main](QColor colour, QRect geometry) {
        auto *window = new QWidget(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, colour);
        window->setPalette(palette);
        window->setGeometry(geometry);
        window->show();
        return window;
    };
    QWidget *popup = onTopWindow(Qt::red, QRect(150, 150, 300, 200));
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QWidget *help = onTopWindow(Qt::blue, QRect(250, 200, 300, 200));
    QVERIFY(QTest::qWaitForWindowExposed(help));
    help->raise();
    QTRY_VERIFY(screenShowsAllOf(help));
    const Qt::WindowFlags popupFlags = popup->windowHandle()->flags();
    const Qt::WindowFlags helpFlags = help->windowHandle()->flags();

    QMessageBox box(QMessageBox::Warning, "Open Settings", "The box that waits for an answer.",
                    QMessageBox::Ok, &main);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.move(help->geometry().center() - box.rect().center());
    QTRY_VERIFY(screenShowsAllOf(&box));
    QCOMPARE(popup->windowHandle()->flags(), popupFlags);
    QCOMPARE(help->windowHandle()->flags(), helpFlags);

    box.accept();
    QTRY_VERIFY(!box.isVisible());
    QCOMPARE(popup->windowHandle()->flags(), popupFlags);
    QCOMPARE(help->windowHandle()->flags(), helpFlags);
    QTRY_VERIFY(screenShowsAllOf(help));
}

QTEST_MAIN(TestUncoveredDialogs)
#include "tst_uncovereddialogs.moc"
