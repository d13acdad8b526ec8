/*
 * Collects readings in the order they arrive and trims the oldest from the front at each append,
 * by count and then by age.
 */
#include "readinghistory.h"

#include <algorithm>

ReadingHistory::ReadingHistory(int keptSeconds)
    : m_keptMs(qint64(keptSeconds) * 1000)
    , m_maxCount(qsizetype(keptSeconds) * 2)
{
}

void ReadingHistory::append(const cardsession::Reading &reading)
{
    m_readings.append(reading);
    const qint64 oldest = reading.time.toMSecsSinceEpoch() - m_keptMs;
    qsizetype old = std::max<qsizetype>(0, m_readings.size() - m_maxCount);
    // Age is measured back from the reading just added, not from the clock, so nothing expires
    // while no polls run.
    while (old < m_readings.size() && m_readings[old].time.toMSecsSinceEpoch() < oldest)
        ++old;
    m_readings.remove(0, old);
}
