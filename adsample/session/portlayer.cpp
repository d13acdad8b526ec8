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

QString error()
{
    if (!DalvexError)
        return {};
    const char *text = DalvexError();
    return text ? QString::fromUtf8(text) : QString();
}

QString description()
{
    return DalvexDescription ? QString::fromUtf8(DalvexDescription()) : QString();
}

} // namespace portlayer
