#pragma once

class QWidget;

// Asks the window manager to give the tool window, whose native window exists but is not yet
// mapped, a caption and a close box only.
// The window flags ask every window manager for that; openbox, which offers minimise and
// maximise on any utility window whatever the flags say, is asked through the window's type.
void offerCloseBoxOnly(QWidget *window);
