#pragma once

#include "cardsettings.h"

#include <QStringList>

// The lines of the jumper sheet that let the bench check a fitted card against its settings: the
// value the card's configuration register reads with these jumpers, the sample program's command
// that compares them, and the groups such a check cannot read back. settingsFile is the file the
// settings were saved to or opened from; without one the command names FILE.
QStringList cardCheckLines(const CardSettings &settings, const QString &settingsFile);

// "vx8212-adsample --check NAME", with the file's name quoted for a shell where it needs it.
QString cardCheckCommand(const QString &settingsFile);
