#include "syncschedule.h"

#include <QTest>

using fileio::SyncSchedule;
using namespace std::chrono_literals;

namespace {

// Times of the tests are milliseconds on a clock of their own, starting at 0.
SyncSchedule::Clock::time_point at(int ms)
{
    return SyncSchedule::Clock::time_point(std::chrono::milliseconds(ms));
}

} // namespace

class TestSyncSchedule : public QObject
{
    Q_OBJECT

private slots:
    void linesAreSyncedAtMostOncePerInterval_data();
    void linesAreSyncedAtMostOncePerInterval();
    void waitingLinesAreDueOneIntervalAfterTheLastSync();
};

void TestSyncSchedule::linesAreSyncedAtMostOncePerInterval_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<QList<int>>("lines"); // the times lines are written at, in ms
    QTest::addColumn<QString>("synced");   // per line: S synced as written, - left waiting
    QTest::addColumn<int>("dueMs");        // when the waiting lines are due; -1 none wait

    QTest::newRow("no interval: every line, however close")
        << 0 << QList<int>{0, 0, 1, 2, 2} << "SSSSS" << -1;
    QTest::newRow("one line a second with no interval")
        << 0 << QList<int>{0, 1000, 2000} << "SSS" << -1;
    QTest::newRow("fast lines: one sync a second")
        << 1000 << QList<int>{0, 300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700} << "S---S---S-"
        << 3400;
    QTest::newRow("at and either side of the interval")
        << 1000 << QList<int>{0, 999, 1000, 1999, 2001} << "S-S-S" << -1;
    QTest::newRow("first line after a quiet spell goes at once")
        << 1000 << QList<int>{0, 100, 60000, 60001} << "S-S-" << 61000;
    QTest::newRow("lines a second apart are each synced")
        << 1000 << QList<int>{0, 1000, 2000, 3005} << "SSSS" << -1;
}

// What a log does: a line to be synced now is synced at once.
void TestSyncSchedule::linesAreSyncedAtMostOncePerInterval()
{
    QFETCH(int, intervalMs);
    QFETCH(QList<int>, lines);
    QFETCH(QString, synced);
    QFETCH(int, dueMs);

    SyncSchedule schedule{std::chrono::milliseconds(intervalMs)};
    QVERIFY(!schedule.pending());
    QCOMPARE(schedule.due(), SyncSchedule::Clock::time_point::max());
    QString got;
    for (const int ms : lines) {
        const bool now = schedule.lineWritten(at(ms));
        QVERIFY(schedule.pending());
        if (now)
            schedule.synced(at(ms));
        got += now ? 'S' : '-';
    }
    QCOMPARE(got, synced);
    QCOMPARE(schedule.pending(), dueMs >= 0);
    QCOMPARE(schedule.due(), dueMs >= 0 ? at(dueMs) : SyncSchedule::Clock::time_point::max());
}

// A reader that pauses between lines syncs what waits when it is due, and the next interval
// counts from that sync.
void TestSyncSchedule::waitingLinesAreDueOneIntervalAfterTheLastSync()
{
    SyncSchedule schedule{1000ms};
    QVERIFY(schedule.lineWritten(at(0)));
    schedule.synced(at(0));
    QVERIFY(!schedule.lineWritten(at(400)));
    QCOMPARE(schedule.due(), at(1000));
    schedule.synced(at(1000));
    QVERIFY(!schedule.pending());
    QVERIFY(!schedule.lineWritten(at(1500)));
    QCOMPARE(schedule.due(), at(2000));
    QVERIFY(schedule.lineWritten(at(2000)));
}

QTEST_APPLESS_MAIN(TestSyncSchedule)
#include "tst_syncschedule.moc"
