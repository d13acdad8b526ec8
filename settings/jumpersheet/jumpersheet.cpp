/*
 * Turns card settings into a sheet that is ready to paint. jumperSheetOf walks the model's layout
 * and, for each group, has valueOf put the setting into words and groupOf copy the jumpers and
 * labels, with their states, colours and boxes already worked out. The painter therefore works
 * from the JumperSheet alone and does not look at the settings.
 */
#include "jumpersheet.h"

#include "baseaddress.h"
#include "figures/jumperlook.h"
#include "jumpercaps.h"
#include "jumperlayout.h"
#include "listitems.h"
#include "sheetcheck.h"
#include "sheetfonts.h"

#include <QCoreApplication>
#include <QFontMetricsF>

using namespace SetupCtrls;

namespace {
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
        const jumpermodel::Cap cap = jumpermodel::capFor(settings, drawn);
        jumper.closed = cap == jumpermodel::Cap::Closed;
        // The painter reads only one of the two fields: closed for a two-pin jumper, state for a
        // three-pin one. A Closed cap therefore sets closed and leaves state at jsOpen.
        jumper.state = jumperState(cap);
        jumper.orientation = orientationType(drawn.orientation);
        // The window's jumpers keep the look they start with.
        jumper.base = fixedColor(jumperlook::kBaseColor);
        jumper.pin = fixedColor(jumperlook::kPinColor);
        jumper.cap = fixedColor(jumperlook::kJumperColor);
        jumper.outlined = jumperlook::kBorderStyle != bsNone;
        group.jumpers.append(jumper);
    }
    for (const jumpermodel::Label &label : layout.labels) {
        const QString text = QString::fromUtf8(label.text);
        if (text.trimmed().isEmpty())
            continue;
        // A label without a size of its own is as large as its text.
        QRect box = label.rect;
        // A QSize is empty when either side is zero or less, so a label with a width but no height
        // is measured too and loses that width.
        if (box.size().isEmpty())
            box.setSize(QFontMetricsF(sheetLabelFont()).size(0, text).toSize());
        group.labels.append({sheetLabelBox(box, label.alignment, label.wordWrap, text), text,
                             label.alignment, label.wordWrap});
    }
    return group;
}

QStringList valueOf(jumpermodel::GroupId id, const CardSettings &s)
{
    using jumpermodel::GroupId;
    switch (id) {
    case GroupId::Base:
        return {sheetText("I/O address %1 hex").arg(hexText(s.baseAddress & kBaseAddressMask))};
    case GroupId::Irq:
        return {listitems::text(listitems::irq(), s.irqItem)};
    case GroupId::DacRange:
        // Two settings share this group, so it gives two lines, range A first.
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
} // namespace

QString sheetText(const char *text)
{
    return QCoreApplication::translate("JumperSheet", text);
}

QRect sheetLabelBox(const QRect &geometry, Qt::Alignment alignment, bool wordWrap,
                    const QString &text)
{
    const int flags = int(alignment) | (wordWrap ? Qt::TextWordWrap : 0);
    // The text is placed by its alignment even where it is wider than the box: text 46 wide in a
    // box 40 wide at x = 0 spans 0 to 46 when left-aligned and -3 to 43 when centred. The union
    // below keeps the label's own box as the least size.
    const QRectF needed =
        QFontMetricsF(sheetLabelFont()).boundingRect(QRectF(geometry), flags, text);
    // Whole pixels, rounded outwards, so that the box holds every part of a glyph.
    return geometry.united(needed.toAlignedRect());
}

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
