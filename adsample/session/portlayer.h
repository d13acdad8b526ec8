#pragma once

#include <QString>

// What the port library says beyond the three port operations, when it has the extras; a
// replacement library without them is taken as working hardware.
namespace portlayer {

bool simulated();
// Empty while the ports work; why access was refused, and what helps.
QString error();
QString description();

} // namespace portlayer
