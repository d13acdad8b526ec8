#pragma once

#include "figures/publishedtypes.h"

#include <QPoint>
#include <QSize>
#include <QVector>

// Geometry of the jumper drawings, in the unrotated drawing frame, as pure functions. Rectangles
// follow the drawing calls' convention: (x1, y1, x2, y2) covers columns x1..x2-1 and rows y1..y2-1
// when outlined; a figure filled without outline ends one pixel short of x2 and y2.
struct DrawRect
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const DrawRect &, const DrawRect &) = default;
};

struct JumperFigure
{
    bool hasBase = false;
    DrawRect base;     // rounded rectangle
    int baseRound = 0; // width and height of the ellipse rounding its corners
    bool hasCap = false;
    DrawRect cap;
    QVector<DrawRect> pins; // rectangles of the pin ellipses
};

// Round half to even, as the drawing formulas are defined.
int roundHalfEven(double value);

// True when an orientation change turns the drawing onto the other axis.
bool crossesAxis(SetupCtrls::TOrientationType from, SetupCtrls::TOrientationType to);

// The unrotated frame: long side along W for the usual sizes.
QSize drawingFrame(SetupCtrls::TOrientationType orientation, int width, int height);

// Where pixel (x, y) of a W x H drawing lands in the rotated output picture.
QPoint rotatedPixel(SetupCtrls::TOrientationType orientation, int x, int y, int w, int h);

JumperFigure twoPinFigure(int w, int h, bool closed);
JumperFigure threePinFigure(int w, int h, SetupCtrls::TJumperState state);
