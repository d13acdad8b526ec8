/*
 * Checks the card routines at the level of single port writes: the serial frames for the EEPROM,
 * the calibration device and the DACs, and the rounding of volts to DAC codes. Each test sets up a
 * simulated card, runs routines of a Card object and compares the recorded operations with frames
 * written out by hand, then asks the simulated card what it took from them. The routines depend on
 * order: until ReadConfiguration has run, a Card works with a configuration of 0 and 10 V DAC
 * ranges.
 */
#include "simfixture.h"
#include "vx8212f.h"

#include <QTest>

using namespace vx8212f;
using dalvex::PortOp;

namespace {

// The base stays that of the built-in card, 0x300, where the tests expect it to answer unless they
// set another.
dalvex::CardConfig cardWithConfiguration(uint8_t configuration)
{
    dalvex::CardConfig card = dalvex::CardConfig::builtIn();
    card.configuration = configuration;
    // Each word tells its address in the low byte; the high byte must be dropped.
    for (int w = 0; w < 64; ++w)
        card.eeprom[w] = uint16_t(0xA500 | (0x40 + w));
    return card;
}

} // namespace

class TestVx8212f : public QObject
{
    Q_OBJECT

private slots:
    void readCalibrationWord17SendsTheReadFrame();
    void loadCalibrationFollowsTheConfiguration_data();
    void loadCalibrationFollowsTheConfiguration();
    void trimFramesCarrySelectBitsThenValue();
    void writeDacSendsTheWorkedFrames_data();
    void writeDacSendsTheWorkedFrames();
    void writeDacRoundsHalvesToEvenAndMasksTwelveBits_data();
    void writeDacRoundsHalvesToEvenAndMasksTwelveBits();
    void eachCardObjectKeepsItsOwnBaseAndRanges();
};

void TestVx8212f::readCalibrationWord17SendsTheReadFrame()
{
    SimulatedCardFixture sim(cardWithConfiguration(0x07));
    Card card(0x300);
    // Word 17 holds 0xA500 | (0x40 + 17) = 0xA551. All 16 bits come back here; the high byte is
    // dropped only when the calibration is loaded.
    QCOMPARE(card.ReadCalibrationWord(17), uint16_t(0xA551));

    const auto &ops = sim.ops();
    QCOMPARE(ops.size(), size_t(10 + 16));
    // Bit 7 of each byte carries one serial bit and bit 0 stays set through the frame. The bits
    // are 1 1 0 for a read, then the address with its highest bit first: 17 is 0 1 0 0 0 1.
    const QList<int> frame = {0x81, 0x81, 0x01, 0x01, 0x81, 0x01, 0x01, 0x01, 0x81};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(ops[i], (PortOp{PortOp::Out, 0x30A, uint16_t(frame[i])}));
    // One byte is read per bit of the word, 16 in all, before the closing 0 ends the frame.
    for (int i = 9; i < 25; ++i) {
        QCOMPARE(ops[i].kind, PortOp::InByte);
        QCOMPARE(ops[i].port, 0x30Au);
    }
    QCOMPARE(ops[25], (PortOp{PortOp::Out, 0x30A, 0x00}));
}

void TestVx8212f::loadCalibrationFollowsTheConfiguration_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("inputMode");
    QTest::addColumn<int>("dac0Range5V");
    QTest::addColumn<int>("dac1Range5V");
    QTest::addColumn<QList<int>>("words"); // read for calibration channels 0, 1, 2, 3

    // The input mode is the low three bits, bit 4 puts DAC 0 on 5 V and bit 3 DAC 1. The words
    // follow from these: mode, mode + 8, 16 or 17 for DAC 0, 18 or 19 for DAC 1. So 0x15 has mode
    // 5 and DAC 0 at 5 V, which gives 5, 13, 17, 18.
    QTest::newRow("0x1F") << 0x1F << 7 << 1 << 1 << QList<int>{7, 15, 17, 19};
    QTest::newRow("0x00") << 0x00 << 0 << 0 << 0 << QList<int>{0, 8, 16, 18};
    QTest::newRow("0x08: DAC 1 at 5 V") << 0x08 << 0 << 0 << 1 << QList<int>{0, 8, 16, 19};
    QTest::newRow("0x15: DAC 0 at 5 V") << 0x15 << 5 << 1 << 0 << QList<int>{5, 13, 17, 18};
    QTest::newRow("0xE3: upper bits unused") << 0xE3 << 3 << 0 << 0 << QList<int>{3, 11, 16, 18};
}

void TestVx8212f::loadCalibrationFollowsTheConfiguration()
{
    QFETCH(int, configuration);
    QFETCH(int, inputMode);
    QFETCH(int, dac0Range5V);
    QFETCH(int, dac1Range5V);
    QFETCH(QList<int>, words);

    SimulatedCardFixture sim(cardWithConfiguration(uint8_t(configuration)));
    Card card(0x300);
    card.ReadConfiguration();
    QCOMPARE(int(card.ConfigWord), configuration);
    QCOMPARE(int(card.InputMode), inputMode);
    QCOMPARE(int(card.Dac0Range5V), dac0Range5V);
    QCOMPARE(int(card.Dac1Range5V), dac1Range5V);

    // Drops the read of the configuration, so that the record holds the calibration load alone.
    sim.clear();
    card.LoadCalibration();
    // Four EEPROM reads, for the words in the order of calibration channels 0, 1, 2, 3.
    QList<int> expectedEeprom;
    // Each read writes 10 bytes: the three leading bits, six address bits and the closing 0. The
    // 16 reads that follow the address are absent, as written() gives writes only.
    for (int w : QList<int>{words[0], words[1], words[2], words[3]})
        expectedEeprom << QList<int>{0x81, 0x81, 0x01} << serialBits(uint32_t(w), 6) << 0x00;
    QCOMPARE(sim.written(0x30A), expectedEeprom);
    // The words' low bytes land in the calibration device's channels.
    for (int ch = 0; ch < 4; ++ch)
        QCOMPARE(int(sim.card().trim(ch)), 0x40 + words[ch]);
    QCOMPARE(sim.card().faultCount(), uint64_t(0));
}

void TestVx8212f::trimFramesCarrySelectBitsThenValue()
{
    dalvex::CardConfig config = cardWithConfiguration(0x07);
    // A base whose low digits are not 0 shows that register offsets are added: 0x2345 + 0xB is
    // 0x2350, where OR-ing them in would give 0x234F.
    config.base = 0x2345;
    SimulatedCardFixture sim(config);
    Card card(0x2345);
    // Two select bits, 1 1, come first, then A5 as 1 0 1 0 0 1 0 1 and the closing 0. Those select
    // bits address channel 3 of the calibration device, not channel 1, as the last check of this
    // test shows.
    card.WriteTrim(1, 0x1A5); // only the low 8 bits go out
    QCOMPARE(sim.written(0x2350),
             (QList<int>{0x81, 0x81, 0x81, 0x01, 0x81, 0x01, 0x01, 0x81, 0x01, 0x81, 0x00}));
    sim.clear();
    // The second argument goes out first, to channel 0 with select bits 0 0; the first follows to
    // channel 1 with 0 1. Swapping the arguments or the frames would swap the two trims.
    card.WriteTrimPair(0x3C, 0xC3);
    QCOMPARE(sim.written(0x2350),
             (QList<int>{0x01, 0x01, 0x81, 0x81, 0x01, 0x01, 0x01, 0x01, 0x81, 0x81, 0x00,
                         0x01, 0x81, 0x01, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01, 0x01, 0x00}));
    QCOMPARE(sim.card().trim(0), uint8_t(0xC3));
    QCOMPARE(sim.card().trim(1), uint8_t(0x3C));
    QCOMPARE(sim.card().trim(3), uint8_t(0xA5));
}

void TestVx8212f::writeDacSendsTheWorkedFrames_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("volts");
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<double>("result");

    // 9.9 V is 4055.04 steps, so code 4055 = 0xFD7. Four bytes lead, of which the second and third
    // tell the DAC: 03 83 for DAC 0, 83 03 for DAC 1. The twelve code bits follow, highest first,
    // and 00 02 end the frame.
    QTest::newRow("DAC 0, 9.9 V") << 0 << 9.9 << QList<int>{0x81, 0x03, 0x83, 0x01, 0x81, 0x81,
                                                            0x81, 0x81, 0x81, 0x81, 0x01, 0x81,
                                                            0x01, 0x81, 0x81, 0x81, 0x00, 0x02}
                                  << 9.89990234375;
    QTest::newRow("DAC 1, 0 V") << 1 << 0.0
                                << QList<int>{0x81, 0x83, 0x03, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                                              0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x02}
                                << 0.0;
}

void TestVx8212f::writeDacSendsTheWorkedFrames()
{
    QFETCH(int, channel);
    QFETCH(double, volts);
    QFETCH(QList<int>, bytes);
    QFETCH(double, result);

    SimulatedCardFixture sim(cardWithConfiguration(0x07));
    Card card(0x300);
    // ReadConfiguration is not called, so the Card works on its initial 10 V range, which matches
    // the 0x07 of the simulated card.
    QCOMPARE(card.WriteDac(uint16_t(channel), volts), result);
    QCOMPARE(sim.written(0x309), bytes);
    QCOMPARE(sim.ops().size(), size_t(18));
    QCOMPARE(sim.card().dacVolts(channel), result); // the simulated DAC took the frame
    QCOMPARE(sim.card().faultCount(), uint64_t(0));
}

void TestVx8212f::writeDacRoundsHalvesToEvenAndMasksTwelveBits_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("range5V");
    QTest::addColumn<double>("volts");
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("result");

    QTest::newRow("9.9 V of 10") << 0 << false << 9.9 << 4055 << 9.89990234375;
    // 0.99 V is 405.504 steps and becomes 406, so the result, 406 * 10 / 4096, lies above the
    // voltage asked for.
    QTest::newRow("0.99 V of 10: 405.504 up") << 0 << false << 0.99 << 406 << 0.9912109375;
    QTest::newRow("4.9 V of 5") << 1 << true << 4.9 << 4014 << 4.89990234375;
    // 10 / 8192 V is exactly half a step and goes to the even code 0; three times that is 1.5
    // steps and goes to 2. Rounding halves up would give 1 in the first case.
    QTest::newRow("half an LSB: down to even 0") << 0 << false << 10.0 / 8192 << 0 << 0.0;
    QTest::newRow("one and a half LSB: up to even 2")
        << 1 << false << 3 * 10.0 / 8192 << 2 << 20.0 / 4096;
    // WriteDac itself has no upper limit: 4096 loses its thirteenth bit and the DAC drops to 0 V.
    // The caller has to keep the volts in range, as vx8212_set_dac does by refusing this value.
    QTest::newRow("4095.5: to 4096, masked to 0") << 0 << false << 10 * 4095.5 / 4096 << 0 << 0.0;
    QTest::newRow("4095.49: 4095") << 1 << true << 5 * 4095.49 / 4096 << 4095 << 5 * 4095.0 / 4096;
    QTest::newRow("a little below 0: 0") << 0 << false << -0.001 << 0 << 0.0;
}

void TestVx8212f::writeDacRoundsHalvesToEvenAndMasksTwelveBits()
{
    QFETCH(int, channel);
    QFETCH(bool, range5V);
    QFETCH(double, volts);
    QFETCH(int, code);
    QFETCH(double, result);

    SimulatedCardFixture sim(cardWithConfiguration(range5V ? 0x1F : 0x07));
    Card card(0x300);
    // Needed for the 5 V rows: without it 4.9 V would be scaled to the 10 V range and give code
    // 2007 instead of 4014.
    card.ReadConfiguration();
    QCOMPARE(card.WriteDac(uint16_t(channel), volts), result);
    QCOMPARE(int(sim.card().dacCode(channel)), code);
}

// The window, the command-line reader and the card check each talk to the card through an object
// of their own: what one reads or is set to must not reach another.
void TestVx8212f::eachCardObjectKeepsItsOwnBaseAndRanges()
{
    SimulatedCardFixture sim(cardWithConfiguration(0x1F)); // at 300, both DACs 0 to 5 V
    Card polled(0x300);
    Card elsewhere(0x280);
    // Shares its base with the first object but never reads the configuration, so any value it
    // showed other than 0 would have leaked from the others.
    Card unread(0x300);
    polled.ReadConfiguration();
    elsewhere.ReadConfiguration(); // nothing answers there: the empty bus
    QCOMPARE(sim.ops(),
             (std::vector<PortOp>{{PortOp::InByte, 0x308, 0x1F}, {PortOp::InByte, 0x288, 0xFF}}));
    QCOMPARE(polled.BaseAddress, uint16_t(0x300));
    QCOMPARE(polled.ConfigWord, uint16_t(0x1F));
    QCOMPARE(elsewhere.ConfigWord, uint16_t(0xFF));
    QCOMPARE(unread.ConfigWord, uint16_t(0));
    QCOMPARE(unread.Dac1Range5V, uint16_t(0));

    // 4.9 V: code 4014 of the 5 V range the card was read with, 2007 of the 10 V range of a card
    // whose configuration was never read.
    QCOMPARE(polled.WriteDac(1, 4.9), 4.89990234375);
    QCOMPARE(int(sim.card().dacCode(1)), 4014);
    // Both objects write to the same simulated DAC, so its code changes from 4014 to 2007 for the
    // same 4.9 V: the scale belongs to the object, not to the card.
    QCOMPARE(unread.WriteDac(1, 4.9), 2007 * 10.0 / 4096);
    QCOMPARE(int(sim.card().dacCode(1)), 2007);
    // The write through the unread object must not have changed the range this one read.
    QCOMPARE(polled.Dac1Range5V, uint16_t(1));
}

// No application object is created, since the routines and the simulated card need no event loop.
QTEST_APPLESS_MAIN(TestVx8212f)
#include "tst_vx8212f.moc"
