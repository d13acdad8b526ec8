#pragma once

#include <chrono>
#include <csignal>

// Holds the stop signals of a command-line run (SIGINT, SIGTERM, SIGHUP) back from its creation
// on, for every thread started later, so that no serial frame to the card is cut short; they are
// taken only in waitUntil(). A signal ignored when the program started (as under nohup) stays
// ignored. A write that waits for room in a pipe takes them too, through waitForRoom().
class StopSignals
{
public:
    using Clock = std::chrono::steady_clock;

    StopSignals();
    // A stop that came during the last poll takes effect here, with the rows all written.
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Waits until the deadline (one passed: only looks) and returns a stop signal that has come
    // or comes meanwhile; 0 when none did.
    int waitUntil(Clock::time_point deadline);
    // Waits until fd can be written to (or tells that it cannot: a reader gone) and returns 0,
    // or returns a stop signal that has come or comes first.
    int waitForRoom(int fd);

    // Ends the program by the stop signal, once the rows are all written.
    [[noreturn]] void endBy(int signalNumber);

private:
    sigset_t m_stops;
    sigset_t m_before;
    int m_signalFd = -1; // the stop signals that come, to wait on beside a file; -1 until needed
};
