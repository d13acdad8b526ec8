#include "sheetpainter.h"

#include "figures/jumpergeometry.h"
#include "sheetfonts.h"

#include <QPainter>
#include <algorithm>

using namespace SetupCtrls;

namespace {
// Lines across a cap, so that a fitted jumper stands out from a bare base without colour.
constexpr QRgb kHatch = 0xFFE6E6E6;
constexpr double kHatchStep = 3.0; // drawing pixels between hatch lines

// Maps the unrotated drawing frame (w x h) onto the control, as the pixel rotation does.
QTransform frameToControl(TOrientationType orientation, int w, int h)
{
    switch (orientation) {
    case otDown:
        return QTransform(-1, 0, 0, -1, w, h);
    case otLeft:
        return QTransform(0, -1, 1, 0, 0, w);
    case otRight:
        return QTransform(0, 1, -1, 0, h, 0);
    case otUp:
    default:
        return QTransform();
    }
}

// An outlined figure covers columns x1..x2-1: its one-pixel pen runs along their middle.
QRectF outlinedRect(const DrawRect &r)
{
    return QRectF(r.x1 + 0.5, r.y1 + 0.5, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1);
}
} // namespace

void paintSheetJumper(QPainter &p, const JumperSheet::Jumper &jumper)
{
    const QSize frame =
        drawingFrame(jumper.orientation, jumper.geometry.width(), jumper.geometry.height());
    const int w = frame.width();
    const int h = frame.height();
    const JumperFigure figure =
        jumper.threePin ? threePinFigure(w, h, jumper.state) : twoPinFigure(w, h, jumper.closed);

    p.save();
    p.translate(jumper.geometry.topLeft());
    p.setTransform(frameToControl(jumper.orientation, w, h), true);
    const QPen black(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);

    if (figure.hasBase) {
        p.setPen(jumper.outlined ? black : QPen(jumper.base, 1.0));
        p.setBrush(jumper.base);
        p.drawRoundedRect(outlinedRect(figure.base), figure.baseRound / 2.0,
                          figure.baseRound / 2.0);
    }
    if (figure.hasCap) {
        const QRectF cap = outlinedRect(figure.cap);
        p.setPen(jumper.outlined || jumper.threePin ? black : QPen(jumper.cap, 1.0));
        p.setBrush(jumper.cap);
        p.drawRect(cap);
        p.save();
        p.setClipRect(cap.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(QColor::fromRgb(kHatch), 0.6));
        for (double x = cap.left() - cap.height(); x < cap.right(); x += kHatchStep)
            p.drawLine(QPointF(x, cap.bottom()), QPointF(x + cap.height(), cap.top()));
        p.restore();
    }
    // Pins last, over base and cap, each ringed so that it shows on any fill.
    p.setPen(QPen(Qt::black, 0.5));
    p.setBrush(jumper.pin);
    for (const DrawRect &pin : figure.pins)
        p.drawEllipse(QRectF(pin.x1, pin.y1, pin.x2 - pin.x1 - 1, pin.y2 - pin.y1 - 1));
    p.restore();
}

namespace {
QRect drawingBounds(const JumperSheet::Group &group)
{
    QRect bounds;
    for (const auto &jumper : group.jumpers)
        bounds |= jumper.geometry;
    for (const auto &label : group.labels)
        bounds |= label.geometry;
    return bounds;
}

// The group's jumpers and labels, scaled so that one panel pixel is `scale` device pixels,
// with the drawing's top-left corner at `at`.
void paintDrawing(QPainter &p, const JumperSheet::Group &group, QPointF at, double scale)
{
    const QRect bounds = drawingBounds(group);
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.translate(-bounds.topLeft());
    p.setFont(sheetLabelFont());
    p.setPen(Qt::black);
    for (const auto &label : group.labels) {
        // The box fits the text (sheetLabelBox); a rounding of the PDF's glyph widths must
        // still not cut a digit off.
        const int flags = int(label.alignment) | (label.wordWrap ? Qt::TextWordWrap : 0);
        p.drawText(QRectF(label.geometry), flags | Qt::TextDontClip, label.text);
    }
    for (const auto &jumper : group.jumpers)
        paintSheetJumper(p, jumper);
    p.restore();
}
} // namespace

void paintJumperSheet(QPainter &p, const QRectF &page, const JumperSheet &sheet)
{
    const double dpi = p.device()->logicalDpiY();
    const auto mm = [dpi](double millimetres) { return millimetres * dpi / 25.4; };

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    double y = page.top();

    // Writes a block of text at (x, y), wrapped to width; gives its height.
    const auto text = [&p](const QFont &font, double x, double top, double width,
                           const QString &line) {
        p.setFont(font);
        p.setPen(Qt::black);
        const QRectF box =
            p.boundingRect(QRectF(x, top, width, 1e6), Qt::AlignLeft | Qt::TextWordWrap, line);
        p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, line);
        return box.height();
    };
    y += text(sheetTextFont(18, true), page.left(), y, page.width(),
              sheetText("%1 jumper sheet").arg(sheet.cardName));
    y += mm(1);
    y += text(sheetTextFont(10), page.left(), y, page.width(),
              sheetText("Card: %1        Date: %2")
                  .arg(sheet.cardName, sheet.date.toString(Qt::ISODate)));
    y +=
        text(sheetTextFont(10), page.left(), y, page.width(),
             sheetText("Set each jumper block on the card as drawn: a dark hatched cap is a jumper "
                       "fitted over the pins it covers; bare pins on the grey base stay open."));
    for (const QString &line : sheet.checkLines)
        y += text(sheetTextFont(10), page.left(), y, page.width(), line);
    y += mm(3);

    // The drawings share one scale, as large as fits beside the texts and above the legend.
    const double textWidth = mm(62);
    const double drawingLeft = page.left() + textWidth + mm(6);
    const double drawingWidth = page.right() - drawingLeft;
    const double legendHeight = mm(22);
    const double gap = mm(4);
    int widest = 1;
    int totalHeight = 0;
    for (const auto &group : sheet.groups) {
        const QRect bounds = drawingBounds(group);
        widest = std::max(widest, bounds.width());
        totalHeight += bounds.height();
    }
    const double room = page.bottom() - y - legendHeight - gap * sheet.groups.size();
    double scale = std::min(
        {mm(0.42), drawingWidth / widest, totalHeight > 0 ? room / totalHeight : mm(0.42)});
    scale = std::max(scale, mm(0.1));

    const QPen rule(QColor(0x80, 0x80, 0x80), mm(0.2));
    for (const auto &group : sheet.groups) {
        p.setPen(rule);
        p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
        p.setPen(Qt::black);
        y += gap / 2;
        double textBottom =
            y + text(sheetTextFont(12, true), page.left(), y, textWidth, group.title);
        for (const QString &line : group.value)
            textBottom += text(sheetTextFont(10), page.left(), textBottom, textWidth, line);
        const double textHeight = textBottom - y;
        const double drawingHeight = drawingBounds(group).height() * scale;
        paintDrawing(p, group, QPointF(drawingLeft, y), scale);
        y += std::max(textHeight, drawingHeight) + gap / 2;
    }
    p.setPen(rule);
    p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    y += gap;

    // Legend: the three things a drawing shows, each with an example.
    JumperSheet::Jumper sample;
    sample.base = fixedColor(clGray);
    sample.pin = fixedColor(clYellow);
    sample.cap = fixedColor(clMaroon);
    const double legendScale = mm(0.42);
    const double column = page.width() / 3;
    const auto legendEntry = [&](double x, JumperSheet::Jumper jumper, const QString &caption) {
        JumperSheet::Group example;
        jumper.geometry = QRect(0, 0, jumper.threePin ? 43 : 34, 18);
        example.jumpers = {jumper};
        paintDrawing(p, example, QPointF(x, y), legendScale);
        text(sheetTextFont(9), x + 45 * legendScale, y, column - 47 * legendScale, caption);
    };
    JumperSheet::Jumper fitted = sample;
    fitted.closed = true;
    legendEntry(page.left(), fitted, sheetText("Jumper fitted: the hatched cap bridges both pins"));
    legendEntry(page.left() + column, sample, sheetText("Open: no jumper on the pins"));
    JumperSheet::Jumper three = sample;
    three.threePin = true;
    three.state = jsLeft;
    legendEntry(page.left() + 2 * column, three,
                sheetText("Three pins: the cap bridges the middle pin and the one it covers"));
    p.restore();
}
