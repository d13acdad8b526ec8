#include "portlayer.h"

#include "dalvex32ext.h"

// Weak: the program starts with any library that has the three port operations.
#pragma weak DalvexSimulated
#pragma weak DalvexError
#pragma weak DalvexDescription

namespace portlayer {

bool simulated()
{
    return DalvexSimulated && DalvexSimulated() != 0;
}

bool refused(QString &reason)
{
    const char *text = DalvexError ? DalvexError() : nullptr;
    if (!text || !*text)
        return false;
    reason = QString::fromUtf8(text);
    return true;
}

QString description()
{
    return DalvexDescription ? QString::fromUtf8(DalvexDescription()) : QString();
}

} // namespace portlayer
