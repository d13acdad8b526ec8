#include "quitonsignal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <csignal>

class TestQuitOnSignal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void terminationSignalEndsTheEventLoopWithStatusZero();
    void secondSetUpIsRefused();
};

void TestQuitOnSignal::initTestCase()
{
    QVERIFY(startup::quitOnTerminationSignals());
}

// The process survives the signal (its default action would end it at once) and the running
// event loop returns with status 0. Once the application is quitting no event loop runs again,
// so one signal is all this process can show.
void TestQuitOnSignal::terminationSignalEndsTheEventLoopWithStatusZero()
{
    QEventLoop loop;
    QTimer::singleShot(0, [] { raise(SIGTERM); });
    // A loop that the signal fails to end is ended by this timer with status 7.
    QTimer::singleShot(30000, &loop, [&loop] { loop.exit(7); });
    QCOMPARE(loop.exec(), 0);
}

void TestQuitOnSignal::secondSetUpIsRefused()
{
    QVERIFY(!startup::quitOnTerminationSignals());
}

QTEST_GUILESS_MAIN(TestQuitOnSignal)
#include "tst_quitonsignal.moc"
