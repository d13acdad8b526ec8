#include "localoffset.h"

#include <QDateTime>
#include <QTest>

// The zones are the system's own zone files, named through TZ as a user would.
class TestLocalOffset : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void offsetChangesAtTheSecondTheZoneChangesIt_data();
    void offsetChangesAtTheSecondTheZoneChangesIt();

private:
    QByteArray m_zone = qgetenv("TZ");
};

void TestLocalOffset::cleanupTestCase()
{
    if (m_zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_zone);
}

void TestLocalOffset::offsetChangesAtTheSecondTheZoneChangesIt_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("change"); // the first second of the new offset
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    const auto utc = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    };
    QTest::newRow("summer time begins")
        << QByteArray("Europe/Berlin") << utc(2026, 3, 29, 1, 0) << 3600 << 7200;
    QTest::newRow("summer time ends")
        << QByteArray("Europe/Berlin") << utc(2026, 10, 25, 1, 0) << 7200 << 3600;
    QTest::newRow("west of UTC, half hours")
        << QByteArray("America/St_Johns") << utc(2026, 3, 8, 5, 30) << -(3 * 3600 + 1800)
        << -(2 * 3600 + 1800);
    QTest::newRow("east of UTC, half hours")
        << QByteArray("Australia/Adelaide") << utc(2026, 10, 3, 16, 30) << 9 * 3600 + 1800
        << 10 * 3600 + 1800;
    // A change of half an hour, at a time that is no whole hour of UTC.
    QTest::newRow("half-hour change") << QByteArray("Australia/Lord_Howe")
                                      << utc(2026, 10, 3, 15, 30) << 10 * 3600 + 1800 << 11 * 3600;
    QTest::newRow("no change, half hour") << QByteArray("Asia/Kolkata") << utc(2026, 3, 29, 1, 0)
                                          << 5 * 3600 + 1800 << 5 * 3600 + 1800;
    QTest::newRow("UTC") << QByteArray("UTC") << utc(2026, 3, 29, 1, 0) << 0 << 0;
    // Seconds a time_t of 32 bits does not hold, after January 2038 and before December 1901.
    QTest::newRow("summer time begins after 2038")
        << QByteArray("Europe/Berlin") << utc(2040, 3, 25, 1, 0) << 3600 << 7200;
    QTest::newRow("summer time ends after 2038")
        << QByteArray("Europe/Berlin") << utc(2040, 10, 28, 1, 0) << 7200 << 3600;
    QTest::newRow("local mean time ends before 1901")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(1893, 3, 31), QTime(23, 6, 32), Qt::UTC)
        << 3208 << 3600;
}

void TestLocalOffset::offsetChangesAtTheSecondTheZoneChangesIt()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, change);
    QFETCH(int, before);
    QFETCH(int, after);

    qputenv("TZ", zone);
    LocalOffset offset;
    const qint64 second = change.toSecsSinceEpoch();
    // One second after another, as a poll asks, and the same second many times.
    QCOMPARE(offset.secondsAt(second - 3600), before);
    QCOMPARE(offset.secondsAt(second - 1), before);
    QCOMPARE(offset.secondsAt(second - 1), before);
    QCOMPARE(offset.secondsAt(second), after);
    QCOMPARE(offset.secondsAt(second), after);
    QCOMPARE(offset.secondsAt(second + 3600), after);
    // Back before the change again, as after the clock was set back.
    QCOMPARE(offset.secondsAt(second - 1), before);
}

QTEST_APPLESS_MAIN(TestLocalOffset)
#include "tst_localoffset.moc"
