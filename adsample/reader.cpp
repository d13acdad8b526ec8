#include "reader.h"

#include "cardsession.h"
#include "csvlog.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

constexpr int ReadingError = 1; // the ports were refused or the output could not be written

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
// taken only in pause(). A signal ignored when the program started (as under nohup) stays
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

    // Waits the milliseconds (0: only looks) and ends the program by a stop signal that has
    // come or comes meanwhile.
    void pause(int ms)
    {
        timespec deadline = {};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += ms / 1000;
        deadline.tv_nsec += long(ms % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            ++deadline.tv_sec;
            deadline.tv_nsec -= 1000000000L;
        }
        for (;;) {
            timespec now = {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            timespec left = {deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
            if (left.tv_nsec < 0) {
                --left.tv_sec;
                left.tv_nsec += 1000000000L;
            }
            if (left.tv_sec < 0)
                left = {0, 0};
            const int signalNumber = sigtimedwait(&m_stops, nullptr, &left);
            if (signalNumber > 0)
                endBy(signalNumber);
            // Woken by another signal's handler, it waits out the rest.
            if (errno != EINTR || (left.tv_sec == 0 && left.tv_nsec == 0))
                return;
        }
    }

private:
    [[noreturn]] void endBy(int signalNumber)
    {
        std::fflush(nullptr);
        std::signal(signalNumber, SIG_DFL);
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
        std::raise(signalNumber);
        // Only if the signal could not end the program: the shell's status for it.
        std::_Exit(128 + signalNumber);
    }

    sigset_t m_stops;
    sigset_t m_before;
};

} // namespace

int runReader(int argc, char *argv[], const adsample::CommandLine &command)
{
    // Before the application object, so that no thread of it takes a stop signal.
    StopSignals stops;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("adsample"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ADSAMPLE_VERSION));

    const adsample::ReadOptions &options = command.read;
    stops.pause(0);
    // Begin first, so that refused ports leave an existing output file as it was.
    vx8212f::Card card;
    const cardsession::BeginResult started = cardsession::begin(card, options.base);
    if (!started.refusal.isEmpty())
        return fail(command, started.refusal);
    if (vx8212f::noCardAnswers(card.ConfigWord))
        tell(command, cardsession::noCardMessage(options.base, card.ConfigWord));
    CsvLog log;
    QString error;
    // A FIFO is waited on until its reader comes, as a shell's redirection would.
    const bool opened = !options.csvPath.isEmpty()
                            ? log.open(options.csvPath, error, fileio::NoReader::Wait)
                            : log.open(stdout, tr("standard output"), error);
    if (!opened)
        return fail(command, error);
    for (int i = 0; i < options.polls; ++i) {
        stops.pause(i > 0 ? options.pauseMs : 0);
        cardsession::Reading reading;
        if (const QString refusal = cardsession::poll(card, started.channelCount, 0, 0, reading);
            !refusal.isEmpty())
            return fail(command, refusal);
        if (!log.append(reading, error))
            return fail(command, error);
    }
    return 0;
}
