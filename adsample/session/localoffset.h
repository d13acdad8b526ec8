#pragma once

#include <QtGlobal>

#include <climits>

// The offset of the local time from UTC, as the C library's time zone gives it, for a poll that
// needs it many thousand times a second. The zone is asked once per second of UTC, the step at
// which any zone changes its offset, and without reading the zone file again: a change of the
// system's zone reaches a program once it starts anew.
class LocalOffset
{
public:
    // Reads the zone as TZ names it now, or as the system sets it without TZ.
    LocalOffset();

    // Seconds east of UTC of the local time at the given second since the epoch.
    int secondsAt(qint64 utcSeconds)
    {
        if (utcSeconds != m_second) {
            m_offset = lookUp(utcSeconds);
            m_second = utcSeconds;
        }
        return m_offset;
    }

private:
    static int lookUp(qint64 utcSeconds);

    qint64 m_second = LLONG_MIN;
    int m_offset = 0;
};
