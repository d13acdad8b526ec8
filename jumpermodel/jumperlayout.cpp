#include "jumperlayout.h"

namespace jumpermodel {
namespace {
constexpr auto kRightCentre = Qt::AlignRight | Qt::AlignVCenter;

Jumper two(const char *name, Orientation orientation, QRect rect, const char *label, int tag,
           Role role, int index)
{
    return {QLatin1String(name), 2, orientation, rect, QLatin1String(label), tag, role, index};
}

Jumper three(const char *name, Orientation orientation, QRect rect, const char *label, Role role)
{
    return {QLatin1String(name), 3, orientation, rect, QLatin1String(label), 0, role, 0};
}

Label label(const char *name, QRect rect, const char *text,
            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool wordWrap = false)
{
    return {QLatin1String(name), rect, QString::fromUtf8(text), alignment, wordWrap};
}

Jumper irq(int line, int left, int tag)
{
    const QByteArray name = "IRQJumper" + QByteArray::number(line);
    const QByteArray spoken = "IRQ " + QByteArray::number(line) + " jumper";
    return two(name.constData(), Orientation::Left, QRect(left, 48, 18, 34), spoken.constData(),
               tag, Role::Irq, tag - 1);
}

QList<Group> build()
{
    using O = Orientation;
    return {
        {GroupId::Base,
         QStringLiteral("BasePanel"),
         QStringLiteral("Base Address"),
         {two("BaseJumper9", O::Up, {80, 40, 34, 18}, "Jumper A9", 0, Role::BaseBit, 9),
          two("BaseJumper8", O::Up, {80, 56, 34, 18}, "Jumper A8", 0, Role::BaseBit, 8),
          two("BaseJumper7", O::Up, {80, 72, 34, 18}, "Jumper A7", 0, Role::BaseBit, 7),
          two("BaseJumper6", O::Up, {80, 88, 34, 18}, "Jumper A6", 0, Role::BaseBit, 6),
          two("BaseJumper5", O::Up, {80, 104, 34, 17}, "Jumper A5", 0, Role::BaseBit, 5)},
         {label("BaseLabel9", {60, 43, 17, 17}, "A9", kRightCentre),
          label("BaseLabel8", {60, 59, 17, 17}, "A8", kRightCentre),
          label("BaseLabel7", {60, 75, 17, 17}, "A7", kRightCentre),
          label("BaseLabel6", {60, 91, 17, 17}, "A6", kRightCentre),
          label("BaseLabel5", {60, 107, 17, 17}, "A5", kRightCentre)}},
        {GroupId::Irq,
         QStringLiteral("IRQPanel"),
         QStringLiteral("IRQ"),
         {irq(3, 312, 1), irq(4, 296, 2), irq(5, 280, 3), irq(6, 264, 4), irq(7, 248, 5),
          irq(9, 16, 6), irq(10, 96, 7), irq(11, 112, 8), irq(12, 128, 9), irq(14, 144, 10),
          irq(15, 160, 11)},
         {label("IRQLabel3", {280, 16, 22, 13}, "IRQ "),
          label("Label3", {256, 32, 0, 0}, "7  6    5   4   3 "),
          label("Label4", {128, 16, 22, 13}, "IRQ "),
          label("Label7", {96, 32, 0, 0}, "10  11  12  14 15"),
          label("IRQLabel9", {16, 33, 0, 0}, "IRQ9")}},
        {GroupId::DacRange,
         QStringLiteral("DACRangePanel"),
         QStringLiteral("DAC Range Selection"),
         {two("DARangeJumperAA", O::Left, {72, 8, 17, 34}, "DAC A 0-5V jumper", 1,
              Role::DacFiveVolt, 0),
          two("DARangeJumperA5", O::Left, {72, 40, 17, 34}, "DAC A 0-10V jumper", 0,
              Role::DacTenVolt, 0),
          two("DARangeJumperBA", O::Left, {128, 8, 17, 34}, "DAC B 0-5V jumper", 1,
              Role::DacFiveVolt, 1),
          two("DARangeJumperB5", O::Left, {128, 40, 17, 34}, "DAC B 0-10V jumper", 0,
              Role::DacTenVolt, 1)},
         {label("Label2", {96, 24, 9, 41}, "D A 5", Qt::AlignCenter, true),
          label("Label1", {112, 24, 9, 41}, "D B 5", Qt::AlignCenter, true)}},
        {GroupId::InputMode,
         QStringLiteral("SEDiffPanel"),
         QStringLiteral("Single Ended/Differential"),
         {three("SeDiff1", O::Left, {80, 16, 18, 43}, "Single ended/differential jumper 1",
                Role::InputMode),
          three("SeDiff2", O::Left, {96, 16, 18, 43}, "Single ended/differential jumper 2",
                Role::InputMode)},
         {label("Label16", {24, 16, 49, 25}, "16 CH SE", Qt::AlignCenter),
          label("Label15", {24, 45, 57, 20}, "8 CH BAL", Qt::AlignCenter)}},
        {GroupId::AdRange,
         QStringLiteral("ADRangePanel"),
         QStringLiteral("A/D Range Selection"),
         {three("ADRangeJumperU1", O::Down, {16, 32, 43, 18}, "Unipolar/bipolar jumper U1",
                Role::AdUnipolar),
          three("ADRangeJumperU0", O::Down, {16, 48, 43, 18}, "Unipolar/bipolar jumper U0",
                Role::AdUnipolar),
          three("ADRangeJumperA1", O::Down, {72, 32, 43, 18}, "A/D gain jumper A1", Role::AdGain),
          three("ADRangeJumperA0", O::Down, {72, 48, 43, 18}, "A/D gain jumper A0",
                Role::AdGain)},
         {label("Label5", {8, 10, 0, 0}, "BIP"), label("Label6", {32, 10, 0, 0}, "UNIP"),
          label("Label8", {80, 10, 0, 0}, "GNH"), label("Label9", {112, 10, 0, 0}, "GNL")}},
        {GroupId::Power,
         QStringLiteral("powerPanel"),
         QStringLiteral("Power Source"),
         {three("powerJumper2", O::Left, {16, 16, 18, 43}, "Power source jumper 2", Role::Power),
          three("powerJumper1", O::Left, {32, 16, 18, 43}, "Power source jumper 1", Role::Power)},
         {}},
    };
}

Cap closedIf(bool closed)
{
    return closed ? Cap::Closed : Cap::Open;
}
} // namespace

const QList<Group> &layout()
{
    static const QList<Group> groups = build();
    return groups;
}

const Jumper *findJumper(const QString &name)
{
    for (const Group &group : layout()) {
        for (const Jumper &jumper : group.jumpers) {
            if (jumper.name == name)
                return &jumper;
        }
    }
    return nullptr;
}

Cap capFor(const CardSettings &s, const Jumper &jumper)
{
    switch (jumper.role) {
    case Role::BaseBit:
        return closedIf(baseJumpers(s.baseAddress)[jumper.index - kFirstBaseBit]);
    case Role::Irq:
        return closedIf(irqJumpers(s.irqItem)[jumper.index]);
    case Role::DacTenVolt:
    case Role::DacFiveVolt: {
        const DacJumpers dac = dacJumpers(jumper.index == 0 ? s.dacARangeItem : s.dacBRangeItem);
        return closedIf(jumper.role == Role::DacTenVolt ? dac.tenVoltClosed : dac.fiveVoltClosed);
    }
    case Role::InputMode:
        return inputModeCap(s.inputModeItem);
    case Role::AdUnipolar:
        return adRangeCaps(s.adRangeItem).unipolar;
    case Role::AdGain:
        return adRangeCaps(s.adRangeItem).gain;
    case Role::Power:
        return powerCap(s.powerItem).value_or(Cap::Right);
    }
    return Cap::Open;
}

CardSettings settingsAtStart()
{
    CardSettings settings; // the card's factory settings but for the DAC ranges
    settings.dacARangeItem = 1;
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
