#pragma once

#include "vx8212.hpp"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// What the sample program adds to the card library (vx8212.hpp) without any window: the typed
// base address, the messages in the program's words, the reading of one poll with its time, and
// the rule by which the window's steps set the outputs. The window, the command-line reader, the
// check and the self-test all drive the card through the library's card objects, each its own.
namespace cardsession {

inline constexpr int MaxChannels = vxcard::MaxChannels;

// The conversion error for an address text that is no hexadecimal number of at most 32 bits.
QString invalidAddressMessage(const QString &text);
// Whether every register the card has at this base lies within the I/O space; when not, why
// the base cannot be used is in error.
bool addressInRange(uint16_t base, QString &error);
// The base address of a typed text, checked before any port is used: a hexadecimal number as
// the setup program takes it (parseHexAddress), no higher than the last I/O port, whose
// registers all lie within the I/O space. Empty for any other text, with the message that says
// why.
std::optional<uint16_t> baseAddress(const QString &text, QString &error);

// The warning when no card seems to answer at the base address.
QString noCardMessage(uint16_t base, uint16_t configWord);

// What a card's configuration register reports, as the windows and the self-test use it: from a
// card that Begin opened, or from one read of the register alone.
struct Configuration
{
    uint16_t base = 0;
    uint16_t word = 0;    // the register's value
    int channels = 0;     // the inputs a poll reads: 16, or 8 differential
    bool answers = false; // false when the value shows that no card answers
    double adLow = 0;     // the input range in volts
    double adHigh = 0;
    std::array<double, 2> dacFullScale{}; // 10 or 5 volts

    static Configuration of(const vxcard::Card &card);
    // From the register's value read without Begin (vxcard::probe).
    static Configuration read(uint16_t base, uint16_t word);
};

// Begin: the card at base opened, its configuration read, its calibration loaded and its
// channel range written; or nothing, with the port library's refusal, after which nothing more
// is tried.
std::optional<vxcard::Card> begin(uint16_t base, QString &refusal);
// The configuration register at base read alone, nothing written; or nothing, with the
// refusal.
std::optional<Configuration> probe(uint16_t base, QString &refusal);

// What one poll read and wrote.
struct Reading
{
    QDateTime time;   // local time at the start of the poll, at its offset from UTC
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

// The volts a step count (0 to 10) of the window sets on a DAC: eleven steps span 0 to 4.9 V of
// the 5 V range and 0 to 9.9 V of the 10 V range.
double stepVolts(const vxcard::Card &card, int dac, double step);

// One poll: a conversion started per channel, the results read and scaled by the configuration
// read at Begin, then both DACs written from their step counts. The inputs are read while the
// outputs stand as the previous writes left them: the reading carries outputs as they were
// then, and outputs then holds what this poll wrote. On a refusal the reading is not complete:
// false, with the port library's refusal.
bool poll(vxcard::Card &card, double dac0Step, double dac1Step, Outputs &outputs, Reading &reading,
          QString &refusal);
// A poll that writes the given volts to each DAC, for a caller that sets the outputs to these
// volts before its first poll and writes the same at every poll: the reading carries the volts
// written, which stood on the outputs while the inputs were read.
bool pollWriting(vxcard::Card &card, double dac0Volts, double dac1Volts, Reading &reading,
                 QString &refusal);

// Sets a DAC to volts within its range; false with why when the library refuses.
bool setDac(vxcard::Card &card, int dac, double volts, QString &refusal);

} // namespace cardsession
