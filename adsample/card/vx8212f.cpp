/*
 * Drives the card's registers port by port and turns its codes into volts and back.
 * ReadConfiguration has to run first: LoadCalibration picks its EEPROM words, and WriteDac its
 * scale, from the fields it sets. The EEPROM, the trims and the DACs are reached by serial frames
 * of one bit per port write, highest bit first, each closed by FrameEnd. Convert polls the inputs,
 * and Measured reduces many polls to figures.
 */
#include "vx8212f.h"

#include "dalvex32.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vx8212f {

namespace {

// The nearest 12-bit code, halves to the even neighbour, in 64-bit-mantissa precision. Only the
// low 12 bits of the rounded value are kept; a value that is not a number has none.
uint16_t dacCode(double volts, double fullScale)
{
    const long double scaled = static_cast<long double>(volts) / fullScale * 4096.0L;
    if (!std::isfinite(scaled))
        return 0;
    // Codes wrap rather than clamp: 10 V on the 10 V range scales to 4096 and becomes code 0.
    // Callers therefore need DacInRange first, as vx8212_set_dac does.
    long double low = std::fmod(std::nearbyint(scaled), 4096.0L);
    if (low < 0)
        low += 4096.0L;
    return static_cast<uint16_t>(low);
}

} // namespace

uint8_t BitByte(uint16_t v, int n)
{
    return ((v >> n) & 1) ? BitOne : BitZero;
}

// Result words are unsigned fractions of the span, shifted down by half of it when bipolar: 49152
// on a bipolar 10 V span is (0.75 - 0.5) * 10 = 2.5 V.
double resultVolts(uint16_t raw, uint16_t configWord)
{
    const long double offset = (configWord & Bipolar) ? 0.5L : 0.0L;
    const long double span = (configWord & Span10V) ? 10.0L : 20.0L;
    return static_cast<double>((static_cast<long double>(raw) / 65536.0L - offset) * span);
}

// Tests the rounded code, not the volts: on the 10 V range 9.9985 V scales to 4095.39 and passes,
// while 9.999 V scales to 4095.59, rounds to 4096 and is refused.
bool DacInRange(double volts, double fullScale)
{
    if (!std::isfinite(volts) || volts < 0)
        return false;
    const long double scaled = static_cast<long double>(volts) / fullScale * 4096.0L;
    return std::nearbyint(scaled) <= 4095.0L;
}

Figures Measured(const uint16_t *first, int count, int stride, uint16_t configWord)
{
    Figures figures;
    if (count <= 0)
        return figures;
    // Sums in reading order, and the deviation from the mean in a second pass: the self-test's
    // report prints these figures, so they are worked out the same way every time.
    double rawSum = 0;
    double voltSum = 0;
    figures.lowest = first[0];
    figures.highest = first[0];
    for (int i = 0; i < count; ++i) {
        // The stride steps from poll to poll of one input; vx8212_measure passes first at input k
        // and a stride of 16.
        const uint16_t raw = first[size_t(i) * size_t(stride)];
        rawSum += raw;
        voltSum += resultVolts(raw, configWord);
        figures.lowest = std::min(figures.lowest, raw);
        figures.highest = std::max(figures.highest, raw);
    }
    figures.meanRaw = rawSum / double(count);
    figures.meanVolts = voltSum / double(count);
    if (count >= 2) {
        double squares = 0;
        for (int i = 0; i < count; ++i) {
            const double d = double(first[size_t(i) * size_t(stride)]) - figures.meanRaw;
            squares += d * d;
        }
        // Sample deviation, hence count - 1, which is why a single reading gets none.
        figures.sdCounts = std::sqrt(squares / double(count - 1));
    }
    return figures;
}

void Convert(const Card &card, int channelCount, uint16_t *raw)
{
    const uint32_t dataPort = uint32_t(card.BaseAddress) + AdData;
    for (int k = 0; k < channelCount; ++k)
        OutPortB(dataPort, 0x00);
    // Any count but 16 reads 8 words, so raw needs room for at least 8. With 8 or 16, the counts
    // vx8212_open sets, reads match starts.
    const int results = channelCount == 16 ? 16 : 8;
    for (int k = 0; k < results; ++k)
        raw[k] = InPort(dataPort);
}

void Card::ReadConfiguration()
{
    ConfigWord = InPortB(port(Configuration));
    InputMode = ConfigWord & InputModeMask;
    // Kept as 0 or 1 because LoadCalibration adds them to an EEPROM address.
    Dac1Range5V = (ConfigWord >> Dac1RangeBit) & 1;
    Dac0Range5V = (ConfigWord >> Dac0RangeBit) & 1;
}

uint16_t Card::ReadCalibrationWord(uint16_t address)
{
    const uint32_t p = port(EepromPort);
    // Start bit, then the READ opcode 1 0.
    OutPortB(p, BitOne);
    OutPortB(p, BitOne);
    OutPortB(p, BitZero);
    for (int bit = 5; bit >= 0; --bit)
        OutPortB(p, BitByte(address, bit));
    uint16_t word = 0;
    // Each read supplies one bit in bit 7, highest first, so the sixteen reads must stay
    // consecutive.
    for (int i = 0; i < 16; ++i)
        word = static_cast<uint16_t>((word << 1) | (InPortB(p) >> 7));
    OutPortB(p, FrameEnd);
    return word;
}

void Card::WriteTrim(uint16_t select, uint16_t value)
{
    const uint32_t p = port(TrimPort);
    OutPortB(p, BitOne); // select bit 1: channels 2 and 3
    OutPortB(p, BitByte(select, 0));
    for (int bit = 7; bit >= 0; --bit)
        OutPortB(p, BitByte(value, bit));
    OutPortB(p, FrameEnd);
}

void Card::WriteTrimPair(uint16_t second, uint16_t first)
{
    const uint32_t p = port(TrimPort);
    OutPortB(p, BitZero); // channel 0
    OutPortB(p, BitZero);
    for (int bit = 7; bit >= 0; --bit)
        OutPortB(p, BitByte(first, bit));
    OutPortB(p, FrameEnd);
    OutPortB(p, BitZero); // channel 1
    OutPortB(p, BitOne);
    for (int bit = 7; bit >= 0; --bit)
        OutPortB(p, BitByte(second, bit));
    OutPortB(p, FrameEnd);
}

void Card::LoadCalibration()
{
    const uint16_t a = ReadCalibrationWord(AdOffsetWords + InputMode) & 0xFF;
    const uint16_t b = ReadCalibrationWord(AdGainWords + InputMode) & 0xFF;
    const uint16_t c = ReadCalibrationWord(Dac0Words + Dac0Range5V) & 0xFF;
    const uint16_t d = ReadCalibrationWord(Dac1Words + Dac1Range5V) & 0xFF;
    WriteTrim(0, c);
    WriteTrim(1, d);
    // The arguments are second, then first: a goes to channel 0 and b to channel 1.
    WriteTrimPair(b, a);
}

double Card::WriteDac(uint16_t channel, double volts)
{
    const uint16_t range5V = channel == 0 ? Dac0Range5V : Dac1Range5V;
    const double fullScale = range5V ? 5.0 : 10.0;
    const uint16_t code = dacCode(volts, fullScale);
    // DAC 0 is addressed as binary 01 and DAC 1 as 10.
    const uint16_t address = static_cast<uint16_t>(channel + 1);

    const uint32_t p = port(DacPort);
    OutPortB(p, BitOne); // start bit
    OutPortB(p, BitByte(address, 1) + DacAddress);
    OutPortB(p, BitByte(address, 0) + DacAddress);
    OutPortB(p, BitZero);
    for (int bit = 11; bit >= 0; --bit)
        OutPortB(p, BitByte(code, bit));
    OutPortB(p, FrameEnd);
    OutPortB(p, DacLoad);
    // Gives the volts of the rounded code: 3.3 V on the 5 V range becomes code 2703, about 3.2996
    // V.
    return code / 4096.0 * fullScale;
}

} // namespace vx8212f
