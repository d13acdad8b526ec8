#pragma once

#include <QEvent>

namespace startup {

// Keeps the program's dialogs and message boxes uncovered. Windows that stay on top of the
// others (the setup window's pinned popups, its help and support windows) would stay above a
// dialog too, and the dialog waits for an answer the user cannot see. So while a modal window is
// open, the program's other windows give up staying on top, and a window of the program that is
// activated under it puts the dialog back in front; once the last modal window has closed they
// stay on top again. Call once, after the application object exists.
void keepDialogsUncovered();

// The event a window gets each time the keeper has changed whether it stays on top. The window
// system states a window's type to the window manager anew with its flags, so a window that
// asked the window manager for more than its flags say (a popup's close box only) asks again.
QEvent::Type stayOnTopChangedEvent();

} // namespace startup
