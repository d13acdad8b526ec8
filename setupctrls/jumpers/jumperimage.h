#pragma once

#include "figures/jumpergeometry.h"

class QImage;
class QColor;

// The jumper figures drawn into a picture: drawing primitives with the outline and fill rules of
// DrawRect, in the drawing's pixels. On an image
// whose device pixel ratio is 1 they set exactly the pixels of those rules (no antialiasing);
// above 1 they draw the same figures at the image's finer resolution, with smooth curves.
void drawRectangle(QImage &image, const DrawRect &r, const QColor *pen, const QColor &brush);
void drawRoundRect(QImage &image, const DrawRect &r, int round, const QColor *pen,
                   const QColor &brush);
void fillEllipse(QImage &image, const DrawRect &r, const QColor &brush);

// Turns the drawing into the output picture by the orientation's pixel mapping, pixel by pixel
// at the drawing's resolution.
QImage rotateDrawing(const QImage &drawing, SetupCtrls::TOrientationType orientation);
