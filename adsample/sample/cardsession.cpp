/*
 * Works the card in two stages: begin() sets up the Card and gives the channel count, and each
 * poll then converts, scales and writes the outputs by the configuration kept in that Card. Port
 * calls are not checked one by one; portsWork() asks the port library after a group of them, and a
 * refusal goes back to the caller as text. poll() and pollWriting() share pollWith() and differ in
 * how the output volts are chosen and which of them the reading carries. baseAddress() checks a
 * typed address without touching a port.
 */
#include "cardsession.h"

#include "baseaddress.h"
#include "dalvex32.h"
#include "portlayer.h"

#include <QCoreApplication>

#include <chrono>

using namespace vx8212f;

namespace cardsession {

QString invalidAddressMessage(const QString &text)
{
    return QCoreApplication::translate("cardsession", "'%1' is not a valid integer value.")
        .arg(QLatin1Char('$') + text);
}

bool addressInRange(uint16_t base, QString &error)
{
    // The sum is made in 32 bits, so a base near the top of the 16-bit range cannot wrap round to
    // a low port and pass. The highest base that passes is LastIoPort - LastRegister, the last
    // figure in the message.
    if (uint32_t(base) + LastRegister <= LastIoPort)
        return true;
    error = QCoreApplication::translate(
                "cardsession",
                "Base address %1 puts the card's registers up to port %2, past the last I/O "
                "port %3: use a base address from 0 to %4.")
                .arg(QString::number(base, 16).toUpper(),
                     QString::number(uint32_t(base) + LastRegister, 16).toUpper(),
                     QString::number(LastIoPort, 16).toUpper(),
                     QString::number(LastIoPort - LastRegister, 16).toUpper());
    return false;
}

std::optional<uint16_t> baseAddress(const QString &text, QString &error)
{
    const std::optional<uint32_t> typed = parseHexAddress(text);
    if (!typed) {
        error = invalidAddressMessage(text);
        return std::nullopt;
    }
    // The bus decodes only 16 address bits: a higher number would reach the PC's own ports.
    if (*typed > LastIoPort) {
        error = QCoreApplication::translate(
                    "cardsession",
                    "Base address %1 lies past the last I/O port %2: use a base address from 0 "
                    "to %3.")
                    .arg(text, QString::number(LastIoPort, 16).toUpper(),
                         QString::number(LastIoPort - LastRegister, 16).toUpper());
        return std::nullopt;
    }
    // The number is bounded by the check above, so the cast to 16 bits drops nothing; what is left
    // to check is that the registers above the base fit too.
    const auto base = static_cast<uint16_t>(*typed);
    if (!addressInRange(base, error))
        return std::nullopt;
    return base;
}

QString noCardMessage(uint16_t base, uint16_t configWord)
{
    // The register is padded to at least two hexadecimal digits, so 5 reads 05; a longer value is
    // shown whole.
    return QCoreApplication::translate("cardsession",
                                       "No VX-8212 seems to answer at address %1: its "
                                       "configuration register reads %2.")
        .arg(QString::number(base, 16).toUpper(),
             QString::number(configWord, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

namespace {

// False, with the port library's refusal, once it refuses access.
bool portsWork(QString &refusal)
{
    // refusal is written on failure only, so a caller's text stays as it was while the ports work.
    const QString error = portlayer::error();
    if (error.isEmpty())
        return true;
    refusal = error;
    return false;
}

} // namespace

std::optional<int> begin(Card &card, uint16_t base, QString &refusal)
{
    card.BaseAddress = base;
    card.ReadConfiguration();
    // Each step is checked before the next, so the channel count below is not taken from a
    // configuration word whose read was refused.
    if (!portsWork(refusal))
        return std::nullopt;
    card.LoadCalibration();
    if (!portsWork(refusal))
        return std::nullopt;
    // The channel count also gives the range written: the last channel's number times 16, which
    // leaves the lower four bits 0. That is 15 * 16 = 0xF0 for 16 channels and 7 * 16 = 0x70 for
    // 8.
    const int channels = (card.ConfigWord & SixteenChannels) ? 16 : 8;
    OutPortB(uint32_t(card.BaseAddress) + ChannelRange, uint32_t(channels - 1) * 16);
    if (!portsWork(refusal))
        return std::nullopt;
    return channels;
}

double resultVolts(uint16_t raw, uint16_t configWord)
{
    // (raw / 65536 - offset) * span, worked out in extended precision.
    const long double offset = (configWord & Bipolar) ? 0.5L : 0.0L;
    // With the bipolar bit and the 10 V span, raw 0 gives -5 V, 32768 gives 0 V and 49152 gives
    // (0.75 - 0.5) * 10 = 2.5 V. Without the bipolar bit, 32768 gives 5 V. The top of the span is
    // not reached, as raw ends at 65535.
    const long double span = (configWord & Span10V) ? 10.0L : 20.0L;
    return static_cast<double>((static_cast<long double>(raw) / 65536.0L - offset) * span);
}

void convert(const Card &card, int channelCount, std::array<uint16_t, MaxChannels> &raw)
{
    const uint32_t dataPort = uint32_t(card.BaseAddress) + AdData;
    for (int k = 0; k < channelCount; ++k)
        OutPortB(dataPort, 0x00);
    // The results come in scan order, with no wait and no status read.
    const int results = channelCount == 16 ? 16 : 8;
    // Entries past the results are left alone, so a caller that wants zeros there clears raw
    // first, as pollWith() does.
    for (int k = 0; k < results; ++k)
        raw[k] = InPort(dataPort);
}

double dacFullScale(const Card &card, int dac)
{
    // Any number other than 0 selects the second DAC's range.
    return (dac == 0 ? card.Dac0Range5V : card.Dac1Range5V) ? 5.0 : 10.0;
}

double dacTopVolts(const Card &card, int dac)
{
    // Gives about 9.9976 V on the 10 V range and 4.9988 V on the 5 V range.
    return dacFullScale(card, dac) * 4095 / 4096;
}

namespace {

// The inputs read with the outputs as outputs holds, then both DACs written.
bool pollWith(Card &card, int channelCount, double dac0Volts, double dac1Volts, Outputs &outputs,
              Reading &reading, QString &refusal)
{
    // Cleared first, so that nothing of an earlier poll remains in channels this one does not
    // read.
    reading = Reading();
    // One reading of the system clock, to the microsecond.
    const qint64 microseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    // Rounds down, where plain division would round towards zero. For -1 microsecond this gives -1
    // millisecond and a remainder of 999, which keeps the remainder within 0 to 999 for times
    // before the epoch too.
    const qint64 milliseconds = microseconds / 1000 - (microseconds % 1000 < 0 ? 1 : 0);
    reading.time = QDateTime::fromMSecsSinceEpoch(milliseconds);
    reading.microsecond = int(microseconds - milliseconds * 1000);
    reading.channels = channelCount == 16 ? 16 : 8;
    convert(card, channelCount, reading.raw);
    for (int k = 0; k < reading.channels; ++k)
        reading.volts[k] = resultVolts(reading.raw[k], card.ConfigWord);
    // Copied before the writes below replace outputs: these are the volts that stood while the
    // inputs were converted.
    reading.dac0 = outputs[0];
    reading.dac1 = outputs[1];
    // A refusal during the conversions ends the poll here, with neither DAC written and outputs
    // unchanged.
    if (!portsWork(refusal))
        return false;

    // outputs is replaced before the final check, so a false result does not by itself mean that
    // it kept its old values.
    outputs[0] = card.WriteDac(0, dac0Volts);
    outputs[1] = card.WriteDac(1, dac1Volts);
    return portsWork(refusal);
}

} // namespace

bool poll(Card &card, int channelCount, double dac0Step, double dac1Step, Outputs &outputs,
          Reading &reading, QString &refusal)
{
    // Eleven steps span 0 to 4.9 V of the 5 V range and 0 to 9.9 V of the 10 V range.
    const long double factor0 = card.Dac0Range5V ? 0.49L : 0.99L;
    const long double factor1 = card.Dac1Range5V ? 0.49L : 0.99L;
    // Three steps, for example, give 3 * 0.49 = 1.47 V on the 5 V range and 2.97 V on the 10 V
    // range.
    return pollWith(card, channelCount, static_cast<double>(dac0Step * factor0),
                    static_cast<double>(dac1Step * factor1), outputs, reading, refusal);
}

bool pollWriting(Card &card, int channelCount, double dac0Volts, double dac1Volts, Reading &reading,
                 QString &refusal)
{
    // Starts empty, so pollWith() leaves the reading's output volts empty as well; they are filled
    // in below from what was written. After a refusal before the writes they stay empty.
    Outputs written;
    const bool polled =
        pollWith(card, channelCount, dac0Volts, dac1Volts, written, reading, refusal);
    reading.dac0 = written[0];
    reading.dac1 = written[1];
    return polled;
}

} // namespace cardsession
