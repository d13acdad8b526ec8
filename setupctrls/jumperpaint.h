#pragma once

#include "jumpergeometry.h"

#include <QImage>

class QWidget;
class QMouseEvent;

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

// Composes the figure into drawing (sized to the frame) and rotates it into output.
void composeJumper(const QWidget *jumper, const JumperFigure &figure, const JumperLook &look,
                   QImage &drawing, QImage &output);

// Size-exchange step of the paint: swaps Width and Height of a jumper painted before.
void exchangeSizeIfDue(QWidget *jumper, bool &sizeExchange, bool painted);

// True for the left press-and-release over the control that makes a click.
bool isClickRelease(const QWidget *jumper, const QMouseEvent *event, bool pressed);
