#include "configregister.h"

namespace configregister {
namespace {
// Bits 1 and 2 of each item of the A/D range list: "±5V" is bipolar over a 10 V span, "±10V"
// bipolar over 20 V, "0-10V" unipolar over 10 V and "0-10V(Low Res)" unipolar over 20 V.
constexpr quint8 kAdRangeBits[] = {Bipolar | Span10V, Bipolar, Span10V, 0};
} // namespace

quint8 valueOf(const CardSettings &settings)
{
    quint8 value = 0;
    if (settings.inputModeItem == 1)
        value |= SixteenChannels;
    if (settings.adRangeItem >= 0 && settings.adRangeItem < 4)
        value |= kAdRangeBits[settings.adRangeItem];
    if (settings.dacARangeItem == 1)
        value |= Dac0Range5V;
    if (settings.dacBRangeItem == 1)
        value |= Dac1Range5V;
    return value;
}

ReportedGroups groupsOf(quint8 value)
{
    ReportedGroups groups;
    groups.inputModeItem = (value & SixteenChannels) ? 1 : 0;
    for (int item = 0; item < 4; ++item) {
        if ((value & (Bipolar | Span10V)) == kAdRangeBits[item])
            groups.adRangeItem = item;
    }
    groups.dacARangeItem = (value & Dac0Range5V) ? 1 : 0;
    groups.dacBRangeItem = (value & Dac1Range5V) ? 1 : 0;
    return groups;
}

ReportedGroups groupsOf(const CardSettings &settings)
{
    return {settings.inputModeItem, settings.adRangeItem, settings.dacARangeItem,
            settings.dacBRangeItem};
}

} // namespace configregister
