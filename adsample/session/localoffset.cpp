#include "localoffset.h"

#include <QDateTime>

#include <ctime>
#include <limits>

LocalOffset::LocalOffset()
{
    ::tzset();
}

int LocalOffset::lookUp(qint64 utcSeconds)
{
    // A time_t of 32 bits (Debian's i386) holds the seconds from December 1901 to January 2038
    // only: the offset of a second outside them is Qt's, which works it out without the C
    // library's time_t.
    if constexpr (sizeof(std::time_t) < sizeof(qint64)) {
        if (utcSeconds < std::numeric_limits<std::time_t>::min() ||
            utcSeconds > std::numeric_limits<std::time_t>::max())
            return QDateTime::fromSecsSinceEpoch(utcSeconds).offsetFromUtc();
    }
    // localtime_r() reads the zone the first time only; localtime() and tzset() look at the zone
    // file on every call.
    const std::time_t time = std::time_t(utcSeconds);
    std::tm local = {};
    if (!::localtime_r(&time, &local))
        return 0;
    return int(local.tm_gmtoff);
}
