/*
 * Runs plancheck::check against a simulated card and compares the report it returns: the verdict
 * of each group, the exit status, the summary and the printed table. The tests start from
 * matchingPlan and a card made by cardWith, then change the plan, the card or the address so that
 * a known group disagrees or no card answers. The check is given no card object; it reaches the
 * ports through the installed backend, so the simulation or the refusing backend has to be in
 * place before the call. The simulation also records the port operations, which shows that a check
 * costs a single read.
 */
#include "plancheck.h"
#include "simfixture.h"
#include "vx8212.hpp"

#include <QTest>

using plancheck::Verdict;

// QTest::addColumn and QFETCH need a metatype to carry a CardSettings in a row of test data.
Q_DECLARE_METATYPE(CardSettings)

namespace {

// The plan that matches the built-in simulated card: 300, 16 single-ended, ±5V, both DACs 0-10V.
CardSettings matchingPlan()
{
    CardSettings plan;
    plan.baseAddress = 0x300;
    // The Item fields are positions in the lists of choices, not the values themselves: irqItem 3
    // is reported as IRQ 5 and 7 as IRQ 10.
    plan.irqItem = 3;
    plan.inputModeItem = 1;
    plan.adRangeItem = 0;
    plan.dacARangeItem = 0;
    plan.dacBRangeItem = 0;
    plan.powerItem = 0;
    return plan;
}

dalvex::CardConfig cardWith(uint16_t base, uint8_t configuration)
{
    // Starts from the built-in card, so that only the address and the configuration byte differ
    // between tests.
    dalvex::CardConfig card = dalvex::CardConfig::builtIn();
    card.base = base;
    card.configuration = configuration;
    return card;
}

// Turns the rows into words such as "Input mode=agrees", so that one comparison covers the names,
// the order and the verdicts. A group that can't be read has an empty verdict text, which leaves
// "IRQ=".
QStringList verdictsOf(const plancheck::Report &report)
{
    QStringList words;
    for (const auto &row : report.rows)
        words << row.group + '=' + plancheck::verdictText(row.verdict);
    return words;
}

// The operation expected of a check: one byte read from the configuration register, which lies 8
// above the base, so 0x308 for a card at 0x300.
const dalvex::PortOp configurationRead(uint32_t port, uint16_t value)
{
    return {dalvex::PortOp::InByte, port, value};
}

} // namespace

class TestPlanCheck : public QObject
{
    Q_OBJECT

private slots:
    void matchingPlanAgreesWithOneReadAndNothingElse();
    void planDifferingInOneGroupNamesThatGroup_data();
    void planDifferingInOneGroupNamesThatGroup();
    void noCardAnswersWhenAnUnusedBitReadsOne_data();
    void noCardAnswersWhenAnUnusedBitReadsOne();
    void refusedPortsAreReportedAndNothingIsCompared();
    void textTableHasOneLinePerGroupInTheListsWords();
};

void TestPlanCheck::matchingPlanAgreesWithOneReadAndNothingElse()
{
    // In 0x07 bits 3 and 4 are clear, which puts both DACs at 0-10V as in the plan, and the unused
    // bits 5 to 7 are clear, which lets the card count as present.
    SimulatedCardFixture sim(cardWith(0x300, 0x07));
    // A window's polling card at another address, which the check must leave alone.
    const vxcard::Card polling(0x280);
    const unsigned pollingConfiguration = polling.configuration();
    // Drops whatever was recorded while the polling card was set up, so that the list below holds
    // the check's own operations.
    sim.clear();

    const plancheck::Report report = plancheck::check(matchingPlan(), 0x300);
    // The whole list is compared, so a write or a second read would fail as surely as a wrong
    // port. It comes before polling is asked again, which could add operations of its own.
    QCOMPARE(sim.ops(), (std::vector<dalvex::PortOp>{configurationRead(0x308, 0x07)}));
    QCOMPARE(polling.base(), 0x280u);
    QCOMPARE(polling.configuration(), pollingConfiguration);

    // Groups the card can't report don't count as differences: three rows are not readable and the
    // status is still 0.
    QCOMPARE(report.exitStatus(), 0);
    QVERIFY(report.cardAnswers);
    QCOMPARE(report.value, uint8_t(0x07));
    QCOMPARE(verdictsOf(report),
             (QStringList{"Base address=agrees", "Input mode=agrees", "A/D range=agrees",
                          "DAC A range (DAC 0)=agrees", "DAC B range (DAC 1)=agrees",
                          "IRQ=", "Power source=", "Timer jumpers="}));
    const QString notReadable = "not readable from the card: compare with the jumper sheet";
    // The rows have a fixed order, with the three unreadable groups last: 5 is the IRQ, 6 the
    // power source and 7 the timer jumpers.
    for (int r = 5; r < 8; ++r)
        QCOMPARE(report.rows[r].verdict, Verdict::NotReadable);
    QCOMPARE(report.rows[5].reported, notReadable);
    QCOMPARE(report.rows[6].reported, notReadable);
    // The sheet draws no timer jumpers; the popup explains them.
    QCOMPARE(report.rows[7].reported,
             QStringLiteral("not readable from the card: see the Timer Jumpers popup"));
    QCOMPARE(report.rows[5].planned, QStringLiteral("IRQ 5"));
    QCOMPARE(report.rows[6].planned, QStringLiteral("Bus Power"));
    QCOMPARE(report.summary(),
             QStringLiteral("The card agrees with the plan in every group it can report."));
}

void TestPlanCheck::planDifferingInOneGroupNamesThatGroup_data()
{
    QTest::addColumn<int>("cardConfiguration");
    QTest::addColumn<CardSettings>("plan");
    QTest::addColumn<uint16_t>("address");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("planned");
    QTest::addColumn<QString>("reported");

    // The plan is set back to the matching one before each row, so a change made for one row does
    // not reach the next.
    CardSettings plan = matchingPlan();
    plan.inputModeItem = 0;
    QTest::newRow("input mode") << 0x07 << plan << uint16_t(0x300) << "Input mode"
                                << "8 Channel Differential mode"
                                << "16 Channel Single Ended mode";
    plan = matchingPlan();
    plan.adRangeItem = 3;
    QTest::newRow("A/D range") << 0x07 << plan << uint16_t(0x300) << "A/D range"
                               << "0-10V(Low Res)"
                               << "±5V";
    plan = matchingPlan();
    plan.dacARangeItem = 1;
    QTest::newRow("DAC A") << 0x07 << plan << uint16_t(0x300) << "DAC A range (DAC 0)"
                           << "DAC A: 0-5V"
                           << "DAC A: 0-10V";
    // Here the card is changed and not the plan: 0x0F is 0x07 with bit 3 added.
    plan = matchingPlan();
    plan.dacBRangeItem = 0;
    // The card's DAC B jumpers (bit 3) say 0-5V; its DAC A (bit 4) says 0-10V like the plan.
    QTest::newRow("DAC B") << 0x0F << plan << uint16_t(0x300) << "DAC B range (DAC 1)"
                           << "DAC B: 0-10V"
                           << "DAC B: 0-5V";
    plan = matchingPlan();
    // Only the plan moves to 320; the card and the checked address stay at 300, so a card is
    // found, but not where the plan wants it.
    plan.baseAddress = 0x320;
    QTest::newRow("base address, card found with --address")
        << 0x07 << plan << uint16_t(0x300) << "Base address"
        << "320 hex"
        << "a card answers at 300 hex";
}

void TestPlanCheck::planDifferingInOneGroupNamesThatGroup()
{
    QFETCH(int, cardConfiguration);
    QFETCH(CardSettings, plan);
    QFETCH(uint16_t, address);
    QFETCH(QString, group);
    QFETCH(QString, planned);
    QFETCH(QString, reported);

    SimulatedCardFixture sim(cardWith(0x300, uint8_t(cardConfiguration)));
    const plancheck::Report report = plancheck::check(plan, address);
    QCOMPARE(sim.ops().size(), size_t(1));
    QCOMPARE(report.exitStatus(), 1);
    // The loop alone would pass if no row differed, so the differing rows are counted and must
    // come to exactly one.
    int differing = 0;
    for (const auto &row : report.rows) {
        if (row.verdict != Verdict::Differs) {
            // A row left as NotChecked fails here, because a card that answers must have every
            // readable group compared.
            QVERIFY2(row.verdict == Verdict::Agrees || row.verdict == Verdict::NotReadable,
                     qPrintable(row.group));
            continue;
        }
        ++differing;
        QCOMPARE(row.group, group);
        QCOMPARE(row.planned, planned);
        QCOMPARE(row.reported, reported);
    }
    QCOMPARE(differing, 1);
    QCOMPARE(report.summary(), "The card differs from the plan in: " + group + '.');
}

void TestPlanCheck::noCardAnswersWhenAnUnusedBitReadsOne_data()
{
    QTest::addColumn<uint16_t>("cardBase");
    QTest::addColumn<int>("cardConfiguration");
    QTest::addColumn<QString>("value");

    // Checked at 320: a card elsewhere leaves the empty bus, which reads FF.
    QTest::newRow("card at another address") << uint16_t(0x300) << 0x07 << "FF";
    // 0x27, 0x47 and 0x87 each add one unused bit to 0x07. The lower five bits still match the
    // plan, so that one bit alone decides that no card answers.
    QTest::newRow("bit 5") << uint16_t(0x320) << 0x27 << "27";
    QTest::newRow("bit 6") << uint16_t(0x320) << 0x47 << "47";
    QTest::newRow("bit 7") << uint16_t(0x320) << 0x87 << "87";
}

void TestPlanCheck::noCardAnswersWhenAnUnusedBitReadsOne()
{
    QFETCH(uint16_t, cardBase);
    QFETCH(int, cardConfiguration);
    QFETCH(QString, value);

    SimulatedCardFixture sim(cardWith(cardBase, uint8_t(cardConfiguration)));
    CardSettings plan = matchingPlan();
    // The plan names the checked address, so the base address row can't fail for being planned
    // elsewhere.
    plan.baseAddress = 0x320;
    const plancheck::Report report = plancheck::check(plan, 0x320);
    QCOMPARE(sim.ops().size(), size_t(1));
    // The check looks only at the register of the address it was given, 0x320 + 8, and does not
    // search for the card elsewhere.
    QCOMPARE(sim.ops()[0].port, uint32_t(0x328));
    QVERIFY(!report.cardAnswers);
    QCOMPARE(report.exitStatus(), 1);
    QCOMPARE(report.summary(),
             "No VX-8212 seems to answer at address 320: its configuration register reads " +
                 value + '.');
    // Nothing is said to agree when nothing answered.
    for (const auto &row : report.rows)
        QVERIFY(row.verdict == Verdict::NotChecked || row.verdict == Verdict::NotReadable);
    QCOMPARE(report.rows[0].reported, QStringLiteral("no card answers at 320 hex"));
}

void TestPlanCheck::refusedPortsAreReportedAndNothingIsCompared()
{
    dalvex::installBackend(
        std::make_unique<dalvex::RefusedPorts>("No port access: run as root.", false));
    const plancheck::Report report = plancheck::check(matchingPlan(), 0x300);
    // The refusing backend is taken out before the comparisons, because a failed QCOMPARE returns
    // at once and would leave it installed for the tests that follow.
    dalvex::installBackend(nullptr);

    // The backend's own words reach the report unchanged and are repeated in the summary.
    QCOMPARE(report.refusal, QStringLiteral("No port access: run as root."));
    QCOMPARE(report.exitStatus(), 1);
    QCOMPARE(report.summary(),
             QStringLiteral("The card could not be read: No port access: run as root."));
    for (const auto &row : report.rows)
        QVERIFY(row.verdict == Verdict::NotChecked || row.verdict == Verdict::NotReadable);
    QVERIFY(plancheck::reportText(report, "plan.vx8212").contains("Card at 300 hex: not read"));
}

void TestPlanCheck::textTableHasOneLinePerGroupInTheListsWords()
{
    // 0x0F sets the DAC B bit against the plan, so the table has one line that differs among lines
    // that agree and lines without a result.
    SimulatedCardFixture sim(cardWith(0x300, 0x0F));
    CardSettings plan = matchingPlan();
    plan.irqItem = 7;
    plan.powerItem = 2;
    const QStringList lines =
        plancheck::reportText(plancheck::check(plan, 0x300), "bench/plan.vx8212").split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Plan: bench/plan.vx8212"));
    QCOMPARE(lines.value(1), QStringLiteral("Card at 300 hex: configuration register 0F hex"));
    // Splitting at runs of spaces checks the header's words whatever the widths of its columns.
    const QStringList header = lines.value(3).split(' ', Qt::SkipEmptyParts);
    QCOMPARE(header, (QStringList{"Group", "Plan", "Card", "Result"}));
    // Each group's line holds its words in the columns of the header.
    const qsizetype planColumn = lines[3].indexOf("Plan");
    const qsizetype cardColumn = lines[3].indexOf("Card");
    const qsizetype resultColumn = lines[3].indexOf("Result");
    const struct
    {
        // A null result marks a group that can't be read; its result column is not compared.
        const char *group, *planned, *reported, *result;
    } expected[] = {
        {"Base address", "300 hex", "a card answers at 300 hex", "agrees"},
        {"Input mode", "16 Channel Single Ended mode", "16 Channel Single Ended mode", "agrees"},
        {"A/D range", "±5V", "±5V", "agrees"},
        {"DAC A range (DAC 0)", "DAC A: 0-10V", "DAC A: 0-10V", "agrees"},
        {"DAC B range (DAC 1)", "DAC B: 0-10V", "DAC B: 0-5V", "DIFFERS"},
        {"IRQ", "IRQ 10", "not readable from the card: compare with the jumper sheet", nullptr},
        {"Power source", "DC/DC On Board",
         "not readable from the card: compare with the jumper sheet", nullptr},
        {"Timer jumpers", "not in the settings file",
         "not readable from the card: see the Timer Jumpers popup", nullptr},
    };
    for (int i = 0; i < 8; ++i) {
        const QString line = lines.value(4 + i);
        QVERIFY2(line.startsWith(expected[i].group), qPrintable(line));
        // Only as many characters as the expected words have are compared, since padding and the
        // next column follow. The length is that of the decoded string: ±5V is three characters
        // but four bytes in UTF-8.
        QCOMPARE(line.mid(planColumn).left(QString::fromUtf8(expected[i].planned).size()),
                 QString::fromUtf8(expected[i].planned));
        QCOMPARE(line.mid(cardColumn).left(QString::fromUtf8(expected[i].reported).size()),
                 QString::fromUtf8(expected[i].reported));
        // The result is the last column, so the rest of the line must equal it, with no blanks
        // after it.
        if (expected[i].result)
            QCOMPARE(line.mid(resultColumn), QString::fromUtf8(expected[i].result));
    }
    QCOMPARE(lines.value(13),
             QStringLiteral("The card differs from the plan in: DAC B range (DAC 1)."));
}

QTEST_APPLESS_MAIN(TestPlanCheck)
#include "tst_plancheck.moc"
