#pragma once

#include <QString>

// What the port library says beyond the three port operations, when it has the extras; a
// replacement library without them is taken as working hardware.
namespace portlayer {

bool simulated();
// Whether access to the ports has been refused; if it has, reason says why and what helps.
bool refused(QString &reason);
QString description();

} // namespace portlayer
