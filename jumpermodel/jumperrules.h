#pragma once

#include "cardsettings.h"

#include <QString>
#include <array>
#include <optional>

// Which jumpers each option group's value needs on the card, and which value a click on a drawn
// jumper chooses. Each function is one rule of the setup window; the window keeps the values in
// its lists and the positions in its drawings and asks here what follows from them.
// The ...ItemOnEnter constants are the items a list starts on when its panel is entered while the
// list has no selection yet: the card's factory settings.
namespace jumpermodel {

// Where a jumper's cap sits: off the pins, over both pins of a two-pin jumper, or over the
// middle pin and the left or right one of a three-pin jumper.
enum class Cap : quint8 { Open, Closed, Left, Right };

// Base address: one two-pin jumper per decoded address bit, closed for a 0 bit.
constexpr int kFirstBaseBit = 5;
constexpr int kLastBaseBit = 9;
using BaseJumpers = std::array<bool, kLastBaseBit - kFirstBaseBit + 1>; // closed, bit 5 first

// What a typed address shows: the address the card can decode (the jumpers are drawn for it),
// and beside the entry that address when it is not what was typed, else nothing.
struct BaseEntry
{
    quint32 address = 0;
    QString feedback;
};
// No value for a text that is no address.
std::optional<BaseEntry> baseEntry(const QString &text);
BaseJumpers baseJumpers(quint32 address);
quint32 baseAddressOf(const BaseJumpers &closed);

// IRQ: one two-pin jumper per interrupt line, in the order of the list's items 1 to 11.
constexpr int kIrqLines = 11;
using IrqJumpers = std::array<bool, kIrqLines>; // closed
constexpr int kIrqItemOnEnter = 3;              // "IRQ 5"
// Item k closes only jumper k-1; item 0 ("IRQs Disabled") and no item open them all.
IrqJumpers irqJumpers(int item);
// A click leaves the clicked jumper closed (its item, its Tag) or open (interrupts disabled).
int irqItemOnClick(int tag, bool closedNow);
// The item of the first closed jumper, 0 when all are open.
int irqItemOf(const IrqJumpers &closed);

// DAC range of one output: the "5" jumper is closed for 0-10 V (item 0), the other for 0-5 V.
struct DacJumpers
{
    bool tenVoltClosed = false;
    bool fiveVoltClosed = false;
};
constexpr int kDacItemOnEnter = 0;
DacJumpers dacJumpers(int item);
// Either jumper of an output chooses the item its Tag names.
int dacItemOnClick(int tag);
int dacItemOf(const DacJumpers &closed);

// Input mode: both jumpers left for eight differential channels (item 0), right for sixteen
// single-ended ones.
constexpr int kInputModeItemOnEnter = 0;
Cap inputModeCap(int item);
// The item the clicked jumper's new position stands for; also reads the mode back.
int inputModeItemOf(Cap clicked);

// A/D range: bit 1 of the item puts the unipolar pair left, bit 0 the gain pair.
struct AdRangeCaps
{
    Cap unipolar = Cap::Right;
    Cap gain = Cap::Right;
    friend bool operator==(const AdRangeCaps &, const AdRangeCaps &) = default;
};
enum class AdPair : quint8 { Unipolar, Gain };
constexpr int kAdRangeItemOnEnter = 0;
// No item counts as item 0.
AdRangeCaps adRangeCaps(int item);
// After a click, with the clicked pair already moved: both pairs left (low-resolution 0-10 V)
// is only chosen from the list, so the pair clicked last keeps its position and the other one
// goes right.
AdRangeCaps adRangeCapsOnClick(AdRangeCaps caps, AdPair clicked);
int adRangeItemOf(const AdRangeCaps &caps);

// Power source: both jumpers right for bus power, left for external power, open for the DC/DC
// converter on the board. The box has no enter rule: it shows "Bus Power" from the start.
constexpr int kPowerItemAtStart = 0;
// No position for no item (a typed text that is no item): the jumpers stay as they are.
std::optional<Cap> powerCap(int item);
// Each click moves on to the next item, after the last back to the first.
int powerItemOnClick(int item);
int powerItemOf(Cap cap);

} // namespace jumpermodel
