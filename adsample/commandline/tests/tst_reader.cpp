#include "bytenamedfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run
{
    int status = -1;
    QStringList out; // standard output's lines
    QString err;
};

// How the program is started besides its arguments.
struct Start
{
    QString mode = QStringLiteral("sim"); // of the port library
    QString cardFile;                     // the simulated card's, when not the built-in one
    QString trace;                        // the file every port operation is appended to
    QString syncRecord;                   // the file the size synced by each fdatasync goes to
    QString zone;                         // TZ, when not the test's own
    QString program = QStringLiteral(ADSAMPLE_PROGRAM);
};

// Has the program started in env record the file size each of its disk syncs takes in.
void recordSyncs(QProcessEnvironment &env, const QString &record)
{
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SYNC_RECORDER));
    env.insert(QStringLiteral("VX_SYNC_RECORD"), record);
    // A sanitized build would otherwise refuse a library loaded ahead of its runtime.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + ':') + "verify_asan_link_order=0");
}

QList<qint64> syncedSizes(const QString &record)
{
    QFile file(record);
    QList<qint64> sizes;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                sizes << line.toLongLong();
    }
    return sizes;
}

// The environment of the program: no display of any kind and no session's runtime folder (as
// under cron or ssh), the port library as start says.
QProcessEnvironment programEnvironment(const Start &start)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR",
                             "QT_QPA_PLATFORM", "DALVEX32_TRACE", "DALVEX32_SIM_CONFIG"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DALVEX32_MODE"), start.mode);
    if (!start.cardFile.isEmpty())
        env.insert(QStringLiteral("DALVEX32_SIM_CONFIG"), start.cardFile);
    if (!start.trace.isEmpty())
        env.insert(QStringLiteral("DALVEX32_TRACE"), start.trace);
    if (!start.syncRecord.isEmpty())
        recordSyncs(env, start.syncRecord);
    if (!start.zone.isEmpty())
        env.insert(QStringLiteral("TZ"), start.zone);
    return env;
}

// Runs the program with no display of any kind; inChild runs in the child before the program.
Run runProgram(const QStringList &arguments, const Start &start = {},
               const std::function<void()> &inChild = {})
{
    const QProcessEnvironment env = programEnvironment(start);
    QProcess process;
    process.setProcessEnvironment(env);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(start.program, arguments);
    Run run;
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

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString expectedHeader()
{
    QStringList columns{"time"};
    for (int k = 0; k < 16; ++k)
        columns << QString("ch%1_raw").arg(k) << QString("ch%1_volts").arg(k);
    return (columns << "dac0_volts"
                    << "dac1_volts")
        .join(',');
}

// The microseconds since the epoch of a row's time, "2026-03-04T05:06:07.089123+01:00", when it
// is the local time of a moment in the last ten minutes with the offset from UTC that the local
// time has then; -1 for any other text.
qint64 rowTime(const QString &text)
{
    static const QRegularExpression form(
        R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\.(\d{6})([+-]\d\d:\d\d)$)");
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return -1;
    const QDateTime time =
        QDateTime::fromString(match.captured(1) + match.captured(3), Qt::ISODate);
    if (!time.isValid() || qAbs(time.secsTo(QDateTime::currentDateTime())) > 600 ||
        time.toLocalTime().offsetFromUtc() != time.offsetFromUtc() ||
        time.toLocalTime().time() != QTime::fromString(match.captured(1).mid(11), Qt::ISODate))
        return -1;
    return time.toSecsSinceEpoch() * 1000000 + match.captured(2).toLongLong();
}

// Checks one reading line of the built-in simulated card; empty when it is right.
QString checkRow(const QString &line, int channels)
{
    const QStringList f = line.split(',');
    if (f.size() != 35)
        return "expected 35 fields: " + line;
    if (rowTime(f[0]) < 0)
        return "not the local ISO 8601 time with microseconds and offset: " + f[0];
    // Input 0 of the built-in card stands at 1.5 V: raw (1.5 / 10 + 0.5) * 65536 rounded.
    if (f[1] != "42598" || f[2] != "1.49993896484375")
        return "channel 0: " + f[1] + ", " + f[2];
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
    void writesTheReadingsToAFile_data();
    void writesTheReadingsToAFile();
    void eightChannelCardLeavesTheOtherColumnsEmpty();
    void rowsWithoutAPauseHaveTimesOfTheirOwn();
    void rowTimesAreTheLocalTimeOfTheProgramsZone_data();
    void rowTimesAreTheLocalTimeOfTheProgramsZone();
    void badInputGivesOneLineAndAFailureStatus_data();
    void badInputGivesOneLineAndAFailureStatus();
    void baseAddressesPastTheIoSpaceAreRefusedBeforeAnyPort_data();
    void baseAddressesPastTheIoSpaceAreRefusedBeforeAnyPort();
    void commandLineIsReadBeforeAnyDisplay_data();
    void commandLineIsReadBeforeAnyDisplay();
    void helpAndVersionNeedNoDisplay();
    void closedStandardOutputIsAWriteErrorThatNoFileTakesOver();
    void helpAndVersionThatCannotBeWrittenFail_data();
    void helpAndVersionThatCannotBeWrittenFail();
    void fileNamesThatAreNotUtf8AreRefused_data();
    void fileNamesThatAreNotUtf8AreRefused();
    void windowWithoutADisplayIsTold();
    void noCardIsToldOnceAndTheReadingGoesOn();
    void stopBySignalEndsBetweenWholePolls_data();
    void stopBySignalEndsBetweenWholePolls();
    void csvGoesIntoWhatTheNameStandsFor_data();
    void csvGoesIntoWhatTheNameStandsFor();
    void fileRowsReachTheDiskAtMostOnceASecondAndAllAtTheEnd_data();
    void fileRowsReachTheDiskAtMostOnceASecondAndAllAtTheEnd();
    void rowsWaitingForTheDiskAreSyncedInThePause();
    void selfTestTellsWhetherTheCardMeasuresRight_data();
    void selfTestTellsWhetherTheCardMeasuresRight();
    void selfTestWritesOneCsvRowPerPoint();
    void selfTestEndedBySignalLeavesTheOutputsAtZero();
    void readWritesTheGivenOutputsAndEndsAtZero();
    void firstRowReadsTheOutputsAtTheVoltsItNames_data();
    void firstRowReadsTheOutputsAtTheVoltsItNames();
    void outputOutsideTheDacRangeIsRefusedBeforeAnyIsWritten_data();
    void outputOutsideTheDacRangeIsRefusedBeforeAnyIsWritten();
    void readerThatLeavesIsAWriteErrorThatSetsTheOutputsToZero_data();
    void readerThatLeavesIsAWriteErrorThatSetsTheOutputsToZero();
    void selfTestReportThatCannotBeWrittenWholeFails_data();
    void selfTestReportThatCannotBeWrittenWholeFails();
    void stopSignalEndsTheWaitForAFifosReader_data();
    void stopSignalEndsTheWaitForAFifosReader();
    void stopSignalEndsAWriteThatWaitsForRoom_data();
    void stopSignalEndsAWriteThatWaitsForRoom();
};

void TestReader::readsTheSimulatedCardWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("rows");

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

void TestReader::writesTheReadingsToAFile_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("short name") << "readings.csv";
    // The longest name a folder takes has a new file of its own beside it too.
    QTest::newRow("name of 255 bytes") << QString("r").repeated(251) + ".csv";
}

void TestReader::writesTheReadingsToAFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file that is replaced\n");
    old.close();

    const Run run = runProgram({"--read", "--count", "2", "--interval-ms", "0", "--csv", path});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QCOMPARE(lines.size(), 4); // the last line ends too
    QCOMPARE(lines[0], expectedHeader());
    QVERIFY(lines[3].isEmpty());
    for (int i = 1; i <= 2; ++i) {
        const QString problem = checkRow(lines[i], 16);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

// A poll of the traced card takes many microseconds, however fast the machine: each row has a
// later time than the one before.
void TestReader::rowsWithoutAPauseHaveTimesOfTheirOwn()
{
    QTemporaryDir dir;
    Start start;
    start.trace = dir.filePath("ports.txt");
    const Run run = runProgram({"--read", "--count", "20", "--interval-ms", "0"}, start);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out.size(), 21);
    qint64 before = -1;
    for (int i = 1; i <= 20; ++i) {
        const QString time = run.out[i].section(',', 0, 0);
        const qint64 microseconds = rowTime(time);
        QVERIFY2(microseconds > before, qPrintable(time));
        before = microseconds;
    }
}

void TestReader::rowTimesAreTheLocalTimeOfTheProgramsZone_data()
{
    QTest::addColumn<QString>("zone");

    QTest::newRow("UTC") << "UTC";
    QTest::newRow("east, half an hour") << "Asia/Kolkata";
    QTest::newRow("west, half an hour") << "America/St_Johns";
    QTest::newRow("summer time of half an hour") << "Australia/Lord_Howe";
    QTest::newRow("three quarters of an hour") << "Asia/Kathmandu";
}

void TestReader::rowTimesAreTheLocalTimeOfTheProgramsZone()
{
    QFETCH(QString, zone);
    const QTimeZone timeZone(zone.toLatin1());
    QVERIFY2(timeZone.isValid(), qPrintable(zone));

    Start start;
    start.zone = zone;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Run run = runProgram({"--read", "--count", "3", "--interval-ms", "0"}, start);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out.size(), 4);
    static const QRegularExpression form(
        R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\.\d{6}([+-]\d\d:\d\d)$)");
    for (int i = 1; i <= 3; ++i) {
        const QString text = run.out[i].section(',', 0, 0);
        const QRegularExpressionMatch match = form.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const QDateTime time =
            QDateTime::fromString(match.captured(1) + match.captured(2), Qt::ISODate);
        QVERIFY2(time >= before && time <= after, qPrintable(text));
        // The zone's own offset at that moment, and the clock it shows then.
        const QDateTime local = time.toTimeZone(timeZone);
        QCOMPARE(time.offsetFromUtc(), local.offsetFromUtc());
        QCOMPARE(local.toString("yyyy-MM-ddTHH:mm:ss"), match.captured(1));
    }
}

void TestReader::eightChannelCardLeavesTheOtherColumnsEmpty()
{
    QTemporaryDir dir;
    const QString card = dir.filePath("card.txt");
    QFile file(card);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("config 06   # 8 channels, bipolar, 10 V span\n");
    file.close();

    Start start;
    start.cardFile = card;
    const Run run = runProgram({"--read"}, start);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out.size(), 2);
    const QString problem = checkRow(run.out[1], 8);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestReader::badInputGivesOneLineAndAFailureStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QString notHex = "'%1' is not a hexadecimal address (0 to FFF4).";
    QTest::newRow("address not hex")
        << QStringList{"--read", "--address", "hello"} << "sim" << 2 << notHex.arg("hello");
    QTest::newRow("prefix alone") << QStringList{"--read", "--address", "0x"} << "sim" << 2
                                  << notHex.arg("0x");
    QTest::newRow("prefix twice") << QStringList{"--read", "--address", "0x0x300"} << "sim" << 2
                                  << notHex.arg("0x0x300");
    QTest::newRow("dollar prefix")
        << QStringList{"--read", "--address", "$300"} << "sim" << 2 << notHex.arg("$300");
    QTest::newRow("empty address")
        << QStringList{"--read", "--address", ""} << "sim" << 2 << notHex.arg("");
    const QString twice = "the option --%1 is given more than once; give it once.";
    QTest::newRow("count twice") << QStringList{"--read", "--count", "1", "--count", "3"} << "sim"
                                 << 2 << twice.arg("count");
    QTest::newRow("csv twice") << QStringList{"--read", "--csv", "a.csv", "--csv", "b.csv"} << "sim"
                               << 2 << twice.arg("csv");
    QTest::newRow("address twice, same value")
        << QStringList{"--read", "--address", "300", "--address=300"} << "sim" << 2
        << twice.arg("address");
    QTest::newRow("check twice") << QStringList{"--check", "a.vx8212", "--check", "b.vx8212"}
                                 << "sim" << 2 << twice.arg("check");
    QTest::newRow("read twice") << QStringList{"--read", "--read"} << "sim" << 2
                                << twice.arg("read");
    QTest::newRow("address past the I/O space") << QStringList{"--read", "--address", "FFF5"}
                                                << "sim" << 2 << "past the last I/O port FFFF";
    QTest::newRow("count 0") << QStringList{"--read", "--count", "0"} << "sim" << 2
                             << "--count needs a whole number of polls from 1 to 1000000000, "
                                "not '0'.";
    QTest::newRow("count past its limit") << QStringList{"--read", "--count", "1000000001"} << "sim"
                                          << 2 << "from 1 to 1000000000, not '1000000001'.";
    QTest::newRow("count not a number")
        << QStringList{"--read", "--count", "many"} << "sim" << 2 << "--count";
    QTest::newRow("negative interval")
        << QStringList{"--read", "--interval-ms", "-5"} << "sim" << 2 << "--interval-ms";
    // Every number of the command line is taken as an address is: no blank, no plus sign.
    const QString volts = "--dac%1 needs volts within DAC %1's range, 0 to 10 V or 0 to 5 V as "
                          "its jumper sets it, not '%2'.";
    QTest::newRow("volts after a blank")
        << QStringList{"--read", "--dac0", " 2"} << "sim" << 2 << volts.arg(0).arg(" 2");
    QTest::newRow("volts before a tab")
        << QStringList{"--read", "--dac1", "2\t"} << "sim" << 2 << volts.arg(1).arg("2\t");
    QTest::newRow("volts with a plus sign")
        << QStringList{"--read", "--dac0", "+2"} << "sim" << 2 << volts.arg(0).arg("+2");
    // Below 0 V a value is outside the range; with a minus sign 0 is no volts the DAC gives.
    QTest::newRow("negative zero volts")
        << QStringList{"--read", "--dac0", "-0.0"} << "sim" << 2 << volts.arg(0).arg("-0.0");
    QTest::newRow("count after a blank")
        << QStringList{"--read", "--count", " 5"} << "sim" << 2
        << "--count needs a whole number of polls from 1 to 1000000000, not ' 5'.";
    QTest::newRow("interval before a blank")
        << QStringList{"--read", "--interval-ms", "0 "} << "sim" << 2 << "not '0 '.";
    QTest::newRow("interval of minus 0")
        << QStringList{"--read", "--interval-ms", "-0"} << "sim" << 2 << "not '-0'.";
    QTest::newRow("tolerance after a blank")
        << QStringList{"--selftest", "--tolerance-mv", " 20"} << "sim" << 2
        << "--tolerance-mv needs a number of millivolts above 0 and at most 20000, not ' 20'.";
    QTest::newRow("tolerance with a plus sign")
        << QStringList{"--selftest", "--tolerance-mv", "+20"} << "sim" << 2 << "not '+20'.";
    QTest::newRow("loop input after a blank")
        << QStringList{"--selftest", "--loop", "0: 2"} << "sim" << 2 << "not '0: 2'.";
    QTest::newRow("unknown option")
        << QStringList{"--read", "--fast"} << "sim" << 2 << "unknown option '--fast'";
    QTest::newRow("missing value")
        << QStringList{"--read", "--count"} << "sim" << 2 << "--count needs a value.";
    QTest::newRow("stray argument")
        << QStringList{"--read", "now"} << "sim" << 2 << "unexpected argument 'now'";
    QTest::newRow("empty file name")
        << QStringList{"--read", "--csv", ""} << "sim" << 2 << "--csv needs a file name.";
    QTest::newRow("refused ports")
        << QStringList{"--read"} << "simulator" << 1 << "DALVEX32_MODE is 'simulator'";
    QTest::newRow("folder missing") << QStringList{"--read", "--csv", "/nonexistent/r.csv"} << "sim"
                                    << 1 << "/nonexistent/r.csv cannot be opened";
    QTest::newRow("disk full") << QStringList{"--read", "--csv", "/dev/full"} << "sim" << 1
                               << "Writing /dev/full failed";
    // The process's own name file, which it may write, in a folder that makes no new file.
    QTest::newRow("file in /proc")
        << QStringList{"--read", "--csv", "/proc/self/comm"} << "sim" << 1
        << "/proc/self/comm cannot be opened for writing: the file system does not allow a new "
           "file in the folder /proc/self, and the file is replaced by a complete new one "
           "written beside it.";
}

void TestReader::badInputGivesOneLineAndAFailureStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mode);
    QFETCH(int, status);
    QFETCH(QString, message);

    Start start;
    start.mode = mode;
    const Run run = runProgram(arguments, start);
    QCOMPARE(run.status, status);
    QStringList lines = run.err.split('\n');
    QVERIFY2(lines.size() >= 2 && lines.takeLast().isEmpty(), qPrintable(run.err));
    // A wrong command line adds the way to the help.
    QCOMPARE(lines.size(), status == 2 ? 2 : 1);
    if (status == 2)
        QCOMPARE(lines[1], "Try 'adsample --help' for more information.");
    QVERIFY2(lines[0].startsWith("adsample: ") && lines[0].contains(message), qPrintable(run.err));
    // At most the header went out before a failure of the output itself.
    QVERIFY(run.out.size() <= (message.startsWith("Writing") ? 1 : 0));
}

void TestReader::baseAddressesPastTheIoSpaceAreRefusedBeforeAnyPort_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message"); // empty: the address is taken

    const QString pastFFFF = "adsample: Base address %1 lies past the last I/O port FFFF: use a "
                             "base address from 0 to FFF4.";
    QTest::newRow("highest base that fits") << "FFF4" << QString();
    QTest::newRow("0x prefix") << "0x300" << QString();
    QTest::newRow("0X prefix, lower-case digits") << "0Xfff4" << QString();
    QTest::newRow("leading zeros") << "0000000300" << QString();
    QTest::newRow("registers past FFFF") << "FFFF"
                                         << "adsample: Base address FFFF puts the card's "
                                            "registers up to port 1000A, past the last I/O port "
                                            "FFFF: use a base address from 0 to FFF4.";
    QTest::newRow("10000 would be port 0") << "10000" << pastFFFF.arg("10000");
    QTest::newRow("1a300 would be A300") << "1a300" << pastFFFF.arg("1a300");
    QTest::newRow("12345") << "12345" << pastFFFF.arg("12345");
    QTest::newRow("0x10000") << "0x10000" << pastFFFF.arg("10000");
    QTest::newRow("FFFFFFFF") << "FFFFFFFF" << pastFFFF.arg("FFFFFFFF");
}

// The bus decodes 16 address bits: a higher base would reach the PC's own ports. Such a base is
// refused as typed, before any port operation.
void TestReader::baseAddressesPastTheIoSpaceAreRefusedBeforeAnyPort()
{
    QFETCH(QString, address);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString trace = dir.filePath("ports.log");
    Start start;
    start.trace = trace;
    const Run run = runProgram({"--read", "--address", address}, start);
    QFile traced(trace);
    const QByteArray ops = traced.open(QIODevice::ReadOnly) ? traced.readAll() : QByteArray();
    if (message.isEmpty()) {
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const uint base = QString(address).remove(QRegularExpression("^0[xX]")).toUInt(nullptr, 16);
        const QString configRead = "inb " + QString::number(base + 8, 16).toUpper() + " ";
        QVERIFY2(ops.startsWith(configRead.toLatin1()), ops.left(40).constData());
        return;
    }
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, message + "\nTry 'adsample --help' for more information.\n");
    QVERIFY(run.out.isEmpty());
    QVERIFY2(ops.isEmpty(), ops.constData());
}

void TestReader::commandLineIsReadBeforeAnyDisplay_data()
{
    QTest::addColumn<QString>("startedAs");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option")
        << "adsample" << QStringList{"--bogus"} << "adsample: unknown option '--bogus'.";
    QTest::newRow("unknown short option")
        << "adsample" << QStringList{"-x"} << "adsample: unknown option '-x'.";
    QTest::newRow("stray argument")
        << "adsample" << QStringList{"300"} << "adsample: unexpected argument '300'.";
    QTest::newRow("--count without --read") << "adsample" << QStringList{"--count", "5"}
                                            << "adsample: the option --count needs --read.";
    QTest::newRow("--address without --read")
        << "adsample" << QStringList{"--address", "310"}
        << "adsample: the option --address needs --read or --check or --selftest.";
    QTest::newRow("--csv without --read")
        << "adsample" << QStringList{"--csv", "r.csv"}
        << "adsample: the option --csv needs --read or --selftest.";
    QTest::newRow("--interval-ms without --read")
        << "adsample" << QStringList{"--interval-ms", "10"}
        << "adsample: the option --interval-ms needs --read.";
    QTest::newRow("toolkit option taken, ours refused")
        << "adsample" << QStringList{"-platform", "offscreen", "--count", "5"}
        << "adsample: the option --count needs --read.";
    QTest::newRow("installed name") << "vx8212-adsample" << QStringList{"--bogus"}
                                    << "vx8212-adsample: unknown option '--bogus'.";
    QTest::newRow("installed name, reader")
        << "vx8212-adsample" << QStringList{"--read", "--csv", ""}
        << "vx8212-adsample: --csv needs a file name.";
}

// On a text console, with no display of any kind, a wrong command line is told by the name the
// program was started by, with the way to the help, before any window system is reached.
void TestReader::commandLineIsReadBeforeAnyDisplay()
{
    QFETCH(QString, startedAs);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString program = dir.filePath(startedAs);
    QVERIFY(QFile::link(QStringLiteral(ADSAMPLE_PROGRAM), program));
    Start start;
    start.program = program;
    const Run run = runProgram(arguments, start);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err,
             QString("%1\nTry '%2 --help' for more information.\n").arg(message, startedAs));
    QVERIFY(run.out.isEmpty());
}

void TestReader::helpAndVersionNeedNoDisplay()
{
    Run run = runProgram({"--help"});
    QCOMPARE(run.status, 0);
    const QString help = run.out.join('\n');
    for (const char *option : {"--read", "--address <HEX>", "--count <N>", "--interval-ms <MS>",
                               "--csv <FILE>", "--version"})
        QVERIFY2(help.contains(option), qPrintable(help));

    run = runProgram({"--version"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringList{"adsample 1.0"});

    QTemporaryDir dir;
    Start installed;
    installed.program = dir.filePath("vx8212-adsample");
    QVERIFY(QFile::link(QStringLiteral(ADSAMPLE_PROGRAM), installed.program));
    run = runProgram({"--version"}, installed);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringList{"vx8212-adsample 1.0"});
}

// Started with its standard output closed (`>&-`), the reader cannot write its rows: a write
// error like any other. No file it opens takes the closed descriptor's number, so neither the
// rows nor, with standard error closed too, the message go into the port trace.
void TestReader::closedStandardOutputIsAWriteErrorThatNoFileTakesOver()
{
    QTemporaryDir dir;
    Start start;
    start.trace = dir.filePath("ports.txt");
    const Run outputClosed = runProgram({"--read"}, start, [] { ::close(STDOUT_FILENO); });
    QCOMPARE(outputClosed.status, 1);
    QVERIFY2(outputClosed.err.startsWith("adsample: Writing standard output failed: " +
                                         QString::fromLocal8Bit(std::strerror(EBADF)) + '.'),
             qPrintable(outputClosed.err));

    const Run bothClosed = runProgram({"--read"}, start, [] {
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
    });
    QCOMPARE(bothClosed.status, 1);
    const QByteArray trace = readAll(start.trace);
    QVERIFY(!trace.isEmpty());
    for (const QByteArray &line : trace.split('\n'))
        QVERIFY2(line.isEmpty() || line.startsWith("out ") || line.startsWith("in"), line);
}

void TestReader::helpAndVersionThatCannotBeWrittenFail_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("help") << "--help";
    QTest::newRow("version") << "--version";
}

// A text the user asked for and did not get is no success.
void TestReader::helpAndVersionThatCannotBeWrittenFail()
{
    QFETCH(QString, option);
    const Run run = runProgram({option}, {}, [] {
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, STDOUT_FILENO);
    });
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, "adsample: Writing standard output failed: " +
                          QString::fromLocal8Bit(std::strerror(ENOSPC)) + ".\n");
}

void TestReader::fileNamesThatAreNotUtf8AreRefused_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the name
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("exists");

    QTest::newRow("--csv") << QStringList{"--read", "--csv", "FILE"} << "csv" << false;
    QTest::newRow("--csv over an older log")
        << QStringList{"--read", "--csv", "FILE"} << "csv" << true;
    QTest::newRow("--check") << QStringList{"--check", "FILE"} << "check" << true;
    QTest::newRow("--check with an address")
        << QStringList{"--check", "FILE", "--address", "0x2A0"} << "check" << true;
}

// The toolkit takes file names as UTF-8: a name in Latin-1 would be read or written as another
// name, so it is refused, and no file of any name is written.
void TestReader::fileNamesThatAreNotUtf8AreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, option);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    const ByteNamedFile file(dir.path(), "caf\xe9.txt");
    if (exists)
        QVERIFY(file.write("older\n"));
    Start start;
    start.program = QStringLiteral("/bin/sh");
    const Run run = runProgram(file.shellArguments(ADSAMPLE_PROGRAM, arguments), start);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, "adsample: the file name '" + dir.path() + "/caf\\xE9.txt' given to --" +
                          option +
                          " is not valid UTF-8; use a name in UTF-8.\nTry 'adsample --help' "
                          "for more information.\n");
    QVERIFY(run.out.isEmpty());
    QCOMPARE(entryCount(dir.path()), exists ? 1 : 0);
    if (exists)
        QCOMPARE(file.content(), QByteArray("older\n"));
}

// The window asked for where there is no display: a message of the program's own and status 1,
// not the toolkit's platform plugin message and an abort. No port is touched.
void TestReader::windowWithoutADisplayIsTold()
{
    QTemporaryDir dir;
    Start start;
    start.trace = dir.filePath("trace");
    const Run run = runProgram({}, start);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             QStringLiteral("adsample: there is no display to open the window on (DISPLAY "
                            "and WAYLAND_DISPLAY are not set).\nStart it from a desktop "
                            "session; 'adsample --help' lists what it does without one.\n"));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFileInfo::exists(start.trace) || QFileInfo(start.trace).size() == 0);
}

void TestReader::noCardIsToldOnceAndTheReadingGoesOn()
{
    // The built-in card sits at 300; at 310 the empty bus reads FF.
    const Run run =
        runProgram({"--read", "--address", "310", "--count", "3", "--interval-ms", "0"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, "adsample: No VX-8212 seems to answer at address 310: its configuration "
                      "register reads FF.\n");
    QCOMPARE(run.out.size(), 4);
    QCOMPARE(run.out[3].split(',').size(), 35);
}

void TestReader::stopBySignalEndsBetweenWholePolls_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("duringPoll");

    QTest::newRow("SIGINT during a poll") << SIGINT << true;
    QTest::newRow("SIGTERM during a poll") << SIGTERM << true;
    QTest::newRow("SIGHUP during a poll") << SIGHUP << true;
    QTest::newRow("SIGINT in the pause") << SIGINT << false;
    QTest::newRow("SIGTERM in the pause") << SIGTERM << false;
}

// A stop signal ends the reader between two polls: the card never gets half a frame, every row
// written is whole, and the program ends by the signal, so a shell reports 128 + its number and
// a script sees that it was interrupted.
void TestReader::stopBySignalEndsBetweenWholePolls()
{
    QFETCH(int, signal);
    QFETCH(bool, duringPoll);

    QTemporaryDir dir;
    const QString trace = dir.filePath("ports.fifo");
    const QString csvPath = dir.filePath("readings.csv");
    // Port operations are traced into a pipe that is not read: once it is full, the reader
    // stands still inside a port operation, that is inside Begin or a poll.
    QVERIFY(::mkfifo(QFile::encodeName(trace).constData(), 0600) == 0);
    const int traced = ::open(QFile::encodeName(trace).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(traced >= 0);

    const QString syncRecord = dir.filePath("syncs.txt");
    QProcess process;
    Start start;
    start.trace = trace;
    start.syncRecord = syncRecord;
    process.setProcessEnvironment(programEnvironment(start));
    // As from a terminal: a test run started in the background would pass SIGINT on ignored.
    process.setChildProcessModifier([] {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    });
    process.start(ADSAMPLE_PROGRAM, {"--read", "--count", "1000000", "--interval-ms",
                                     duringPoll ? "0" : "600000", "--csv", csvPath});
    QVERIFY(process.waitForStarted());
    const auto wchan = [&process] {
        QFile file(QString("/proc/%1/wchan").arg(process.processId()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray ops;
    const auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(traced, buffer, sizeof buffer)) > 0;)
            ops.append(buffer, n);
    };
    if (duringPoll) {
        QTRY_VERIFY_WITH_TIMEOUT(wchan().contains("pipe_write"), 30000);
    } else {
        // The first row is written; the reader now waits for the next poll.
        QTRY_VERIFY_WITH_TIMEOUT(
            (drain(), ops.endsWith("out 309 02\n")) && readAll(csvPath).count('\n') == 2, 30000);
    }
    QVERIFY(::kill(pid_t(process.processId()), signal) == 0);
    // The reader may finish its poll now; the pipe is read to its end.
    QVERIFY(::fcntl(traced, F_SETFL, 0) == 0);
    drain();
    ::close(traced);
    QVERIFY(process.waitForFinished(30000));

    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), signal);
    QVERIFY2(process.readAllStandardError().isEmpty(), "no message");
    const QByteArray csv = readAll(csvPath);
    QVERIFY(csv.endsWith('\n'));
    const QStringList lines = QString::fromUtf8(csv).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines[0], expectedHeader());
    for (int i = 1; i < lines.size(); ++i) {
        const QString problem = checkRow(lines[i], 16);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // Begin is 150 port operations, setting both outputs before the first poll 36 and a poll of
    // 16 channels 68; the last one closes DAC 1's frame.
    const qsizetype count = ops.count('\n');
    QVERIFY2(count >= 186 && (count - 186) % 68 == 0, qPrintable(QString::number(count)));
    QCOMPARE((count - 186) / 68, lines.size() - 1);
    QVERIFY(ops.endsWith("out 309 02\n"));
    // The rows that waited for the disk were synced before the program ended.
    const QList<qint64> synced = syncedSizes(syncRecord);
    QVERIFY(!synced.isEmpty());
    QCOMPARE(synced.last(), csv.size());
}

void TestReader::csvGoesIntoWhatTheNameStandsFor_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("status");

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
        QVERIFY(QFile::link("older.csv", name));
    }
    if (setup == "full disk") {
        // The log may not grow past a few bytes, as on a full disk; the header is far longer.
        inChild = [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16, 16};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    }
    struct stat before = {};
    QVERIFY(::lstat(QFile::encodeName(name).constData(), &before) == 0);

    const Run run =
        runProgram({"--read", "--count", "2", "--interval-ms", "0", "--csv", name}, {}, inChild);
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + " " + run.err));

    // The name is what it was: the same kind of thing, never renamed over.
    struct stat after = {};
    QVERIFY(::lstat(QFile::encodeName(name).constData(), &after) == 0);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_ino, before.st_ino);

    QStringList lines;
    if (setup == "fifo") {
        QVERIFY(reader.waitForFinished(30000));
        lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    } else {
        QFile file(older);
        QVERIFY(file.open(QIODevice::ReadOnly));
        lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    if (status != 0) {
        QVERIFY2(run.err.contains(name), qPrintable(run.err));
        QCOMPARE(lines, QStringList{"an older log that must survive"});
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

void TestReader::fileRowsReachTheDiskAtMostOnceASecondAndAllAtTheEnd_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("maxSyncs");

    // As fast as the card goes, 2000 rows take a fraction of a second: a sync per row would be
    // 2000 syncs.
    QTest::newRow("2000 rows as fast as the card goes") << 2000 << 50;
    QTest::newRow("one row: synced once") << 1 << 1;
}

// A disk sync takes far longer than a poll: the rows of a file reach the disk at most once a
// second, and whatever waits is synced before the program ends.
void TestReader::fileRowsReachTheDiskAtMostOnceASecondAndAllAtTheEnd()
{
    QFETCH(int, rows);
    QFETCH(int, maxSyncs);

    QTemporaryDir dir;
    const QString path = dir.filePath("readings.csv");
    const QString record = dir.filePath("syncs.txt");
    Start start;
    start.syncRecord = record;
    const Run run = runProgram(
        {"--read", "--count", QString::number(rows), "--interval-ms", "0", "--csv", path}, start);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(readAll(path).count('\n'), rows + 1);
    const QList<qint64> synced = syncedSizes(record);
    QVERIFY(!synced.isEmpty());
    QVERIFY2(synced.size() <= maxSyncs, qPrintable(QString::number(synced.size())));
    // Every sync takes in rows the one before did not; the last takes in all of them.
    for (qsizetype i = 1; i < synced.size(); ++i)
        QVERIFY(synced[i] > synced[i - 1]);
    QCOMPARE(synced.last(), QFileInfo(path).size());
}

// With polls 700 ms apart, the second row waits for the disk only until a second has passed
// since the first sync, in the pause before the third poll; then a stop signal syncs the rest.
void TestReader::rowsWaitingForTheDiskAreSyncedInThePause()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("readings.csv");
    const QString record = dir.filePath("syncs.txt");
    QProcess process;
    Start start;
    start.syncRecord = record;
    process.setProcessEnvironment(programEnvironment(start));
    process.setChildProcessModifier([] { std::signal(SIGTERM, SIG_DFL); });
    process.start(ADSAMPLE_PROGRAM,
                  {"--read", "--count", "1000000", "--interval-ms", "700", "--csv", path});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(syncedSizes(record).size() >= 2, 30000);
    QVERIFY(::kill(pid_t(process.processId()), SIGTERM) == 0);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), SIGTERM);

    const QByteArray csv = readAll(path);
    const QList<qint64> synced = syncedSizes(record);
    // The header, then the first row synced as it was written, then the second row alone.
    qsizetype end = -1;
    for (int line = 0; line < 3; ++line)
        end = csv.indexOf('\n', end + 1);
    QVERIFY(end > 0);
    QCOMPARE(synced[0], csv.indexOf('\n', csv.indexOf('\n') + 1) + 1);
    QCOMPARE(synced[1], end + 1);
    QCOMPARE(synced.last(), csv.size());
}

// A card file in dir with the given lines; its path.
QString writeCard(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath("card.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return path;
}

// The DAC port's bytes of a trace file's lines ("out 309 81").
QList<int> dacBytes(const QByteArray &trace)
{
    QList<int> bytes;
    for (const QByteArray &line : trace.split('\n'))
        if (line.startsWith("out 309 "))
            bytes << line.mid(8).toInt(nullptr, 16);
    return bytes;
}

// The 36 bytes that set DAC 0 and then DAC 1 to 0 V.
QList<int> bothDacsToZero()
{
    QList<int> bytes{0x81, 0x03, 0x83, 0x01};
    bytes << QList<int>(12, 0x01) << 0x00 << 0x02 << 0x81 << 0x83 << 0x03 << 0x01;
    bytes << QList<int>(12, 0x01) << 0x00 << 0x02;
    return bytes;
}

// Whether a frame of the DAC bytes (18 bytes each) sets an output to other than 0 V.
bool drivenAtSomePoint(const QList<int> &dac)
{
    const QList<int> zero = bothDacsToZero();
    for (qsizetype i = 0; i + 18 <= dac.size(); i += 18) {
        const QList<int> frame = dac.mid(i, 18);
        if (frame != zero.mid(0, 18) && frame != zero.mid(18))
            return true;
    }
    return false;
}

void TestReader::selfTestTellsWhetherTheCardMeasuresRight_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("said"); // on standard output, or on error with status 2

    const QStringList bothLoops{"--selftest", "--loop", "0:2", "--loop", "1:3"};
    QTest::newRow("built-in card, both loops")
        << QByteArray() << bothLoops << 0
        << QStringList{"Loop DAC 0 -> input 2", "Loop DAC 1 -> input 3",
                       "PASS: every point within 20 mV", "Both DACs are set to 0 V.",
                       "PASS: every loop measures within its tolerance."};
    QTest::newRow("noise only") << QByteArray() << QStringList{"--selftest"} << 0
                                << QStringList{
                                       "Noise and offset, both outputs at 0 V, 64 polls:",
                                       "PASS: the noise and offset of every input were measured"};
    QTest::newRow("input 2 with gain 1.02")
        << QByteArray("channel 2 loop dac0 gain 1.02\n") << bothLoops << 1
        << QStringList{"gain error 2.00 %", "FAIL: DAC 0 -> input 2."};
    QTest::newRow("input 3 with offset 0.05")
        << QByteArray("channel 3 loop dac1 offset 0.05\n") << bothLoops << 1
        << QStringList{"offset 50.0 mV", "FAIL: DAC 1 -> input 3."};
    QTest::newRow("wiring broken")
        << QByteArray("channel 2 dc 0\n") << bothLoops << 1
        << QStringList{"no loopback seen: is DAC 0 wired to input 2?", "FAIL: DAC 0 -> input 2."};
    QTest::newRow("offset 0.03 within a tolerance of 40 mV")
        << QByteArray("channel 2 loop dac0 offset 0.03\n")
        << QStringList{"--selftest", "--loop", "0:2", "--tolerance-mv", "40"} << 0
        << QStringList{"tolerance 40 mV", "offset 30.", "PASS: every point within 40 mV"};
    QTest::newRow("offset 0.05 on +-5 V: the top point over-range")
        << QByteArray("channel 2 loop dac0 offset 0.05\n")
        << QStringList{"--selftest", "--loop", "0:2", "--tolerance-mv", "60"} << 1
        << QStringList{"FAIL over-range", "offset 50.0 mV", "FAIL: 1 point over-range"};
    QTest::newRow("no card at 310")
        << QByteArray() << QStringList{"--selftest", "--address", "310", "--loop", "0:2"} << 1
        << QStringList{"No VX-8212 seems to answer at address 310"};
    QTest::newRow("DAC 2") << QByteArray() << QStringList{"--selftest", "--loop", "2:3"} << 2
                           << QStringList{"--loop needs DAC:INPUT", "not '2:3'"};
    QTest::newRow("input 16") << QByteArray() << QStringList{"--selftest", "--loop", "0:16"} << 2
                              << QStringList{"not '0:16'"};
    QTest::newRow("input 8 of 8 differential inputs")
        << QByteArray("config 06\n") << QStringList{"--selftest", "--loop", "0:8"} << 2
        << QStringList{"input 8 does not exist: with 8 differential inputs they are 0 to 7."};
    QTest::newRow("the same loop twice")
        << QByteArray()
        << QStringList{"--selftest", "--loop", "0:2", "--loop", "1:3", "--loop", "0:02"} << 2
        << QStringList{"--loop 0:2 is given twice."};
    QTest::newRow("both DACs to one input")
        << QByteArray() << QStringList{"--selftest", "--loop", "0:2", "--loop", "1:2"} << 2
        << QStringList{"--loop 0:2 and --loop 1:2 wire both DACs to input 2: wire each DAC to an "
                       "input of its own."};
    QTest::newRow("tolerance 0") << QByteArray() << QStringList{"--selftest", "--tolerance-mv", "0"}
                                 << 2 << QStringList{"--tolerance-mv needs"};
    QTest::newRow("tolerance not a number")
        << QByteArray() << QStringList{"--selftest", "--tolerance-mv", "tight"} << 2
        << QStringList{"not 'tight'"};
    QTest::newRow("loop without --selftest")
        << QByteArray() << QStringList{"--read", "--loop", "0:2"} << 2
        << QStringList{"the option --loop needs --selftest."};
}

// The self-test on the simulated card, with the card file's faults: the report, the status, and
// the outputs left at 0 V whenever it drove them.
void TestReader::selfTestTellsWhetherTheCardMeasuresRight()
{
    QFETCH(QByteArray, card);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, said);

    QTemporaryDir dir;
    Start start;
    if (!card.isEmpty())
        start.cardFile = writeCard(dir, card);
    start.trace = dir.filePath("ports.txt");
    const Run run = runProgram(arguments, start);
    const QString out = run.out.join('\n');
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + run.err + out));
    for (const QString &words : said)
        QVERIFY2((status == 2 ? run.err : out).contains(words), qPrintable(out + run.err));
    const QList<int> dac = dacBytes(readAll(start.trace));
    if (status == 2 || out.contains("No VX-8212")) {
        QVERIFY(dac.isEmpty()); // refused before any output was driven
        if (status == 2)
            QVERIFY(run.err.endsWith("Try 'adsample --help' for more information.\n"));
    } else {
        QVERIFY(dac.size() >= 36);
        QCOMPARE(dac.mid(dac.size() - 36), bothDacsToZero());
    }
}

void TestReader::selfTestWritesOneCsvRowPerPoint()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("points.csv");
    const Run run = runProgram({"--selftest", "--loop", "0:2", "--loop", "1:3", "--csv", path});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QStringList lines = QString::fromUtf8(readAll(path)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 22);
    QCOMPARE(lines[0], "dac,input,set_volts,written_volts,measured_volts,sd_counts,error_mv,pass");
    // The top of DAC 0's sweep on the +-5 V inputs: 4.95 V asked, code 2028 written.
    const QStringList top = lines[11].split(',');
    QCOMPARE(top.size(), 8);
    QCOMPARE(top.mid(0, 4), (QStringList{"0", "2", "4.95", "4.951171875"}));
    QVERIFY(qAbs(top[4].toDouble() - 4.951171875) < 0.001);
    QCOMPARE(top[7], "1");
    QCOMPARE(lines[12].section(',', 0, 2), "1,3,0");
}

// A stop signal in the middle of a sweep: the step under way ends whole, both DACs go to 0 V,
// and the program ends by the signal.
void TestReader::selfTestEndedBySignalLeavesTheOutputsAtZero()
{
    QTemporaryDir dir;
    const QString trace = dir.filePath("ports.fifo");
    // Port operations are traced into a pipe read only so far: the test then stands still in
    // the middle of its first sweep.
    QVERIFY(::mkfifo(QFile::encodeName(trace).constData(), 0600) == 0);
    const int traced = ::open(QFile::encodeName(trace).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(traced >= 0);
    QProcess process;
    Start start;
    start.trace = trace;
    process.setProcessEnvironment(programEnvironment(start));
    process.setChildProcessModifier([] { std::signal(SIGTERM, SIG_DFL); });
    process.start(ADSAMPLE_PROGRAM, {"--selftest", "--loop", "0:2", "--loop", "1:3"});
    QVERIFY(process.waitForStarted());
    QByteArray ops;
    const auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(traced, buffer, sizeof buffer)) > 0;)
            ops.append(buffer, n);
    };
    // Begin, the outputs at 0 V and the noise polls are some 2300 operations; each point of a
    // sweep some 530.
    QTRY_VERIFY_WITH_TIMEOUT((drain(), ops.count('\n') > 4000), 30000);
    QVERIFY(::kill(pid_t(process.processId()), SIGTERM) == 0);
    QVERIFY(::fcntl(traced, F_SETFL, 0) == 0);
    drain();
    ::close(traced);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), SIGTERM);
    const QList<int> dac = dacBytes(ops);
    // More than the zero frames at the start: the sweep had driven DAC 0.
    QVERIFY(dac.size() > 3 * 36);
    QCOMPARE(dac.mid(dac.size() - 36), bothDacsToZero());
    QVERIFY(
        QString::fromUtf8(process.readAllStandardOutput()).contains("Both DACs are set to 0 V."));
}

void TestReader::readWritesTheGivenOutputsAndEndsAtZero()
{
    QTemporaryDir dir;
    Start start;
    start.trace = dir.filePath("ports.txt");
    const Run run = runProgram(
        {"--read", "--count", "2", "--interval-ms", "0", "--dac0", "2.5", "--dac1", "10"}, start);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out.size(), 3);
    // DAC 0 is wired to input 2, DAC 1 to input 3: the outputs are set before the first poll, so
    // every row reads them.
    for (int row : {1, 2}) {
        const QStringList fields = run.out[row].split(',');
        QVERIFY2(qAbs(fields[6].toDouble() - 2.5) < 0.002, qPrintable(run.out[row]));
        QCOMPARE(fields[33], "2.5");
        // 10 V has no code of its own: the highest code stands for 4095/4096 of it.
        QCOMPARE(fields[34], "9.99755859375");
        QVERIFY2(qAbs(fields[8].toDouble() - 4.99985) < 0.001, qPrintable(run.out[row])); // top
    }
    // Set before the first poll, written by each of the two, and back to 0 V at the end.
    const QList<int> dac = dacBytes(readAll(start.trace));
    QCOMPARE(dac.size(), 4 * 36);
    QCOMPARE(dac.mid(3 * 36), bothDacsToZero());
}

// A row names the volts that stood on the outputs while its inputs were read. The first row's
// inputs are read before any poll has written the outputs, so the reader sets them first, to
// 0 V as well: an earlier program may have left them driven.
void TestReader::firstRowReadsTheOutputsAtTheVoltsItNames_data()
{
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<bool>("zero");

    QTest::newRow("0 V, no --dac given") << QStringList{} << true;
    QTest::newRow("--dac0 2.5") << QStringList{"--dac0", "2.5"} << false;
}

void TestReader::firstRowReadsTheOutputsAtTheVoltsItNames()
{
    QFETCH(QStringList, outputs);
    QFETCH(bool, zero);

    QTemporaryDir dir;
    Start start;
    start.trace = dir.filePath("ports.txt");
    const Run run = runProgram(QStringList{"--read", "--count", "1"} << outputs, start);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Between Begin's last write (the channel range at base + 2) and the first conversion start
    // at base + 0, both DACs are written.
    const QByteArray trace = readAll(start.trace);
    const qsizetype begun = trace.indexOf("out 302 ");
    const qsizetype converted = trace.indexOf("out 300 ", begun);
    QVERIFY(begun >= 0 && converted > begun);
    const QList<int> beforeFirstPoll = dacBytes(trace.mid(begun, converted - begun));
    QCOMPARE(beforeFirstPoll.size(), 36);
    QCOMPARE(beforeFirstPoll == bothDacsToZero(), zero);
}

void TestReader::outputOutsideTheDacRangeIsRefusedBeforeAnyIsWritten_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("7 V on a 0 to 5 V DAC 1") << QStringList{"--read", "--dac1", "7"}
                                             << "--dac1 7 is outside DAC 1's range of 0 to 5 volts";
    QTest::newRow("below 0 V") << QStringList{"--read", "--dac0", "-0.5"}
                               << "--dac0 -0.5 is outside DAC 0's range of 0 to 10 volts";
    QTest::newRow("not a number")
        << QStringList{"--read", "--dac0", "2,5"}
        << "--dac0 needs volts within DAC 0's range, 0 to 10 V or 0 to 5 V";
    QTest::newRow("without --read")
        << QStringList{"--dac0", "1"} << "the option --dac0 needs --read.";
}

void TestReader::outputOutsideTheDacRangeIsRefusedBeforeAnyIsWritten()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    Start start;
    start.cardFile = writeCard(dir, "config 0F  # DAC 1 on 0 to 5 V\n");
    start.trace = dir.filePath("ports.txt");
    const Run run = runProgram(arguments, start);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.startsWith("adsample: " + message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(dacBytes(readAll(start.trace)).isEmpty());
}

// The program's output goes to a pipe or FIFO whose reader takes the first line and goes, as
// `| head -n 1` does: the next write fails, and that is a write error like a full disk, not the
// end by SIGPIPE that a shell reports as 141 with the outputs left driven.
void TestReader::readerThatLeavesIsAWriteErrorThatSetsTheOutputsToZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fifo");

    const QStringList read{"--read",  "--dac0",        "5", "--dac1", "2", "--count",
                           "1000000", "--interval-ms", "50"};
    const QStringList selfTest{"--selftest", "--loop", "0:2", "--loop", "1:3"};
    QTest::newRow("--read, standard output") << read << false;
    QTest::newRow("--read --csv FIFO") << read + QStringList{"--csv"} << true;
    QTest::newRow("--selftest, standard output") << selfTest << false;
    QTest::newRow("--selftest --csv FIFO") << selfTest + QStringList{"--csv"} << true;
}

void TestReader::readerThatLeavesIsAWriteErrorThatSetsTheOutputsToZero()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fifo);

    QTemporaryDir dir;
    // Port operations are traced into a pipe that is read only once the reader has gone: a
    // self-test, which is over in milliseconds, stands still in its first sweep until then.
    Start start;
    start.trace = dir.filePath("ports.fifo");
    QVERIFY(::mkfifo(QFile::encodeName(start.trace).constData(), 0600) == 0);
    const int traced =
        ::open(QFile::encodeName(start.trace).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(traced >= 0);
    int ends[2] = {-1, -1}; // standard output's pipe, or the FIFO's reader alone
    if (fifo) {
        const QString name = dir.filePath("readings.fifo");
        QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
        arguments << name;
        ends[0] = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } else {
        QVERIFY(::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0);
    }
    QVERIFY(ends[0] >= 0);
    const int writeEnd = ends[1];
    QProcess process;
    process.setProcessEnvironment(programEnvironment(start));
    process.setChildProcessModifier([writeEnd] {
        std::signal(SIGPIPE, SIG_DFL); // as a shell starts a pipeline's programs
        if (writeEnd >= 0) {
            ::dup2(writeEnd, STDOUT_FILENO);
            ::fcntl(STDOUT_FILENO, F_SETFL, 0);
        }
    });
    process.start(ADSAMPLE_PROGRAM, arguments);
    QVERIFY(process.waitForStarted());
    if (writeEnd >= 0)
        ::close(writeEnd);
    const auto drain = [](int fd, QByteArray &into) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            into.append(buffer, n);
    };
    // The trace is open: from here on, reading it to its end waits for the program's end.
    QByteArray ops;
    QTRY_VERIFY_WITH_TIMEOUT((drain(traced, ops), !ops.isEmpty()), 30000);
    // The reader takes the first line and goes; the self-test's report comes only at its end.
    if (fifo || arguments.first() == "--read") {
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((drain(ends[0], got), got.contains('\n')), 30000);
    }
    ::close(ends[0]);
    QVERIFY(::fcntl(traced, F_SETFL, 0) == 0);
    drain(traced, ops);
    ::close(traced);
    QVERIFY(process.waitForFinished(30000));

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.startsWith("adsample: ") && err.count('\n') == 1 && err.endsWith('\n') &&
                 err.contains(QString::fromLocal8Bit(std::strerror(EPIPE))) &&
                 !err.contains("kept"), // a pipe keeps nothing of what it handed on
             qPrintable(err));
    const QList<int> dac = dacBytes(ops);
    // The outputs were driven (5 V and 2 V, or a sweep) and are at 0 V at the end.
    QVERIFY(drivenAtSomePoint(dac));
    QCOMPARE(dac.mid(dac.size() - 36), bothDacsToZero());
}

// The self-test's verdict is what it is run for: when it cannot be written whole, that is a
// failure, told on standard error, with the outputs at 0 V as at every end.
void TestReader::selfTestReportThatCannotBeWrittenWholeFails_data()
{
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("full disk") << QByteArray("/dev/full");
    QTest::newRow("pipe whose reader has gone") << QByteArray();
}

void TestReader::selfTestReportThatCannotBeWrittenWholeFails()
{
    QFETCH(QByteArray, output);

    QTemporaryDir dir;
    Start start;
    start.trace = dir.filePath("ports.txt");
    int ends[2] = {-1, -1};
    QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
    ::close(ends[0]);
    const int writeEnd = ends[1];
    const Run run = runProgram({"--selftest", "--loop", "0:2"}, start, [output, writeEnd] {
        std::signal(SIGPIPE, SIG_DFL);
        const int fd = output.isEmpty() ? writeEnd : ::open(output.constData(), O_WRONLY);
        ::dup2(fd, STDOUT_FILENO);
    });
    ::close(writeEnd);
    const int error = output.isEmpty() ? EPIPE : ENOSPC;
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, "adsample: Writing the report to standard output failed: " +
                          QString::fromLocal8Bit(std::strerror(error)) + ".\n");
    const QList<int> dac = dacBytes(readAll(start.trace));
    QVERIFY(dac.size() > 3 * 36);
    QCOMPARE(dac.mid(dac.size() - 36), bothDacsToZero());
}

// Opening a FIFO waits for its reader, as a shell's redirection does; a stop signal ends that
// wait at once, by the signal, with both outputs written to 0 V: Begin has run, and the card's
// outputs are whatever an earlier program left on them.
void TestReader::stopSignalEndsTheWaitForAFifosReader_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");

    QTest::newRow("--read, SIGINT") << "--read" << SIGINT;
    QTest::newRow("--read, SIGTERM") << "--read" << SIGTERM;
    QTest::newRow("--read, SIGHUP") << "--read" << SIGHUP;
    QTest::newRow("--selftest, SIGTERM") << "--selftest" << SIGTERM;
}

void TestReader::stopSignalEndsTheWaitForAFifosReader()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);

    QTemporaryDir dir;
    const QString name = dir.filePath("readings.fifo");
    QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
    Start start;
    start.trace = dir.filePath("ports.txt");
    QProcess process;
    process.setProcessEnvironment(programEnvironment(start));
    process.setChildProcessModifier([] {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    });
    QStringList arguments{mode, "--csv", name};
    if (mode == "--selftest")
        arguments << "--loop"
                  << "0:2";
    process.start(ADSAMPLE_PROGRAM, arguments);
    QVERIFY(process.waitForStarted());
    // Begin is 150 port operations; the FIFO is opened once it has run.
    QTRY_VERIFY_WITH_TIMEOUT(readAll(start.trace).count('\n') >= 150, 30000);
    QVERIFY(::kill(pid_t(process.processId()), signal) == 0);
    const bool ended = process.waitForFinished(30000);
    if (!ended)
        process.kill();
    QVERIFY2(ended, "the wait held the signal back");

    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), signal);
    QVERIFY(process.readAllStandardError().isEmpty());
    const QList<int> dac = dacBytes(readAll(start.trace));
    if (mode == "--read")
        QCOMPARE(dac, bothDacsToZero()); // nothing else was written to them
    else
        QCOMPARE(dac.mid(dac.size() - 36), bothDacsToZero());
    struct stat st = {};
    QVERIFY(::stat(QFile::encodeName(name).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// The output goes to a pipe or FIFO whose reader stays but does not read (a paused pager, a hung
// network pipe): once it is full, the next write waits for room, and a stop signal ends that wait
// as it ends every other: the lines written are whole, both outputs are set to 0 V and the
// program ends by the signal.
void TestReader::stopSignalEndsAWriteThatWaitsForRoom_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<bool>("fullAtStart"); // else the rows fill it
    QTest::addColumn<int>("signal");

    const QStringList read{"--read", "--dac0", "3", "--count", "1000000", "--interval-ms", "0"};
    const QStringList selfTest{"--selftest", "--loop", "0:2", "--loop", "1:3"};
    QTest::newRow("--read, standard output, SIGTERM") << read << false << false << SIGTERM;
    QTest::newRow("--read, standard output, SIGHUP") << read << false << false << SIGHUP;
    QTest::newRow("--read --csv FIFO, SIGINT")
        << read + QStringList{"--csv"} << true << false << SIGINT;
    QTest::newRow("--selftest --csv FIFO, SIGTERM")
        << selfTest + QStringList{"--csv"} << true << true << SIGTERM;
    QTest::newRow("--selftest's report, SIGINT") << selfTest << false << true << SIGINT;
}

void TestReader::stopSignalEndsAWriteThatWaitsForRoom()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fifo);
    QFETCH(bool, fullAtStart);
    QFETCH(int, signal);

    QTemporaryDir dir;
    Start start;
    start.trace = dir.filePath("ports.txt");
    int ends[2] = {-1, -1}; // the end the test reads from and the one it fills the pipe through
    if (fifo) {
        const QByteArray name = QFile::encodeName(dir.filePath("readings.fifo"));
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        arguments << QFile::decodeName(name);
        ends[0] = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ends[1] = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    } else {
        QVERIFY(::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0);
    }
    QVERIFY(ends[0] >= 0 && ends[1] >= 0);
    // Two pages of room fill at once.
    QVERIFY(::fcntl(ends[0], F_SETPIPE_SZ, 8192) > 0);
    if (fullAtStart) {
        while (::write(ends[1], "older\n", 6) == 6) {
        }
    }
    const int writeEnd = fifo ? -1 : ends[1];
    QProcess process;
    process.setProcessEnvironment(programEnvironment(start));
    process.setChildProcessModifier([writeEnd] {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        if (writeEnd >= 0) {
            ::dup2(writeEnd, STDOUT_FILENO);
            ::fcntl(STDOUT_FILENO, F_SETFL, 0);
        }
    });
    process.start(ADSAMPLE_PROGRAM, arguments);
    QVERIFY(process.waitForStarted());
    ::close(ends[1]);
    const auto buffered = [&] {
        int bytes = 0;
        return ::ioctl(ends[0], FIONREAD, &bytes) == 0 ? bytes : -1;
    };
    const auto wchan = [&process] {
        QFile file(QString("/proc/%1/wchan").arg(process.processId()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Full (a row that does not fit in the page left takes a page of its own), and the program
    // waits in the kernel for room: in the write, or in a poll for room.
    QTRY_VERIFY_WITH_TIMEOUT(
        buffered() > 0 && (wchan().contains("pipe_write") || wchan().contains("poll")), 30000);
    const QList<int> before = dacBytes(readAll(start.trace));
    if (arguments.first() == "--read")
        QVERIFY(before.size() > 36 && before.mid(before.size() - 36) != bothDacsToZero());
    QVERIFY(::kill(pid_t(process.processId()), signal) == 0);
    const bool ended = process.waitForFinished(30000);
    QByteArray got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    ::close(ends[0]);
    if (!ended)
        process.waitForFinished(30000); // the reader has gone: the write fails
    QVERIFY2(ended, "the write held the signal back");

    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), signal);
    QVERIFY(process.readAllStandardError().isEmpty());
    // Only whole lines, each of the columns its kind has.
    QVERIFY(got.endsWith('\n'));
    const QStringList lines = QString::fromUtf8(got).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line != "older" && line != lines.first())
            QVERIFY2(line.count(',') == lines.first().count(','), qPrintable(line));
    }
    if (!fullAtStart) {
        QCOMPARE(lines.first(), expectedHeader());
        QVERIFY(lines.size() > 2);
    }
    // A self-test's header that finds a full FIFO comes before its first sweep.
    const QList<int> dac = dacBytes(readAll(start.trace));
    QCOMPARE(drivenAtSomePoint(dac), !(fifo && fullAtStart));
    QCOMPARE(dac.mid(dac.size() - 36), bothDacsToZero());
}

QTEST_APPLESS_MAIN(TestReader)
#include "tst_reader.moc"
