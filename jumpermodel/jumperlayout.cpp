/*
 * Holds the drawn jumpers and labels of the setup window as constant tables, and works out where
 * each jumper's cap sits for a given set of card settings. Callers walk the groups from layout()
 * or look one jumper up by name, then pass it to capFor(), which picks the rule in jumperrules.h
 * by the jumper's role and uses its index to select a bit, line or output. The two start functions
 * supply settings for that same path. Nothing here changes at run time, so calls may come in any
 * order.
 */
#include "jumperlayout.h"

namespace jumpermodel {
namespace {
constexpr auto kRightCentre = Qt::AlignRight | Qt::AlignVCenter;
constexpr auto kLeftCentre = Qt::AlignLeft | Qt::AlignVCenter;
using O = Orientation;

// The index is the address bit itself, 5 to 9, not a place in this table; capFor() subtracts
// kFirstBaseBit from it. An index outside that range would read past the end of the rule's array.
constexpr Jumper kBaseJumpers[] = {
    {"BaseJumper9", 2, O::Up, {80, 40, 34, 18}, "Jumper A9", 0, Role::BaseBit, 9},
    {"BaseJumper8", 2, O::Up, {80, 56, 34, 18}, "Jumper A8", 0, Role::BaseBit, 8},
    {"BaseJumper7", 2, O::Up, {80, 72, 34, 18}, "Jumper A7", 0, Role::BaseBit, 7},
    {"BaseJumper6", 2, O::Up, {80, 88, 34, 18}, "Jumper A6", 0, Role::BaseBit, 6},
    {"BaseJumper5", 2, O::Up, {80, 104, 34, 17}, "Jumper A5", 0, Role::BaseBit, 5},
};
// Each box ends at x = 77, three pixels before the jumpers begin at x = 80, so right-aligned text
// stays close to its jumper.
constexpr Label kBaseLabels[] = {
    {"BaseLabel9", {60, 43, 17, 17}, "A9", kRightCentre},
    {"BaseLabel8", {60, 59, 17, 17}, "A8", kRightCentre},
    {"BaseLabel7", {60, 75, 17, 17}, "A7", kRightCentre},
    {"BaseLabel6", {60, 91, 17, 17}, "A6", kRightCentre},
    {"BaseLabel5", {60, 107, 17, 17}, "A5", kRightCentre},
};

// The IRQ jumpers' Tag is their item in the list; their index the place in the list from 0.
constexpr Jumper kIrqJumpers[] = {
    {"IRQJumper3", 2, O::Left, {312, 48, 18, 34}, "IRQ 3 jumper", 1, Role::Irq, 0},
    {"IRQJumper4", 2, O::Left, {296, 48, 18, 34}, "IRQ 4 jumper", 2, Role::Irq, 1},
    {"IRQJumper5", 2, O::Left, {280, 48, 18, 34}, "IRQ 5 jumper", 3, Role::Irq, 2},
    {"IRQJumper6", 2, O::Left, {264, 48, 18, 34}, "IRQ 6 jumper", 4, Role::Irq, 3},
    {"IRQJumper7", 2, O::Left, {248, 48, 18, 34}, "IRQ 7 jumper", 5, Role::Irq, 4},
    {"IRQJumper9", 2, O::Left, {16, 48, 18, 34}, "IRQ 9 jumper", 6, Role::Irq, 5},
    {"IRQJumper10", 2, O::Left, {96, 48, 18, 34}, "IRQ 10 jumper", 7, Role::Irq, 6},
    {"IRQJumper11", 2, O::Left, {112, 48, 18, 34}, "IRQ 11 jumper", 8, Role::Irq, 7},
    {"IRQJumper12", 2, O::Left, {128, 48, 18, 34}, "IRQ 12 jumper", 9, Role::Irq, 8},
    {"IRQJumper14", 2, O::Left, {144, 48, 18, 34}, "IRQ 14 jumper", 10, Role::Irq, 9},
    {"IRQJumper15", 2, O::Left, {160, 48, 18, 34}, "IRQ 15 jumper", 11, Role::Irq, 10},
};
// The blanks inside the number labels set each number over its jumper.
constexpr Label kIrqLabels[] = {
    {"IRQLabel3", {280, 16, 22, 13}, "IRQ ", kLeftCentre},
    {"Label3", {256, 32, 0, 0}, "7  6    5   4   3 ", kLeftCentre},
    {"Label4", {128, 16, 22, 13}, "IRQ ", kLeftCentre},
    {"Label7", {96, 32, 0, 0}, "10  11  12  14 15", kLeftCentre},
    {"IRQLabel9", {16, 33, 0, 0}, "IRQ9", kLeftCentre},
};

// Tag and index differ here: the tag is the list item the jumper stands for (0 for 0-10 V, 1 for
// 0-5 V), while the index is the output (0 for A, 1 for B).
constexpr Jumper kDacJumpers[] = {
    {"DARangeJumperAA", 2, O::Left, {72, 8, 17, 34}, "DAC A 0-5V jumper", 1, Role::DacFiveVolt, 0},
    {"DARangeJumperA5", 2, O::Left, {72, 40, 17, 34}, "DAC A 0-10V jumper", 0, Role::DacTenVolt, 0},
    {"DARangeJumperBA", 2, O::Left, {128, 8, 17, 34}, "DAC B 0-5V jumper", 1, Role::DacFiveVolt, 1},
    {"DARangeJumperB5",
     2,
     O::Left,
     {128, 40, 17, 34},
     "DAC B 0-10V jumper",
     0,
     Role::DacTenVolt,
     1},
};
// Word-wrapped in a narrow box, so that the letters stand one above the other.
constexpr Label kDacLabels[] = {
    {"Label2", {96, 24, 9, 41}, "D A 5", Qt::AlignCenter, true},
    {"Label1", {112, 24, 9, 41}, "D B 5", Qt::AlignCenter, true},
};

// Turned with their left ends down: the left pairs lie by 8 CH BAL, the right pairs by 16 CH SE.
constexpr Jumper kInputModeJumpers[] = {
    {"SeDiff1",
     3,
     O::Left,
     {80, 16, 18, 43},
     "Single ended/differential jumper 1",
     0,
     Role::InputMode,
     0,
     "on 8 CH BAL",
     "on 16 CH SE"},
    {"SeDiff2",
     3,
     O::Left,
     {96, 16, 18, 43},
     "Single ended/differential jumper 2",
     0,
     Role::InputMode,
     0,
     "on 8 CH BAL",
     "on 16 CH SE"},
};
// The upper label stands beside the right pair and the lower beside the left pair, since the
// jumpers are turned with their left ends down. The wording must agree with the onLeftPair and
// onRightPair texts above.
constexpr Label kInputModeLabels[] = {
    {"Label16", {24, 16, 49, 25}, "16 CH SE", Qt::AlignCenter},
    {"Label15", {24, 45, 57, 20}, "8 CH BAL", Qt::AlignCenter},
};

// Turned half a turn, the drawings' left pairs lie on the right, under UNIP and GNL.
constexpr Jumper kAdRangeJumpers[] = {
    {"ADRangeJumperU1",
     3,
     O::Down,
     {16, 32, 43, 18},
     "Unipolar/bipolar jumper U1",
     0,
     Role::AdUnipolar,
     0,
     "on UNIP",
     "on BIP"},
    {"ADRangeJumperU0",
     3,
     O::Down,
     {16, 48, 43, 18},
     "Unipolar/bipolar jumper U0",
     0,
     Role::AdUnipolar,
     0,
     "on UNIP",
     "on BIP"},
    {"ADRangeJumperA1",
     3,
     O::Down,
     {72, 32, 43, 18},
     "A/D gain jumper A1",
     0,
     Role::AdGain,
     0,
     "on GNL",
     "on GNH"},
    {"ADRangeJumperA0",
     3,
     O::Down,
     {72, 48, 43, 18},
     "A/D gain jumper A0",
     0,
     Role::AdGain,
     0,
     "on GNL",
     "on GNH"},
};
// Zero-sized boxes give only a position; the label takes the size its text needs.
constexpr Label kAdRangeLabels[] = {
    {"Label5", {8, 10, 0, 0}, "BIP", kLeftCentre},
    {"Label6", {32, 10, 0, 0}, "UNIP", kLeftCentre},
    {"Label8", {80, 10, 0, 0}, "GNH", kLeftCentre},
    {"Label9", {112, 10, 0, 0}, "GNL", kLeftCentre},
};

// No labels beside the pins: a reader says "lower" and "upper".
constexpr Jumper kPowerJumpers[] = {
    {"powerJumper2", 3, O::Left, {16, 16, 18, 43}, "Power source jumper 2", 0, Role::Power, 0},
    {"powerJumper1", 3, O::Left, {32, 16, 18, 43}, "Power source jumper 1", 0, Role::Power, 0},
};

// The spans refer to the tables above without copying them, so those tables need static storage.
constexpr Group kGroups[] = {
    {GroupId::Base, "BasePanel", "Base Address", kBaseJumpers, kBaseLabels},
    {GroupId::Irq, "IRQPanel", "IRQ", kIrqJumpers, kIrqLabels},
    {GroupId::DacRange, "DACRangePanel", "DAC Range Selection", kDacJumpers, kDacLabels},
    {GroupId::InputMode, "SEDiffPanel", "Single Ended/Differential", kInputModeJumpers,
     kInputModeLabels},
    {GroupId::AdRange, "ADRangePanel", "A/D Range Selection", kAdRangeJumpers, kAdRangeLabels},
    {GroupId::Power, "powerPanel", "Power Source", kPowerJumpers, {}},
};

Cap closedIf(bool closed)
{
    return closed ? Cap::Closed : Cap::Open;
}
} // namespace

std::span<const Group> layout()
{
    return kGroups;
}

// Compares the whole name, case included, and searches the groups in turn. The pointer refers to
// the constant table, so it stays valid and must not be freed.
const Jumper *findJumper(const QString &name)
{
    for (const Group &group : kGroups) {
        for (const Jumper &jumper : group.jumpers) {
            if (name == QLatin1String(jumper.name))
                return &jumper;
        }
    }
    return nullptr;
}

Cap capFor(const CardSettings &s, const Jumper &jumper)
{
    switch (jumper.role) {
    case Role::BaseBit:
        // For address 300 hex, bits 9 and 8 are 1, so A9 and A8 are open, while A7, A6 and A5 are
        // closed. A9 reads element 9 - 5 = 4.
        return closedIf(baseJumpers(s.baseAddress)[jumper.index - kFirstBaseBit]);
    case Role::Irq:
        // Item 3 closes the element at index 2, which is the IRQ 5 jumper; the other ten stay
        // open.
        return closedIf(irqJumpers(s.irqItem)[jumper.index]);
    case Role::DacTenVolt:
    case Role::DacFiveVolt: {
        // Both roles share this case because one item decides both jumpers of an output; the role
        // then picks which of the two answers to return.
        const DacJumpers dac = dacJumpers(jumper.index == 0 ? s.dacARangeItem : s.dacBRangeItem);
        return closedIf(jumper.role == Role::DacTenVolt ? dac.tenVoltClosed : dac.fiveVoltClosed);
    }
    case Role::InputMode:
        // The jumper's index plays no part from here on: both jumpers of the input mode and power
        // groups move together, as do the two of each A/D pair.
        return inputModeCap(s.inputModeItem);
    case Role::AdUnipolar:
        return adRangeCaps(s.adRangeItem).unipolar;
    case Role::AdGain:
        return adRangeCaps(s.adRangeItem).gain;
    case Role::Power:
        // A power item with no position of its own is drawn at the right, the bus power position,
        // because this function has no earlier position to keep.
        return powerCap(s.powerItem).value_or(Cap::Right);
    }
    // Reached only if the role holds a value outside the enumeration, since each named role
    // returns above.
    return Cap::Open;
}

CardSettings settingsAtStart()
{
    // The base address is not set below, so it keeps the default that CardSettings gives it.
    CardSettings settings;
    settings.irqItem = kIrqItemOnEnter;
    settings.dacARangeItem = kDacItemOnEnter;
    settings.dacBRangeItem = kDacItemOnEnter;
    settings.inputModeItem = kInputModeItemOnEnter;
    settings.adRangeItem = kAdRangeItemOnEnter;
    settings.powerItem = kPowerItemAtStart;
    return settings;
}

CardSettings drawingAtStart()
{
    // Starting from settingsAtStart() keeps the other groups the same in both. Only the drawing
    // should use this result, as its DAC items differ from the values that are saved.
    CardSettings settings = settingsAtStart();
    settings.dacARangeItem = 1; // 0-5 V
    settings.dacBRangeItem = 1;
    return settings;
}

QString companyName()
{
    return QStringLiteral("Dalvex");
}

QString cardName()
{
    return QStringLiteral("VX-8212");
}

} // namespace jumpermodel
