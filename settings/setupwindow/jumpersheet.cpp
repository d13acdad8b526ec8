/*
 * Turns card settings into a jumper sheet and paints it as one page, into a PDF or onto a printer.
 * jumperSheetOf first gathers everything into a JumperSheet: the groups with their jumpers, labels
 * and value texts, and the check lines. paintJumperSheet then works from that data and lays the
 * page out downwards in device pixels. writeJumperSheetPdf and printJumperSheet share it and
 * differ in the page rectangle they hand over and in how they find out that the output failed.
 * Jumper and label geometry stays in panel pixels until paintDrawing scales it.
 */
#include "jumpersheet.h"

#include "baseaddress.h"
#include "jumpercaps.h"
#include "jumperlayout.h"
#include "jumpers/jumpergeometry.h"
#include "jumpers/tjumper.h"
#include "listitems.h"
#include "sheetcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>

using namespace SetupCtrls;

namespace {
// The functions here belong to no QObject class, so the translation context is named by hand; a
// translation filed under another context would not be found.
QString tr(const char *text)
{
    return QCoreApplication::translate("JumperSheet", text);
}

// Lines across a cap, so that a fitted jumper stands out from a bare base without colour.
constexpr QRgb kHatch = 0xFFE6E6E6;
constexpr double kHatchStep = 3.0; // drawing pixels between hatch lines

// Copies one group of the card's layout into the sheet, with positions still in panel pixels. The
// layout says where things are, the settings say which caps are fitted, and value is passed in
// ready to print.
JumperSheet::Group groupOf(const jumpermodel::Group &layout, const CardSettings &settings,
                           const QStringList &value)
{
    JumperSheet::Group group;
    group.title = QString::fromUtf8(layout.title);
    group.value = value;
    for (const jumpermodel::Jumper &drawn : layout.jumpers) {
        JumperSheet::Jumper jumper;
        jumper.geometry = drawn.rect;
        jumper.threePin = drawn.pins == 3;
        // One cap gives both closed and state, so the two cannot disagree. paintSheetJumper reads
        // closed for a two-pin jumper and state for a three-pin one.
        const jumpermodel::Cap cap = jumpermodel::capFor(settings, drawn);
        jumper.closed = cap == jumpermodel::Cap::Closed;
        jumper.state = jumperState(cap);
        jumper.orientation = orientationType(drawn.orientation);
        // The window's jumpers keep the look they start with.
        jumper.base = toQColor(TJumper::DefaultBaseColor);
        jumper.pin = toQColor(TJumper::DefaultPinColor);
        jumper.cap = toQColor(TJumper::DefaultJumperColor);
        jumper.outlined = TJumper::DefaultBorderStyle != bsNone;
        group.jumpers.append(jumper);
    }
    for (const jumpermodel::Label &label : layout.labels) {
        const QString text = QString::fromUtf8(label.text);
        if (text.trimmed().isEmpty())
            continue;
        // A label without a size of its own is as large as its text.
        QRect box = label.rect;
        // QSize::isEmpty is true as soon as one side is zero or less, so a label given only a
        // width is measured as well. setSize leaves the top-left corner where the layout put it.
        if (box.size().isEmpty())
            box.setSize(QFontMetricsF(sheetLabelFont()).size(0, text).toSize());
        group.labels.append({sheetLabelBox(box, label.alignment, label.wordWrap, text), text,
                             label.alignment, label.wordWrap});
    }
    return group;
}

// The lines printed below a group's title: two for the DAC ranges, one for each of the other
// groups. The switch has no default, so that a compiler can warn when a new GroupId is not
// handled; a value outside the enumeration gives no lines.
QStringList valueOf(jumpermodel::GroupId id, const CardSettings &s)
{
    using jumpermodel::GroupId;
    switch (id) {
    case GroupId::Base:
        // Address bits outside kBaseAddressMask are dropped before the address is printed.
        return {tr("I/O address %1 hex").arg(hexText(s.baseAddress & kBaseAddressMask))};
    case GroupId::Irq:
        return {listitems::text(listitems::irq(), s.irqItem)};
    case GroupId::DacRange:
        return {listitems::text(listitems::dacARange(), s.dacARangeItem),
                listitems::text(listitems::dacBRange(), s.dacBRangeItem)};
    case GroupId::InputMode:
        return {listitems::text(listitems::inputMode(), s.inputModeItem)};
    case GroupId::AdRange:
        return {listitems::text(listitems::adRange(), s.adRangeItem)};
    case GroupId::Power:
        return {listitems::text(listitems::power(), s.powerItem)};
    }
    return {};
}

// Maps the unrotated drawing frame (w x h) onto the control, as the pixel rotation does.
QTransform frameToControl(TOrientationType orientation, int w, int h)
{
    // QTransform takes m11, m12, m21, m22, dx, dy, so x' = m11*x + m21*y + dx and y' = m12*x +
    // m22*y + dy. With w = 43 and h = 18, otRight sends (0, 0) to (18, 0) and (43, 18) to (0, 43):
    // the figure fills a control 18 wide and 43 high. The offsets bring the turned figure back to
    // coordinates from zero up.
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
    // For x1 = 0 and x2 = 10 the rectangle runs from 0.5 to 9.5, and the pen's half pixel on
    // either side makes the ink cover exactly 0 to 10.
    return QRectF(r.x1 + 0.5, r.y1 + 0.5, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1);
}

} // namespace

// Paints one jumper in panel pixels; the caller has already set the scale. The figure is computed
// upright and turned by the painter, so the drawing steps below need not know the orientation. The
// painter's state is given back as it was.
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
    // The argument true combines the rotation with the current transform. Without it the
    // translation above and paintDrawing's scale would be replaced. Points are rotated first and
    // moved to the jumper's place afterwards.
    p.setTransform(frameToControl(jumper.orientation, w, h), true);
    const QPen black(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);

    if (figure.hasBase) {
        // Without an outline the pen takes the fill colour instead of being left out, because
        // outlinedRect is half a pixel smaller on each side and relies on the pen to cover the
        // edge.
        p.setPen(jumper.outlined ? black : QPen(jumper.base, 1.0));
        p.setBrush(jumper.base);
        // drawRoundedRect wants corner radii, so baseRound is halved: 6 gives a radius of 3.
        p.drawRoundedRect(outlinedRect(figure.base), figure.baseRound / 2.0,
                          figure.baseRound / 2.0);
    }
    if (figure.hasCap) {
        const QRectF cap = outlinedRect(figure.cap);
        // A three-pin cap has a black edge even when the jumper is not outlined.
        p.setPen(jumper.outlined || jumper.threePin ? black : QPen(jumper.cap, 1.0));
        p.setBrush(jumper.cap);
        p.drawRect(cap);
        p.save();
        // The clip lies half a pixel inside the cap's rectangle, at the inner edge of the outline,
        // so the hatching does not run over it. The inner save and restore take the clip away
        // again; otherwise it would cut the pins drawn afterwards.
        p.setClipRect(cap.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(QColor::fromRgb(kHatch), 0.6));
        // The lines rise to the right at 45 degrees, so the first must start one cap height left
        // of the cap to reach its top-left corner. For a cap from 10 to 30 that is 15 high, x runs
        // from -5 to 28 in steps of 3, and the first line ends at x = 10 on the top edge.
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
// The smallest rectangle around a group's jumpers and labels. Uniting with a null QRect gives the
// other rectangle, so the start value adds nothing, and a group without content has width and
// height 0. Layout and painting both use it, which keeps the room reserved equal to the room drawn
// on.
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
    // The last transform set is the first applied to a point. With bounds starting at (20, 30), at
    // = (1000, 2000) and scale 5, the panel point (24, 30) becomes (4, 0), then (20, 0), then
    // (1020, 2000).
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
    // Jumpers come after the labels, so where the two overlap the jumper stays whole.
    for (const auto &jumper : group.jumpers)
        paintSheetJumper(p, jumper);
    p.restore();
}

// The sheet's face with its letters one glyph each: shaping would set "fi" and "fl" as ligature
// glyphs, which a PDF reader gives back as U+FB01 and U+FB02, so searching or copying the sheet's
// text would not find "configuration" or "fitted". Latin text needs no shaping to look right.
QFont plainLetters(const QString &family)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The font of the page's running text. Its size is in points, so it prints equally large at any
// device resolution, unlike the labels' pixel size, which follows the drawing's scale.
QFont sheetFont(double points, bool bold = false)
{
    QFont font = plainLetters(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The PDF's paper: Letter where the system locale uses US measures, otherwise A4, also for British
// imperial measures. A printer brings its own page layout instead.
QPageSize sheetPageSize()
{
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                         ? QPageSize::Letter
                         : QPageSize::A4);
}

const QMarginsF kMarginsMm(15, 15, 15, 15);
constexpr double kMinPrinterInsetMm = 10;
} // namespace

// The size is in pixels because labels are measured and drawn in panel pixels and then enlarged
// with the drawing. A point size would be converted by the device's resolution and then scaled a
// second time.
QFont sheetLabelFont()
{
    QFont font = plainLetters(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11); // the window's 8-point text at 96 dots per inch
    return font;
}

// Widens a label's box to hold its text and never shrinks it. The alignment decides which way it
// grows: a left-aligned text 23.4 pixels wide in a box of 20 at x = 10 gives a box from 10 to 34,
// while a right-aligned one grows to the left.
QRect sheetLabelBox(const QRect &geometry, Qt::Alignment alignment, bool wordWrap,
                    const QString &text)
{
    const int flags = int(alignment) | (wordWrap ? Qt::TextWordWrap : 0);
    const QRectF needed =
        QFontMetricsF(sheetLabelFont()).boundingRect(QRectF(geometry), flags, text);
    // Whole pixels, rounded outwards, so that the box holds every part of a glyph.
    return geometry.united(needed.toAlignedRect());
}

// Gives the inset, in millimetres, from the edge of the printable area, not of the paper. A
// printer margin of 4.2 needs 10.8 more to reach the sheet's 15. A margin of 12 would need only 3,
// so the minimum of 10 applies and the text starts 22 from the paper's edge.
QMarginsF sheetMarginsOnPrinter(const QMarginsF &printer)
{
    const auto inset = [](double paper, double printable) {
        return std::max(kMinPrinterInsetMm, paper - printable);
    };
    return QMarginsF(
        inset(kMarginsMm.left(), printer.left()), inset(kMarginsMm.top(), printer.top()),
        inset(kMarginsMm.right(), printer.right()), inset(kMarginsMm.bottom(), printer.bottom()));
}

// Groups keep the order of the layout, which is also their order on the page. settingsFile is used
// for the check lines alone; SettingsFileMenu passes an empty string when the settings shown no
// longer match a file.
JumperSheet jumperSheetOf(const CardSettings &settings, const QDate &date,
                          const QString &settingsFile)
{
    JumperSheet sheet;
    sheet.cardName =
        QStringLiteral("%1 %2").arg(jumpermodel::companyName(), jumpermodel::cardName());
    sheet.date = date;
    for (const jumpermodel::Group &group : jumpermodel::layout())
        sheet.groups.append(groupOf(group, settings, valueOf(group.id, settings)));
    sheet.checkLines = cardCheckLines(settings, settingsFile);
    return sheet;
}

// page is the area to fill, in the painter's device pixels. y is the running top of the free
// space: each block moves it down by the height it took, so the header must be written before the
// drawings' scale can be worked out.
void paintJumperSheet(QPainter &p, const QRectF &page, const JumperSheet &sheet)
{
    // Lengths are given in millimetres and follow the device: at 1200 dots per inch, mm(62) is
    // about 2929 pixels.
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
        // The height of 1e6 leaves the wrapped text unlimited room downwards, so the box returned
        // has the text's real height.
        const QRectF box =
            p.boundingRect(QRectF(x, top, width, 1e6), Qt::AlignLeft | Qt::TextWordWrap, line);
        p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, line);
        return box.height();
    };
    y += text(sheetFont(18, true), page.left(), y, page.width(),
              tr("%1 jumper sheet").arg(sheet.cardName));
    y += mm(1);
    y += text(sheetFont(10), page.left(), y, page.width(),
              tr("Card: %1        Date: %2").arg(sheet.cardName, sheet.date.toString(Qt::ISODate)));
    y += text(sheetFont(10), page.left(), y, page.width(),
              tr("Set each jumper block on the card as drawn: a dark hatched cap is a jumper "
                 "fitted over the pins it covers; bare pins on the grey base stay open."));
    for (const QString &line : sheet.checkLines)
        y += text(sheetFont(10), page.left(), y, page.width(), line);
    y += mm(3);

    // The drawings share one scale, as large as fits beside the texts and above the legend.
    const double textWidth = mm(62);
    const double drawingLeft = page.left() + textWidth + mm(6);
    const double drawingWidth = page.right() - drawingLeft;
    const double legendHeight = mm(22);
    const double gap = mm(4);
    // Starting at 1 keeps the division by widest defined when the groups have no width;
    // totalHeight is tested for zero where it is used.
    int widest = 1;
    int totalHeight = 0;
    for (const auto &group : sheet.groups) {
        const QRect bounds = drawingBounds(group);
        widest = std::max(widest, bounds.width());
        totalHeight += bounds.height();
    }
    // Each group spends one gap, half above and half below, so the gaps are taken off before the
    // rest is shared among the drawings.
    const double room = page.bottom() - y - legendHeight - gap * sheet.groups.size();
    // Device pixels for one panel pixel, at most 0.42 mm. With 112 mm beside the texts and a
    // widest drawing of 200, the width allows 0.56 mm; 150 mm of room for a total height of 500
    // allows 0.3 mm, which is then the scale.
    double scale = std::min(
        {mm(0.42), drawingWidth / widest, totalHeight > 0 ? room / totalHeight : mm(0.42)});
    // The lower limit wins over the fit. It also keeps the scale positive when the header has used
    // up the room.
    scale = std::max(scale, mm(0.1));

    const QPen rule(QColor(0x80, 0x80, 0x80), mm(0.2));
    for (const auto &group : sheet.groups) {
        p.setPen(rule);
        p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
        p.setPen(Qt::black);
        y += gap / 2;
        double textBottom = y + text(sheetFont(12, true), page.left(), y, textWidth, group.title);
        for (const QString &line : group.value)
            textBottom += text(sheetFont(10), page.left(), textBottom, textWidth, line);
        const double textHeight = textBottom - y;
        const double drawingHeight = drawingBounds(group).height() * scale;
        paintDrawing(p, group, QPointF(drawingLeft, y), scale);
        // Text and drawing start at the same height, and the taller one decides where the next
        // group begins.
        y += std::max(textHeight, drawingHeight) + gap / 2;
    }
    p.setPen(rule);
    p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    y += gap;

    // Legend: the three things a drawing shows, each with an example.
    JumperSheet::Jumper sample;
    // These colours are set apart from the TJumper defaults that groupOf uses; the legend matches
    // the drawings only while the two agree.
    sample.base = toQColor(clGray);
    sample.pin = toQColor(clYellow);
    sample.cap = toQColor(clMaroon);
    const double legendScale = mm(0.42);
    const double column = page.width() / 3;
    // Takes the jumper by value, since it gives it a geometry of its own. The caption starts at 45
    // panel pixels, 2 past the widest sample of 43, and its width of column less 47 leaves 2 more
    // before the next column.
    const auto legendEntry = [&](double x, JumperSheet::Jumper jumper, const QString &caption) {
        JumperSheet::Group example;
        jumper.geometry = QRect(0, 0, jumper.threePin ? 43 : 34, 18);
        example.jumpers = {jumper};
        paintDrawing(p, example, QPointF(x, y), legendScale);
        text(sheetFont(9), x + 45 * legendScale, y, column - 47 * legendScale, caption);
    };
    JumperSheet::Jumper fitted = sample;
    fitted.closed = true;
    legendEntry(page.left(), fitted, tr("Jumper fitted: the hatched cap bridges both pins"));
    legendEntry(page.left() + column, sample, tr("Open: no jumper on the pins"));
    JumperSheet::Jumper three = sample;
    three.threePin = true;
    // A three-pin figure is chosen by state, so closed does not matter for this sample.
    three.state = jsLeft;
    legendEntry(page.left() + 2 * column, three,
                tr("Three pins: the cap bridges the middle pin and the one it covers"));
    p.restore();
}

// Gives an empty string on success, otherwise a message ready to show. noReader tells the open how
// to treat a FIFO that nobody reads yet.
QString writeJumperSheetPdf(const QString &fileName, const JumperSheet &sheet,
                            fileio::NoReader noReader)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    fileio::UserFile file(fileName);
    if (!file.open(noReader))
        return tr("Cannot write the jumper sheet \"%1\": %2.").arg(shown, file.errorString());
    {
        // The block ends painter and writer before the commit below, so that the PDF is complete
        // in the file by then.
        constexpr int kResolution = 1200;
        QPdfWriter writer(&file.device());
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(sheetPageSize(), QPageLayout::Portrait, kMarginsMm,
                                         QPageLayout::Millimeter));
        writer.setTitle(tr("%1 jumper sheet").arg(sheet.cardName));
        writer.setCreator(QStringLiteral("Settings"));
        QPainter painter;
        if (!painter.begin(&writer))
            return tr("Cannot write the jumper sheet \"%1\": no PDF could be started.").arg(shown);
        // The margins are already part of the writer's page layout and its painter starts at their
        // inner corner, so the page begins at (0, 0). The resolution must be the one set on the
        // writer, or the rectangle would not match its pixels.
        const QRect paint = writer.pageLayout().paintRectPixels(kResolution);
        paintJumperSheet(painter, QRectF(QPointF(0, 0), paint.size()), sheet);
        painter.end();
    }
    if (!file.commit())
        return tr("Cannot write the jumper sheet \"%1\": %2.").arg(shown, file.errorString());
    return QString();
}

QString printJumperSheet(QPrinter &printer, const JumperSheet &sheet)
{
    printer.setDocName(tr("%1 jumper sheet").arg(sheet.cardName));
    QPainter painter;
    if (!painter.begin(&printer))
        return tr("The printer \"%1\" cannot be used.").arg(printer.printerName());
    // The painter's origin is the printable area's corner.
    const QPageLayout layout = printer.pageLayout();
    const QRectF printable = layout.paintRectPixels(printer.resolution());
    // Millimetres become printer pixels here: at 600 dots per inch one is about 23.6 pixels, so an
    // inset of 10.8 mm is about 255.
    const QMarginsF inset = sheetMarginsOnPrinter(layout.margins(QPageLayout::Millimeter)) *
                            (printer.resolution() / 25.4);
    paintJumperSheet(painter, QRectF(QPointF(0, 0), printable.size()) - inset, sheet);
    // There is no commit for a printer, so the result of end is what tells a failed print job.
    if (!painter.end())
        return tr("The jumper sheet could not be printed on \"%1\".").arg(printer.printerName());
    return QString();
}
