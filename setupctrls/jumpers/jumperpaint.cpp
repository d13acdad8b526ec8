/*
 * Builds a jumper's picture in an unrotated frame, painting background, base, cap and pins in that
 * order so that later layers cover earlier ones, and then rotates it. The caller owns both images:
 * the drawing is reused until its size or pixel ratio changes, while the output is replaced on
 * each call.
 */
#include "jumpers/jumperpaint.h"

#include "jumpers/jumperimage.h"

#include <QPainter>
#include <QWidget>
#include <QtMath>

QColor jumperBackground(const QWidget *jumper)
{
    const QWidget *parent = jumper->parentWidget();
    if (isExactClass(parent, "TRadioPanel"))
        return toQColor(parent->property("Color").toUInt(), parent->palette());
    return toQColor(clBtnFace, jumper->palette());
}

void composeJumper(const QWidget *jumper, const JumperFigure &figure, const JumperLook &look,
                   qreal devicePixelRatio, QImage &drawing, QImage &output)
{
    const QSize frame = drawingFrame(look.orientation, jumper->width(), jumper->height());
    // Rounded up so that a fractional ratio loses no edge: 43 x 18 at 1.25 is 53.75 x 22.5 and
    // becomes 54 x 23.
    const QSize pixels(qCeil(frame.width() * devicePixelRatio),
                       qCeil(frame.height() * devicePixelRatio));
    if (drawing.size() != pixels || drawing.devicePixelRatio() != devicePixelRatio) {
        drawing = QImage(pixels, QImage::Format_RGB32);
        drawing.setDevicePixelRatio(devicePixelRatio);
    }
    if (frame.isEmpty()) {
        output = QImage();
        return;
    }
    const QPalette &palette = jumper->palette();
    const QColor background = jumperBackground(jumper);
    // The background is passed as pen too, because without a pen the fill would leave out the last
    // column and row, which would keep old or uninitialised pixels.
    drawRectangle(drawing, {0, 0, frame.width(), frame.height()}, &background, background);

    const QColor black(Qt::black);
    const QColor base = toQColor(look.baseColor, palette);
    const QColor cap = toQColor(look.jumperColor, palette);
    // A figure without a border gets a pen in its own fill colour rather than none, which keeps it
    // at full size.
    const bool outlined = look.borderStyle != SetupCtrls::bsNone;
    if (figure.hasBase)
        drawRoundRect(drawing, figure.base, figure.baseRound, outlined ? &black : &base, base);
    if (figure.hasCap) {
        const bool capOutlined = outlined || look.capOutlinedAlways;
        drawRectangle(drawing, figure.cap, capOutlined ? &black : &cap, cap);
    }
    const QColor pin = toQColor(look.pinColor, palette);
    for (const DrawRect &r : figure.pins)
        fillEllipse(drawing, r, pin);

    output = rotateDrawing(drawing, look.orientation);
}

void exchangeSizeIfDue(QWidget *jumper, bool &sizeExchange, bool painted)
{
    if (!sizeExchange)
        return;
    // Cleared before the resize, and also when no swap follows, so one request never swaps twice.
    sizeExchange = false;
    if (painted)
        jumper->resize(jumper->height(), jumper->width());
}

void drawFocusFrame(QPainter &painter, const QRect &rect)
{
    const QRect ring = rect.adjusted(0, 0, -1, -1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawRect(ring);
    // The white ring beneath shows through the gaps between the dots.
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.drawRect(ring);
    painter.restore();
}
