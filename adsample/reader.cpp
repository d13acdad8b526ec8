#include "reader.h"

#include "cardsession.h"
#include "csvlog.h"
#include "toolkitmessages.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

using Clock = fileio::SyncSchedule::Clock;

constexpr int ReadingError = 1; // the ports were refused or the output could not be written

// A disk sync takes milliseconds, far longer than a poll: a file's rows go to the disk at most
// once a second, so a power cut loses at most the last second of rows.
constexpr std::chrono::milliseconds SyncInterval{1000};

QString tr(const char *text)
{
    return QCoreApplication::translate("reader", text);
}

// One line on standard error, however the message was worded.
void tell(const adsample::CommandLine &command, QString message)
{
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", qPrintable(command.program), qPrintable(message));
}

int fail(const adsample::CommandLine &command, const QString &message)
{
    tell(command, message);
    return ReadingError;
}

// Holds the stop signals back from its creation on, for every thread started later; they are
// taken only in waitUntil(). A signal ignored when the program started (as under nohup) stays
// ignored.
class StopSignals
{
public:
    StopSignals()
    {
        sigemptyset(&m_stops);
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current = {};
            if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
                sigaddset(&m_stops, signalNumber);
        }
        pthread_sigmask(SIG_BLOCK, &m_stops, &m_before);
    }
    // A stop that came during the last poll takes effect here, with the rows all written.
    ~StopSignals() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Waits until the deadline (one passed: only looks) and returns a stop signal that has come
    // or comes meanwhile; 0 when none did.
    int waitUntil(Clock::time_point deadline)
    {
        for (;;) {
            const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            const timespec wait = {time_t(seconds.count()),
                                   long(std::chrono::nanoseconds(left - seconds).count())};
            const int signalNumber = sigtimedwait(&m_stops, nullptr, &wait);
            if (signalNumber > 0)
                return signalNumber;
            // Woken by another signal's handler, it waits out the rest.
            if (errno != EINTR || left == Clock::duration::zero())
                return 0;
        }
    }

    // Ends the program by the stop signal, once the rows are all written.
    [[noreturn]] void endBy(int signalNumber)
    {
        std::fflush(nullptr);
        std::signal(signalNumber, SIG_DFL);
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
        std::raise(signalNumber);
        // Only if the signal could not end the program: the shell's status for it.
        std::_Exit(128 + signalNumber);
    }

private:
    sigset_t m_stops;
    sigset_t m_before;
};

} // namespace

int runReader(int argc, char *argv[], const adsample::CommandLine &command)
{
    // Before the application object, so that no thread of it takes a stop signal.
    StopSignals stops;
    startup::silenceToolkitMessages();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("adsample"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ADSAMPLE_VERSION));

    const adsample::ReadOptions &options = command.read;
    if (const int signalNumber = stops.waitUntil(Clock::now()))
        stops.endBy(signalNumber);
    // Begin first, so that refused ports leave an existing output file as it was.
    vx8212f::Card card;
    const cardsession::BeginResult started = cardsession::begin(card, options.base);
    if (!started.refusal.isEmpty())
        return fail(command, started.refusal);
    if (vx8212f::noCardAnswers(card.ConfigWord))
        tell(command, cardsession::noCardMessage(options.base, card.ConfigWord));
    CsvLog log{fileio::SyncSchedule(SyncInterval)};
    QString error;
    // A FIFO is waited on until its reader comes, as a shell's redirection would.
    const bool opened = !options.csvPath.isEmpty()
                            ? log.open(options.csvPath, error, fileio::NoReader::Wait)
                            : log.open(stdout, tr("standard output"), error);
    if (!opened)
        return fail(command, error);
    // Rows not yet on the disk go there before the program ends by the signal.
    const auto stopIf = [&](int signalNumber) {
        if (signalNumber != 0) {
            log.close();
            stops.endBy(signalNumber);
        }
    };
    for (int i = 0; i < options.polls; ++i) {
        const Clock::time_point next =
            Clock::now() + std::chrono::milliseconds(i > 0 ? options.pauseMs : 0);
        // Rows that wait for the disk are synced when due, though the next poll comes later.
        while (log.syncDue() < next) {
            stopIf(stops.waitUntil(log.syncDue()));
            if (!log.sync(error))
                return fail(command, error);
        }
        stopIf(stops.waitUntil(next));
        cardsession::Reading reading;
        if (const QString refusal = cardsession::poll(card, started.channelCount, 0, 0, reading);
            !refusal.isEmpty())
            return fail(command, refusal);
        if (!log.append(reading, error))
            return fail(command, error);
    }
    if (!log.sync(error))
        return fail(command, error);
    return 0;
}
