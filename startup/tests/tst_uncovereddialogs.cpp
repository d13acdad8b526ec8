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
    QTRY_VERIFY(screenShowsAllOf(&box));

    // Once it is answered, the window stays on top again, as it was made.
    box.accept();
    QTRY_VERIFY(!box.isVisible());
    QCOMPARE(other.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
}

QTEST_MAIN(TestUncoveredDialogs)
#include "tst_uncovereddialogs.moc"
