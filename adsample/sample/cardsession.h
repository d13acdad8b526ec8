#pragma once

#include "vx8212f.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// Begin and one poll of the sample program without any window, so that the window and the
// command-line reader drive the card through the same routines and the same port operations.
// Each works on the card object its caller owns.
namespace cardsession {

inline constexpr int MaxChannels = 16;

// The conversion error for an address text that is no hexadecimal number of at most 32 bits.
QString invalidAddressMessage(const QString &text);
// Whether every register the program uses at this base lies within the I/O space; when not,
// why the base cannot be used is in error.
bool addressInRange(uint16_t base, QString &error);
// The base address of a typed text, checked before any port is used: a hexadecimal number as
// the setup program takes it (parseHexAddress), no higher than the last I/O port, whose
// registers all lie within the I/O space. Empty for any other text, with the message that says
// why.
std::optional<uint16_t> baseAddress(const QString &text, QString &error);

// The warning when no card seems to answer at the base address (vx8212f::noCardAnswers).
QString noCardMessage(uint16_t base, uint16_t configWord);

// Sets the card's base address, reads its configuration, loads its calibration and writes the
// channel range. Returns the number of channels to poll (16 or 8), or nothing with the port
// library's refusal, after which nothing more is tried.
std::optional<int> begin(vx8212f::Card &card, uint16_t base, QString &refusal);

// What one poll read and wrote.
struct Reading
{
    QDateTime time;   // local time at the start of the poll
    int channels = 0; // results read: 16, or 8 on an 8-channel card
    std::array<uint16_t, MaxChannels> raw{};
    std::array<double, MaxChannels> volts{};
    // The volts on each DAC while the inputs were read, as the codes last written to it give
    // them; none for an output the caller has not written since its Begin.
    std::optional<double> dac0;
    std::optional<double> dac1;
    // The microseconds past time's millisecond, 0 to 999, from the same reading of the clock.
    int microsecond = 0;
};

// The volts of the codes written to the two DACs since Begin; none for one not written since.
using Outputs = std::array<std::optional<double>, 2>;

// The conversions of a poll: one started per channel, the results read in scan order into raw
// (the first channelCount entries), with no wait and no status read.
void convert(const vx8212f::Card &card, int channelCount, std::array<uint16_t, MaxChannels> &raw);

// One poll: a conversion started per channel, the results read and scaled by the configuration
// read at Begin, then both DACs written from their step counts (0 to 10). The inputs are read
// while the outputs stand as the previous writes left them: the reading carries outputs as they
// were then, and outputs then holds what this poll wrote. On a refusal the reading is not
// complete: false, with the port library's refusal.
bool poll(vx8212f::Card &card, int channelCount, double dac0Step, double dac1Step, Outputs &outputs,
          Reading &reading, QString &refusal);
// A poll that writes the given volts to each DAC, for a caller that sets the outputs to these
// volts before its first poll and writes the same at every poll: the reading carries the volts
// written, which stood on the outputs while the inputs were read.
bool pollWriting(vx8212f::Card &card, int channelCount, double dac0Volts, double dac1Volts,
                 Reading &reading, QString &refusal);

// The full scale of a DAC's range as the configuration read at Begin sets it: 10 or 5 volts.
double dacFullScale(const vx8212f::Card &card, int dac);
// The volts of a DAC's highest code, 4095/4096 of its full scale.
double dacTopVolts(const vx8212f::Card &card, int dac);

// The volts a result word stands for under the configuration word.
double resultVolts(uint16_t raw, uint16_t configWord);

} // namespace cardsession
