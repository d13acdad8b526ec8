#include "quitonsignal.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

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
    void signalEndsTheProgram_data();
    void signalEndsTheProgram();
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

void TestQuitOnSignal::signalEndsTheProgram_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("stuck");
    for (const auto &[name, signalNumber] :
         {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}}) {
        QTest::addRow("%s, loop answers", name) << signalNumber << false;
        QTest::addRow("%s, loop stuck in a read", name) << signalNumber << true;
    }
}

// A program whose event loop answers ends cleanly with status 0; one whose event loop's thread
// is stuck in a read that never returns is still ended, by the signal's default action, so that
// the shell reports 128 plus its number. Without the watch the stuck program would run on until
// this test gives up on it.
void TestQuitOnSignal::signalEndsTheProgram()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, stuck);

    QProcess program;
    program.start(QStringLiteral(STOP_WATCHED_LOOP),
                  {stuck ? QStringLiteral("stuck") : QStringLiteral("answers")});
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForReadyRead(30000));
    QCOMPARE(program.readLine(), QByteArray("running\n"));
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);

    const bool ended = program.waitForFinished(20000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the signal did not end the program");
    QCOMPARE(program.readAllStandardError(), QByteArray());
    if (stuck) {
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.exitCode(), signalNumber);
    } else {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
}

void TestQuitOnSignal::secondSetUpIsRefused()
{
    QVERIFY(!startup::quitOnTerminationSignals());
}

QTEST_GUILESS_MAIN(TestQuitOnSignal)
#include "tst_quitonsignal.moc"
