/*
 * Runs the real program with --check against a simulated card and compares its exit status, its
 * report, its messages and the port operations it made. init() lays down a matching plan and card
 * before each case; a test then spoils one thing, such as a plan line, the address, the port mode
 * or the output, and starts the program through runProgram(). The trace file is the evidence for
 * what touched the card: a single read for a check that ran, and no file at all for a request
 * refused beforehand.
 */
#include "cardsettings.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run
{
    // Stays -1 when the program hangs, cannot be started or dies by a signal, so it matches none
    // of the statuses 0, 1 and 2 that the tests expect.
    int status = -1;
    QString out;
    QString err;
};

// Runs the program as a script on a bench would: no display of any kind and no session's runtime
// folder (as under cron or ssh), the port library on the given mode and card file, each port
// operation traced to trace when it is named.
// inChild runs in the child before the program.
Run runProgram(const QStringList &arguments, const QString &cardFile = QString(),
               const QString &trace = QString(), const QString &mode = QStringLiteral("sim"),
               const std::function<void()> &inChild = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whatever the test run itself inherited would otherwise leak in: a display would hide a
    // dependence on one, and a port trace or card file set outside would replace the test's own.
    // The last two names are set again below only when the caller gives them.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM",
                             "DALVEX32_TRACE", "DALVEX32_SIM_CONFIG"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DALVEX32_MODE"), mode);
    if (!cardFile.isEmpty())
        env.insert(QStringLiteral("DALVEX32_SIM_CONFIG"), cardFile);
    if (!trace.isEmpty())
        env.insert(QStringLiteral("DALVEX32_TRACE"), trace);
    QProcess process;
    process.setProcessEnvironment(env);
    // It runs between fork and exec, after QProcess has connected the standard streams, so it may
    // redirect them but must keep to async-signal-safe calls.
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(ADSAMPLE_PROGRAM), arguments);
    Run run;
    // Also false when the program could not be started. After the kill it is waited for again, so
    // that no process is left running when QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // For a program ended by a signal, exitCode() holds the signal's number: SIGHUP, 1, would pass
    // for an ordinary status 1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Replaces what the file held, which lets a test overwrite the plan that init() wrote.
bool writeFile(const QString &name, const QByteArray &data)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A missing file gives an empty list, just as an empty one does; tests that must tell "no trace at
// all" ask QFile::exists() instead.
QStringList fileLines(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A plan as the setup program saves it: the card file below answers to it in every group.
const QByteArray kPlan = "vx8212-settings = 1\n"
                         "base-address = 2A0\n"
                         "irq = 10\n"
                         "dac-a-range = 0-5V\n"
                         "dac-b-range = 0-10V\n"
                         "input-mode = single-ended\n"
                         "ad-range = 0-10V\n"
                         "power = dc-dc\n";
// 16 single-ended (bit 0), unipolar 10 V span (bit 2), DAC A 0-5V (bit 4).
const QByteArray kCard = "base 2A0\nconfig 15\n";

// Replaces every occurrence of from, and gives the plan back unaltered if there is none, so from
// must be spelled as in kPlan and be long enough to occur once: "0-10V" alone would alter both the
// dac-b-range and the ad-range line.
QByteArray changed(const QByteArray &from, const QByteArray &to)
{
    QByteArray text = kPlan;
    text.replace(from, to);
    return text;
}

} // namespace

class TestCardCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so no case sees the plan,
    // card or trace of the one before.
    void init();
    void matchingPlanAgreesAfterOneReadWithoutADisplay();
    void oneChangedJumperIsNamed_data();
    void oneChangedJumperIsNamed();
    void cardAtAnotherAddressIsNoCardAnswering();
    void refusedPortsFailWithTheReason();
    void planThatCannotBeUsedGivesSettingsOwnMessage_data();
    void planThatCannotBeUsedGivesSettingsOwnMessage();
    void wrongCommandLinesAreToldWithAHint_data();
    void wrongCommandLinesAreToldWithAHint();
    void helpNamesTheCheck();
    void reportThatCannotBeWrittenWholeFails_data();
    void reportThatCannotBeWrittenWholeFails();

private:
    // One folder serves all cases, which is why init() has to restore its files.
    QTemporaryDir m_dir;
    QString m_plan, m_card, m_trace;
};

void TestCardCheck::init()
{
    m_plan = m_dir.filePath("bench.vx8212");
    m_card = m_dir.filePath("card.txt");
    m_trace = m_dir.filePath("trace.txt");
    QVERIFY(writeFile(m_plan, kPlan));
    QVERIFY(writeFile(m_card, kCard));
    // The port library appends to its trace, so an old one would add its lines to the next case's
    // count. That there is none yet is no error.
    QFile::remove(m_trace);
}

void TestCardCheck::matchingPlanAgreesAfterOneReadWithoutADisplay()
{
    const Run run = runProgram({"--check", m_plan}, m_card, m_trace);
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // The configuration register, read once; nothing written, no calibration loaded.
    QCOMPARE(fileLines(m_trace), QStringList{"inb 2A8 15"});
    // The line end is part of the pattern, which keeps the closing sentence, "The card agrees with
    // the plan in ...", out of the count.
    QCOMPARE(run.out.count("  agrees\n"), 5);
    for (const char *words :
         {"16 Channel Single Ended mode", "0-10V", "DAC A: 0-5V", "DAC B: 0-10V",
          "a card answers at 2A0 hex", "IRQ 10", "DC/DC On Board"})
        QVERIFY2(run.out.contains(QString::fromUtf8(words)), words);
    QCOMPARE(run.out.count("not readable from the card: compare with the jumper sheet"), 2);
    QCOMPARE(run.out.count("not readable from the card: see the Timer Jumpers popup"), 1);
    QVERIFY(run.out.endsWith("The card agrees with the plan in every group it can report.\n"));
}

void TestCardCheck::oneChangedJumperIsNamed_data()
{
    QTest::addColumn<QByteArray>("plan");
    // The only group the report may name as different; empty when the check must still succeed.
    QTest::addColumn<QString>("group");

    QTest::newRow("input mode") << changed("single-ended", "differential") << "Input mode";
    // The card stays at config 15 throughout; here its bit 2, the unipolar 10 V span, contradicts
    // the plan's +-10V.
    QTest::newRow("A/D range") << changed("ad-range = 0-10V", "ad-range = +-10V") << "A/D range";
    QTest::newRow("DAC A") << changed("dac-a-range = 0-5V", "dac-a-range = 0-10V")
                           << "DAC A range (DAC 0)";
    QTest::newRow("DAC B") << changed("dac-b-range = 0-10V", "dac-b-range = 0-5V")
                           << "DAC B range (DAC 1)";
    // The IRQ and the power source cannot be read back: they never make a check fail.
    QTest::newRow("IRQ only") << changed("irq = 10", "irq = 5") << QString();
    QTest::newRow("power only") << changed("dc-dc", "bus") << QString();
}

void TestCardCheck::oneChangedJumperIsNamed()
{
    QFETCH(QByteArray, plan);
    QFETCH(QString, group);

    QVERIFY(writeFile(m_plan, plan));
    const Run run = runProgram({"--check", m_plan}, m_card, m_trace);
    // A difference costs no further port access: one read of the register decides every group.
    QCOMPARE(fileLines(m_trace).size(), 1);
    if (group.isEmpty()) {
        QVERIFY2(run.status == 0, qPrintable(run.out));
        return;
    }
    QCOMPARE(run.status, 1);
    // Exactly one, so a wrong jumper in one group does not make another look wrong too.
    QCOMPARE(run.out.count("DIFFERS"), 1);
    QVERIFY2(run.out.endsWith("The card differs from the plan in: " + group + ".\n"),
             qPrintable(run.out));
}

void TestCardCheck::cardAtAnotherAddressIsNoCardAnswering()
{
    // The plan's card at 2A0, checked at 300 where nothing answers.
    const Run run = runProgram({"--check", m_plan, "--address", "300"}, m_card, m_trace);
    QCOMPARE(run.status, 1);
    // The configuration register lies at base + 8, so 300 gives port 308, and the empty bus reads
    // FF there.
    QCOMPARE(fileLines(m_trace), QStringList{"inb 308 FF"});
    QVERIFY2(run.out.contains("No VX-8212 seems to answer at address 300"), qPrintable(run.out));
    // FF must not be decoded as if it were a configuration, where some group might agree by
    // chance.
    QVERIFY(!run.out.contains("agrees"));

    // The same plan with its own address finds the card.
    QCOMPARE(runProgram({"--check", m_plan, "--address", "2a0"}, m_card).status, 0);
}

void TestCardCheck::refusedPortsFailWithTheReason()
{
    // "simulator" is not a mode the port library accepts ("sim" is), so the ports are refused
    // while plan and command line are in order: status 1, not 2.
    const Run run = runProgram({"--check", m_plan}, m_card, QString(), "simulator");
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("DALVEX32_MODE is 'simulator'"), qPrintable(run.err));
    // The reason goes to standard error, yet the report still appears on standard output and says
    // that nothing was compared.
    QVERIFY(run.out.contains("The card could not be read"));
    QVERIFY(!run.out.contains("agrees"));
}

void TestCardCheck::planThatCannotBeUsedGivesSettingsOwnMessage_data()
{
    QTest::addColumn<QByteArray>("plan"); // empty: no file at all

    QTest::newRow("damaged line") << changed("ad-range = 0-10V", "ad-range = 0-12V");
    QTest::newRow("not a settings file") << QByteArray("P1\n1 1\n0\n");
    // Leaves seven of the eight lines: a setting that is absent is refused, not filled in with a
    // default.
    QTest::newRow("missing line") << changed("power = dc-dc\n", "");
    QTest::newRow("no file") << QByteArray();
    // "fifo" is a marker for the test below, not the content of a plan.
    QTest::newRow("FIFO nobody writes to, refused at once") << QByteArray("fifo");
}

void TestCardCheck::planThatCannotBeUsedGivesSettingsOwnMessage()
{
    QFETCH(QByteArray, plan);

    // init() has just written a good plan here, and mkfifo() fails on a name that exists.
    if (plan.isEmpty() || plan == "fifo")
        QVERIFY(QFile::remove(m_plan));
    // The next test writes its plan under this name: no FIFO may be left to block it.
    const auto removeFifo = qScopeGuard([this, &plan] {
        if (plan == "fifo")
            QFile::remove(m_plan);
    });
    if (plan == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(m_plan).constData(), 0600), 0);
    else if (!plan.isEmpty())
        QVERIFY(writeFile(m_plan, plan));

    // The program first: were it to wait for a writer, only it hangs, and is ended.
    const Run run = runProgram({"--check", m_plan}, m_card, m_trace);
    QCOMPARE(run.status, 2);
    QString message;
    // The expected wording comes from the same function on the same path, so the test holds no
    // copy of it. This call must fail as well, or there is no message to compare.
    QVERIFY(!readSettingsFile(m_plan, message));
    QCOMPARE(run.err, "adsample: " + message + '\n');
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(m_trace)); // the card was not touched
}

void TestCardCheck::wrongCommandLinesAreToldWithAHint_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // The plan "p" in the rows below is never created: expecting a message about the arguments
    // shows that they are judged before the plan is opened.
    QTest::newRow("no file") << QStringList{"--check"} << "--check needs a value.";
    QTest::newRow("empty file name") << QStringList{"--check", ""} << "--check needs the name";
    // FFF4 is the highest base because the registers reach up to base + B, and FFF4 + B is FFFF.
    QTest::newRow("address not hex") << QStringList{"--check", "p", "--address", "3g0"}
                                     << "'3g0' is not a hexadecimal address (0 to FFF4).";
    // Cut to 16 bits, 10300 would become 300, a valid address; it must be refused as typed.
    QTest::newRow("address past FFFF") << QStringList{"--check", "p", "--address", "10300"}
                                       << "10300 lies past the last I/O port FFFF";
    QTest::newRow("unknown option")
        << QStringList{"--check", "p", "--fast"} << "unknown option '--fast'";
    QTest::newRow("stray argument")
        << QStringList{"--check", "p", "now"} << "unexpected argument 'now'";
    QTest::newRow("with --read") << QStringList{"--check", "p", "--read"}
                                 << "--read and --check cannot be given together.";
    QTest::newRow("an option of --read")
        << QStringList{"--check", "p", "--count", "3"} << "the option --count needs --read.";
}

void TestCardCheck::wrongCommandLinesAreToldWithAHint()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Run run = runProgram(arguments, m_card, m_trace);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.startsWith("adsample: ") && run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains("--help"), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // The trace file appears with the first port operation, so its absence shows that no port was
    // touched.
    QVERIFY(!QFile::exists(m_trace));
}

void TestCardCheck::helpNamesTheCheck()
{
    // The second list also names a plan that does not exist: --help wins over the check and still
    // gives status 0.
    for (const QStringList &arguments :
         {QStringList{"--help"}, QStringList{"--check", "p", "--help"}}) {
        const Run run = runProgram(arguments);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("--check <FILE>"), qPrintable(run.out));
        QVERIFY2(run.out.contains("--address <HEX>"), qPrintable(run.out));
    }
}

// The verdict is what the check is for: a report that cannot be written whole is a failure,
// told on standard error, not an agreement.
void TestCardCheck::reportThatCannotBeWrittenWholeFails_data()
{
    // The file that standard output is opened on; empty stands for the pipe.
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("full disk") << QByteArray("/dev/full");
    QTest::newRow("pipe whose reader has gone") << QByteArray();
}

void TestCardCheck::reportThatCannotBeWrittenWholeFails()
{
    QFETCH(QByteArray, output);

    int ends[2] = {-1, -1};
    // Close-on-exec keeps these two descriptors out of the program. The copy that dup2() makes on
    // standard output does not inherit the flag, so that one survives the exec.
    QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
    ::close(ends[0]);
    const int writeEnd = ends[1];
    const Run run = runProgram({"--check", m_plan}, m_card, m_trace, "sim", [output, writeEnd] {
        // With the default action a write to the broken pipe kills the program unless it deals
        // with SIGPIPE itself; the status would then be -1 instead of the 1 expected below.
        std::signal(SIGPIPE, SIG_DFL); // as a shell starts a pipeline's programs
        const int fd = output.isEmpty() ? writeEnd : ::open(output.constData(), O_WRONLY);
        ::dup2(fd, STDOUT_FILENO);
    });
    ::close(writeEnd);
    // A pipe without a reader fails with EPIPE, and /dev/full answers each write with ENOSPC.
    const int error = output.isEmpty() ? EPIPE : ENOSPC;
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, "adsample: Writing the report to standard output failed: " +
                          QString::fromLocal8Bit(std::strerror(error)) + ".\n");
    // The card agrees with the plan: only the report's failure makes the status.
    QCOMPARE(fileLines(m_trace), QStringList{"inb 2A8 15"});
}

// No application object is needed, since the processes are awaited with blocking calls rather than
// through an event loop.
QTEST_APPLESS_MAIN(TestCardCheck)
#include "tst_cardcheck.moc"
