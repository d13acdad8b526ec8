#pragma once

#include <cstdint>

// The card's registers and serial protocols, as the sample program uses them. Every access is
// one byte or word transfer through the port library; nothing is waited for or checked.
namespace vx8212f {

// Register offsets from the base address.
inline constexpr uint32_t AdData = 0;        // write 0x00: start a conversion; read word: result
inline constexpr uint32_t ChannelRange = 2;  // (channel count - 1) * 16
inline constexpr uint32_t Configuration = 8; // read: the card's configuration jumpers
inline constexpr uint32_t DacPort = 9;       // DAC serial port
inline constexpr uint32_t EepromPort = 10;   // calibration EEPROM serial port
inline constexpr uint32_t TrimPort = 11;     // calibration device serial port
inline constexpr uint32_t LastRegister = TrimPort; // the highest offset the program uses
inline constexpr uint32_t LastIoPort = 0xFFFF;     // the end of the PC's I/O space

// Configuration register bits.
inline constexpr uint16_t SixteenChannels = 0x01;  // 16 single-ended inputs, else 8
inline constexpr uint16_t Bipolar = 0x02;          // zero at mid-scale
inline constexpr uint16_t Span10V = 0x04;          // input span 10 V, else 20 V
inline constexpr uint16_t InputModeMask = 0x07;    // bits 0-2 select the A/D calibration words
inline constexpr int Dac1RangeBit = 3;             // DAC 1 runs 0 to 5 V, else 0 to 10 V
inline constexpr int Dac0RangeBit = 4;             // DAC 0 runs 0 to 5 V, else 0 to 10 V
inline constexpr uint16_t UnusedConfigBits = 0xE0; // bits 5-7: the card never sets them

// True when the configuration register read has any of bits 5 to 7 set, which the card never
// does: no VX-8212 seems to answer at the base address (an empty bus reads FF). A clone of the
// card might set them, so this warns and refuses nothing.
constexpr bool noCardAnswers(uint16_t configWord)
{
    return (configWord & UnusedConfigBits) != 0;
}

// Serial ports: one byte per bit, data on bit 7, chip select on bit 0.
inline constexpr uint8_t BitOne = 0x81;     // a 1 with the chip selected
inline constexpr uint8_t BitZero = 0x01;    // a 0 with the chip selected
inline constexpr uint8_t FrameEnd = 0x00;   // chip select dropped
inline constexpr uint8_t DacLoad = 0x02;    // DAC load strobe after the frame
inline constexpr uint8_t DacAddress = 0x02; // carried by the DAC frame's two address bytes

// Calibration EEPROM word addresses.
inline constexpr uint16_t AdOffsetWords = 0; // + InputMode: calibration channel 0
inline constexpr uint16_t AdGainWords = 8;   // + InputMode: calibration channel 1
inline constexpr uint16_t Dac0Words = 16;    // + Dac0Range5V: calibration channel 2
inline constexpr uint16_t Dac1Words = 18;    // + Dac1Range5V: calibration channel 3

// 0x81 when bit n of v is 1, else 0x01.
uint8_t BitByte(uint16_t v, int n);

// The volts a result word stands for under the configuration word: (raw / 65536 - offset) *
// span, worked out with a 64-bit mantissa.
double resultVolts(uint16_t raw, uint16_t configWord);

// Whether the 12-bit code nearest to volts exists on a DAC of this full scale: not below 0, not
// past the highest code. The card cannot give other volts; WriteDac itself keeps only the low 12
// bits of any code.
bool DacInRange(double volts, double fullScale);

// What repeated readings of one input show.
struct Figures
{
    double meanVolts = 0;
    double meanRaw = 0;
    double sdCounts = 0; // the sample standard deviation of the result words
    uint16_t lowest = 0;
    uint16_t highest = 0;
};

// The figures of count results, stride entries apart from first.
Figures Measured(const uint16_t *first, int count, int stride, uint16_t configWord);

// One card as the program talks to it: its base address and what was read from its
// configuration register, with the routines that drive its registers. Whoever talks to a card
// owns one (the window, the command-line reader, the card check), so none of them changes the
// base address or ranges another is working with.
class Card
{
public:
    Card() = default;
    explicit Card(uint16_t base)
        : BaseAddress(base)
    {
    }

    // Zero until set: Begin sets the base and reads the rest from the card.
    uint16_t BaseAddress = 0;
    uint16_t ConfigWord = 0;
    uint16_t InputMode = 0;
    uint16_t Dac1Range5V = 0;
    uint16_t Dac0Range5V = 0;

    // Reads the configuration register and derives the input mode and the DAC ranges.
    void ReadConfiguration();
    // Reads one 16-bit word of the calibration EEPROM (Microwire READ, address bits 0 to 5).
    uint16_t ReadCalibrationWord(uint16_t address);
    // Writes calibration channel 2 (select 0) or 3 (select 1).
    void WriteTrim(uint16_t select, uint16_t value);
    // Writes calibration channel 0 with first, then channel 1 with second.
    void WriteTrimPair(uint16_t second, uint16_t first);
    // Copies the four calibration words for the current configuration into the calibration
    // device.
    void LoadCalibration();
    // Sends the 12-bit code nearest to volts to DAC 0 or 1; returns the volts that code stands
    // for.
    double WriteDac(uint16_t channel, double volts);

private:
    uint32_t port(uint32_t offset) const { return uint32_t(BaseAddress) + offset; }
};

// The conversions of one poll: one started per channel (channelCount writes of 0x00 to the data
// register), then the results read in scan order into raw, 16 on a 16-channel card and else 8,
// with no wait and no status read.
void Convert(const Card &card, int channelCount, uint16_t *raw);

} // namespace vx8212f
