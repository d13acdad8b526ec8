/*
 * Checks the CSV log in two layers: the text of the header, times and rows, compared with literal
 * strings, and the log object that writes rows to a file or pipe and syncs them. Most cases start
 * from one fixed sixteen-channel reading, changed where a case needs it. The sync cases run on a
 * clock the test sets and count recorded syncs, so they need no waiting and no real disk sync. The
 * write failures come from real system limits and devices, which ties those cases to Linux.
 */
#include "csvlog.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using cardsession::Reading;
using fileio::SyncSchedule;

namespace {

// The values are picked to print exactly: multiples of 0.625 run from -5 to 4.375, and both
// outputs are whole multiples of 10/4096. Millisecond 89 and microsecond 123 must join to .089123,
// which shows a lost leading zero.
Reading sixteenChannels()
{
    Reading r;
    r.time = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), QTimeZone(3600));
    r.microsecond = 123;
    r.channels = 16;
    for (int k = 0; k < 16; ++k) {
        r.raw[k] = uint16_t(k * 4096);
        r.volts[k] = (k - 8) * 0.625;
    }
    r.dac0 = 9.89990234375;
    r.dac1 = 0.9912109375;
    return r;
}

// A file that cannot be opened gives the same empty string as an empty file, so callers compare
// with text that is not empty.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A log on a clock the test sets, whose disk syncs are recorded, each with the size its file had
// then, instead of made.
struct RecordedLog
{
    QTemporaryDir dir;
    QString path = dir.filePath("log.csv");
    // Milliseconds on the log's clock; time stands still until a test changes this.
    int nowMs = 0;
    bool syncFails = false;
    QList<qint64> syncedSizes;
    // Declared last so that it is destroyed first: the log may sync in its destructor, and the
    // callbacks then still use the members above. They hold this, so the struct has to stay where
    // it was built.
    std::unique_ptr<CsvLog> log;

    explicit RecordedLog(int intervalMs)
        : log(std::make_unique<CsvLog>(
              SyncSchedule(std::chrono::milliseconds(intervalMs)),
              [this] { return SyncSchedule::Clock::time_point(std::chrono::milliseconds(nowMs)); },
              [this](int fd) {
                  // Sets errno as a failing fsync would, and records nothing, so syncedSizes
                  // counts only the syncs that succeeded.
                  if (syncFails) {
                      errno = EIO;
                      return false;
                  }
                  struct stat st = {};
                  // A size of -1 marks a failed fstat, which the later check for sizes above 0
                  // catches.
                  syncedSizes << (::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1);
                  return true;
              }))
    {
    }
};

// Builds a new QFileInfo on each call, since one that is kept may answer with a cached size.
qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

} // namespace

class TestCsvLog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row, also a failed one, so the German locale of one row
    // cannot leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void headerNamesEveryColumn();
    void rowsHoldTimeRawVoltsAndOutputs_data();
    void rowsHoldTimeRawVoltsAndOutputs();
    void timesAcrossAClockChangeFollowEachOther_data();
    void timesAcrossAClockChangeFollowEachOther();
    void timeIsTheCalendarDateAndClockAtItsOffset_data();
    void timeIsTheCalendarDateAndClockAtItsOffset();
    void everyRowIsOnDiskOnceAppended();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void writeErrorKeepsWhatWasWritten();
    void rowsAreSyncedAsTheScheduleSays_data();
    void rowsAreSyncedAsTheScheduleSays();
    void waitingRowsAreSyncedWhenDue();
    void failedSyncIsReported();
    void rowsThatFindAPipeFullWaitForRoomAndGoOnWhole();
};

void TestCsvLog::headerNamesEveryColumn()
{
    const QStringList columns = csv::header().split(',');
    // One time, 16 inputs with two columns each and two outputs make 1 + 32 + 2 = 35. Input k has
    // its raw column at index 1 + 2k, so input 15 starts at 31.
    QCOMPARE(columns.size(), 35);
    QCOMPARE(columns.mid(0, 5),
             (QStringList{"time", "ch0_raw", "ch0_volts", "ch1_raw", "ch1_volts"}));
    QCOMPARE(columns.mid(31), (QStringList{"ch15_raw", "ch15_volts", "dac0_volts", "dac1_volts"}));
}

void TestCsvLog::rowsHoldTimeRawVoltsAndOutputs_data()
{
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("row");

    const Reading all = sixteenChannels();
    // Built apart from the code under test: QString::number ignores the default locale, and its
    // six digits are enough for these volts. Input 0 adds ",0,-5" and input 15 adds
    // ",61440,4.375".
    QString expected = "2026-03-04T05:06:07.089123+01:00";
    for (int k = 0; k < 16; ++k)
        expected += QString(",%1,%2").arg(k * 4096).arg(QString::number((k - 8) * 0.625));
    expected += ",9.89990234375,0.9912109375";
    QTest::newRow("16 channels") << all << "C" << expected;
    QTest::newRow("comma locale keeps the point") << all << "de_DE" << expected;

    // Only the channel count changes; the raw and volts values of inputs 8 to 15 are still in the
    // reading. The row must therefore go by the count. Fields 0 to 16 are the time and eight
    // pairs, and the eight unused pairs stay as empty fields so that the outputs keep their
    // columns.
    Reading eight = all;
    eight.channels = 8;
    QString eightRow = expected.section(',', 0, 16) + ',' + QString(",,").repeated(8) +
                       "9.89990234375,0.9912109375";
    QTest::newRow("8 channels leave the rest empty") << eight << "C" << eightRow;

    // Cutting both output values leaves the comma before dac0, and the comma added back stands
    // before dac1, so the row ends in two empty fields.
    Reading unknown = all;
    unknown.dac0.reset();
    unknown.dac1.reset();
    QTest::newRow("outputs not known leave their fields empty")
        << unknown << "C" << expected.chopped(QString("9.89990234375,0.9912109375").size()) + ',';

    // End values of the raw range, a negative offset with a half hour, and volts with 15
    // significant digits, which a shorter number format would cut. Outputs of 0 are known values
    // and must appear as 0, unlike outputs that are not set.
    Reading edges;
    edges.time =
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999), QTimeZone(-(3 * 3600 + 30 * 60)));
    edges.microsecond = 999;
    edges.channels = 8;
    edges.raw = {0, 65535, 32768, 1};
    edges.volts = {-10, 4.99984741210938, 0, -9.99969482421875};
    edges.dac0 = 0;
    edges.dac1 = 0;
    QTest::newRow("extremes")
        << edges << "de_DE"
        << "2026-12-31T23:59:59.999999-03:30,0,-10,65535,4.99984741210938,32768,0,"
           "1,-9.99969482421875,0,0,0,0,0,0,0,0," +
               QString(",,").repeated(8) + "0,0";
}

void TestCsvLog::rowsHoldTimeRawVoltsAndOutputs()
{
    QFETCH(Reading, reading);
    QFETCH(QString, locale);
    QFETCH(QString, row);

    QLocale::setDefault(QLocale(locale));
    QCOMPARE(csv::row(reading), row);
    // Holds for every row of the table: whatever is left out, the number of fields stays that of
    // the header.
    QCOMPARE(csv::row(reading).count(','), csv::header().count(','));
}

void TestCsvLog::timesAcrossAClockChangeFollowEachOther_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<int>("microsecond");
    QTest::addColumn<QString>("text");

    // 00:30 UTC is half an hour before Berlin's change at 01:00 UTC, so this time and the one 3600
    // s later both read 02:30 there.
    const QDateTime turnBack(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC);
    // Summer time ends at 03:00: the hour from 02:00 comes twice, told apart by the offset.
    QTest::newRow("summer time, before the change")
        << QByteArray("Europe/Berlin") << turnBack << 0 << "2026-10-25T02:30:00.000000+02:00";
    QTest::newRow("winter time, an hour later")
        << QByteArray("Europe/Berlin") << turnBack.addSecs(3600) << 0
        << "2026-10-25T02:30:00.000000+01:00";
    // The microsecond is a part of its own below the millisecond: 7 ms and 1 µs give .007001. At
    // -02:30 the date also falls back to the 24th.
    QTest::newRow("west of UTC, a microsecond later")
        << QByteArray("America/St_Johns") << turnBack.addMSecs(7) << 1
        << "2026-10-24T22:00:00.007001-02:30";
    QTest::newRow("UTC") << QByteArray("UTC") << turnBack << 999
                         << "2026-10-25T00:30:00.000999+00:00";
}

void TestCsvLog::timesAcrossAClockChangeFollowEachOther()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, utc);
    QFETCH(int, microsecond);
    QFETCH(QString, text);

    const QTimeZone timeZone(zone);
    // Named zones come from the system's time zone data; where a zone is missing, the test fails
    // here with its name instead of with a puzzling text.
    QVERIFY2(timeZone.isValid(), zone.constData());
    QCOMPARE(csv::timeText(utc.toTimeZone(timeZone), microsecond), text);
}

void TestCsvLog::timeIsTheCalendarDateAndClockAtItsOffset_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<int>("offset"); // seconds east of UTC
    QTest::addColumn<int>("microsecond");
    QTest::addColumn<QString>("text");

    // The ms argument also carries the seconds, so 59999 means 59.999 s. QTime wraps at midnight,
    // so the sum has to stay within the day.
    const auto utc = [](int year, int month, int day, int hour, int minute, int ms = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute).addMSecs(ms), Qt::UTC);
    };
    // One millisecond before the epoch, where the count of milliseconds is negative and a division
    // that rounds towards zero would give a wrong second or day.
    QTest::newRow("before 1970") << utc(1969, 12, 31, 23, 59, 59999) << 0 << 999
                                 << "1969-12-31T23:59:59.999999+00:00";
    QTest::newRow("leap day") << utc(2024, 2, 28, 23, 30) << 3600 << 0
                              << "2024-02-29T00:30:00.000000+01:00";
    QTest::newRow("2000 has a leap day")
        << utc(2000, 2, 28, 23, 30) << 3600 << 0 << "2000-02-29T00:30:00.000000+01:00";
    // 2100 divides by 100 but not by 400, so an hour after 23:30 on 28 February is already 1
    // March; 2000 divides by 400 and keeps its 29th.
    QTest::newRow("2100 has none")
        << utc(2100, 2, 28, 23, 30) << 3600 << 0 << "2100-03-01T00:30:00.000000+01:00";
    // 09:29:59.001 less 9 h 30 min is 23:59:59.001 on the day before, which takes the day, month
    // and year back together.
    QTest::newRow("new year west of UTC") << utc(2027, 1, 1, 9, 29, 59001) << -(9 * 3600 + 1800)
                                          << 17 << "2026-12-31T23:59:59.001017-09:30";
    QTest::newRow("three quarters of an hour")
        << utc(2026, 6, 30, 18, 15) << 5 * 3600 + 2700 << 0 << "2026-07-01T00:00:00.000000+05:45";
    // The year is padded to four digits; this row and the next are the two ends of what four
    // digits hold.
    QTest::newRow("first year") << utc(1, 1, 1, 0, 0, 1) << 0 << 0
                                << "0001-01-01T00:00:00.001000+00:00";
    QTest::newRow("last four-digit year")
        << utc(9999, 12, 31, 23, 59, 59999) << 0 << 999 << "9999-12-31T23:59:59.999999+00:00";
}

void TestCsvLog::timeIsTheCalendarDateAndClockAtItsOffset()
{
    QFETCH(QDateTime, utc);
    QFETCH(int, offset);
    QFETCH(int, microsecond);
    QFETCH(QString, text);

    // As a poll gives it, and as a reading at a zone of the same offset has it.
    QCOMPARE(csv::timeText(utc.toOffsetFromUtc(offset), microsecond), text);
    QCOMPARE(csv::timeText(utc.toTimeZone(QTimeZone(offset)), microsecond), text);
    Reading reading = sixteenChannels();
    reading.time = utc.toOffsetFromUtc(offset);
    reading.microsecond = microsecond;
    QCOMPARE(csv::row(reading).section(',', 0, 0), text);
}

void TestCsvLog::everyRowIsOnDiskOnceAppended()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    CsvLog log;
    QString error;
    QVERIFY2(log.open(path, error), qPrintable(error));
    // Opening writes the header by itself, so a log that never gets a row is still a valid table.
    QCOMPARE(fileText(path), csv::header() + '\n');
    QVERIFY2(log.append(sixteenChannels(), error), qPrintable(error));
    // Read through another handle while the log is still open: nothing waits in a buffer.
    QCOMPARE(fileText(path), csv::header() + '\n' + csv::row(sixteenChannels()) + '\n');
}

void TestCsvLog::unwritableFileIsReported_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    QTest::newRow("no such folder") << "/nonexistent/log.csv"
                                    << "/nonexistent/log.csv cannot be opened for writing";
    // /dev/full opens normally but refuses every write for lack of space. As opening also writes
    // the header, the error already shows in open() and not at the first row.
    QTest::newRow("disk full") << "/dev/full"
                               << "Writing /dev/full failed";
}

void TestCsvLog::unwritableFileIsReported()
{
    QFETCH(QString, path);
    QFETCH(QString, message);

    CsvLog log;
    QString error;
    QVERIFY(!log.open(path, error));
    QVERIFY2(error.startsWith(message), qPrintable(error));
}

void TestCsvLog::writeErrorKeepsWhatWasWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    const QByteArray kept = (csv::header() + '\n' + csv::row(sixteenChannels()) + '\n').toUtf8();

    // A file size limit just past one row makes the second row fail, as a full disk would.
    CsvLog log;
    QString error;
    QVERIFY2(log.open(path, error), qPrintable(error));
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write beyond the limit raises SIGXFSZ, which would kill the test process; once ignored,
    // the write fails with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, since an ordinary process could not
    // raise it again afterwards. The 10 spare bytes let the second row begin but not finish.
    rlimit limit{rlim_t(kept.size() + 10), old.rlim_max};
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool first = log.append(sixteenChannels(), error);
    const bool second = log.append(sixteenChannels(), error);
    // Limit and signal handling apply to the whole process, so they are restored before the
    // results are checked: a failing QVERIFY returns at once and would leave them in force for
    // later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    QVERIFY2(first, qPrintable(error));
    QVERIFY(!second);
    QVERIFY2(error.contains("Writing " + path + " failed") && error.contains("kept"),
             qPrintable(error));
    log.close();
    // Compares only the start, because a piece of the second row may follow the rows that were
    // kept.
    QVERIFY(fileText(path).toUtf8().startsWith(kept));
}

void TestCsvLog::rowsAreSyncedAsTheScheduleSays_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<QList<int>>("rows");       // the times rows are appended at, in ms
    QTest::addColumn<QList<int>>("syncsAfter"); // the syncs made once each row is appended
    QTest::addColumn<bool>("destroyed");        // the log ends by its destructor, not close()
    QTest::addColumn<int>("syncsAtEnd");

    // The window's log, one row a second, syncs every row as it is written.
    QTest::newRow("no interval: every row")
        << 0 << QList<int>{0, 1000, 2000, 2001} << QList<int>{1, 2, 3, 4} << false << 4;
    // The row at 0 is synced at once, those at 300, 600 and 999 wait, and the row at 1000 is a
    // full interval after the last sync and takes them along. The row at 1300 waits until close()
    // makes the third sync.
    QTest::newRow("fast rows: one sync a second, the rest at close")
        << 1000 << QList<int>{0, 300, 600, 999, 1000, 1300} << QList<int>{1, 1, 1, 1, 2, 2} << false
        << 3;
    QTest::newRow("fast rows: the rest when the log is destroyed")
        << 1000 << QList<int>{0, 300, 600} << QList<int>{1, 1, 1} << true << 2;
    // Every row was synced when appended, so closing adds no sync and the count stays at 3.
    QTest::newRow("rows a second apart: each synced, nothing left")
        << 1000 << QList<int>{0, 1000, 2000} << QList<int>{1, 2, 3} << false << 3;
}

void TestCsvLog::rowsAreSyncedAsTheScheduleSays()
{
    QFETCH(int, intervalMs);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, syncsAfter);
    QFETCH(bool, destroyed);
    QFETCH(int, syncsAtEnd);

    RecordedLog disk(intervalMs);
    std::unique_ptr<CsvLog> &log = disk.log;
    const QString &path = disk.path;
    QString error;
    QVERIFY2(log->open(path, error), qPrintable(error));
    // The header reached the disk before the file took the name.
    QVERIFY(disk.syncedSizes.isEmpty());
    // Row i is appended with the clock at its own time. The file then has i + 2 line ends: the
    // header's and those of i + 1 rows.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        disk.nowMs = rows[i];
        QVERIFY2(log->append(sixteenChannels(), error), qPrintable(error));
        QCOMPARE(disk.syncedSizes.size(), syncsAfter[i]);
        // Whatever is not synced yet is in the file all the same, every row whole.
        QCOMPARE(fileText(path).count('\n'), i + 2);
    }
    // Moves on by less than an interval, so a sync at the end is due to the log ending and not to
    // the time: 1300 becomes 1310, while the next sync would be due at 2000.
    disk.nowMs += 10;
    if (destroyed)
        log.reset();
    else
        log->close();
    // The sizes below are bytes while QString counts characters; they agree because header and
    // rows are plain ASCII.
    QCOMPARE(disk.syncedSizes.size(), syncsAtEnd);
    // Each sync came after its row was written whole; the last one took in every row.
    for (const qint64 size : std::as_const(disk.syncedSizes))
        QVERIFY(size > 0 && fileText(path).left(size).endsWith('\n'));
    QCOMPARE(disk.syncedSizes.last(), fileSize(path));
}

// A reader pausing between polls syncs the rows that wait once their second is up, and no sooner.
void TestCsvLog::waitingRowsAreSyncedWhenDue()
{
    RecordedLog disk(1000);
    std::unique_ptr<CsvLog> &log = disk.log;
    const QString &path = disk.path;
    QString error;
    QVERIFY2(log->open(path, error), qPrintable(error));
    // With no row waiting, the due time is the clock's maximum, so a caller that takes the
    // earliest of several times needs no special case.
    QCOMPARE(log->syncDue(), SyncSchedule::Clock::time_point::max());
    QVERIFY(log->append(sixteenChannels(), error));
    disk.nowMs = 400;
    QVERIFY(log->append(sixteenChannels(), error));
    QCOMPARE(disk.syncedSizes.size(), 1);
    // Counted from the last sync at 0 and not from the waiting row: 0 + 1000, not 400 + 1000.
    QCOMPARE(log->syncDue(), SyncSchedule::Clock::time_point(std::chrono::milliseconds(1000)));

    disk.nowMs = 1000;
    QVERIFY2(log->sync(error), qPrintable(error));
    // Exactly two syncs: the first, with one row, and a second that covers the whole file with
    // both.
    QCOMPARE(disk.syncedSizes, QList<qint64>({disk.syncedSizes.first(), fileSize(path)}));
    QCOMPARE(log->syncDue(), SyncSchedule::Clock::time_point::max());
    // Nothing waits: neither a second sync nor closing syncs again.
    QVERIFY(log->sync(error));
    log->close();
    QCOMPARE(disk.syncedSizes.size(), 2);
}

void TestCsvLog::failedSyncIsReported()
{
    RecordedLog disk(1000);
    std::unique_ptr<CsvLog> &log = disk.log;
    const QString &path = disk.path;
    QString error;
    QVERIFY2(log->open(path, error), qPrintable(error));
    disk.syncFails = true;
    // The first row is synced as soon as it is written, so the failure already shows in append().
    QVERIFY(!log->append(sixteenChannels(), error));
    QVERIFY2(error.startsWith("Writing " + path + " failed: ") && error.contains("kept"),
             qPrintable(error));
    // Emptied so that the next check cannot pass on the message left by append().
    error.clear();
    // The row still counts as waiting after its failed sync. Otherwise this call would find
    // nothing to do and succeed.
    QVERIFY(!log->sync(error));
    QVERIFY2(error.startsWith("Writing " + path + " failed: "), qPrintable(error));
    // The row itself is in the file.
    QCOMPARE(fileText(path), csv::header() + '\n' + csv::row(sixteenChannels()) + '\n');
}

// A pipe whose reader is slow fills up: the row that finds it full waits for room through the
// log's room wait and is written once there is room, whole and in its place.
void TestCsvLog::rowsThatFindAPipeFullWaitForRoomAndGoOnWhole()
{
    int ends[2] = {-1, -1};
    QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
    // One page: the header alone fills it for a poll.
    QVERIFY(::fcntl(ends[0], F_SETPIPE_SZ, 4096) > 0);
    // Reader and writer share one thread, so a blocking read on an empty pipe would hang the test;
    // this way the room wait returns false instead.
    QVERIFY(::fcntl(ends[0], F_SETFL, O_NONBLOCK) == 0);
    // The stream takes over the write end, which fclose() closes later; only the read end is
    // closed by hand.
    std::FILE *stream = ::fdopen(ends[1], "w");
    QVERIFY(stream);
    QByteArray got;
    int waits = 0;
    int waitedOn = -1;
    CsvLog log;
    // Returns true once reading has made some room, after which the log tries again. The lambda
    // refers to locals declared before the log, so they outlive it.
    log.setRoomWait([&](int fd) {
        ++waits;
        waitedOn = fd;
        char buffer[1024]; // the reader takes a little at a time
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        return n > 0;
    });
    QString error;
    QVERIFY2(log.open(stream, "the pipe", error), qPrintable(error));
    const Reading reading = sixteenChannels();
    constexpr int Rows = 40;
    for (int i = 0; i < Rows; ++i)
        QVERIFY2(log.append(reading, error), qPrintable(error));
    log.close();
    // The log does not close a stream it was handed. Closing it here, after the log is done with
    // it, lets the reads below run to the end of the data.
    std::fclose(stream);
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    ::close(ends[0]);

    QCOMPARE(waitedOn, ends[1]);
    // A lower bound from the pipe's size: 40 rows of 237 characters are 9480 bytes, more than two
    // fillings of 4096, so at least 2 waits are needed.
    QVERIFY(waits >= Rows * csv::row(reading).size() / 4096);
    QString expected = csv::header() + '\n';
    for (int i = 0; i < Rows; ++i)
        expected += csv::row(reading) + '\n';
    // Comparing the whole text shows a row that was lost, doubled, cut or out of order at a wait.
    QCOMPARE(QString::fromUtf8(got), expected);
}

// Runs without an application object, as no test here needs an event loop. The moc file is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_APPLESS_MAIN(TestCsvLog)
#include "tst_csvlog.moc"
