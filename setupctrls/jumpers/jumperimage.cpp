/*
 * Paints filled and outlined shapes into a QImage and turns a finished picture to its orientation.
 * Each shape function opens its own QPainter on the image for the length of the call, so no other
 * painter may be active on that image then. A null pen means no outline, and the shape then stops
 * one pixel short on the right and at the bottom.
 */
#include "jumpers/jumperimage.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

using namespace SetupCtrls;

namespace {
// Above a device pixel ratio of 1 the figures are drawn at the screen's resolution: the painter
// works in the drawing's own pixels and the outline keeps the width of one of them.
bool fine(const QImage &image)
{
    return image.devicePixelRatio() != 1.0;
}

// x2 and y2 lie just outside the figure: x1 = 2 and x2 = 10 give a width of 8, columns 2 to 9.
QRectF outerRect(const DrawRect &r)
{
    return QRectF(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
}

// A figure without outline ends one drawing pixel short of its right and bottom edges.
QRectF filledRect(const DrawRect &r)
{
    return QRectF(r.x1, r.y1, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1);
}
} // namespace

void drawRectangle(QImage &image, const DrawRect &r, const QColor *pen, const QColor &brush)
{
    QPainter painter(&image);
    if (!pen) {
        painter.fillRect(QRect(r.x1, r.y1, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1), brush);
        return;
    }
    // The outline is made of two fills, the pen's colour over the whole area and the brush inset
    // by one unit on each side, so no stroke has to be aligned to the finer pixels.
    if (fine(image)) {
        painter.fillRect(outerRect(r), *pen);
        painter.fillRect(outerRect(r).adjusted(1, 1, -1, -1), brush);
        return;
    }
    painter.fillRect(QRect(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1), brush);
    painter.setPen(QPen(*pen, 0));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen makes drawRect cover one column and row more than the given size, hence the
    // -1: with x from 2 to 10 the width 7 strokes columns 2 to 9, the rim of the fill above.
    painter.drawRect(QRect(r.x1, r.y1, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1));
}

void drawRoundRect(QImage &image, const DrawRect &r, int round, const QColor *pen,
                   const QColor &brush)
{
    QPainter painter(&image);
    const qreal radius = round / 2.0;
    if (fine(image)) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        if (!pen) {
            painter.setBrush(brush);
            painter.drawRoundedRect(filledRect(r), radius, radius);
            return;
        }
        painter.setBrush(*pen);
        painter.drawRoundedRect(outerRect(r), radius, radius);
        painter.setBrush(brush);
        // The inner corner is one unit tighter so that the ring stays evenly thick round the bend;
        // the lower bound matters for small values, as round = 1 would give -0.5.
        const qreal inner = std::max(radius - 1, 0.0);
        painter.drawRoundedRect(outerRect(r).adjusted(1, 1, -1, -1), inner, inner);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(brush);
    if (pen) {
        painter.setPen(QPen(*pen, 0));
        painter.drawRoundedRect(QRect(r.x1, r.y1, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1), radius,
                                radius);
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRect(r.x1, r.y1, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1), radius,
                                radius);
    }
}

void fillEllipse(QImage &image, const DrawRect &r, const QColor &brush)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, fine(image));
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    if (fine(image))
        painter.drawEllipse(filledRect(r));
    else
        painter.drawEllipse(QRect(r.x1, r.y1, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1));
}

QImage rotateDrawing(const QImage &drawing, TOrientationType orientation)
{
    const int w = drawing.width();
    const int h = drawing.height();
    const bool across = orientation == otLeft || orientation == otRight;
    // The new image starts uninitialised, so it is complete only if rotatedPixel sends the source
    // pixels to every place in it. A 43 x 18 drawing becomes 18 x 43 for left and right.
    QImage out(across ? h : w, across ? w : h, drawing.format());
    out.setDevicePixelRatio(drawing.devicePixelRatio());
    for (int y = 0; y < h; ++y) {
        // Pixels are read and written as QRgb, so the drawing must have a 32-bit format.
        const auto *src = reinterpret_cast<const QRgb *>(drawing.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QPoint to = rotatedPixel(orientation, x, y, w, h);
            reinterpret_cast<QRgb *>(out.scanLine(to.y()))[to.x()] = src[x];
        }
    }
    return out;
}
