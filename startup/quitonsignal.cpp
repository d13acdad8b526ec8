#include "quitonsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace startup {

namespace {

constexpr int StopSignals[] = {SIGTERM, SIGINT, SIGHUP};

int signalPipe[2] = {-1, -1};
int watchPipe[2] = {-1, -1};
volatile sig_atomic_t eventLoopRuns = 0;

void endBySignal(int signalNumber)
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signalNumber, &byDefault, nullptr);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    sigaddset(&signalSet, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &signalSet, nullptr);
    raise(signalNumber);
}

// Only async-signal-safe work here: one byte into each pipe, errno kept for the interrupted code.
// Before the event loop runs nothing would read the pipe (start-up may be waiting in a message
// box of its own or on a slow file), so the signal takes its default action instead: it is
// blocked inside this handler and ends the program as soon as the handler returns.
extern "C" void onTerminationSignal(int signalNumber)
{
    if (!eventLoopRuns) {
        endBySignal(signalNumber);
        return;
    }
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t toLoop = write(signalPipe[1], &byte, 1);
    [[maybe_unused]] const ssize_t toWatch = write(watchPipe[1], &byte, 1);
    errno = savedErrno;
}

// The watch thread: it sleeps in a read until a stop signal reaches the handler, then gives the
// window's thread the grace to end the program, and ends it by that signal when it is still
// running. It blocks the stop signals itself, so that their handler runs on another thread.
extern "C" void *watchStop(void *)
{
    char byte = 0;
    ssize_t got = 0;
    do {
        got = read(watchPipe[0], &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1)
        return nullptr;
    timespec left = {StopGraceMs / 1000, (StopGraceMs % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    endBySignal(static_cast<unsigned char>(byte));
    return nullptr;
}

bool startWatch()
{
    // The thread waits in a read; the handler's write never waits.
    if (pipe2(watchPipe, O_CLOEXEC) != 0 ||
        fcntl(watchPipe[1], F_SETFL, fcntl(watchPipe[1], F_GETFL) | O_NONBLOCK) != 0)
        return false;
    sigset_t signalSet;
    sigset_t before;
    sigemptyset(&signalSet);
    for (const int signalNumber : StopSignals)
        sigaddset(&signalSet, signalNumber);
    // The thread starts with the signal mask of its creator.
    pthread_sigmask(SIG_BLOCK, &signalSet, &before);
    pthread_t thread;
    const bool started = pthread_create(&thread, nullptr, watchStop, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (started)
        pthread_detach(thread);
    return started;
}

} // namespace

bool quitOnTerminationSignals()
{
    auto *app = QCoreApplication::instance();
    if (!app || signalPipe[0] >= 0)
        return false;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    if (!startWatch())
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
    for (const int signalNumber : StopSignals) {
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
