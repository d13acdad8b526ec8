#include "quitonsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace startup {

namespace {

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t eventLoopRuns = 0;

// Only async-signal-safe work here: one byte into the pipe, errno kept for the interrupted code.
// Before the event loop runs nothing would read the pipe (start-up may be waiting in a message
// box of its own or on a slow file), so the signal takes its default action instead: it is
// blocked inside this handler and ends the program as soon as the handler returns.
extern "C" void onTerminationSignal(int signalNumber)
{
    if (!eventLoopRuns) {
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(signalNumber, &byDefault, nullptr);
        raise(signalNumber);
        return;
    }
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

bool quitOnTerminationSignals()
{
    auto *app = QCoreApplication::instance();
    if (!app || signalPipe[0] >= 0)
        return false;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;

    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [notifier] {
        char bytes[16];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false);
        QCoreApplication::exit(0);
    });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        if (sigaction(signalNumber, &action, nullptr) != 0)
            return false;
    }
    return true;
}

int runEventLoop()
{
    eventLoopRuns = 1;
    const int status = QCoreApplication::exec();
    eventLoopRuns = 0;
    return status;
}

} // namespace startup
