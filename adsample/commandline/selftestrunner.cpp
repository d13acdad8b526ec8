#include "selftestrunner.h"

#include "consolerun.h"
#include "csvlog.h"
#include "programarguments.h"
#include "selftest.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int TestFailed = 1;

QString tr(const char *text)
{
    return QCoreApplication::translate("selftestrunner", text);
}

void tell(const adsample::CommandLine &command, const QString &message)
{
    startup::writeWhole(stderr, QStringLiteral("%1: %2\n").arg(command.program, message));
}

// The report on standard output, whole; false, with errno set, when it was not.
bool printReport(const selftest::Report &report, const csv::RoomWait &roomWait)
{
    return csv::writeWhenRoom(STDOUT_FILENO, selftest::reportText(report).toLocal8Bit(), roomWait);
}

// The sweep points go to the file one sweep at a time, as each sweep ends.
class PointFile
{
public:
    explicit PointFile(const csv::RoomWait &roomWait) { m_log.setRoomWait(roomWait); }
    bool open(const QString &path, bool readerCame, QString &error)
    {
        return path.isEmpty() ||
               m_log.open(path, error, readerCame ? fileio::NoReader::Fail : fileio::NoReader::Wait,
                          selftest::csvHeader());
    }
    // Writes the rows of the sweeps that have ended.
    bool writeEnded(const selftest::Test &test, QString &error)
    {
        if (!m_log.isOpen())
            return true;
        const QList<selftest::Sweep> &sweeps = test.report().sweeps;
        const qsizetype ended = test.finished() ? sweeps.size() : sweeps.size() - 1;
        // A sweep cut short by a stop goes on where it was when the rows are written at the end.
        for (; m_written < ended; ++m_written, m_rowsWritten = 0) {
            const QStringList rows = selftest::csvRows(sweeps[m_written]);
            for (; m_rowsWritten < rows.size(); ++m_rowsWritten)
                if (!m_log.appendLine(rows[m_rowsWritten], error))
                    return false;
        }
        return true;
    }
    void close() { m_log.close(); }

private:
    CsvLog m_log;
    qsizetype m_written = 0;     // the sweeps written whole
    qsizetype m_rowsWritten = 0; // the rows of the next sweep written
};

} // namespace

int runSelfTest(int argc, char *argv[], const adsample::CommandLine &command)
{
    ConsoleRun run(argc, argv);
    StopSignals &stops = run.stops();
    const adsample::SelfTestOptions &options = command.selfTest;
    QList<selftest::Loop> loops;
    for (const auto &[dac, input] : options.loops)
        loops << selftest::Loop{dac, input};
    selftest::Test test(options.base, loops, options.toleranceMv);
    // What waits for room in a pipe or FIFO whose reader does not read takes the stop signals
    // meanwhile; once stopped, the report and the rows go out as far as there is room, and the
    // program ends.
    int stopWhileWriting = 0;
    bool stopping = false;
    const csv::RoomWait roomWait = [&](int fd) {
        if (stopping)
            return false;
        stopWhileWriting = stops.waitForRoom(fd);
        return stopWhileWriting == 0;
    };
    PointFile points(roomWait);
    QString error;
    const auto stopWith = [&](int signalNumber) {
        stopping = true;
        test.stop();
        printReport(test.report(), roomWait);
        points.writeEnded(test, error);
        points.close();
        stops.endBy(signalNumber);
    };

    // Begin first, so that a missing card or refused ports leave an existing file as it was.
    std::optional<std::chrono::milliseconds> wait = test.step();
    if (wait) {
        // A FIFO's reader is waited for with the outputs at 0 V, as Begin has left them.
        FifoReaderWait fifo;
        if (const int signalNumber = fifo.wait(options.csvPath, stops))
            stopWith(signalNumber);
        if (!points.open(options.csvPath, fifo.readerCame(), error)) {
            if (stopWhileWriting)
                stopWith(stopWhileWriting);
            test.stop();
            tell(command, error);
            return TestFailed;
        }
    }
    while (wait) {
        if (const int signalNumber = stops.waitUntil(StopSignals::Clock::now() + *wait))
            stopWith(signalNumber);
        wait = test.step();
        if (!points.writeEnded(test, error)) {
            if (stopWhileWriting)
                stopWith(stopWhileWriting);
            test.stop();
            tell(command, error);
            return TestFailed;
        }
    }
    points.close();

    const selftest::Report &report = test.report();
    if (report.outcome == selftest::Outcome::BadLoop) {
        return adsample::reportWrongCommandLine(command.program,
                                                tr("--loop: %1").arg(report.problem));
    }
    // The verdict is what the run is for: a report not written whole is a failure.
    if (!printReport(report, roomWait)) {
        // The test is over, its outputs at 0 V: a stop only ends the wait for room.
        if (stopWhileWriting)
            stops.endBy(stopWhileWriting);
        tell(command, startup::reportNotWritten(errno));
        return TestFailed;
    }
    if (report.outcome == selftest::Outcome::Refused)
        tell(command, report.problem);
    return report.exitStatus();
}
