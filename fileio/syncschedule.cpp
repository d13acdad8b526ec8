#include "syncschedule.h"

namespace fileio {

SyncSchedule::SyncSchedule(std::chrono::milliseconds interval)
    : m_interval(interval < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero()
                                                              : interval)
{
}

bool SyncSchedule::lineWritten(Clock::time_point now)
{
    m_pending = true;
    return now >= due();
}

void SyncSchedule::synced(Clock::time_point now)
{
    m_pending = false;
    m_lastSync = now;
}

SyncSchedule::Clock::time_point SyncSchedule::due() const
{
    // The first line after a quiet spell goes to the disk at once; later ones wait for the
    // interval to pass since the last sync.
    return m_pending ? m_lastSync + m_interval : Clock::time_point::max();
}

} // namespace fileio
