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
    double dac0 = 0; // the volts of the code written to each DAC
    double dac1 = 0;
    // The microseconds past time's millisecond, 0 to 999, from the same reading of the clock.
    int microsecond = 0;
};

// The conversions of a poll: one started per channel, the results read in scan order into raw
// (the first channelCount entries), with no wait and no status read.
void convert(const vx8212f::Card &card, int channelCount, std::array<uint16_t, MaxChannels> &raw);

// One poll: a conversion started per channel, the results read and scaled by the configuration
// read at Begin, then both DACs written from their step counts (0 to 10). On a refusal the
// reading is not complete: false, with the port library's refusal.
bool poll(vx8212f::Card &card, int channelCount, double dac0Step, double dac1Step, Reading &reading,
          QString &refusal);
// The same poll with the volts to write to each DAC.
bool pollWriting(vx8212f::Card &card, int channelCount, double dac0Volts, double dac1Volts,
                 Reading &reading, QString &refusal);

// The full scale of a DAC's range as the configuration read at Begin sets it: 10 or 5 volts.
double dacFullScale(const vx8212f::Card &card, int dac);
// The volts of a DAC's highest code, 4095/4096 of its full scale.
double dacTopVolts(const vx8212f::Card &card, int dac);

// The volts a result word stands for under the configuration word.
double resultVolts(uint16_t raw, uint16_t configWord);

} // namespace cardsession
