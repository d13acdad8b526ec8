#include "localoffset.h"

#include <ctime>

LocalOffset::LocalOffset()
{
    ::tzset();
}

int LocalOffset::lookUp(qint64 utcSeconds)
{
    // localtime_r() reads the zone the first time only; localtime() and tzset() look at the zone
    // file on every call.
    const std::time_t time = std::time_t(utcSeconds);
    std::tm local = {};
    if (!::localtime_r(&time, &local))
        return 0;
    return int(local.tm_gmtoff);
}
