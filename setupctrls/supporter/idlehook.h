#pragma once

#include <QObject>
#include <chrono>
#include <functional>

// The application's idle event: called when the event loop has handled everything it had and is
// about to wait for more. Done comes in true; a handler that leaves it false is called again
// without waiting. The handler belongs to receiver and is dropped when receiver is destroyed.
// An error thrown by the handler goes to the application's standard error report.
using TIdleEvent = std::function<void(QObject *Sender, bool &Done)>;

void setApplicationOnIdle(QObject *receiver, TIdleEvent handler);
void clearApplicationOnIdle();
bool applicationOnIdleAssigned();

// A window shown before the first idle moment after the handler was set paints its first frame
// first; later idle moments wait for no paint. One that the window system
// does not let paint (placed off the screen, or a window manager too busy to map it) holds the
// idle event back for this long at most: five seconds unless set otherwise.
void setApplicationOnIdleFirstFramePatience(std::chrono::milliseconds patience);
