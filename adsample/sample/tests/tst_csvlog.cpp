/*
 * Checks the text of the CSV header and rows, then the log file that CsvLog writes from them,
 * including what happens when writing fails. One fixed reading serves most tests, and files are
 * read back through a handle of their own. Some tests change state of the whole process (default
 * locale, file size limit, signal handling), which has to be put back before other code runs. The
 * failure cases rely on Linux: /dev/full and resource limits.
 */
#include "csvlog.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using cardsession::Reading;

namespace {

Reading sixteenChannels()
{
    Reading r;
    // A fixed time makes every call give the same row, and 89 ms shows that milliseconds are
    // padded to .089.
    r.time = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    r.channels = 16;
    for (int k = 0; k < 16; ++k) {
        r.raw[k] = uint16_t(k * 4096);
        // Multiples of 0.625 from -5 to 4.375, exact in binary, so their decimal text is short and
        // free of rounding.
        r.volts[k] = (k - 8) * 0.625;
    }
    r.dac0 = 9.89990234375;
    r.dac1 = 0.9912109375;
    return r;
}

QString fileText(const QString &path)
{
    // A file that cannot be opened gives an empty string, so the comparison in the test fails.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestCsvLog : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test and data row, even a failed one, so the German locale never leaks into
    // the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void headerNamesEveryColumn();
    void rowsHoldTimeRawVoltsAndOutputs_data();
    void rowsHoldTimeRawVoltsAndOutputs();
    void everyRowIsOnDiskOnceAppended();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void writeErrorKeepsWhatWasWritten();
};

void TestCsvLog::headerNamesEveryColumn()
{
    const QStringList columns = csv::header().split(',');
    // One time, 16 pairs of raw and volts, and two outputs: 1 + 32 + 2 = 35. Channel 15 therefore
    // starts at index 1 + 15 * 2 = 31.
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
    QString expected = "2026-03-04T05:06:07.089";
    for (int k = 0; k < 16; ++k)
        expected += QString(",%1,%2").arg(k * 4096).arg(QString::number((k - 8) * 0.625));
    expected += ",9.89990234375,0.9912109375";
    QTest::newRow("16 channels") << all << "C" << expected;
    QTest::newRow("comma locale keeps the point") << all << "de_DE" << expected;

    Reading eight = all;
    eight.channels = 8;
    // Fields 0 to 16 are the time and eight pairs. The eight ",," then stand for 16 empty fields,
    // so the outputs keep their columns.
    QString eightRow = expected.section(',', 0, 16) + ',' + QString(",,").repeated(8) +
                       "9.89990234375,0.9912109375";
    QTest::newRow("8 channels leave the rest empty") << eight << "C" << eightRow;

    Reading edges;
    edges.time = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999));
    edges.channels = 8;
    // Channels 4 to 7 are not listed and become zero; being polled channels, they are written as
    // 0,0 and not left empty.
    edges.raw = {0, 65535, 32768, 1};
    edges.volts = {-10, 4.99984741210938, 0, -9.99969482421875};
    QTest::newRow("extremes") << edges << "de_DE"
                              << "2026-12-31T23:59:59.999,0,-10,65535,4.99984741210938,32768,0,"
                                 "1,-9.99969482421875,0,0,0,0,0,0,0,0," +
                                     QString(",,").repeated(8) + "0,0";
}

void TestCsvLog::rowsHoldTimeRawVoltsAndOutputs()
{
    QFETCH(Reading, reading);
    QFETCH(QString, locale);
    QFETCH(QString, row);

    // German writes a decimal comma, which would split one value into two fields.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(csv::row(reading), row);
    QCOMPARE(csv::row(reading).count(','), csv::header().count(','));
}

void TestCsvLog::everyRowIsOnDiskOnceAppended()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    CsvLog log;
    QString error;
    QVERIFY2(log.open(path, error), qPrintable(error));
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
    // This device opens normally and fails on writing, so the error must come from the header that
    // open() writes.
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
    // By default this signal ends the process; ignored, it lets the write return an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Header and first row fit, and the 10 bytes left are too few for a second row. The hard limit
    // is kept, since an ordinary process could not raise it again.
    rlimit limit{rlim_t(kept.size() + 10), old.rlim_max};
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Results are stored and checked only after the limit and the signal are restored, because a
    // failing check returns at once.
    const bool first = log.append(sixteenChannels(), error);
    const bool second = log.append(sixteenChannels(), error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    QVERIFY2(first, qPrintable(error));
    QVERIFY(!second);
    QVERIFY2(error.contains("Writing " + path + " failed") && error.contains("kept"),
             qPrintable(error));
    log.close();
    // Only the start is compared, as part of the failed row may have reached the file.
    QVERIFY(fileText(path).toUtf8().startsWith(kept));
}

QTEST_APPLESS_MAIN(TestCsvLog)
#include "tst_csvlog.moc"
