/*
 * Computes jumper figures in an unrotated frame and maps their pixels to the rotated picture.
 * drawingFrame gives the w and h that the figure functions and rotatedPixel work in, so a sideways
 * picture of 10 x 30 is drawn as 30 x 10.
 */
#include "figures/jumpergeometry.h"

#include <algorithm>
#include <cmath>

using namespace SetupCtrls;

int roundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

bool crossesAxis(TOrientationType from, TOrientationType to)
{
    const auto upright = [](TOrientationType o) { return o == otUp || o == otDown; };
    return upright(from) != upright(to);
}

QSize drawingFrame(TOrientationType orientation, int width, int height)
{
    if (orientation == otLeft || orientation == otRight)
        return QSize(height, width);
    return QSize(width, height);
}

QPoint rotatedPixel(TOrientationType orientation, int x, int y, int w, int h)
{
    switch (orientation) {
    case otDown:
        return QPoint(w - 1 - x, h - 1 - y);
    case otLeft:
        // The output is h wide and w high here: in a 10 x 4 drawing, pixel (0, 0) lands at (0, 9),
        // and for otRight at (3, 0).
        return QPoint(y, w - 1 - x);
    case otRight:
        return QPoint(h - 1 - y, x);
    case otUp:
    default:
        return QPoint(x, y);
    }
}

JumperFigure twoPinFigure(int w, int h, bool closed)
{
    JumperFigure f;
    if (closed) {
        f.hasCap = true;
        f.cap = {0, 0, w, h};
    } else {
        f.hasBase = true;
        f.base = {1, 1, w - 1, h - 1};
        f.baseRound = h / 2;
    }
    const int p = roundHalfEven(w / 3.5);
    const int c = p + 1;
    // The smaller limit wins, so pins fit both directions: w 21 and h 10 give p 6, r 2 and centres
    // at 7 and 14.
    const int r = std::min(p / 3, roundHalfEven(h / 4.0));
    const int y = h / 2;
    for (int x : {c, w - c})
        f.pins.append({x - r, y - r, x + r, y + r});
    return f;
}

JumperFigure threePinFigure(int w, int h, TJumperState state)
{
    JumperFigure f;
    const int p = roundHalfEven((w - 2) / 4.5);
    const int c = p + 1;
    const int r = std::min(p / 3, roundHalfEven((h - 2) / 4.0));
    const int y = h / 2;
    const int m = w / 2;
    const int g = m - c + 2;
    // The cap reaches half a pin gap past the middle: w 30 and h 12 give c 7, m 15, g 10, so a
    // left cap spans 0 to 20 and a right one 10 to 30. jsOpen leaves the cap out.
    const int half = g / 2;
    f.hasBase = true;
    f.base = {1, 1, w - 1, h - 1};
    f.baseRound = h / 2;
    if (state == jsLeft) {
        f.hasCap = true;
        f.cap = {0, 0, m + half, h};
    } else if (state == jsRight) {
        f.hasCap = true;
        f.cap = {m - half, 0, w, h};
    }
    for (int x : {c, m, w - c})
        f.pins.append({x - r, y - r, x + r, y + r});
    return f;
}
