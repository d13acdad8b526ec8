#include "errorbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestErrorBox : public QObject
{
    Q_OBJECT

private slots:
    void boxIsTitledWithTheStartedName_data();
    void boxIsTitledWithTheStartedName();
};

void TestErrorBox::boxIsTitledWithTheStartedName_data()
{
    QTest::addColumn<bool>("waits");
    QTest::newRow("box the report waits for") << true;
    QTest::newRow("box the failed handler leaves open") << false;
}

// A program started by its installed name titles its error box with that name, not with the
// application name it gives the toolkit (adsample's window calls itself "adsample" there).
void TestErrorBox::boxIsTitledWithTheStartedName()
{
    QFETCH(bool, waits);
    QApplication::setApplicationName(QStringLiteral("adsample"));
    windowhelpers::setMessageBoxTitle(QStringLiteral("vx8212-adsample"));

    QString title;
    QString text;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    answer.start(10);
    if (waits) {
        QVERIFY(!windowhelpers::runReportingErrors([](QString &error) {
            error = QStringLiteral("Port access was refused");
            return false;
        }));
    } else {
        windowhelpers::showErrorBox(nullptr, QStringLiteral("Port access was refused."),
                                    windowhelpers::ErrorBoxWait::No);
        QTRY_VERIFY(!title.isEmpty());
    }
    QCOMPARE(title, QStringLiteral("vx8212-adsample"));
    QCOMPARE(text, QStringLiteral("Port access was refused."));

    // Not set, the box takes the application's name, as before the program had named it.
    windowhelpers::setMessageBoxTitle(QString());
    QCOMPARE(windowhelpers::messageBoxTitle(), QStringLiteral("adsample"));
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
