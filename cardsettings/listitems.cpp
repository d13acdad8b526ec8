/*
 * Supplies the fixed texts of the card's setup choices and looks one up by index; the order of
 * each list carries its meaning, so a new or moved entry shifts what a kept index stands for.
 */
#include "listitems.h"

namespace listitems {

QStringList irq()
{
    // The index is not the IRQ number: 8 and 13 are left out, so item 7 is IRQ 10.
    return {QStringLiteral("IRQs Disabled"), QStringLiteral("IRQ 3"),  QStringLiteral("IRQ 4"),
            QStringLiteral("IRQ 5"),         QStringLiteral("IRQ 6"),  QStringLiteral("IRQ 7"),
            QStringLiteral("IRQ 9"),         QStringLiteral("IRQ 10"), QStringLiteral("IRQ 11"),
            QStringLiteral("IRQ 12"),        QStringLiteral("IRQ 14"), QStringLiteral("IRQ 15")};
}

QStringList dacARange()
{
    return {QStringLiteral("DAC A: 0-10V"), QStringLiteral("DAC A: 0-5V")};
}

QStringList dacBRange()
{
    return {QStringLiteral("DAC B: 0-10V"), QStringLiteral("DAC B: 0-5V")};
}

QStringList inputMode()
{
    return {QStringLiteral("8 Channel Differential mode"),
            QStringLiteral("16 Channel Single Ended mode")};
}

QStringList adRange()
{
    return {QStringLiteral("±5V"), QStringLiteral("±10V"), QStringLiteral("0-10V"),
            QStringLiteral("0-10V(Low Res)")};
}

QStringList power()
{
    return {QStringLiteral("Bus Power"), QStringLiteral("External Power"),
            QStringLiteral("DC/DC On Board")};
}

QString text(const QStringList &items, int item)
{
    // value() checks the range, so -1 gives an empty text where [] would not.
    return items.value(item);
}

} // namespace listitems
