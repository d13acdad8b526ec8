#pragma once

#include "componentmodel/controltypes.h"
#include "figures/jumpergeometry.h"

#include <QImage>

class QWidget;
class QPainter;

// What both jumper drawings share when they paint: their colours and the two images they own.
struct JumperLook
{
    TColor baseColor;
    TColor pinColor;
    TColor jumperColor;
    SetupCtrls::TBorderStyle borderStyle;
    SetupCtrls::TOrientationType orientation;
    bool capOutlinedAlways; // a three-pin cap keeps its black outline without a border
};

// Background of a jumper: the radio panel's colour when it sits directly in one, else button face.
QColor jumperBackground(const QWidget *jumper);

// Composes the figure into drawing (sized to the frame at the screen's device pixel ratio) and
// rotates it into output.
void composeJumper(const QWidget *jumper, const JumperFigure &figure, const JumperLook &look,
                   qreal devicePixelRatio, QImage &drawing, QImage &output);

// Size-exchange step of the paint: swaps Width and Height of a jumper painted before.
void exchangeSizeIfDue(QWidget *jumper, bool &sizeExchange, bool painted);

// The keyboard focus frame: a dotted ring on the control's outermost pixels, black over white so
// that it shows on the background, the base and the cap alike.
void drawFocusFrame(QPainter &painter, const QRect &rect);

// Stores value when it differs from field; true when it did, so the caller repaints.
template <typename T> bool assignChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
