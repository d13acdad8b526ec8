/*
 * Stateless functions translate between a list's item, or a typed address, and the positions of
 * the jumpers on the card. Each group has a function for either direction, and the ...OnClick ones
 * work out what a click leads to. They change nothing themselves: the caller stores the result and
 * asks again for the caps to draw.
 */
#include "jumperrules.h"

#include "baseaddress.h"

namespace jumpermodel {

std::optional<BaseEntry> baseEntry(const QString &text)
{
    const std::optional<quint32> value = parseHexAddress(text);
    if (!value)
        return std::nullopt;
    BaseEntry entry;
    entry.address = *value & kBaseAddressMask;
    // Comparing normalised texts keeps the feedback empty for "0300" and "3e0", which differ only
    // in spelling, while "301" loses bit 0 and shows "300".
    const QString canonical = hexText(entry.address);
    if (canonical != normalisedHexText(text))
        entry.feedback = canonical;
    return entry;
}

BaseJumpers baseJumpers(quint32 address)
{
    BaseJumpers closed{};
    for (int bit = kFirstBaseBit; bit <= kLastBaseBit; ++bit)
        closed[bit - kFirstBaseBit] = !(address & (1u << bit));
    return closed;
}

quint32 baseAddressOf(const BaseJumpers &closed)
{
    quint32 address = 0;
    for (int bit = kFirstBaseBit; bit <= kLastBaseBit; ++bit) {
        if (!closed[bit - kFirstBaseBit])
            address |= 1u << bit;
    }
    return address;
}

IrqJumpers irqJumpers(int item)
{
    IrqJumpers closed{};
    for (int i = 0; i < kIrqLines; ++i)
        closed[i] = item == i + 1;
    return closed;
}

int irqItemOnClick(int tag, bool closedNow)
{
    return closedNow ? tag : 0;
}

int irqItemOf(const IrqJumpers &closed)
{
    for (int i = 0; i < kIrqLines; ++i) {
        if (closed[i])
            return i + 1;
    }
    return 0;
}

DacJumpers dacJumpers(int item)
{
    const bool tenVolts = item == 0;
    return {tenVolts, !tenVolts};
}

int dacItemOnClick(int tag)
{
    return tag;
}

int dacItemOf(const DacJumpers &closed)
{
    return closed.tenVoltClosed ? 0 : 1;
}

Cap inputModeCap(int item)
{
    return item == 0 ? Cap::Left : Cap::Right;
}

int inputModeItemOf(Cap clicked)
{
    return clicked == Cap::Right ? 1 : 0;
}

AdRangeCaps adRangeCaps(int item)
{
    // Without this, -1 would have both tested bits set and put both pairs left, as item 3 does.
    if (item < 0)
        item = 0;
    return {(item & 2) ? Cap::Left : Cap::Right, (item & 1) ? Cap::Left : Cap::Right};
}

AdRangeCaps adRangeCapsOnClick(AdRangeCaps caps, AdPair clicked)
{
    // From item 2 a click on the gain pair arrives here with both left; the unipolar pair goes
    // right, which makes item 1.
    if (caps.unipolar == Cap::Left && caps.gain == Cap::Left) {
        if (clicked == AdPair::Unipolar)
            caps.gain = Cap::Right;
        else
            caps.unipolar = Cap::Right;
    }
    return caps;
}

int adRangeItemOf(const AdRangeCaps &caps)
{
    return (caps.gain == Cap::Left ? 1 : 0) + (caps.unipolar == Cap::Left ? 2 : 0);
}

std::optional<Cap> powerCap(int item)
{
    static constexpr Cap kByItem[] = {Cap::Right, Cap::Left, Cap::Open};
    if (item < 0 || item > 2)
        return std::nullopt;
    return kByItem[item];
}

int powerItemOnClick(int item)
{
    // No item, -1, steps to 0, so the first click selects bus power.
    return item == 2 ? 0 : item + 1;
}

int powerItemOf(Cap cap)
{
    switch (cap) {
    case Cap::Left:
        return 1;
    case Cap::Open:
        return 2;
    case Cap::Right:
    case Cap::Closed:
        break;
    }
    return 0;
}

} // namespace jumpermodel
