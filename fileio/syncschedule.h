#pragma once

#include <chrono>

namespace fileio {

// When the lines of a log that grows line by line are forced onto the disk. Each line is handed
// to the system as soon as it is written, but a disk sync costs milliseconds, far more than a
// line: with an interval, lines are synced at most once per interval, and a line never waits
// longer than the interval, so a power cut loses at most the lines of the last interval. With
// no interval every line is synced as it is written.
//
// The schedule reads no clock itself: the times are passed in.
class SyncSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    explicit SyncSchedule(std::chrono::milliseconds interval = {});

    std::chrono::milliseconds interval() const { return m_interval; }
    // A line was written at `now`: true when the lines are to be synced now, false when they may
    // wait until due().
    bool lineWritten(Clock::time_point now);
    // The lines written so far reached the disk at `now`.
    void synced(Clock::time_point now);
    bool pending() const { return m_pending; }
    // The time by which the lines not yet synced are to be synced; Clock::time_point::max()
    // when every line is on the disk.
    Clock::time_point due() const;

private:
    std::chrono::milliseconds m_interval;
    Clock::time_point m_lastSync = Clock::time_point::min();
    bool m_pending = false;
};

} // namespace fileio
