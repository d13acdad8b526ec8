/*
 * Exercises the hardware port backend where access is denied: the text of a refusal, the values
 * read back and the counters. Whether the kernel grants ports depends on the machine, so the tests
 * first ask it through portAccessAnswer and choose their expectations by the answer. A root
 * process that would be granted access forks a child, which gives up its privileges and reports
 * through its exit status. The wording for particular errors is checked by passing them straight
 * to describeRefusal.
 */
#include "hardwareports.h"
#include "portprobe.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

using namespace dalvex;

namespace {

// The refusal as the user meets it; an empty string when all is as it should be.
QString checkRefusal(int expectedErrno)
{
    // The write goes to 0x309, but the message has to name 0x300 to 0x30F, because access is asked
    // for by blocks of 16 ports.
    HardwarePorts ports;
    ports.outByte(0x309, 0x81);
    if (!ports.refused())
        return QStringLiteral("the refused ports do not say so");
    const QString text = QString::fromStdString(ports.errorString());
    for (const QString &part :
         {QStringLiteral("ioperm(0x300, 16, 1)"), QStringLiteral("ports 0x300 to 0x30F"),
          QString::fromLocal8Bit(std::strerror(expectedErrno)),
          QStringLiteral("DALVEX32_MODE=sim")}) {
        if (!text.contains(part))
            return "missing '" + part + "' in: " + text;
    }
    // Refused once, refused for good: no port is asked for or written again.
    ports.outByte(0x2009, 0x81);
    if (ports.inByte(0x308) != 0xFF || ports.inWord(0x300) != 0xFFFF)
        return QStringLiteral("refused ports did not read as an empty bus");
    if (ports.bytesWritten() != 0)
        return QStringLiteral("a byte was written after the refusal");
    // The later write to 0x2009 lies in another block, so a replaced text would show here.
    if (!ports.refused() || QString::fromStdString(ports.errorString()) != text)
        return QStringLiteral("the first refusal's text was replaced");
    return {};
}

} // namespace

class TestHardwarePorts : public QObject
{
    Q_OBJECT

private slots:
    void refusedAccessIsExplainedAndNothingIsWritten();
    void portPastTheIoSpaceRefusesOnlyThatOperation();
    void refusalTellsWhatHelps_data();
    void refusalTellsWhatHelps();
};

void TestHardwarePorts::refusedAccessIsExplainedAndNothingIsWritten()
{
    const int answer = portAccessAnswer();
    if (answer != 0) {
        const QString failure = checkRefusal(answer);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        return;
    }
    if (geteuid() != 0)
        QSKIP("this process holds CAP_SYS_RAWIO without being root; nothing to refuse");
    // Root on a kernel with port I/O: try it for real as an unprivileged user, in a child.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The group has to change first: once the user is no longer root, the process may not
        // change its group. Leaving user 0 in all three ids also drops the capabilities that port
        // access needs.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(2);
        // The kernel is asked again here, since its answer after the drop is the one the message
        // has to carry.
        const QString failure = checkRefusal(portAccessAnswer());
        if (!failure.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(failure));
        // The child must not return into the test run it shares with its parent, and _exit skips
        // the inherited exit handlers. Status 0 means passed, 1 a failed check and 2 that the ids
        // could not be changed.
        _exit(failure.isEmpty() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit, so a child killed by a signal
    // fails here.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestHardwarePorts::portPastTheIoSpaceRefusesOnlyThatOperation()
{
    HardwarePorts ports;
    QCOMPARE(ports.inByte(0x10000), uint8_t(0xFF));   // base FFF8 + 8: no such port
    QCOMPARE(ports.inWord(0xFFFF), uint16_t(0xFFFF)); // its upper byte would be port 0x10000
    ports.outByte(0x10003, 0x81);
    // Each of the three operations counts once, the word read included, although its lower byte
    // lies on an existing port.
    QCOMPARE(ports.refusals(), uint64_t(3));
    QCOMPARE(ports.bytesWritten(), uint64_t(0));
    QVERIFY2(!ports.refused(), ports.errorString().c_str());

    // The ports that exist are still asked for: a wrong address does not end port access.
    const int answer = portAccessAnswer();
    (void)ports.inByte(0x308);
    if (answer == 0) {
        QVERIFY2(!ports.refused(), ports.errorString().c_str());
        QCOMPARE(ports.refusals(), uint64_t(3));
    } else {
        // Here the read of 0x308 is itself refused, which makes the fourth refusal and sets the
        // lasting state.
        QVERIFY(ports.refused());
        const QString text = QString::fromStdString(ports.errorString());
        QVERIFY2(text.contains("ioperm(0x300, 16, 1)"), qPrintable(text));
        QCOMPARE(ports.refusals(), uint64_t(4));
    }
}

void TestHardwarePorts::refusalTellsWhatHelps_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("lockdown");
    QTest::addColumn<QStringList>("advice");

    // Two rows share EPERM and differ only in the lockdown text, which has to change the advice.
    QTest::newRow("no capability")
        << int(EPERM) << QString()
        << QStringList{"CAP_SYS_RAWIO", "as root", "sudo setcap cap_sys_rawio+ep /opt/x/adsample",
                       "never make it setuid"};
    QTest::newRow("no port I/O in the kernel")
        << int(ENOSYS) << QString() << QStringList{"no user-space port I/O"};
    QTest::newRow("locked down") << int(EPERM) << "integrity"
                                 << QStringList{"locked down (integrity)", "root included"};
}

void TestHardwarePorts::refusalTellsWhatHelps()
{
    QFETCH(int, err);
    QFETCH(QString, lockdown);
    QFETCH(QStringList, advice);

    // The error, lockdown state and program path are all arguments, so each row gives the same
    // result whatever the machine allows.
    const QString text = QString::fromStdString(describeRefusal(
        "ioperm(0x300, 16, 1)", 0x300, 0x30F, err, lockdown.toStdString(), "/opt/x/adsample"));
    QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(err))), qPrintable(text));
    for (const QString &part : advice)
        QVERIFY2(text.contains(part), qPrintable(text));
}

QTEST_APPLESS_MAIN(TestHardwarePorts)
#include "tst_hardwareports.moc"
