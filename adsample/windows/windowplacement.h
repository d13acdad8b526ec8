#pragma once

#include <QRect>
#include <QSize>

// Where a second window of the program opens so that it and the main window can both be seen.
// All rectangles are outer ones, window frames included, in screen coordinates.
namespace windowplacement {

inline constexpr int Gap = 8; // between the two windows' frames

// The rectangle for a window of the preferred size beside the main window, within the screen's
// available area: to the right of it where there is room, else to the left, else below, else
// above, aligned with the main window's top (left) edge as far as the screen allows. Where none
// of these has room for the preferred size, the first side with room for the smallest size
// takes the window narrowed to that room. Where not even that fits, the window is kept within
// the available area, on the side where it covers least of the main window.
QRect besideMainWindow(const QRect &available, const QRect &mainWindow, const QSize &preferred,
                       const QSize &smallest);

// Where a window whose outer rectangle is frame stands so that the user can reach it: where it
// is, when it fits within the available area; else moved by as little as it takes to fit, and
// to the area's left (top) edge along a side where it is larger than the area, so that its
// title bar stays on the screen.
QPoint keptOnScreen(const QRect &available, const QRect &frame);

} // namespace windowplacement
