/*
 * Tests the simulated card and the code that reads its card file, chooses a backend from the
 * environment and writes the trace file. The card tests drive SimulatedCard through the same port
 * operations a program would use, mostly with a fixed clock and input levels whose codes can be
 * worked out by hand. The card file tests feed text or paths to the reader and check the resulting
 * card or the error message. The backend tests fill fakeEnvironment, pass fakeGetenv to
 * backendFromEnvironment and then look at the backend and at the files it leaves.
 */
#include "porttrace.h"
#include "simulatedcard.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>
#include <sstream>
#include <sys/stat.h>

using namespace dalvex;

namespace {

// Card with exactly representable inputs: channel k at (k - 8) * 0.625 V.
CardConfig steppedCard(uint8_t configuration)
{
    CardConfig card = CardConfig::builtIn();
    card.configuration = configuration;
    // The values are the level, sine amplitude, sine period and looped DAC, where -1 means none;
    // the members left out keep their defaults. On the bipolar 10 V span the codes come out exact:
    // channel 9 at 0.625 V gives (0.0625 + 0.5) * 65536 = 36864, which is 9 * 4096.
    for (int ch = 0; ch < 16; ++ch)
        card.inputs[ch] = {(ch - 8) * 0.625, 0, 0, -1};
    return card;
}

void sendBits(SimulatedCard &card, uint32_t port, uint32_t value, int count)
{
    // Each byte has the select bit set, so the frame is still open afterwards; the caller has to
    // write a byte with bit 0 clear to end it.
    for (int bit = count - 1; bit >= 0; --bit)
        card.outByte(port, ((value >> bit) & 1) ? 0x81 : 0x01);
}

// The environment seen by backendFromEnvironment in the selection tests.
std::map<std::string, std::string> fakeEnvironment;

const char *fakeGetenv(const char *name)
{
    // An absent name gives a null pointer, as getenv does for an unset variable. The returned text
    // belongs to the map and lasts only until that entry is changed or removed.
    const auto it = fakeEnvironment.find(name);
    return it == fakeEnvironment.end() ? nullptr : it->second.c_str();
}

} // namespace

class TestSimulatedCard : public QObject
{
    Q_OBJECT

private slots:
    void cardFileSetsTheCard();
    void cardFileMayStartWithAByteOrderMark();
    void badCardFileNamesTheLineAndKeepsTheCard_data();
    void badCardFileNamesTheLineAndKeepsTheCard();
    void cardFileThatCannotBeReadSaysWhy_data();
    void cardFileThatCannotBeReadSaysWhy();
    void conversionsFollowTheScanRangeInOrder();
    void eightChannelCardRepeatsInputsZeroToSeven();
    void dacOutputLoopsBackWithTrimsApplied();
    void sineInputFollowsTheClock();
    void inputFaultsScaleShiftAndBlurTheReading();
    void portsOffTheCardReadAsAnEmptyBus();
    void resultReadWithoutConversionIsCounted();
    void environmentChoosesTheBackend_data();
    void environmentChoosesTheBackend();
    void traceFileRecordsOperationsAndIgnoredFrames();
    void traceFileGrowsPastTwoGibibytes();
    void traceFileMarksRefusedOperations();
    void failedSettingLeavesNoTraceFile();
};

void TestSimulatedCard::cardFileSetsTheCard()
{
    // The numbers are not all in one base: 2340, 1f and the EEPROM words are hexadecimal, while
    // the word address 16 and the channel numbers are decimal. Terms that a channel line leaves
    // out must end up at their neutral values, as the gain of channel 5 shows.
    std::istringstream in("# a test card\n"
                          "base 2340\n"
                          "config 1f   # 5 V DACs\n"
                          "\n"
                          "eeprom 16 00A1 b2\n"
                          "channel 5 dc -1.25 sine 0.5 20 loop dac1\n"
                          "channel 6 loop dac0 gain 1.02 offset -0.05 noise 0.002\n");
    CardConfig card = CardConfig::builtIn();
    std::string error;
    QVERIFY2(readCardFile(in, "test", card, error), error.c_str());
    QCOMPARE(card.base, uint16_t(0x2340));
    QCOMPARE(card.configuration, uint8_t(0x1F));
    QCOMPARE(card.eeprom[16], uint16_t(0x00A1));
    QCOMPARE(card.eeprom[17], uint16_t(0x00B2));
    // The two words fill addresses 16 and 17; the word just before them must keep its built-in
    // value.
    QCOMPARE(card.eeprom[15], CardConfig::builtIn().eeprom[15]);
    QCOMPARE(card.inputs[5].dc, -1.25);
    QCOMPARE(card.inputs[5].amplitude, 0.5);
    QCOMPARE(card.inputs[5].period, 20.0);
    QCOMPARE(card.inputs[5].loopDac, 1);
    QCOMPARE(card.inputs[5].gain, 1.0);
    QCOMPARE(card.inputs[5].offset, 0.0);
    QCOMPARE(card.inputs[5].noise, 0.0);
    QCOMPARE(card.inputs[6].loopDac, 0);
    QCOMPARE(card.inputs[6].gain, 1.02);
    QCOMPARE(card.inputs[6].offset, -0.05);
    QCOMPARE(card.inputs[6].noise, 0.002);
}

void TestSimulatedCard::cardFileMayStartWithAByteOrderMark()
{
    // The literal is split after the mark because a hexadecimal escape takes in every hex digit
    // that follows, and the c of config is one. The same holds for the b of base further down.
    std::istringstream in("\xEF\xBB\xBF"
                          "config 1f\n"
                          "base 2340\n");
    CardConfig card = CardConfig::builtIn();
    std::string error;
    QVERIFY2(readCardFile(in, "test", card, error), error.c_str());
    QCOMPARE(card.configuration, uint8_t(0x1F));
    QCOMPARE(card.base, uint16_t(0x2340));

    // Only at the very start: elsewhere the mark is a stray character.
    std::istringstream later("config 1f\n\xEF\xBB\xBF"
                             "base 2340\n");
    QVERIFY(!readCardFile(later, "test", card, error));
    QVERIFY2(QString::fromStdString(error).contains("line 2"), error.c_str());
}

void TestSimulatedCard::badCardFileNamesTheLineAndKeepsTheCard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("config not hex") << "base 300\nconfig G7\n"
                                    << "card.txt, line 2: 'config'";
    // The configuration is one byte, so 100 hexadecimal is the first value too large.
    QTest::newRow("config too big") << "config 100\n"
                                    << "line 1: 'config'";
    // A card takes 16 ports: from FFF0 the last is FFFF, from FFF1 it would be 10000. The two
    // empty lines check that skipped lines are counted too.
    QTest::newRow("base past FFF0") << "\n\nbase FFF1\n"
                                    << "line 3: 'base'";
    // Word 63 is the last one, so the first value fits and the second would land on 64.
    QTest::newRow("eeprom past word 63") << "eeprom 63 1 2\n"
                                         << "line 1: 'eeprom' words run past";
    QTest::newRow("eeprom word too big") << "eeprom 0 10000\n"
                                         << "'10000' is not a hexadecimal";
    QTest::newRow("channel 16") << "channel 16 dc 1\n"
                                << "line 1: 'channel'";
    // The text must be refused as a whole, not read as 1 with the rest dropped.
    QTest::newRow("dc not a number") << "channel 1 dc 1,5\n"
                                     << "'dc' needs a level";
    // The card adds a sine only for a period above 0, so a period of 0 that was let through would
    // leave the input flat without any message.
    QTest::newRow("sine period 0") << "channel 1 sine 1 0\n"
                                   << "'sine' needs";
    QTest::newRow("loop dac2") << "channel 1 loop dac2\n"
                               << "'loop' needs dac0 or dac1";
    QTest::newRow("gain not a number") << "channel 1 loop dac0 gain x\n"
                                       << "'gain' needs a factor";
    QTest::newRow("offset missing") << "channel 1 offset\n"
                                    << "'offset' needs volts";
    // The card likewise ignores noise that is not above 0, so a negative value would go unnoticed
    // if the reader took it.
    QTest::newRow("noise below 0") << "channel 1 noise -0.001\n"
                                   << "'noise' needs a standard deviation";
    QTest::newRow("unknown term") << "channel 1 square 1\n"
                                  << "unknown term 'square'";
    QTest::newRow("unknown keyword") << "config 07\nspeed 3\n"
                                     << "line 2: unknown keyword 'speed'";
    // A control byte is shown, not passed on: a NUL would cut the message short.
    QTest::newRow("NUL in a keyword") << QString("config 07\nsp") + QChar(0) + QString("eed 3\n")
                                      << "line 2: unknown keyword 'sp\\x00eed' (use base";
}

void TestSimulatedCard::badCardFileNamesTheLineAndKeepsTheCard()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    std::istringstream in(text.toStdString());
    CardConfig card = CardConfig::builtIn();
    std::string error;
    QVERIFY(!readCardFile(in, "card.txt", card, error));
    QVERIFY2(QString::fromStdString(error).contains(message), error.c_str());
    QCOMPARE(card.base, CardConfig::builtIn().base);
    QCOMPARE(card.configuration, CardConfig::builtIn().configuration);
}

void TestSimulatedCard::cardFileThatCannotBeReadSaysWhy_data()
{
    QTest::addColumn<QString>("name"); // in a folder of the test's own
    QTest::addColumn<QString>("reason");

    QTest::newRow("no such file") << "missing.txt"
                                  << "No such file or directory";
    QTest::newRow("a folder") << "folder"
                              << "Is a directory";
    // Neither waits: a FIFO with no writer, nor a device that never ends.
    QTest::newRow("a FIFO") << "fifo"
                            << "it is a named pipe (FIFO), not a regular file";
    QTest::newRow("a device") << "/dev/zero"
                              << "it is a device, not a regular file";
}

void TestSimulatedCard::cardFileThatCannotBeReadSaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder and the FIFO are made for every row, whichever one it opens; missing.txt is
    // deliberately never made.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600),
             0);
    // A name that starts with a slash is used as it stands, which lets one row point at a device
    // outside the temporary folder.
    const std::string path =
        (name.startsWith(QLatin1Char('/')) ? name : dir.filePath(name)).toStdString();
    CardConfig card = CardConfig::builtIn();
    std::string error;
    QVERIFY(!loadCardFile(path, card, error));
    // The whole message is compared, so the path, the fixed wording and the final full stop all
    // count.
    QCOMPARE(QString::fromStdString(error),
             QString::fromStdString(path) + ": the card file cannot be opened: " + reason + ".");
    QCOMPARE(card.configuration, CardConfig::builtIn().configuration);
}

void TestSimulatedCard::conversionsFollowTheScanRangeInOrder()
{
    SimulatedCard card(steppedCard(0x07), [] { return 0.0; }); // bipolar, 10 V span
    card.outByte(0x302, 0x52);                                 // channels 2 to 5
    // All six conversions are started before the first read, so the FIFO has to hold them in
    // order. The fifth start wraps from channel 5 back to 2.
    for (int i = 0; i < 6; ++i)
        card.outByte(0x300, 0x00);
    // Channel k is at (k - 8) * 0.625 V: raw (v / 10 + 0.5) * 65536 = k * 4096.
    for (int k : {2, 3, 4, 5, 2, 3})
        QCOMPARE(card.inWord(0x300), uint16_t(k * 4096));
    QCOMPARE(card.faultCount(), uint64_t(0));
}

void TestSimulatedCard::eightChannelCardRepeatsInputsZeroToSeven()
{
    CardConfig config = steppedCard(0x00); // unipolar, 20 V span
    // Inputs 8 to 15 get levels of their own, so converting one of them by mistake would show:
    // input 8 would read 32768 where 0 is expected.
    for (int ch = 0; ch < 16; ++ch)
        config.inputs[ch].dc = ch * 1.25; // raw v / 20 * 65536 = ch * 4096
    SimulatedCard card(config, [] { return 0.0; });
    // First channel 0, last channel 15: the scan itself goes on to 8 and 9, and only the choice of
    // input folds these back to 0 and 1. Ten starts are enough to see it.
    card.outByte(0x302, 0xF0);
    for (int i = 0; i < 10; ++i)
        card.outByte(0x300, 0x00);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(card.inWord(0x300), uint16_t((i % 8) * 4096));
    QCOMPARE(card.inByte(0x308), uint8_t(0x00));
}

void TestSimulatedCard::dacOutputLoopsBackWithTrimsApplied()
{
    CardConfig config = steppedCard(0x07);
    config.inputs[2] = {0, 0, 0, 0}; // DAC 0 wired to input 2
    SimulatedCard card(config, [] { return 0.0; });

    // The leading A is the bits 1 01 0: start bit, address of DAC 0 and the fixed zero. The byte
    // 00 that follows drops the select and ends the frame, and 02 then strobes the code to the
    // output.
    sendBits(card, 0x309, 0xA000 | 1024, 16); // DAC 0, code 1024: 2.5 V on the 10 V range
    card.outByte(0x309, 0x00);
    card.outByte(0x309, 0x02);
    QCOMPARE(card.dacVolts(0), 2.5);
    QCOMPARE(card.inputVolts(2), 2.5);

    // DAC 0 gain trim +10 steps (0.1 %), A/D offset trim -5 steps (-5 mV).
    sendBits(card, 0x30B, 0x200 | 138, 10);
    card.outByte(0x30B, 0x00);
    sendBits(card, 0x30B, 0x000 | 123, 10);
    card.outByte(0x30B, 0x00);
    QCOMPARE(card.trim(2), uint8_t(138));
    QCOMPARE(card.trim(0), uint8_t(123));
    QCOMPARE(card.dacVolts(0), 2.5 * 1.001);
    // Gain channel 1 is still at 128, so only the DAC's new gain and the offset of -5 mV change
    // the reading; the tolerance allows for rounding in floating point.
    QVERIFY(qAbs(card.inputVolts(2) - (2.5025 - 0.005)) < 1e-12);
    // First and last channel are both 2, so the conversion is certain to take the looped input.
    // 2.4975 V gives 0.74975 * 65536 = 49135.6, rounded to 49136.
    card.outByte(0x302, 0x22);
    card.outByte(0x300, 0x00);
    QCOMPARE(card.inWord(0x300), uint16_t(std::nearbyint((2.4975 / 10 + 0.5) * 65536)));
}

// The faults a card file gives an input: its reading multiplied, shifted, and blurred by noise
// that repeats from run to run.
void TestSimulatedCard::inputFaultsScaleShiftAndBlurTheReading()
{
    CardConfig config = steppedCard(0x07); // bipolar, 10 V span: 1 count is 10 / 65536 V
    // After the level, sine and loop come the gain, the offset and the noise. Input 2 tests gain
    // and offset without noise, input 3 noise alone around 1 V.
    config.inputs[2] = {2, 0, 0, -1, 1.02, 0.05, 0};
    config.inputs[3] = {1, 0, 0, -1, 1, 0, 0.01};
    SimulatedCard card(config, [] { return 0.0; });
    QCOMPARE(card.inputVolts(2), 2 * 1.02 + 0.05);

    const auto readings = [](SimulatedCard &c) {
        QList<int> raws;
        c.outByte(0x302, 0x33); // input 3 only
        // Each result is read right after its start, so no more than one waits in the FIFO.
        for (int i = 0; i < 200; ++i) {
            c.outByte(0x300, 0x00);
            raws << c.inWord(0x300);
        }
        return raws;
    };
    const QList<int> first = readings(card);
    // A second card is needed for the comparison: its generator starts from the same seed, whereas
    // the first card's has already moved on by 200 values.
    SimulatedCard again(config, [] { return 0.0; });
    QCOMPARE(readings(again), first);

    double sum = 0, squares = 0;
    for (int raw : first)
        sum += raw;
    const double mean = sum / first.size();
    for (int raw : first)
        squares += (raw - mean) * (raw - mean);
    // Counts become volts at 10 / 65536 V each, so noise of 0.01 V is about 65.5 counts. Dividing
    // by one less than the number of readings gives the sample's standard deviation.
    const double sdVolts = std::sqrt(squares / (first.size() - 1)) * 10 / 65536;
    QVERIFY2(sdVolts > 0.008 && sdVolts < 0.012, qPrintable(QString::number(sdVolts)));
    // 1 V lies at 0.6 * 65536 = 39321.6 counts, and the mean may be off by 3 mV, about 20 counts.
    QVERIFY(qAbs(mean - (1.0 / 10 + 0.5) * 65536) < 0.003 * 65536 / 10);
}

void TestSimulatedCard::sineInputFollowsTheClock()
{
    double now = 0;
    CardConfig config = steppedCard(0x07);
    config.inputs[1] = {0.5, 2, 8, -1};
    // The clock refers to the local variable, so assigning to it moves the card's time; it is
    // declared before the card and therefore outlives it.
    SimulatedCard card(config, [&] { return now; });
    QCOMPARE(card.inputVolts(1), 0.5);
    now = 2; // a quarter period
    QCOMPARE(card.inputVolts(1), 2.5);
    // At three quarters of the period of 8 s the sine is at -1, which gives 0.5 - 2 = -1.5 V.
    now = 6;
    QVERIFY(qAbs(card.inputVolts(1) - (-1.5)) < 1e-12);
}

void TestSimulatedCard::portsOffTheCardReadAsAnEmptyBus()
{
    SimulatedCard card(CardConfig::builtIn());
    // The card covers 0x300 to 0x30F; 0x2FF and 0x310 are the ports just outside either end.
    QCOMPARE(card.inByte(0x2FF), uint8_t(0xFF));
    QCOMPARE(card.inByte(0x310), uint8_t(0xFF));
    QCOMPARE(card.inWord(0x200), uint16_t(0xFFFF));
    card.outByte(0x2F2, 0x10); // the range register of a card at 0x2F0: nobody there
    // The range register still holds 0, which shows that the write to another base did not reach
    // it.
    QCOMPARE(card.inByte(0x302), uint8_t(0x00));
    QCOMPARE(card.inByte(0x308), uint8_t(0x07));
}

void TestSimulatedCard::resultReadWithoutConversionIsCounted()
{
    SimulatedCard card(steppedCard(0x07), [] { return 0.0; });
    card.outByte(0x302, 0x99);
    card.outByte(0x300, 0x00);
    QCOMPARE(card.inWord(0x300), uint16_t(9 * 4096));
    // The first read emptied the FIFO, so this one repeats the value and adds the single fault
    // counted below.
    QCOMPARE(card.inWord(0x300), uint16_t(9 * 4096)); // the last result again
    QCOMPARE(card.faultCount(), uint64_t(1));
    QVERIFY(QString::fromStdString(card.faults().back()).contains("no conversion pending"));
}

void TestSimulatedCard::environmentChoosesTheBackend_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("cardFile");
    QTest::addColumn<bool>("simulated");
    QTest::addColumn<QString>("error");

    // A null string leaves the variable unset, which differs from setting it to an empty text. An
    // empty error column means that the backend must not be refused.
    QTest::newRow("unset: hardware") << QString() << QString() << false << QString();
    QTest::newRow("hardware") << "hardware" << QString() << false << QString();
    QTest::newRow("sim, built-in card") << "sim" << QString() << true << QString();
    QTest::newRow("sim, card file") << "sim"
                                    << "config 1f\n"
                                    << true << QString();
    // A bad card file still has to give a backend that calls itself simulated, so a mistake in the
    // file never turns into access to real ports.
    QTest::newRow("sim, bad card file") << "sim"
                                        << "config 07\nconfig zz\n"
                                        << true << "Simulated card: ";
    QTest::newRow("unknown mode") << "simulator" << QString() << false
                                  << "DALVEX32_MODE is 'simulator'";
}

void TestSimulatedCard::environmentChoosesTheBackend()
{
    QFETCH(QString, mode);
    QFETCH(QString, cardFile);
    QFETCH(bool, simulated);
    QFETCH(QString, error);

    QTemporaryDir dir;
    // The map is shared by the tests, so it is emptied first; otherwise a trace file set by an
    // earlier test would still apply.
    fakeEnvironment.clear();
    if (!mode.isNull())
        fakeEnvironment[ModeVariable] = mode.toStdString();
    if (!cardFile.isNull()) {
        const QString path = dir.filePath("card.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cardFile.toUtf8());
        // The file is closed before the backend is made, so that its text is on disk when the
        // backend reads it.
        file.close();
        fakeEnvironment[CardFileVariable] = path.toStdString();
    }

    auto backend = backendFromEnvironment(fakeGetenv);
    QCOMPARE(backend->simulated(), simulated);
    const QString text = QString::fromStdString(backend->errorString());
    // No port has been used yet, so plain hardware mode must not be refused here, even on a
    // machine whose kernel would deny access.
    QCOMPARE(backend->refused(), !error.isEmpty());
    if (error.isEmpty()) {
        QVERIFY2(text.isEmpty(), qPrintable(text));
    } else {
        QVERIFY2(text.contains(error), qPrintable(text));
        if (!cardFile.isNull())
            QVERIFY2(text.contains("card.txt, line 2"), qPrintable(text));
        QCOMPARE(backend->inByte(0x308), uint8_t(0xFF));
    }
    // The configuration register tells the two cards apart: 07 is the built-in one and 1F comes
    // from the file. Hardware rows read no port at all.
    if (simulated && error.isEmpty())
        QCOMPARE(backend->inByte(0x308), uint8_t(cardFile.isNull() ? 0x07 : 0x1F));
}

void TestSimulatedCard::traceFileRecordsOperationsAndIgnoredFrames()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    fakeEnvironment = {{ModeVariable, "sim"}, {TraceFileVariable, path.toStdString()}};
    {
        auto backend = backendFromEnvironment(fakeGetenv);
        backend->outByte(0x309, 0x01); // a DAC frame of one bit, without its start bit
        backend->outByte(0x309, 0x00);
        QCOMPARE(backend->inByte(0x308), uint8_t(0x07));
    }
    // The backend is destroyed at the end of the block above, before the file is read.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The short frame is found while 00 is being written, but its note has to follow the line of
    // that write.
    QCOMPARE(lines, QStringList({"out 309 01", "out 309 00",
                                 "# DAC: frame of 1 bit ignored (a frame has 16)", "inb 308 07"}));

    // The folder does not exist, so the trace file cannot be created; the mode stays sim, which
    // leaves the trace setting as the only cause of the refusal.
    fakeEnvironment[TraceFileVariable] = dir.filePath("missing/trace.txt").toStdString();
    auto refused = backendFromEnvironment(fakeGetenv);
    QVERIFY(refused->refused());
    QVERIFY(QString::fromStdString(refused->errorString()).contains("DALVEX32_TRACE"));
}

// A long trace outgrows what a 32-bit file offset holds: the library still appends to it.
void TestSimulatedCard::traceFileGrowsPastTwoGibibytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    // This is 2147483653 bytes, a little more than the 2147483647 a signed 32-bit offset can hold.
    const qint64 before = (qint64(1) << 31) + 5;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (!file.resize(before)) // a hole, which takes no room where the file system allows it
            QSKIP("the temporary folder's file system holds no file of 2 GiB");
    }
    fakeEnvironment = {{ModeVariable, "sim"}, {TraceFileVariable, path.toStdString()}};
    {
        auto backend = backendFromEnvironment(fakeGetenv);
        // If the file could not be opened because of its size, that would show here as a refusal.
        QVERIFY2(!backend->refused(), backend->errorString().c_str());
        QCOMPARE(backend->inByte(0x308), uint8_t(0x07));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray line = "inb 308 07\n";
    // The file must have grown by exactly one line of 11 bytes. Reading from the old end then
    // shows that the line was appended and that nothing before it was cut off.
    QCOMPARE(file.size(), before + line.size());
    QVERIFY(file.seek(before));
    QCOMPARE(file.readAll(), line);
}

void TestSimulatedCard::traceFileMarksRefusedOperations()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    // Ports past 0xFFFF are refused on every machine, so no real port is touched.
    fakeEnvironment = {{ModeVariable, "hardware"}, {TraceFileVariable, path.toStdString()}};
    {
        auto backend = backendFromEnvironment(fakeGetenv);
        backend->outByte(0x10009, 0x81);
        // A word at 0xFFFF also needs port 0x10000, so the whole read is refused and the trace
        // shows the empty bus value with its mark.
        QCOMPARE(backend->inWord(0xFFFF), uint16_t(0xFFFF));
        QCOMPARE(backend->inByte(0x10008), uint8_t(0xFF));
        QCOMPARE(backend->refusals(), uint64_t(3));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, QStringList(
                        {"out 10009 81 refused", "inw FFFF FFFF refused", "inb 10008 FF refused"}));
}

void TestSimulatedCard::failedSettingLeavesNoTraceFile()
{
    QTemporaryDir dir;
    const QString cardPath = dir.filePath("card.txt");
    QFile card(cardPath);
    QVERIFY(card.open(QIODevice::WriteOnly));
    card.write("config zz\n");
    card.close();
    const QString tracePath = dir.filePath("trace.txt");
    // The trace path itself could be created, so only the bad card file can keep the trace from
    // appearing.
    fakeEnvironment = {{ModeVariable, "sim"},
                       {CardFileVariable, cardPath.toStdString()},
                       {TraceFileVariable, tracePath.toStdString()}};
    auto backend = backendFromEnvironment(fakeGetenv);
    QVERIFY(backend->refused());
    QVERIFY(QString::fromStdString(backend->errorString()).contains("card.txt, line 1"));
    backend->outByte(0x309, 0x81);
    QCOMPARE(backend->refusals(), uint64_t(1));
    // Checked after an operation was made and counted as refused, so a trace file opened only at
    // the first operation would be noticed too.
    QVERIFY(!QFile::exists(tracePath));
}

QTEST_APPLESS_MAIN(TestSimulatedCard)
#include "tst_simulatedcard.moc"
