/*
 * Blocks the stop signals and collects them synchronously with sigtimedwait(), so one takes effect
 * only where a wait asks for it. waitForRoom() relies on waitUntil() to collect the signal, and
 * endBy() gives back the mask saved by the constructor, so that the raised signal can act.
 */
#include "stopsignals.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

StopSignals::StopSignals()
{
    sigemptyset(&m_stops);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current = {};
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&m_stops, signalNumber);
    }
    pthread_sigmask(SIG_BLOCK, &m_stops, &m_before);
}

StopSignals::~StopSignals()
{
    if (m_signalFd >= 0)
        ::close(m_signalFd);
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

int StopSignals::waitUntil(Clock::time_point deadline)
{
    for (;;) {
        // Measured again on each turn, so an interruption does not lengthen the wait; a deadline
        // already passed becomes zero, a mere look.
        const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        // 1.25 s left becomes 1 second and 250000000 nanoseconds.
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

int StopSignals::waitForRoom(int fd)
{
    if (m_signalFd < 0)
        m_signalFd = ::signalfd(-1, &m_stops, SFD_CLOEXEC | SFD_NONBLOCK);
    // Without a signal descriptor the signals are looked for ten times a second.
    constexpr std::chrono::milliseconds Look{100};
    for (;;) {
        pollfd waits[2] = {{fd, POLLOUT, 0}, {m_signalFd, POLLIN, 0}};
        const int ready =
            ::poll(waits, m_signalFd >= 0 ? 2 : 1, m_signalFd >= 0 ? -1 : int(Look.count()));
        if (ready < 0 && errno != EINTR)
            return 0; // the write tells what is wrong
        // The descriptor only wakes poll() and is not read: the signal is collected here, before
        // room is considered, so a stop wins when both come.
        if (const int signalNumber = waitUntil(Clock::now()))
            return signalNumber;
        if (ready > 0 && waits[0].revents != 0)
            return 0;
    }
}

void StopSignals::endBy(int signalNumber)
{
    std::fflush(nullptr);
    // The default action goes in before the mask is restored, so the signal ends the program as
    // soon as it gets through.
    std::signal(signalNumber, SIG_DFL);
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    std::raise(signalNumber);
    // Only if the signal could not end the program: the shell's status for it.
    std::_Exit(128 + signalNumber);
}
