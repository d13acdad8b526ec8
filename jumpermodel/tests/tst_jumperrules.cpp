/*
 * Checks the jumper rules together with the layout table, without opening a window. Most tests set
 * one field of a CardSettings, let capFor() place the caps of a group and compare them as text
 * with the expected line, then turn the positions back into the item or address. The others replay
 * clicks, or walk the table to check that its names, roles, tags and indexes agree. Qt Test fills
 * a test's rows from the slot of the same name ending in _data and runs the test once for each
 * row.
 */
#include "baseaddress.h"
#include "jumperlayout.h"
#include "jumperrules.h"

#include <QtTest>

using namespace jumpermodel;

Q_DECLARE_METATYPE(CardSettings)

namespace {
QString capText(Cap cap)
{
    // Indexed by the enum's value, so the names must stay in the order of Cap: Open, Closed, Left,
    // Right. A new Cap needs its name here, or the access runs past the end.
    static const char *const kNames[] = {"open", "closed", "left", "right"};
    return QLatin1String(kNames[int(cap)]);
}

// "name=cap" for every jumper of the group, in the panel's order.
QString capsOf(GroupId id, const CardSettings &settings)
{
    QStringList caps;
    for (const Group &group : layout()) {
        if (group.id != id)
            continue;
        for (const Jumper &jumper : group.jumpers)
            caps << QLatin1String(jumper.name) + '=' + capText(capFor(settings, jumper));
    }
    return caps.join(' ');
}

// The closed jumpers of a group of two-pin jumpers.
QString closedOf(GroupId id, const CardSettings &settings)
{
    // Suits only two-pin groups, since a three-pin jumper is never Closed and would be left out.
    // The names come in the table's order, which the expected texts have to follow: both DAC
    // outputs at item 0 give "DARangeJumperA5 DARangeJumperB5".
    QStringList closed;
    for (const Group &group : layout()) {
        if (group.id != id)
            continue;
        for (const Jumper &jumper : group.jumpers) {
            if (capFor(settings, jumper) == Cap::Closed)
                closed << QLatin1String(jumper.name);
        }
    }
    return closed.join(' ');
}
} // namespace

class tst_JumperRules : public QObject
{
    Q_OBJECT

private slots:
    void everyBaseAddressSetsItsJumpersAndReadsBack_data();
    void everyBaseAddressSetsItsJumpersAndReadsBack();
    void typedAddressShowsWhatTheCardCanDecode_data();
    void typedAddressShowsWhatTheCardCanDecode();
    void everyListItemSetsItsJumpersAndReadsBack_data();
    void everyListItemSetsItsJumpersAndReadsBack();
    void irqClickClosesOnlyTheClickedJumperOrDisables_data();
    void irqClickClosesOnlyTheClickedJumperOrDisables();
    void adRangeClicksNeverLeaveBothPairsLeft_data();
    void adRangeClicksNeverLeaveBothPairsLeft();
    void powerClicksCycleThroughTheItems();
    void layoutNamesEveryJumperOnceWithItsRole();
};

void tst_JumperRules::everyBaseAddressSetsItsJumpersAndReadsBack_data()
{
    QTest::addColumn<quint32>("address");
    // The step is bit 5, the lowest decoded bit, so the rows cover each combination of the five
    // jumpers: 000, 020, 040 and so on to 3E0, 32 addresses.
    for (quint32 address = 0; address <= kBaseAddressMask; address += 0x20)
        QTest::addRow("%03X", address) << address;
}

void tst_JumperRules::everyBaseAddressSetsItsJumpersAndReadsBack()
{
    QFETCH(quint32, address);
    CardSettings settings;
    settings.baseAddress = address;
    // The jumper named after address bit N is closed exactly for a 0 bit.
    QStringList expected;
    // Counts down because the table lists bit 9 first. The expected text is built from the address
    // alone, not with baseJumpers(), so that an error in the rule cannot hide in both sides.
    for (int bit = 9; bit >= 5; --bit)
        expected << QStringLiteral("BaseJumper%1=%2")
                        .arg(bit)
                        .arg((address >> bit) & 1 ? "open" : "closed");
    QCOMPARE(capsOf(GroupId::Base, settings), expected.join(' '));
    QCOMPARE(baseAddressOf(baseJumpers(address)), address);

    // An address in its own canonical spelling must come back unchanged and with no feedback.
    const std::optional<BaseEntry> typed = baseEntry(hexText(address));
    QVERIFY(typed);
    QCOMPARE(typed->address, address);
    QCOMPARE(typed->feedback, QString());
}

void tst_JumperRules::typedAddressShowsWhatTheCardCanDecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("feedback");

    QTest::newRow("300") << "300" << true << 0x300u << "";
    QTest::newRow("leading zero") << "0300" << true << 0x300u << "";
    QTest::newRow("undecoded bit") << "301" << true << 0x300u << "300";
    QTest::newRow("lower case") << "3e0" << true << 0x3E0u << "";
    // 1F has only bits 0 to 4, none of which is decoded, so the address becomes 0 and the feedback
    // says so.
    QTest::newRow("below bit 5") << "1F" << true << 0u << "0";
    QTest::newRow("zeros") << "000" << true << 0u << "";
    // The widest text that is accepted: the mask leaves 3E0 of it. One more digit, in the next
    // row, no longer fits a quint32 and is refused rather than cut off.
    QTest::newRow("32 bits") << "FFFFFFFF" << true << 0x3E0u << "3E0";
    // In the refused rows the address and feedback only fill the columns; the test does not
    // compare them when there is no entry.
    QTest::newRow("33 bits") << "1FFFFFFFF" << false << 0u << "";
    QTest::newRow("blank") << "3 00" << false << 0u << "";
    QTest::newRow("sign") << "+300" << false << 0u << "";
    QTest::newRow("dollar") << "$300" << false << 0u << "";
    QTest::newRow("empty") << "" << false << 0u << "";
}

void tst_JumperRules::typedAddressShowsWhatTheCardCanDecode()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, address);
    QFETCH(QString, feedback);
    const std::optional<BaseEntry> entry = baseEntry(text);
    QCOMPARE(bool(entry), valid);
    if (entry) {
        QCOMPARE(entry->address, address);
        QCOMPARE(entry->feedback, feedback);
    }
}

void tst_JumperRules::everyListItemSetsItsJumpersAndReadsBack_data()
{
    // The GroupId travels as an int and is cast back in the test.
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("jumpers"); // closed ones, or every cap for three-pin jumpers
    QTest::addColumn<int>("readBack");

    const auto row = [](const char *name, GroupId group, int item, const char *jumpers,
                        int readBack) {
        QTest::newRow(name) << int(group) << item << QString::fromLatin1(jumpers) << readBack;
    };
    row("IRQ none", GroupId::Irq, -1, "", 0);
    row("IRQs Disabled", GroupId::Irq, 0, "", 0);
    // In the order of the list's items, so 8 and 13, which have no jumper, are skipped: item 6 is
    // IRQ 9. The array needs exactly kIrqLines entries, as the loop below reads one for each item.
    const char *const lines[] = {"3", "4", "5", "6", "7", "9", "10", "11", "12", "14", "15"};
    for (int item = 1; item <= kIrqLines; ++item) {
        const QByteArray jumper = QByteArray("IRQJumper") + lines[item - 1];
        QTest::addRow("IRQ %s", lines[item - 1])
            << int(GroupId::Irq) << item << QString::fromLatin1(jumper) << item;
    }
    // Both DAC outputs in one number: output A's item + 10 * output B's.
    row("DAC A 0-10V", GroupId::DacRange, 0, "DARangeJumperA5 DARangeJumperB5", 0);
    row("DAC A 0-5V", GroupId::DacRange, 1, "DARangeJumperAA DARangeJumperB5", 1);
    // Only item 0 means ten volts, so no selection closes the 0-5 V jumper and reads back as 1.
    row("DAC A none", GroupId::DacRange, -1, "DARangeJumperAA DARangeJumperB5", 1);
    row("DAC B 0-5V", GroupId::DacRange, 10, "DARangeJumperA5 DARangeJumperBA", 10);
    row("both DACs 0-5V", GroupId::DacRange, 11, "DARangeJumperAA DARangeJumperBA", 11);
    row("differential", GroupId::InputMode, 0, "SeDiff1=left SeDiff2=left", 0);
    row("single-ended", GroupId::InputMode, 1, "SeDiff1=right SeDiff2=right", 1);
    // No selection reads back as 1 here, but as 0 for the A/D range below: inputModeCap() tests
    // for item 0, while adRangeCaps() raises a negative item to 0.
    row("input mode none", GroupId::InputMode, -1, "SeDiff1=right SeDiff2=right", 1);
    const char *const ad[] = {
        "ADRangeJumperU1=right ADRangeJumperU0=right ADRangeJumperA1=right ADRangeJumperA0=right",
        "ADRangeJumperU1=right ADRangeJumperU0=right ADRangeJumperA1=left ADRangeJumperA0=left",
        "ADRangeJumperU1=left ADRangeJumperU0=left ADRangeJumperA1=right ADRangeJumperA0=right",
        "ADRangeJumperU1=left ADRangeJumperU0=left ADRangeJumperA1=left ADRangeJumperA0=left"};
    row("+-5V", GroupId::AdRange, 0, ad[0], 0);
    row("+-10V", GroupId::AdRange, 1, ad[1], 1);
    row("0-10V", GroupId::AdRange, 2, ad[2], 2);
    row("0-10V low res", GroupId::AdRange, 3, ad[3], 3);
    row("A/D none", GroupId::AdRange, -1, ad[0], 0);
    // The power rows must stay within items 0 to 2, because the test dereferences powerCap(item),
    // which is empty for others.
    row("bus power", GroupId::Power, 0, "powerJumper2=right powerJumper1=right", 0);
    row("external power", GroupId::Power, 1, "powerJumper2=left powerJumper1=left", 1);
    row("DC/DC", GroupId::Power, 2, "powerJumper2=open powerJumper1=open", 2);
}

void tst_JumperRules::everyListItemSetsItsJumpersAndReadsBack()
{
    QFETCH(int, group);
    QFETCH(int, item);
    QFETCH(QString, jumpers);
    QFETCH(int, readBack);

    CardSettings s;
    const auto id = GroupId(group);
    switch (id) {
    case GroupId::Irq:
        s.irqItem = item;
        QCOMPARE(closedOf(id, s), jumpers);
        QCOMPARE(irqItemOf(irqJumpers(item)), readBack);
        break;
    case GroupId::DacRange:
        // Division truncates towards zero, so -1 splits into -1 for output A and 0 for output B:
        // only A is without a selection. Item 10 gives 0 for A and 1 for B.
        s.dacARangeItem = item % 10;
        s.dacBRangeItem = item / 10;
        QCOMPARE(closedOf(id, s), jumpers);
        QCOMPARE(dacItemOf(dacJumpers(s.dacARangeItem)) +
                     10 * dacItemOf(dacJumpers(s.dacBRangeItem)),
                 readBack);
        break;
    case GroupId::InputMode:
        s.inputModeItem = item;
        QCOMPARE(capsOf(id, s), jumpers);
        QCOMPARE(inputModeItemOf(inputModeCap(item)), readBack);
        break;
    case GroupId::AdRange:
        s.adRangeItem = item;
        QCOMPARE(capsOf(id, s), jumpers);
        QCOMPARE(adRangeItemOf(adRangeCaps(item)), readBack);
        break;
    case GroupId::Power:
        s.powerItem = item;
        QCOMPARE(capsOf(id, s), jumpers);
        QCOMPARE(powerItemOf(*powerCap(item)), readBack);
        break;
    case GroupId::Base:
        // A row for this group would otherwise pass without checking anything.
        QFAIL("the base address has its own table");
    }
}

void tst_JumperRules::irqClickClosesOnlyTheClickedJumperOrDisables_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("closedNow");
    QTest::addColumn<int>("item");
    // The tag is the list's item, not the interrupt number: IRQ 10 is the seventh line and has tag
    // 7.
    QTest::newRow("IRQ 10 closed") << 7 << true << 7;
    QTest::newRow("IRQ 10 opened") << 7 << false << 0;
    QTest::newRow("IRQ 15 closed") << 11 << true << 11;
    QTest::newRow("IRQ 3 opened") << 1 << false << 0;
}

void tst_JumperRules::irqClickClosesOnlyTheClickedJumperOrDisables()
{
    QFETCH(int, tag);
    QFETCH(bool, closedNow);
    QFETCH(int, item);
    QCOMPARE(irqItemOnClick(tag, closedNow), item);
    const IrqJumpers closed = irqJumpers(item);
    // Counting the whole array shows that no other jumper stays closed beside the clicked one.
    QCOMPARE(int(std::count(closed.begin(), closed.end(), true)), closedNow ? 1 : 0);
}

void tst_JumperRules::adRangeClicksNeverLeaveBothPairsLeft_data()
{
    QTest::addColumn<int>("before"); // the item shown before the click
    QTest::addColumn<int>("pair");   // the pair clicked
    QTest::addColumn<int>("after");  // the item chosen by the click

    // The clicked pair steps between left and right; the item follows the jumpers.
    QTest::newRow("low res, U pair clicked") << 3 << int(AdPair::Unipolar) << 1;
    // The click itself moves the gain pair right, so the pairs are no longer both left and the
    // rule has nothing to correct: the unipolar pair alone is left, item 2.
    QTest::newRow("low res, A pair clicked") << 3 << int(AdPair::Gain) << 2;
    // Here the click would put both pairs left. The gain pair keeps its new position and the
    // unipolar pair is sent right, so the item goes from 2 to 1.
    QTest::newRow("0-10V, A pair clicked") << 2 << int(AdPair::Gain) << 1;
    QTest::newRow("+-10V, U pair clicked") << 1 << int(AdPair::Unipolar) << 2;
    // With both pairs right before the click, only the clicked one goes left and the other is not
    // touched.
    QTest::newRow("+-5V, U pair clicked") << 0 << int(AdPair::Unipolar) << 2;
    QTest::newRow("+-5V, A pair clicked") << 0 << int(AdPair::Gain) << 1;
}

void tst_JumperRules::adRangeClicksNeverLeaveBothPairsLeft()
{
    QFETCH(int, before);
    QFETCH(int, pair);
    QFETCH(int, after);
    // Plays the part of the drawing, which moves the clicked pair first: adRangeCapsOnClick()
    // expects the caps as they are after that move.
    const auto step = [](Cap cap) { return cap == Cap::Left ? Cap::Right : Cap::Left; };
    AdRangeCaps caps = adRangeCaps(before);
    if (AdPair(pair) == AdPair::Unipolar)
        caps.unipolar = step(caps.unipolar);
    else
        caps.gain = step(caps.gain);
    const AdRangeCaps result = adRangeCapsOnClick(caps, AdPair(pair));
    QCOMPARE(adRangeItemOf(result), after);
    // Compares the positions as well as the item, so the caps after a click are the same as those
    // drawn when the item is chosen from the list.
    QVERIFY(result == adRangeCaps(after));
}

void tst_JumperRules::powerClicksCycleThroughTheItems()
{
    QList<int> items;
    // The loop has no step of its own because the body assigns item. Starting from no selection,
    // five clicks are enough to see the wrap from 2 back to 0.
    for (int item = -1; items.size() < 5;)
        items << (item = powerItemOnClick(item));
    QCOMPARE(items, (QList<int>{0, 1, 2, 0, 1}));
    QVERIFY(!powerCap(-1) && !powerCap(3));
}

void tst_JumperRules::layoutNamesEveryJumperOnceWithItsRole()
{
    QSet<QString> names;
    QSet<int> irqPlaces, baseBits;
    int jumpers = 0;
    for (const Group &group : layout()) {
        for (const Jumper &jumper : group.jumpers) {
            ++jumpers;
            names.insert(QLatin1String(jumper.name));
            // Compares addresses, not contents: findJumper() returns the first match, so a second
            // row with the same name would fail here.
            QCOMPARE(findJumper(QLatin1String(jumper.name)), &jumper);
            const bool threePin = jumper.role == Role::InputMode || jumper.role == Role::AdGain ||
                                  jumper.role == Role::AdUnipolar || jumper.role == Role::Power;
            QCOMPARE(jumper.pins, threePin ? 3 : 2);
            if (jumper.role == Role::Irq) {
                irqPlaces.insert(jumper.index);
                // The tag is the list's item from 1, the index the array's place from 0; a click
                // uses the one and capFor() the other, so they must name the same line.
                QCOMPARE(jumper.index, jumper.tag - 1);
            }
            if (jumper.role == Role::BaseBit) {
                baseBits.insert(jumper.index);
                QVERIFY(QLatin1String(jumper.name).endsWith(QString::number(jumper.index)));
            }
        }
    }
    // A set drops duplicates, so the sizes agree only when each name occurs once.
    QCOMPARE(names.size(), jumpers);
    // 5 base, 11 IRQ, 4 DAC, 2 input mode, 4 A/D range and 2 power jumpers; adding a jumper means
    // changing this number.
    QCOMPARE(jumpers, 28);
    QCOMPARE(irqPlaces.size(), kIrqLines);
    QCOMPARE(baseBits, (QSet<int>{5, 6, 7, 8, 9}));
    // The name exists in the table, but as a label, which the search must not return.
    QVERIFY(!findJumper(QStringLiteral("BaseLabel5")));
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_JumperRules)
#include "tst_jumperrules.moc"
