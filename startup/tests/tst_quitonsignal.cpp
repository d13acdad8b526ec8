#include "quitonsignal.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class TestQuitOnSignal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signalBeforeTheEventLoopEndsTheProgramByThatSignal_data();
    void signalBeforeTheEventLoopEndsTheProgramByThatSignal();
    void terminationSignalEndsTheEventLoopWithStatusZero();
    void secondSetUpIsRefused();
};

void TestQuitOnSignal::initTestCase()
{
    QVERIFY(startup::quitOnTerminationSignals());
}

void TestQuitOnSignal::signalBeforeTheEventLoopEndsTheProgramByThatSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// A copy of this process, handlers set and no event loop run yet (as while the window is being
// built or a start-up file read), gets the signal: it must end by it, so that the shell reports
// 128 plus the signal's number, not go on to a status of its own.
void TestQuitOnSignal::signalBeforeTheEventLoopEndsTheProgramByThatSignal()
{
    QFETCH(int, signalNumber);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        raise(signalNumber);
        _exit(3); // the signal did not end it
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString("exited with %1").arg(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), signalNumber);
}

// The process survives the signal (its default action would end it at once) and the running
// event loop returns with status 0.
void TestQuitOnSignal::terminationSignalEndsTheEventLoopWithStatusZero()
{
    QTimer::singleShot(0, [] { raise(SIGTERM); });
    // A loop that the signal fails to end is ended by this timer with status 7.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(7); });
    QCOMPARE(startup::runEventLoop(), 0);
}

void TestQuitOnSignal::secondSetUpIsRefused()
{
    QVERIFY(!startup::quitOnTerminationSignals());
}

QTEST_GUILESS_MAIN(TestQuitOnSignal)
#include "tst_quitonsignal.moc"
