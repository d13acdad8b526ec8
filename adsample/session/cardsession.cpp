/*
 * Turns a typed address into an opened card and runs polls on it, giving each failure as a text
 * beside an empty or false result. A base that has passed baseAddress goes to begin, whose card
 * the polls then use, or to probe, which only decodes the configuration register. begin, probe and
 * pollWith catch the library's vxcard::Error and turn it into the refusal text. poll and
 * pollWriting share pollWith and differ in the DAC volts they report: those left by earlier
 * writes, kept in the caller's Outputs, or those just written.
 */
#include "cardsession.h"

#include "baseaddress.h"
#include "configregister.h"
#include "localoffset.h"

#include <QCoreApplication>

#include <chrono>
#include <tuple>

namespace cardsession {

namespace {

constexpr uint32_t LastRegister = VX8212_LAST_REGISTER;
constexpr uint32_t LastIoPort = VX8212_LAST_PORT;
// Bits 5 to 7 of the configuration register, which the card never sets: an empty bus reads FF.
constexpr uint16_t UnusedConfigBits = 0xE0;

QString refusalOf(const vxcard::Error &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

QString invalidAddressMessage(const QString &text)
{
    return QCoreApplication::translate("cardsession", "'%1' is not a valid integer value.")
        .arg(QLatin1Char('$') + text);
}

bool addressInRange(uint16_t base, QString &error)
{
    // The sum is formed in 32 bits, so a base near FFFF gives a number past the last port instead
    // of wrapping round to a low one.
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
    // The check above has to come before this cast, which keeps only the low 16 bits: 10300 would
    // otherwise pass as 0300.
    const auto base = static_cast<uint16_t>(*typed);
    if (!addressInRange(base, error))
        return std::nullopt;
    return base;
}

QString noCardMessage(uint16_t base, uint16_t configWord)
{
    return QCoreApplication::translate("cardsession",
                                       "No VX-8212 seems to answer at address %1: its "
                                       "configuration register reads %2.")
        .arg(QString::number(base, 16).toUpper(),
             QString::number(configWord, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

// Asks the opened card for each value, where read() works the same fields out of the register's
// bits.
Configuration Configuration::of(const vxcard::Card &card)
{
    Configuration c;
    c.base = uint16_t(card.base());
    c.word = uint16_t(card.configuration());
    c.channels = card.channels();
    c.answers = card.answers();
    std::tie(c.adLow, c.adHigh) = card.inputRange();
    c.dacFullScale = {card.dacFullScale(0), card.dacFullScale(1)};
    return c;
}

Configuration Configuration::read(uint16_t base, uint16_t word)
{
    using namespace configregister;
    Configuration c;
    c.base = base;
    c.word = word;
    c.channels = (word & SixteenChannels) ? 16 : 8;
    // An empty bus reading FF leaves E0 under the mask, so answers is false; the other fields are
    // filled in all the same and mean nothing then.
    c.answers = (word & UnusedConfigBits) == 0;
    const double span = (word & Span10V) ? 10.0 : 20.0;
    const bool bipolar = word & Bipolar;
    // A bipolar span lies evenly about zero: 10 V gives -5 to 5, while unipolar it gives 0 to 10.
    c.adLow = bipolar ? -span / 2 : 0.0;
    c.adHigh = bipolar ? span / 2 : span;
    c.dacFullScale = {(word & Dac0Range5V) ? 5.0 : 10.0, (word & Dac1Range5V) ? 5.0 : 10.0};
    return c;
}

std::optional<vxcard::Card> begin(uint16_t base, QString &refusal)
{
    try {
        return vxcard::Card(base);
    } catch (const vxcard::Error &error) {
        refusal = refusalOf(error);
        return std::nullopt;
    }
}

// A value returned here means only that the read was not refused; whether a card is there is told
// by answers.
std::optional<Configuration> probe(uint16_t base, QString &refusal)
{
    try {
        return Configuration::read(base, uint16_t(vxcard::probe(base)));
    } catch (const vxcard::Error &error) {
        refusal = refusalOf(error);
        return std::nullopt;
    }
}

double stepVolts(const vxcard::Card &card, int dac, double step)
{
    // Step 10 gives 4.9 V or 9.9 V, step 3 gives 1.47 V or 2.97 V. The step is not clamped here,
    // so the caller keeps it within 0 to 10.
    const long double factor = card.dacFullScale(dac) == 5.0 ? 0.49L : 0.99L;
    return static_cast<double>(step * factor);
}

bool setDac(vxcard::Card &card, int dac, double volts, QString &refusal)
{
    // The C call reports failure by its return value, so the reason is fetched from the handle and
    // no exception is caught.
    if (vx8212_set_dac(card.handle(), dac, volts, nullptr) == 0)
        return true;
    refusal = QString::fromUtf8(vx8212_error(card.handle()));
    return false;
}

namespace {

// The inputs read with the outputs as outputs holds, then both DACs written.
bool pollWith(vxcard::Card &card, double dac0Volts, double dac1Volts, Outputs &outputs,
              Reading &reading, QString &refusal)
{
    // Cleared first, so that nothing of an earlier poll stays after a refusal or in channels this
    // card does not read.
    reading = Reading();
    // One reading of the system clock, to the microsecond.
    const qint64 microseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    // Division rounds toward zero, so a time before 1970 needs one less: -1 microsecond becomes
    // millisecond -1 with 999 microseconds over, never a negative rest.
    const qint64 milliseconds = microseconds / 1000 - (microseconds % 1000 < 0 ? 1 : 0);
    // The local time as its offset from UTC, which the zone is asked for only when the second
    // changes: a QDateTime in local time would read the zone file at every poll.
    static thread_local LocalOffset localOffset;
    const qint64 seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    reading.time = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::OffsetFromUTC,
                                                  localOffset.secondsAt(seconds));
    reading.microsecond = int(microseconds - milliseconds * 1000);
    // Copied before the writes below replace them.
    reading.dac0 = outputs[0];
    reading.dac1 = outputs[1];
    try {
        const vxcard::Reading read = card.read();
        reading.channels = read.channels;
        for (int k = 0; k < read.channels; ++k) {
            reading.raw[k] = read.raw[k];
            reading.volts[k] = read.volts[k];
        }
        // Each entry changes only once its write has succeeded: if the second DAC is refused,
        // outputs holds the new volts of the first and the old ones of the second.
        outputs[0] = card.setDac(0, dac0Volts);
        outputs[1] = card.setDac(1, dac1Volts);
    } catch (const vxcard::Error &error) {
        refusal = refusalOf(error);
        return false;
    }
    return true;
}

} // namespace

bool poll(vxcard::Card &card, double dac0Step, double dac1Step, Outputs &outputs, Reading &reading,
          QString &refusal)
{
    return pollWith(card, stepVolts(card, 0, dac0Step), stepVolts(card, 1, dac1Step), outputs,
                    reading, refusal);
}

bool pollWriting(vxcard::Card &card, double dac0Volts, double dac1Volts, Reading &reading,
                 QString &refusal)
{
    // Starts empty at each call, so after a refusal the reading shows volts only for a DAC this
    // poll did write.
    Outputs written;
    const bool polled = pollWith(card, dac0Volts, dac1Volts, written, reading, refusal);
    reading.dac0 = written[0];
    reading.dac1 = written[1];
    return polled;
}

} // namespace cardsession
