/*
 * Clocks frames into the DAC, the trim device and the EEPROM one byte at a time and checks what
 * each part stores, drives out or reports as a fault. In every byte bit 7 carries the data and bit
 * 0 selects the chip, so a byte with bit 0 clear ends a frame; for the DAC, bit 1 is the load
 * strobe. Each test builds a new device whose fault callback writes to a local variable, so no
 * state passes between rows.
 */
#include "serialdevices.h"

#include <QTest>

#include <vector>

using namespace dalvex;

namespace {

// One byte per bit of value, most significant first, chip selected.
QByteArray bits(uint32_t value, int count)
{
    QByteArray bytes;
    // Counting down from count - 1 keeps leading zeros and drops bits above count. For example
    // bits(0x2A5, 10) sends 1010100101, starting with the bytes 81 01 81.
    for (int bit = count - 1; bit >= 0; --bit)
        bytes.append(char(((value >> bit) & 1) ? 0x81 : 0x01));
    return bytes;
}

template <typename Device> void send(Device &device, const QByteArray &bytes)
{
    // The cast matters where char is signed: 0x81 is negative there and has to reach the device as
    // 129.
    for (char byte : bytes)
        device.write(uint8_t(byte));
}

} // namespace

class TestSerialDevices : public QObject
{
    Q_OBJECT

private slots:
    void dacTakesOnlyWholeFramesAndLoadsOnStrobe_data();
    void dacTakesOnlyWholeFramesAndLoadsOnStrobe();
    void trimDeviceTakesTenBitFrames_data();
    void trimDeviceTakesTenBitFrames();
    void eepromReadsWordsMostSignificantBitFirst();
    void eepromIgnoresCutShortAndProtectedCommands_data();
    void eepromIgnoresCutShortAndProtectedCommands();
};

void TestSerialDevices::dacTakesOnlyWholeFramesAndLoadsOnStrobe_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code0");
    QTest::addColumn<int>("code1");
    QTest::addColumn<QString>("fault");

    // The first byte deselects and closes the frame, the second strobes the load. The length is
    // given because the leading zero byte would otherwise end the string at once.
    const QByteArray end("\x00\x02", 2);
    // The program's frame for 9.9 V on DAC 0: 1, address 0 1 (with bit 1 set), 0, code 0xFD7.
    const QByteArray worked("\x81\x03\x83\x01\x81\x81\x81\x81\x81\x81\x01\x81\x01\x81\x81\x81"
                            "\x00\x02",
                            18);
    QTest::newRow("DAC 0, worked frame") << worked << 0xFD7 << 0 << QString();
    // 0xC123 is start bit 1, address 10, a 0, then code 0x123. The 0xA of the DAC 0 rows is the
    // same with address 01.
    QTest::newRow("DAC 1") << bits(0xC123, 16) + end << 0 << 0x123 << QString();
    QTest::newRow("no load strobe: output unchanged")
        << bits(0xA123, 16) + QByteArray(1, '\0') << 0 << 0 << QString();
    // A single 0x02 both deselects the chip and strobes, so closing and loading can share one
    // byte.
    QTest::newRow("strobe in the closing byte")
        << bits(0xA456, 16) + QByteArray(1, '\x02') << 0x456 << 0 << QString();
    QTest::newRow("wrong start bit") << bits(0x2123, 16) + end << 0 << 0 << "start bit";
    // These 15 bits also begin with 0, yet the expected fault is the count: the length is judged
    // before the start bit.
    QTest::newRow("too few bits") << bits(0x5123 >> 1, 15) + end << 0 << 0 << "15 bits";
    QTest::newRow("too many bits") << bits(0x1A123, 17) + end << 0 << 0 << "17 bits";
    QTest::newRow("address 00") << bits(0x8123, 16) + end << 0 << 0 << "address 0";
    QTest::newRow("address 11") << bits(0xE123, 16) + end << 0 << 0 << "address 3";
    QTest::newRow("bit 12 set") << bits(0xB123, 16) + end << 0 << 0 << "bit 12";
}

void TestSerialDevices::dacTakesOnlyWholeFramesAndLoadsOnStrobe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code0);
    QFETCH(int, code1);
    QFETCH(QString, fault);

    std::vector<std::string> faults;
    SerialDac dac([&](const std::string &text) { faults.push_back(text); });
    send(dac, bytes);
    QCOMPARE(dac.code(0), code0);
    QCOMPARE(dac.code(1), code1);
    if (fault.isEmpty()) {
        QVERIFY(faults.empty());
    } else {
        // One bad frame gives one fault, although both a closing byte and a strobe follow it.
        QCOMPARE(faults.size(), size_t(1));
        QVERIFY2(QString::fromStdString(faults[0]).contains(fault), faults[0].c_str());
    }
}

void TestSerialDevices::trimDeviceTakesTenBitFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("faults");

    const QByteArray end(1, '\0');
    // The top two bits pick the channel and the low eight are the value: 0x2A5 is 10 then 0xA5.
    // Untouched channels stay at 128.
    QTest::newRow("channel 2") << bits(0x2A5, 10) + end << QList<int>{128, 128, 0xA5, 128} << 0;
    QTest::newRow("channel 3") << bits(0x35A, 10) + end << QList<int>{128, 128, 128, 0x5A} << 0;
    QTest::newRow("channels 0 and 1 back to back")
        << bits(0x0C3, 10) + end + bits(0x13C, 10) + end << QList<int>{0xC3, 0x3C, 128, 128} << 0;
    QTest::newRow("nine bits") << bits(0x0A5, 9) + end << QList<int>{128, 128, 128, 128} << 1;
    QTest::newRow("eleven bits") << bits(0x2A5, 11) + end << QList<int>{128, 128, 128, 128} << 1;
    // A frame is judged only when the chip is deselected, so without the closing byte there is
    // neither a new value nor a fault.
    QTest::newRow("frame never closed") << bits(0x2A5, 10) << QList<int>{128, 128, 128, 128} << 0;
}

void TestSerialDevices::trimDeviceTakesTenBitFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, values);
    QFETCH(int, faults);

    int seen = 0;
    TrimDevice trim([&](const std::string &) { ++seen; });
    send(trim, bytes);
    for (int ch = 0; ch < 4; ++ch)
        QCOMPARE(int(trim.value(ch)), values[ch]);
    QCOMPARE(seen, faults);
}

void TestSerialDevices::eepromReadsWordsMostSignificantBitFirst()
{
    int faults = 0;
    MicrowireEeprom eeprom([&](const std::string &) { ++faults; });
    std::array<uint16_t, 64> words{};
    words[17] = 0xA55A;
    words[18] = 0x8001;
    eeprom.setWords(words);

    // Two idle zeros before the start bit, then 1, READ (1 0), address 17.
    send(eeprom, bits(0, 2) + bits(0b110010001, 9));
    // No write comes between the reads, so each read itself moves the part on by one bit,
    // delivered in bit 7.
    auto readWord = [&] {
        uint16_t w = 0;
        for (int i = 0; i < 16; ++i) {
            const uint8_t b = eeprom.read();
            w = uint16_t((w << 1) | (b >> 7));
        }
        return w;
    };
    QCOMPARE(readWord(), uint16_t(0xA55A));
    QCOMPARE(readWord(), uint16_t(0x8001)); // reading on goes into the next word
    eeprom.write(0x00);
    QCOMPARE(eeprom.read(), uint8_t(0x80)); // deselected: the data line floats high
    QCOMPARE(faults, 0);
}

void TestSerialDevices::eepromIgnoresCutShortAndProtectedCommands_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault");

    QTest::newRow("cut short after 5 bits")
        << bits(0b11000, 5) + QByteArray(1, '\0') << "cut short after 5";
    // No closing byte is needed here: the opcode is reported while the chip is still selected. The
    // bits are start 1, opcode 01, address 17.
    QTest::newRow("write opcode") << bits(0b101010001, 9) << "opcode 01";
    QTest::newRow("erase opcode") << bits(0b111010001, 9) << "opcode 11";
}

void TestSerialDevices::eepromIgnoresCutShortAndProtectedCommands()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);

    std::vector<std::string> faults;
    MicrowireEeprom eeprom([&](const std::string &text) { faults.push_back(text); });
    std::array<uint16_t, 64> words{};
    words.fill(0);
    eeprom.setWords(words);
    send(eeprom, bytes);
    QCOMPARE(faults.size(), size_t(1));
    QVERIFY2(QString::fromStdString(faults[0]).contains(fault), faults[0].c_str());
    // Nothing is driven out: the reads float high instead of giving the stored zeros.
    QCOMPARE(eeprom.read(), uint8_t(0x80));
    QCOMPARE(words, eeprom.words());
}

QTEST_APPLESS_MAIN(TestSerialDevices)
#include "tst_serialdevices.moc"
