#pragma once

#include "cardsettings.h"

#include <QtGlobal>

// The card's configuration register (base + 8, read only) reports four of its option groups
// from the jumpers themselves: the input mode, the A/D range and the two DAC ranges. This is the
// mapping between those jumpers' settings and the register's bits 0 to 4.
namespace configregister {

inline constexpr quint32 Offset = 8; // from the base address

inline constexpr quint8 SixteenChannels = 0x01; // 16 single-ended inputs, else 8 differential
inline constexpr quint8 Bipolar = 0x02;         // zero at mid-scale, else unipolar
inline constexpr quint8 Span10V = 0x04;         // input span 10 V, else 20 V
inline constexpr quint8 Dac1Range5V = 0x08;     // DAC 1 (DAC B) runs 0 to 5 V, else 0 to 10 V
inline constexpr quint8 Dac0Range5V = 0x10;     // DAC 0 (DAC A) runs 0 to 5 V, else 0 to 10 V

// The groups the register reports, as the items of the setup window's lists (see CardSettings).
struct ReportedGroups
{
    int inputModeItem = 0;
    int adRangeItem = 0;
    int dacARangeItem = 0;
    int dacBRangeItem = 0;

    friend bool operator==(const ReportedGroups &, const ReportedGroups &) = default;
};

// The value bits 0 to 4 read with these settings' jumpers on the card.
quint8 valueOf(const CardSettings &settings);
// The groups bits 0 to 4 of a read value stand for; bits 5 to 7 are not looked at.
ReportedGroups groupsOf(quint8 value);
// The same groups of a plan.
ReportedGroups groupsOf(const CardSettings &settings);

} // namespace configregister
