/*
 * Drives the C calls of vx8212.h and the C++ owner of vx8212.hpp against a simulated card, and
 * checks results, messages and the exact port operations made. A fixture goes in first and records
 * each operation; a test then opens a card object, clears the record where Begin's own traffic
 * would be in the way, makes its calls and compares the record. Refusals are tested by installing
 * a backend that refuses ports. The backend serves the whole process, threads included, so a test
 * that installs one itself takes it out again at its end.
 */
#include "dalvex32.h"
#include "simfixture.h"
#include "vx8212.h"
#include "vx8212.hpp"
#include "vx8212f.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

using dalvex::PortOp;

namespace {

// Every EEPROM word differs: word w holds 0x40 + w in its low byte, so word 17 is 0xA551. A
// calibration load that picks a wrong word therefore shows up as a different value read.
dalvex::CardConfig cardWithConfiguration(uint8_t configuration, uint16_t base = 0x300)
{
    dalvex::CardConfig card = dalvex::CardConfig::builtIn();
    card.configuration = configuration;
    card.base = base;
    for (int w = 0; w < 64; ++w)
        card.eeprom[w] = uint16_t(0xA500 | (0x40 + w));
    return card;
}

// Closes a card object of the C calls at the end of a test, whatever QCOMPARE returns from.
struct Opened
{
    // Stays null until an open succeeds, so the destructor also runs on null when an open fails.
    // Declare an Opened after the fixture: locals go in reverse order, and the card is then closed
    // while its ports still exist.
    vx8212 *card = nullptr;
    ~Opened() { vx8212_close(card); }
};

// For the rows of voltages that no DAC code can stand for. NaN compares false with everything, so
// a check written as "below 0 or above the top" would let it through.
const double NotANumber = std::numeric_limits<double>::quiet_NaN();
const double Infinity = std::numeric_limits<double>::infinity();

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a slot with its rows by
// name: foo_data() fills the table, and foo() then runs once per row.
class TestCardLibrary : public QObject
{
    Q_OBJECT

private slots:
    void openIsBeginOfTheCardRoutines_data();
    void openIsBeginOfTheCardRoutines();
    void basesPastTheIoSpaceAreRefusedBeforeAnyPort_data();
    void basesPastTheIoSpaceAreRefusedBeforeAnyPort();
    void refusedPortsGiveTheirReasonAtEveryCall();
    void readScalesEveryInputOfTheConfiguration_data();
    void readScalesEveryInputOfTheConfiguration();
    void setDacRefusesVoltsNoCodeGivesAndWritesNothing_data();
    void setDacRefusesVoltsNoCodeGivesAndWritesNothing();
    void measureGivesEachInputsFiguresOfThePolls();
    void probeReadsOnlyTheConfiguration();
    void cardObjectsAndThreadsKeepTheirOwnState();
    void cardObjectsInTwoThreadsAtOnce();
    void cppOwnerThrowsTheLibrarysErrors();
};

// Begin through the C calls makes exactly the port operations of the card routines it is built
// from, so that a program moved onto the library drives the card as before.
void TestCardLibrary::openIsBeginOfTheCardRoutines_data()
{
    // The last column is whether the card counts as answering. Having any of bits 5 to 7 set makes
    // it false, as an empty bus reads 0xFF; 0xE3 still opens and still gives 16 inputs from its
    // low bits.
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("answers");

    QTest::newRow("0x07: 16 inputs") << 0x07 << 16 << true;
    QTest::newRow("0x00: 8 inputs") << 0x00 << 8 << true;
    QTest::newRow("0x1F: both DACs at 5 V") << 0x1F << 16 << true;
    QTest::newRow("0xE3: bits 5-7 set") << 0xE3 << 16 << false;
}

void TestCardLibrary::openIsBeginOfTheCardRoutines()
{
    QFETCH(int, configuration);
    QFETCH(int, channels);
    QFETCH(bool, answers);

    SimulatedCardFixture sim(cardWithConfiguration(uint8_t(configuration)));
    // The expected record is made by running the underlying routines on the same simulated card,
    // so no operation is spelled out here. ReadConfiguration has to come before LoadCalibration,
    // which picks its EEPROM words by the configuration.
    vx8212f::Card routines(0x300);
    routines.ReadConfiguration();
    routines.LoadCalibration();
    // The last step of Begin puts the highest input number in the upper four bits: 16 inputs give
    // 15 * 16 = 0xF0, 8 inputs give 0x70.
    OutPortB(0x302, uint32_t(channels - 1) * 16);
    const std::vector<PortOp> expected = sim.ops();
    sim.clear();

    Opened opened;
    QCOMPARE(vx8212_open(0x300, &opened.card), 0);
    QVERIFY(opened.card);
    // Compares kind, port and value of each operation in order, so an extra read or a swapped pair
    // of writes fails even when the card ends up in the same state.
    QCOMPARE(sim.ops(), expected);
    QCOMPARE(int(vx8212_configuration(opened.card)), configuration);
    QCOMPARE(vx8212_channels(opened.card), channels);
    QCOMPARE(vx8212_answers(opened.card) != 0, answers);
    QCOMPARE(vx8212_base(opened.card), 0x300u);
    // QCOMPARE compares C strings by their text, not by pointer.
    QCOMPARE(vx8212_error(opened.card), "");
    // -1 is a voltage no DAC gives, so finding it again afterwards proves that the call left the
    // output alone.
    double volts = -1;
    QCOMPARE(vx8212_dac_written(opened.card, 0, &volts), 0); // nothing written since Begin
    QCOMPARE(volts, -1.0);
}

void TestCardLibrary::basesPastTheIoSpaceAreRefusedBeforeAnyPort_data()
{
    QTest::addColumn<unsigned>("base");
    QTest::addColumn<QString>("message");

    // The highest register lies at base + 0xB. FFF5 + B is 10000, one past the last port, while
    // FFF4 + B is FFFF and still fits.
    QTest::newRow("FFF5: registers to 10000")
        << 0xFFF5u
        << "Base address FFF5 puts the card's registers up to port 10000, past the last I/O port "
           "FFFF: use a base address from 0 to FFF4.";
    QTest::newRow("FFFF") << 0xFFFFu
                          << "Base address FFFF puts the card's registers up to port 1000A, past "
                             "the last I/O port FFFF: use a base address from 0 to FFF4.";
    // Bases beyond 16 bits get a message of their own, without a register address. Cut to 16 bits,
    // 0x10000 would become base 0.
    QTest::newRow("10000: past the 16 address bits")
        << 0x10000u
        << "Base address 10000 lies past the last I/O port FFFF: use a base address from 0 to "
           "FFF4.";
    QTest::newRow("FFFFFFFF") << 0xFFFFFFFFu
                              << "Base address FFFFFFFF lies past the last I/O port FFFF: use a "
                                 "base address from 0 to FFF4.";
}

void TestCardLibrary::basesPastTheIoSpaceAreRefusedBeforeAnyPort()
{
    QFETCH(unsigned, base);
    QFETCH(QString, message);

    SimulatedCardFixture sim(cardWithConfiguration(0x07));
    vx8212 *card = reinterpret_cast<vx8212 *>(&sim); // any value: the call must clear it
    QCOMPARE(vx8212_open(base, &card), int(VX8212_E_ADDRESS));
    QCOMPARE(card, nullptr);
    // With a null card, vx8212_error gives the calling thread's last failed open or probe, as a
    // refused open leaves no object to ask.
    QCOMPARE(QString::fromUtf8(vx8212_error(nullptr)), message);
    unsigned configuration = 0;
    QCOMPARE(vx8212_probe(base, &configuration), int(VX8212_E_ADDRESS));
    // Covers the open and the probe together: the base is checked before the first port operation.
    QVERIFY(sim.ops().empty());

    // The last base whose registers all fit is taken.
    Opened last;
    QCOMPARE(vx8212_open(0xFFF4, &last.card), 0);
    // An open that succeeds clears the message the refused calls above left. Nothing answers at
    // FFF4, as the simulated card sits at 300, yet the open succeeds: an empty bus is no error.
    QCOMPARE(vx8212_error(nullptr), "");
}

void TestCardLibrary::refusedPortsGiveTheirReasonAtEveryCall()
{
    const std::string reason = "Port access needs the CAP_SYS_RAWIO capability.";
    {
        dalvex::installBackend(std::make_unique<dalvex::RefusedPorts>(reason, false));
        vx8212 *card = nullptr;
        // The base is valid here, so the ports themselves are what fails, and the backend's reason
        // has to come through word for word.
        QCOMPARE(vx8212_open(0x300, &card), int(VX8212_E_PORT_ACCESS));
        QCOMPARE(card, nullptr);
        QCOMPARE(vx8212_error(nullptr), reason.c_str());
        unsigned configuration = 0;
        QCOMPARE(vx8212_probe(0x300, &configuration), int(VX8212_E_PORT_ACCESS));
        QCOMPARE(vx8212_error(nullptr), reason.c_str());
        // The backend is shared by the process; without this the refusing ports would stay
        // installed beyond the block.
        dalvex::installBackend(nullptr);
    }

    // Refused after Begin: every call that uses a port says so on the card object.
    auto sim = std::make_unique<SimulatedCardFixture>(cardWithConfiguration(0x07));
    Opened opened;
    QCOMPARE(vx8212_open(0x300, &opened.card), 0);
    // The fixture is held by pointer so that the simulated card can go while the opened card
    // object lives on and meets the refusing ports in its later calls.
    sim.reset();
    dalvex::installBackend(std::make_unique<dalvex::RefusedPorts>(reason, false));
    unsigned short raw[16] = {};
    QCOMPARE(vx8212_read(opened.card, raw, nullptr), int(VX8212_E_PORT_ACCESS));
    QCOMPARE(vx8212_error(opened.card), reason.c_str());
    double written = -1;
    // A write that fails part of the way must not count as done: the output keeps its -1, and the
    // next line finds no voltage on record for the DAC.
    QCOMPARE(vx8212_set_dac(opened.card, 0, 1.0, &written), int(VX8212_E_PORT_ACCESS));
    QCOMPARE(written, -1.0);
    QCOMPARE(vx8212_dac_written(opened.card, 0, nullptr), 0);
    vx8212_figures figures[16];
    QCOMPARE(vx8212_measure(opened.card, 4, figures), int(VX8212_E_PORT_ACCESS));
    dalvex::installBackend(nullptr);
}

void TestCardLibrary::readScalesEveryInputOfTheConfiguration_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("channels");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    // Bit 2 sets the span, 10 V when set and 20 V when clear. Bits 0 and 1, changed together in
    // these rows, go with bipolar ranges and 16 inputs when set, unipolar and 8 when clear.
    QTest::newRow("bipolar 10, 16 inputs") << 0x07 << 16 << -5.0 << 5.0;
    QTest::newRow("bipolar 20, 16 inputs") << 0x03 << 16 << -10.0 << 10.0;
    QTest::newRow("unipolar 10, 8 inputs") << 0x04 << 8 << 0.0 << 10.0;
    QTest::newRow("unipolar 20, 8 inputs") << 0x00 << 8 << 0.0 << 20.0;
}

void TestCardLibrary::readScalesEveryInputOfTheConfiguration()
{
    QFETCH(int, configuration);
    QFETCH(int, channels);
    QFETCH(double, low);
    QFETCH(double, high);

    SimulatedCardFixture sim(cardWithConfiguration(uint8_t(configuration)));
    Opened opened;
    QCOMPARE(vx8212_open(0x300, &opened.card), 0);
    // Starts with low above high, values that match no row, so an output left unfilled fails the
    // comparison.
    double rangeLow = 1, rangeHigh = -1;
    vx8212_input_range(opened.card, &rangeLow, &rangeHigh);
    QCOMPARE(rangeLow, low);
    QCOMPARE(rangeHigh, high);

    sim.clear();
    unsigned short raw[16];
    double volts[16];
    // Marks every entry with a value to look for later; 1234.5 lies outside every range, so no
    // conversion can give it by chance.
    std::fill(std::begin(raw), std::end(raw), 0xBEEF);
    std::fill(std::begin(volts), std::end(volts), 1234.5);
    QCOMPARE(vx8212_read(opened.card, raw, volts), channels);
    // A conversion started per input, then the results in scan order.
    const auto &ops = sim.ops();
    QCOMPARE(ops.size(), size_t(2 * channels));
    for (int k = 0; k < channels; ++k) {
        // All conversions are started before any result is read. With 8 inputs, operations 0 to 7
        // are writes to the base port, and 8 to 15 are word reads that give inputs 0 to 7.
        QCOMPARE(ops[size_t(k)], (PortOp{PortOp::Out, 0x300, 0x00}));
        QCOMPARE(ops[size_t(channels + k)].kind, PortOp::InWord);
        QCOMPARE(raw[k], ops[size_t(channels + k)].value);
        // The C call has to scale exactly as the card routines do. QCOMPARE allows doubles a
        // relative difference of about one part in 10^12.
        QCOMPARE(volts[k], vx8212f::resultVolts(raw[k], uint16_t(configuration)));
        QCOMPARE(vx8212_volts(opened.card, raw[k]), volts[k]);
    }
    // Entries past the card's inputs are left alone.
    for (int k = channels; k < 16; ++k) {
        QCOMPARE(raw[k], (unsigned short)0xBEEF);
        QCOMPARE(volts[k], 1234.5);
    }
    // Either array may be left out.
    QCOMPARE(vx8212_read(opened.card, nullptr, volts), channels);
    QCOMPARE(vx8212_read(opened.card, raw, nullptr), channels);
    QCOMPARE(vx8212_read(nullptr, raw, volts), int(VX8212_E_ARGUMENT));
}

void TestCardLibrary::setDacRefusesVoltsNoCodeGivesAndWritesNothing_data()
{
    // What vx8212_error gives after a refusal.
    const auto refused = [](int dac, const char *top, int scale, const char *volts) {
        // The top voltage is passed as text because it must appear with all its digits: 10 * 4095
        // / 4096 is 9.99755859375, and on the 5 V range it is 4.998779296875.
        return QStringLiteral("DAC %1 gives 0 to %2 V (its highest code, on its range of 0 to %3 "
                              "volts), not %4 V.")
            .arg(dac)
            .arg(QLatin1String(top))
            .arg(scale)
            .arg(QLatin1String(volts));
    };
    const auto missing = [](int dac) {
        return QStringLiteral("DAC %1 does not exist: the card has DAC 0 and DAC 1.").arg(dac);
    };
    QTest::addColumn<int>("dac");
    QTest::addColumn<bool>("range5V");
    QTest::addColumn<double>("volts");
    QTest::addColumn<int>("result"); // 0 or the error
    QTest::addColumn<double>("written");
    QTest::addColumn<QString>("message");

    // 2.4 V is 2.4 / 10 * 4096 = 983.04 steps, which rounds to code 983; the DAC then gives 983 *
    // 10 / 4096 = 2.39990234375 V, the figure reported back.
    QTest::newRow("2.4 V of 10") << 0 << false << 2.4 << 0 << 2.39990234375 << QString();
    QTest::newRow("0 V") << 1 << false << 0.0 << 0 << 0.0 << QString();
    QTest::newRow("-0 V") << 1 << false << -0.0 << 0 << 0.0 << QString();
    QTest::newRow("4.9 V of 5") << 1 << true << 4.9 << 0 << 4.89990234375 << QString();
    // The limit is on the rounded code, not on the volts of the top code: 4095.49 steps lie above
    // code 4095 but round to it and are taken, while 4095.5 round to 4096, which twelve bits
    // cannot hold.
    QTest::newRow("4095.49 steps: the top code")
        << 0 << false << 10 * 4095.49 / 4096 << 0 << 10 * 4095.0 / 4096 << QString();
    QTest::newRow("4095.5 steps: past the top")
        << 0 << false << 10 * 4095.5 / 4096 << int(VX8212_E_RANGE) << 0.0
        << refused(0, "9.99755859375", 10, "9.998779296875");
    QTest::newRow("full scale 10 V") << 0 << false << 10.0 << int(VX8212_E_RANGE) << 0.0
                                     << refused(0, "9.99755859375", 10, "10");
    QTest::newRow("5 V on the 5 V range")
        << 1 << true << 5.0 << int(VX8212_E_RANGE) << 0.0 << refused(1, "4.998779296875", 5, "5");
    QTest::newRow("9.9 V on the 5 V range")
        << 0 << true << 9.9 << int(VX8212_E_RANGE) << 0.0 << refused(0, "4.998779296875", 5, "9.9");
    // -0.001 V is -0.41 steps and would round to code 0, yet it is refused: the sign is checked
    // apart from the rounding. Only -0 V passes, since it compares equal to 0.
    QTest::newRow("below 0") << 0 << false << -0.001 << int(VX8212_E_RANGE) << 0.0
                             << refused(0, "9.99755859375", 10, "-0.001");
    QTest::newRow("not a number") << 0 << false << NotANumber << int(VX8212_E_RANGE) << 0.0
                                  << refused(0, "9.99755859375", 10, "nan");
    QTest::newRow("infinity") << 1 << false << Infinity << int(VX8212_E_RANGE) << 0.0
                              << refused(1, "9.99755859375", 10, "inf");
    QTest::newRow("no DAC 2") << 2 << false << 1.0 << int(VX8212_E_ARGUMENT) << 0.0 << missing(2);
    QTest::newRow("no DAC -1") << -1 << false << 1.0 << int(VX8212_E_ARGUMENT) << 0.0
                               << missing(-1);
}

void TestCardLibrary::setDacRefusesVoltsNoCodeGivesAndWritesNothing()
{
    QFETCH(int, dac);
    QFETCH(bool, range5V);
    QFETCH(double, volts);
    QFETCH(int, result);
    QFETCH(double, written);
    QFETCH(QString, message);

    // 0x1F sets bits 3 and 4, which put both DACs on 5 V; 0x07 leaves both on 10 V.
    SimulatedCardFixture sim(cardWithConfiguration(range5V ? 0x1F : 0x07));
    Opened opened;
    QCOMPARE(vx8212_open(0x300, &opened.card), 0);
    sim.clear();
    double gave = -1;
    QCOMPARE(vx8212_set_dac(opened.card, dac, volts, &gave), result);
    // A refusal has to leave no trace but its message: no port operation, the output untouched,
    // and no voltage on record. The record call also answers 0 for a DAC that does not exist.
    if (result != 0) {
        QVERIFY(sim.ops().empty());
        QCOMPARE(gave, -1.0);
        QCOMPARE(QString::fromUtf8(vx8212_error(opened.card)), message);
        QCOMPARE(vx8212_dac_written(opened.card, dac, nullptr), 0);
        return;
    }
    QCOMPARE(gave, written);
    QCOMPARE(sim.ops().size(), size_t(18)); // one DAC frame
    const double fullScale = range5V ? 5.0 : 10.0;
    // Works the code back from the volts. The division is exact, as written / fullScale is a code
    // over 4096, so int() cuts nothing off: 2.39990234375 / 10 * 4096 is 983.
    QCOMPARE(int(sim.card().dacCode(dac)), int(written / fullScale * 4096));
    double last = -1;
    QCOMPARE(vx8212_dac_written(opened.card, dac, &last), 1);
    QCOMPARE(last, written);
    // The other DAC must still count as unwritten; 1 - dac turns 0 into 1 and 1 into 0.
    QCOMPARE(vx8212_dac_written(opened.card, 1 - dac, nullptr), 0);
}

void TestCardLibrary::measureGivesEachInputsFiguresOfThePolls()
{
    SimulatedCardFixture sim(cardWithConfiguration(0x00)); // 8 inputs, unipolar 20 V
    Opened opened;
    QCOMPARE(vx8212_open(0x300, &opened.card), 0);
    sim.clear();
    vx8212_figures figures[16] = {};
    constexpr int Polls = 5;
    QCOMPARE(vx8212_measure(opened.card, Polls, figures), 8);
    // The same operations as five polls, whose results the figures are made of.
    const auto &ops = sim.ops();
    // Each poll of 8 inputs makes 8 starts and then 8 reads, so input k of a poll is operation
    // poll * 16 + 8 + k: input 3 of poll 2 is number 43 of the 80.
    QCOMPARE(ops.size(), size_t(Polls * 16));
    for (int k = 0; k < 8; ++k) {
        QList<double> raws;
        for (int poll = 0; poll < Polls; ++poll)
            raws << ops[size_t(poll * 16 + 8 + k)].value;
        // The figures are worked out again from the recorded results, independently of the
        // library's way of summing them.
        double sum = 0, voltSum = 0;
        for (double r : raws) {
            sum += r;
            voltSum += vx8212f::resultVolts(uint16_t(r), 0x00);
        }
        const double mean = sum / Polls;
        double squares = 0;
        for (double r : raws)
            squares += (r - mean) * (r - mean);
        QCOMPARE(figures[k].mean_raw, mean);
        QCOMPARE(figures[k].mean_volts, voltSum / Polls);
        // The deviation is that of a sample, divided by one less than the number of polls, here 4.
        QCOMPARE(figures[k].sd_counts, std::sqrt(squares / (Polls - 1)));
        QCOMPARE(double(figures[k].lowest), *std::min_element(raws.cbegin(), raws.cend()));
        QCOMPARE(double(figures[k].highest), *std::max_element(raws.cbegin(), raws.cend()));
    }

    sim.clear();
    // One poll would make that divisor 0, so it is refused as a wrong argument, and before any
    // port is used.
    QCOMPARE(vx8212_measure(opened.card, 1, figures), int(VX8212_E_ARGUMENT));
    QCOMPARE(vx8212_measure(opened.card, 4, nullptr), int(VX8212_E_ARGUMENT));
    QVERIFY(sim.ops().empty());
}

void TestCardLibrary::probeReadsOnlyTheConfiguration()
{
    SimulatedCardFixture sim(cardWithConfiguration(0x15));
    unsigned configuration = 0;
    QCOMPARE(vx8212_probe(0x300, &configuration), 0);
    QCOMPARE(configuration, 0x15u);
    // Success means only that the port could be read. A caller tells an empty address by the
    // value, 0xFF.
    QCOMPARE(vx8212_probe(0x280, &configuration), 0); // nothing answers there
    QCOMPARE(configuration, 0xFFu);
    // One byte read at base + 8 per probe and no write, so probing an address does not alter what
    // sits there.
    QCOMPARE(sim.ops(),
             (std::vector<PortOp>{{PortOp::InByte, 0x308, 0x15}, {PortOp::InByte, 0x288, 0xFF}}));
}

// Two card objects share nothing but the ports, and the failure of an open is its thread's own.
void TestCardLibrary::cardObjectsAndThreadsKeepTheirOwnState()
{
    SimulatedCardFixture sim(cardWithConfiguration(0x1F)); // at 300: both DACs 0 to 5 V
    Opened card, empty;
    QCOMPARE(vx8212_open(0x300, &card.card), 0);
    QCOMPARE(vx8212_open(0x280, &empty.card), 0);
    QCOMPARE(vx8212_answers(card.card), 1);
    QCOMPARE(vx8212_answers(empty.card), 0);
    QCOMPARE(vx8212_dac_full_scale(card.card, 1), 5.0);
    QCOMPARE(vx8212_dac_full_scale(empty.card, 1), 5.0); // the empty bus reads FF: bits 3, 4 set
    QCOMPARE(vx8212_set_dac(card.card, 0, 4.9, nullptr), 0);
    QCOMPARE(vx8212_dac_written(card.card, 0, nullptr), 1);
    QCOMPARE(vx8212_dac_written(empty.card, 0, nullptr), 0);
    // 7 V would fit a 10 V range; it is refused because this object took the 5 V range from its
    // own read of FF. The message must then stay off the other card object.
    QCOMPARE(vx8212_set_dac(empty.card, 0, 7.0, nullptr), int(VX8212_E_RANGE));
    QVERIFY(std::strlen(vx8212_error(empty.card)) > 0);
    QCOMPARE(vx8212_error(card.card), "");

    vx8212 *none = nullptr;
    QCOMPARE(vx8212_open(0x10000, &none), int(VX8212_E_ADDRESS));
    // Starts as a text the library never gives, so the empty string found after the join must have
    // come from the other thread.
    std::string otherThread = "unset";
    std::thread([&otherThread] { otherThread = vx8212_error(nullptr); }).join();
    QCOMPARE(otherThread, std::string());
    QVERIFY(std::strlen(vx8212_error(nullptr)) > 0);
}

// The port library serves two threads at once, each with a card object of its own: every
// operation lands whole, and each poll reads what a poll reads.
void TestCardLibrary::cardObjectsInTwoThreadsAtOnce()
{
    SimulatedCardFixture sim(cardWithConfiguration(0x07));
    constexpr int Polls = 3000;
    // Each thread writes only its own element and the test reads both after the joins, so no lock
    // is needed. An open that fails leaves its count at 0, which the comparison then catches.
    int readsWhole[2] = {0, 0};
    const auto pollAway = [&readsWhole](int index) {
        vx8212 *card = nullptr;
        if (vx8212_open(0x300, &card) != 0)
            return;
        double volts[16];
        for (int i = 0; i < Polls; ++i) {
            if (vx8212_read(card, nullptr, volts) == 16 &&
                vx8212_set_dac(card, index, 1.0 + index, nullptr) == 0)
                ++readsWhole[index];
        }
        vx8212_close(card);
    };
    std::thread first(pollAway, 0);
    std::thread second(pollAway, 1);
    first.join();
    second.join();
    QCOMPARE(readsWhole[0], Polls);
    QCOMPARE(readsWhole[1], Polls);
    // Begin (config, 4 EEPROM reads of 26, 44 calibration writes, the range) and per poll
    // 32 conversion operations and one 18-byte DAC frame, in each thread.
    const size_t begin = 1 + 4 * 26 + 44 + 1;
    // With the numbers put in, Begin is 150 operations and a poll 50, so the total is 2 * (150 +
    // 3000 * 50) = 300300. One lost or doubled operation changes it.
    QCOMPARE(sim.ops().size(), 2 * (begin + size_t(Polls) * (32 + 18)));
}

void TestCardLibrary::cppOwnerThrowsTheLibrarysErrors()
{
    {
        SimulatedCardFixture sim(cardWithConfiguration(0x07));
        vxcard::Card card(0x300);
        QCOMPARE(card.channels(), 16);
        QCOMPARE(card.setDac(0, 2.4), 2.39990234375);
        try {
            card.setDac(1, 10.0);
            // Reached only when nothing was thrown; without it, a setDac that wrongly took the
            // voltage would pass.
            QFAIL("10 V on the 10 V range was taken");
        } catch (const vxcard::RangeError &error) {
            QCOMPARE(error.code(), int(VX8212_E_RANGE));
        }
        // A moved card closes once, from where it went.
        vxcard::Card moved = std::move(card);
        // The object moved to must still hold a working card. Both objects end with this block,
        // before the backend is changed below.
        QCOMPARE(moved.read().channels, 16);
        QVERIFY_THROWS_EXCEPTION(vxcard::Error, vxcard::Card(0x10000));
    }
    dalvex::installBackend(std::make_unique<dalvex::RefusedPorts>("No port I/O here.", false));
    try {
        vxcard::Card refused(0x300);
        QFAIL("the refused ports were taken");
    } catch (const vxcard::PortAccessError &error) {
        QCOMPARE(error.what(), "No port I/O here.");
    }
    dalvex::installBackend(nullptr);
}

// Runs the tests without a QCoreApplication, as nothing here needs an event loop. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestCardLibrary)
#include "tst_cardlibrary.moc"
