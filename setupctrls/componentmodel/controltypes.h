#pragma once

#include "figures/publishedtypes.h"

#include <QColor>
#include <QObject>
#include <functional>

class QPalette;
class QWidget;

// Resolves a TColor to a concrete colour; system colours come from the palette.
QColor toQColor(TColor color, const QPalette &palette);
QColor toQColor(TColor color);

// An event bound to an object: called with the object that raises it, skipped when unassigned.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// True when obj's class is exactly the named one: a derived class does not count.
bool isExactClass(const QObject *obj, const char *className);

// The integer every component carries for its owner's use.
int componentTag(const QObject *obj);
