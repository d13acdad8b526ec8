/*
 * Tests the adsample program from outside, by starting it as a child process and looking at its
 * exit status, its output streams and the files it writes. Each run goes through runProgram, which
 * sets up the environment so that the port library simulates a card and no display is found. The
 * rows that come back, from standard output, a file or a FIFO, are checked against one header and
 * one row checker. The remaining cases cover wrong arguments and outputs that fail, where the
 * program must end with one line of error and must not harm an existing log.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The status stays -1 when the program crashed or had to be killed, so a test that asks for a
// status above 0 does not take a crash for an orderly failure.
struct Run
{
    int status = -1;
    QStringList out; // standard output's lines
    QString err;
};

// Runs the program with no display of any kind and the port library on the given mode.
Run runProgram(const QStringList &arguments, const QString &mode = QStringLiteral("sim"),
               const QString &cardFile = QString(),
               const std::function<void()> &inChild = std::function<void()>())
{
    // Starts from the caller's environment, which the program may need to run, and takes out what
    // could change the result: the display variables, and the library's trace and card file
    // settings left over from the developer's shell.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DALVEX32_TRACE", "DALVEX32_SIM_CONFIG"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DALVEX32_MODE"), mode);
    if (!cardFile.isEmpty())
        env.insert(QStringLiteral("DALVEX32_SIM_CONFIG"), cardFile);
    QProcess process;
    process.setProcessEnvironment(env);
    // The modifier runs in the child between fork and exec, so it may only make simple system
    // calls. Limits and ignored signals set there carry over into the program.
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(ADSAMPLE_PROGRAM), arguments);
    Run run;
    // A program that hangs is killed after 30 seconds, and the second wait collects it. The result
    // then has status -1 and no output.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool writeOlder(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("an older log that must survive\n") > 0;
}

QString expectedHeader()
{
    // Gives 1 + 16 * 2 + 2 = 35 columns whatever the card has, which is the count checkRow
    // expects.
    QStringList columns{"time"};
    for (int k = 0; k < 16; ++k)
        columns << QString("ch%1_raw").arg(k) << QString("ch%1_volts").arg(k);
    return (columns << "dac0_volts"
                    << "dac1_volts")
        .join(',');
}

// Checks one reading line of the built-in simulated card; empty when it is right.
QString checkRow(const QString &line, int channels)
{
    const QStringList f = line.split(',');
    if (f.size() != 35)
        return "expected 35 fields: " + line;
    // A text without a zone is parsed as local time, so a UTC time written by mistake is hours off
    // in most zones and fails the ten-minute limit. The point is looked for separately because the
    // parser also takes times without milliseconds.
    const QDateTime time = QDateTime::fromString(f[0], Qt::ISODateWithMs);
    if (!time.isValid() || !f[0].contains('.') ||
        qAbs(time.secsTo(QDateTime::currentDateTime())) > 600)
        return "not a local ISO 8601 time with milliseconds: " + f[0];
    // Input 0 of the built-in card stands at 1.5 V: raw (1.5 / 10 + 0.5) * 65536 rounded.
    if (f[1] != "42598" || f[2] != "1.49993896484375")
        return "channel 0: " + f[1] + ", " + f[2];
    // Channel k has its raw value in field 1 + 2k and its volts in 2 + 2k. A polled channel must
    // have both and any other neither, so isEmpty() equal to polled is wrong in either case.
    for (int k = 0; k < 16; ++k) {
        const bool polled = k < channels;
        if (f[1 + 2 * k].isEmpty() == polled || f[2 + 2 * k].isEmpty() == polled)
            return QString("channel %1 in: ").arg(k) + line;
    }
    if (f[33] != "0" || f[34] != "0")
        return "DAC outputs: " + f[33] + ", " + f[34];
    return {};
}

} // namespace

class TestReader : public QObject
{
    Q_OBJECT

private slots:
    void readsTheSimulatedCardWithoutADisplay_data();
    void readsTheSimulatedCardWithoutADisplay();
    void writesTheReadingsToAFile();
    void eightChannelCardLeavesTheOtherColumnsEmpty();
    void badInputGivesOneLineAndAFailureStatus_data();
    void badInputGivesOneLineAndAFailureStatus();
    void helpAndVersionNeedNoDisplay();
    void csvGoesIntoWhatTheNameStandsFor_data();
    void csvGoesIntoWhatTheNameStandsFor();
};

void TestReader::readsTheSimulatedCardWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("rows");

    // An interval of 0 or 1 ms keeps the tests short, as the program would otherwise pause between
    // polls.
    QTest::newRow("one poll by default") << QStringList{"--read"} << 1;
    QTest::newRow("three polls") << QStringList{"--read", "--count", "3", "--interval-ms", "0"}
                                 << 3;
    QTest::newRow("address given")
        << QStringList{"--read", "--address", "300", "--count", "2", "--interval-ms", "1"} << 2;
}

void TestReader::readsTheSimulatedCardWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, rows);

    const Run run = runProgram(arguments);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.out.size(), 1 + rows);
    QCOMPARE(run.out[0], expectedHeader());
    for (int i = 1; i <= rows; ++i) {
        const QString problem = checkRow(run.out[i], 16);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestReader::writesTheReadingsToAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("readings.csv");
    QFile old(path);
    // The older file has to vanish entirely; anything left of it would show up as extra lines or a
    // wrong header below.
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file that is replaced\n");
    old.close();

    const Run run = runProgram({"--read", "--count", "2", "--interval-ms", "0", "--csv", path});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // With --csv the readings go to the file alone, and standard output stays empty.
    QVERIFY(run.out.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Header, two rows and the empty piece after the last newline make four.
    QCOMPARE(lines.size(), 4); // the last line ends too
    QCOMPARE(lines[0], expectedHeader());
    QVERIFY(lines[3].isEmpty());
    for (int i = 1; i <= 2; ++i) {
        const QString problem = checkRow(lines[i], 16);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestReader::eightChannelCardLeavesTheOtherColumnsEmpty()
{
    QTemporaryDir dir;
    const QString card = dir.filePath("card.txt");
    QFile file(card);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Clearing the lowest bit of the configuration turns 16 single inputs into 8, so channels 8 to
    // 15 must leave their fields empty while the row keeps all 35.
    file.write("config 06   # 8 channels, bipolar, 10 V span\n");
    file.close();

    const Run run = runProgram({"--read"}, "sim", card);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out.size(), 2);
    const QString problem = checkRow(run.out[1], 8);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestReader::badInputGivesOneLineAndAFailureStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message");

    // The address is taken as hex without a prefix and quoted in the message with a $ in front, so
    // "0x300" is refused as well.
    QTest::newRow("address not hex") << QStringList{"--read", "--address", "zz"} << "sim"
                                     << "'$zz' is not a valid integer value.";
    QTest::newRow("address with prefix") << QStringList{"--read", "--address", "0x300"} << "sim"
                                         << "'$0x300' is not a valid integer value.";
    // From FFF5 to FFFF there are only 11 ports, too few for the card's block, though the address
    // itself is valid hex.
    QTest::newRow("address past the I/O space")
        << QStringList{"--read", "--address", "FFF5"} << "sim"
        << "past the last I/O port FFFF";
    QTest::newRow("count 0") << QStringList{"--read", "--count", "0"} << "sim"
                             << "--count";
    QTest::newRow("count not a number") << QStringList{"--read", "--count", "many"} << "sim"
                                        << "--count";
    QTest::newRow("negative interval") << QStringList{"--read", "--interval-ms", "-5"} << "sim"
                                       << "--interval-ms";
    QTest::newRow("unknown option") << QStringList{"--read", "--fast"} << "sim"
                                    << "Unknown option 'fast'";
    QTest::newRow("missing value") << QStringList{"--read", "--count"} << "sim"
                                   << "Missing value after '--count'";
    QTest::newRow("stray argument") << QStringList{"--read", "now"} << "sim"
                                    << "unexpected argument 'now'";
    QTest::newRow("refused ports") << QStringList{"--read"} << "simulator"
                                   << "DALVEX32_MODE is 'simulator'";
    QTest::newRow("folder missing") << QStringList{"--read", "--csv", "/nonexistent/r.csv"} << "sim"
                                    << "/nonexistent/r.csv cannot be opened";
    // /dev/full opens normally and then fails each write as a full disk does, which separates this
    // case from the folder that cannot be opened.
    QTest::newRow("disk full") << QStringList{"--read", "--csv", "/dev/full"} << "sim"
                               << "Writing /dev/full failed";
}

void TestReader::badInputGivesOneLineAndAFailureStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mode);
    QFETCH(QString, message);

    const Run run = runProgram(arguments, mode);
    // Above 0 rather than not 0, because a crash or a timeout gives -1.
    QVERIFY2(run.status > 0, qPrintable(QString::number(run.status) + " " + run.err));
    // Ending in a newline and having just one means exactly one complete line, with no library
    // warnings around it.
    QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, qPrintable(run.err));
    QVERIFY2(run.err.startsWith("adsample: ") && run.err.contains(message), qPrintable(run.err));
    // At most the header went out before a failure of the output itself.
    QVERIFY(run.out.size() <= (message.startsWith("Writing") ? 1 : 0));
}

void TestReader::helpAndVersionNeedNoDisplay()
{
    // Standard output must carry the help text; with no display in the environment, a program that
    // set up its GUI first would fail here.
    Run run = runProgram({"--help"});
    QCOMPARE(run.status, 0);
    const QString help = run.out.join('\n');
    for (const char *option : {"--read", "--address <HEX>", "--count <N>", "--interval-ms <MS>",
                               "--csv <FILE>", "--version"})
        QVERIFY2(help.contains(option), qPrintable(help));

    run = runProgram({"--version"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringList{"adsample 1.0"});
}

void TestReader::csvGoesIntoWhatTheNameStandsFor_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("status");

    // The status is the expected exit code, and the setup word decides what the CSV name is before
    // the program starts.
    QTest::newRow("FIFO: its reader gets the rows") << "fifo" << 0;
    QTest::newRow("link to an older log: the log replaced, the link kept") << "link" << 0;
    QTest::newRow("disk full at the header: the older log kept") << "full disk" << 1;
}

void TestReader::csvGoesIntoWhatTheNameStandsFor()
{
    QFETCH(QString, setup);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString name = dir.filePath("readings.csv");
    const QString older = dir.filePath("older.csv");
    QVERIFY(writeOlder(older));
    QProcess reader;
    std::function<void()> inChild;
    if (setup == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
        reader.start("cat", {name}); // started first or not, the program waits for it
        QVERIFY(reader.waitForStarted());
    } else {
        // The link's target is relative, so it is looked up in the link's own folder and leads to
        // the older log next to it.
        QVERIFY(QFile::link("older.csv", name));
    }
    if (setup == "full disk") {
        // The log may not grow past a few bytes, as on a full disk; the header is far longer.
        inChild = [] {
            // Going past the limit normally kills the process with SIGXFSZ. Ignored, the signal
            // gives way to a failed write, which the program can report. The limit holds for files
            // and not for pipes, so the error message still gets through.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16, 16};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    }
    // lstat looks at the name itself and not at what a link leads to. If the program renamed a new
    // file over the name, its type or its inode would change.
    struct stat before = {};
    QVERIFY(::lstat(QFile::encodeName(name).constData(), &before) == 0);

    const Run run = runProgram({"--read", "--count", "2", "--interval-ms", "0", "--csv", name},
                               "sim", QString(), inChild);
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + " " + run.err));

    // The name is what it was: the same kind of thing, never renamed over.
    struct stat after = {};
    QVERIFY(::lstat(QFile::encodeName(name).constData(), &after) == 0);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_ino, before.st_ino);

    QStringList lines;
    if (setup == "fifo") {
        // cat ends only when the writing side closes the FIFO, so its output is complete once it
        // has finished.
        QVERIFY(reader.waitForFinished(30000));
        lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    } else {
        // Read through the log's own name, so this also shows that the rows went through the link
        // into its target.
        QFile file(older);
        QVERIFY(file.open(QIODevice::ReadOnly));
        lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    if (status != 0) {
        // The message has to give the name the user typed, not that of the file behind the link.
        QVERIFY2(run.err.contains(name), qPrintable(run.err));
        QCOMPARE(lines, QStringList{"an older log that must survive"});
        // Two entries, the link and the log: a temporary file left behind by the failed write
        // would make three, hidden or not.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
        return;
    }
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], expectedHeader());
    for (int i = 1; i <= 2; ++i) {
        const QString problem = checkRow(lines[i], 16);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

// Runs without an application object. That suffices here, since QProcess is used only through its
// waiting calls, which need no event loop.
QTEST_APPLESS_MAIN(TestReader)
#include "tst_reader.moc"
