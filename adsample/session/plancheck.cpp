/*
 * Compares the option groups of a saved plan with those decoded from one configuration register
 * byte, and words the result. check() does the only card access and fills a Report with one row
 * per group; exitStatus(), summary(), heading() and reportText() work from that Report alone and
 * can be called in any order. A refused or unanswered read still yields a full set of rows, so the
 * plan's side can be shown without a card.
 */
#include "plancheck.h"

#include "baseaddress.h"
#include "cardsession.h"
#include "configregister.h"
#include "listitems.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace plancheck {
namespace {

// These are free functions with no QObject class to supply a translation context, so the context
// is fixed here; a changed name would no longer find the existing translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("plancheck", text);
}

QString hexAddress(uint32_t address)
{
    return tr("%1 hex").arg(hexText(address));
}

// Padded to two digits, so that 10 reads "0A" and 0 reads "00".
QString hexByte(uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

int Report::exitStatus() const
{
    // This test comes first because such a report has no group marked as differing, only ones not
    // checked.
    if (!refusal.isEmpty() || !cardAnswers)
        return 1;
    // Groups the card cannot report do not count against it: their rows are in each report check()
    // makes, and would otherwise keep the status at 1 even for a card that matches.
    const bool allAgree = std::all_of(rows.begin(), rows.end(), [](const Row &row) {
        return row.verdict == Verdict::Agrees || row.verdict == Verdict::NotReadable;
    });
    return allAgree ? 0 : 1;
}

QString Report::summary() const
{
    // A refusal also leaves cardAnswers false, so it has to be tested first, or it would be worded
    // as a missing card.
    if (!refusal.isEmpty())
        return tr("The card could not be read: %1").arg(refusal);
    if (!cardAnswers)
        return cardsession::noCardMessage(address, value);
    QStringList differing;
    for (const Row &row : rows) {
        if (row.verdict == Verdict::Differs)
            differing << row.group;
    }
    if (!differing.isEmpty())
        return tr("The card differs from the plan in: %1.")
            .arg(differing.join(QStringLiteral(", ")));
    return tr("The card agrees with the plan in every group it can report.");
}

Report check(const CardSettings &plan, uint16_t address)
{
    Report report;
    report.address = address;
    // One read of the register alone, Begin not done: a card a window polls keeps its own
    // base and configuration.
    const std::optional<cardsession::Configuration> probed =
        cardsession::probe(address, report.refusal);
    // Only the low byte is kept. After a refusal the value is 0, which is a placeholder and no
    // reading: heading() leaves it out, and the rows below show a dash in its place.
    report.value = probed ? uint8_t(probed->word & 0xFF) : 0;
    report.cardAnswers = probed && probed->answers;
    const bool compared = report.cardAnswers;

    // Bits outside the mask are dropped before the comparison, so they can neither show in the row
    // nor make the address differ.
    const uint32_t plannedBase = plan.baseAddress & kBaseAddressMask;
    Row base{tr("Base address"), hexAddress(plannedBase), QString(), Verdict::NotChecked};
    if (!report.refusal.isEmpty())
        base.reported = tr("not read");
    else if (!report.cardAnswers)
        base.reported = tr("no card answers at %1").arg(hexAddress(address));
    else {
        base.reported = tr("a card answers at %1").arg(hexAddress(address));
        // A card can answer at an address other than the planned one: asked at 300 hex with a plan
        // for 310 hex, this row differs while the other groups are still compared.
        base.verdict = address == plannedBase ? Verdict::Agrees : Verdict::Differs;
    }
    report.rows << base;

    const configregister::ReportedGroups planned = configregister::groupsOf(plan);
    const configregister::ReportedGroups read = configregister::groupsOf(report.value);
    // Adds one row for a group held in the register. The verdict compares the item numbers, not
    // their texts, so translated or equal wording in a list cannot change it. Without an answer
    // from the card readItem comes from the placeholder value, so it is not shown and the verdict
    // stays at not checked.
    const auto readable = [&](const QString &group, const QStringList &items, int plannedItem,
                              int readItem) {
        Row row{group, listitems::text(items, plannedItem), QString(), Verdict::NotChecked};
        if (compared) {
            row.reported = listitems::text(items, readItem);
            row.verdict = plannedItem == readItem ? Verdict::Agrees : Verdict::Differs;
        } else {
            row.reported = QStringLiteral("-");
        }
        report.rows << row;
    };
    readable(tr("Input mode"), listitems::inputMode(), planned.inputModeItem, read.inputModeItem);
    readable(tr("A/D range"), listitems::adRange(), planned.adRangeItem, read.adRangeItem);
    readable(tr("DAC A range (DAC 0)"), listitems::dacARange(), planned.dacARangeItem,
             read.dacARangeItem);
    readable(tr("DAC B range (DAC 1)"), listitems::dacBRange(), planned.dacBRangeItem,
             read.dacBRangeItem);

    const QString notReadable = tr("not readable from the card: compare with the jumper sheet");
    report.rows << Row{tr("IRQ"), listitems::text(listitems::irq(), plan.irqItem), notReadable,
                       Verdict::NotReadable}
                << Row{tr("Power source"), listitems::text(listitems::power(), plan.powerItem),
                       notReadable, Verdict::NotReadable}
                << Row{tr("Timer jumpers"), tr("not in the settings file"),
                       tr("not readable from the card: see the Timer Jumpers popup"),
                       Verdict::NotReadable};
    return report;
}

QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Agrees:
        return tr("agrees");
    case Verdict::Differs:
        return tr("DIFFERS");
    case Verdict::NotChecked:
        return tr("not checked");
    // The empty text is more than a blank cell: reportText() recognises by it the rows whose card
    // column holds the long note.
    case Verdict::NotReadable:
        break;
    }
    return QString();
}

QString heading(const Report &report, const QString &planFile)
{
    const QString card = report.refusal.isEmpty()
                             ? tr("Card at %1: configuration register %2 hex")
                                   .arg(hexAddress(report.address), hexByte(report.value))
                             : tr("Card at %1: not read").arg(hexAddress(report.address));
    return tr("Plan: %1").arg(QDir::toNativeSeparators(planFile)) + QLatin1Char('\n') + card;
}

QString reportText(const Report &report, const QString &planFile)
{
    QString text = heading(report, planFile) + QStringLiteral("\n\n");

    // The headings are a line of the table like the others, so they count towards the widths.
    // Their last cell is not empty, so "Card" is padded as a normal cell.
    QList<QStringList> lines{{tr("Group"), tr("Plan"), tr("Card"), tr("Result")}};
    for (const Row &row : report.rows)
        lines << QStringList{row.group, row.planned, row.reported, verdictText(row.verdict)};
    // Columns as wide as their widest cell; the card's column is not padded for the long note
    // of the groups it cannot report, which has nothing after it.
    QList<qsizetype> widths(4, 0);
    for (const QStringList &line : lines) {
        // The last column needs no width, as nothing follows it; its entry stays 0 and is not
        // used.
        for (int c = 0; c < 3; ++c) {
            const bool note = c == 2 && line[3].isEmpty();
            if (!note)
                widths[c] = std::max(widths[c], line[c].size());
        }
    }
    for (const QStringList &line : lines) {
        QString out;
        for (int c = 0; c < 4; ++c) {
            // Two spaces part the columns. In English the widest group name, "DAC A range (DAC
            // 0)", has 19 characters, so the plan's column starts after 21.
            const bool padded = c < 2 || (c == 2 && !line[3].isEmpty());
            out += padded ? line[c].leftJustified(widths[c] + 2) : line[c] + QStringLiteral("  ");
        }
        // Trimming takes off the two spaces that follow the unpadded cells at the end of a line.
        text += out.trimmed() + QLatin1Char('\n');
    }
    text += QLatin1Char('\n') + report.summary() + QLatin1Char('\n');
    return text;
}

} // namespace plancheck
