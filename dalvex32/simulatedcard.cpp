/*
 * Turns port reads and writes into the behaviour of a software acquisition card. A write to +0
 * computes the current input's voltage, converts it to a 16-bit code and queues it, and a read
 * there takes the oldest code out. Bytes for the serial offsets go to the part models, whose DAC
 * codes and trim values feed back into the voltage calculation. Faults from the parts and the FIFO
 * meet in one log, which also tells the listener.
 */
#include "simulatedcard.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace dalvex {

namespace {

constexpr double OffsetTrimVolts = 0.001;
constexpr double GainTrimStep = 0.0001;

double trimGain(uint8_t value)
{
    // 128 is neutral: 138 gives 1.001 and 0 gives 0.9872.
    return 1.0 + (static_cast<int>(value) - 128) * GainTrimStep;
}

} // namespace

// The parts' fault sinks capture this, so they stay tied to this object's address.
SimulatedCard::SimulatedCard(CardConfig card, std::function<double()> clock)
    : m_card(std::move(card))
    , m_clock(std::move(clock))
    , m_dac([this](const std::string &t) { fault(t); })
    , m_trim([this](const std::string &t) { fault(t); })
    , m_eeprom([this](const std::string &t) { fault(t); })
{
    if (!m_clock) {
        const auto start = std::chrono::steady_clock::now();
        m_clock = [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
    m_eeprom.setWords(m_card.eeprom);
}

const std::string &SimulatedCard::errorString() const
{
    static const std::string none;
    return none;
}

std::string SimulatedCard::description() const
{
    char text[64];
    std::snprintf(text, sizeof text, "simulated VX-8212 at %X, configuration %02X", m_card.base,
                  m_card.configuration);
    return text;
}

void SimulatedCard::setFaultListener(std::function<void(const std::string &)> listener)
{
    m_listener = std::move(listener);
}

void SimulatedCard::fault(const std::string &text)
{
    ++m_faultCount;
    m_faults.push_back(text);
    // The total goes on counting when old texts are dropped: after 101 faults it is 101, with 100
    // texts kept.
    if (m_faults.size() > KeptFaults)
        m_faults.pop_front();
    if (m_listener)
        m_listener(text);
}

double SimulatedCard::dacVolts(int channel) const
{
    const uint8_t rangeBit = channel == 0 ? Dac0Range5VBit : Dac1Range5VBit;
    // Dividing by 4096 keeps the top code just below full scale; code 1024 on the 10 V range gives
    // 2.5 V before the trim.
    const double fullScale = (m_card.configuration & rangeBit) ? 5.0 : 10.0;
    return m_dac.code(channel) / 4096.0 * fullScale * trimGain(m_trim.value(2 + channel));
}

double SimulatedCard::inputVolts(int channel) const
{
    const InputSignal &s = m_card.inputs[channel];
    double v = s.dc;
    if (s.period > 0)
        v += s.amplitude * std::sin(2 * std::numbers::pi * m_clock() / s.period);
    if (s.loopDac >= 0)
        v += dacVolts(s.loopDac);
    // The input's gain and offset act on the sum of level, sine and looped DAC, before the card's
    // own trims: 2 V with gain 1.02 and offset 0.05 becomes 2.09 V.
    v = v * s.gain + s.offset;
    return v * trimGain(m_trim.value(1)) +
           (static_cast<int>(m_trim.value(0)) - 128) * OffsetTrimVolts;
}

uint16_t SimulatedCard::convert(int channel) const
{
    return resultFor(inputVolts(channel));
}

uint16_t SimulatedCard::resultFor(double volts) const
{
    const double span = (m_card.configuration & Span10VBit) ? 10.0 : 20.0;
    const double offset = (m_card.configuration & BipolarBit) ? 0.5 : 0.0;
    const double code = std::nearbyint((volts / span + offset) * 65536.0);
    // Written as a negation so that NaN also ends here instead of reaching the cast. On the
    // bipolar 10 V span, 2.5 V gives (0.25 + 0.5) * 65536 = 49152.
    if (!(code > 0))
        return 0;
    return code >= 65535.0 ? 65535 : static_cast<uint16_t>(code);
}

void SimulatedCard::startConversion()
{
    // With 8 inputs the channel numbers repeat the differential inputs 0 to 7.
    const int input =
        (m_card.configuration & SixteenChannelsBit) ? m_nextChannel : (m_nextChannel & 7);
    double volts = inputVolts(input);
    if (const double noise = m_card.inputs[input].noise; noise > 0)
        volts += std::normal_distribution<double>(0, noise)(m_noise);
    if (m_fifo.size() < FifoDepth)
        m_fifo.push_back(resultFor(volts));
    else
        fault("A/D: FIFO full, conversion lost");
    const int first = m_channelRange & 0x0F;
    const int last = m_channelRange >> 4;
    // The scan wraps on equality with the last channel: 0x52 runs 2, 3, 4, 5, 2. A first channel
    // above the last counts up through 15 and 0 until it meets the last.
    m_nextChannel = m_nextChannel == last ? first : (m_nextChannel + 1) & 0x0F;
}

void SimulatedCard::outByte(uint32_t port, uint8_t value)
{
    if (port < m_card.base || port >= m_card.base + CardPorts)
        return;
    switch (port - m_card.base) {
    case AdDataOffset:
        startConversion();
        break;
    case ChannelRangeOffset:
        m_channelRange = value;
        // Setting the range restarts the scan and drops unread results, so it has to come before
        // the conversions.
        m_nextChannel = value & 0x0F;
        m_fifo.clear();
        break;
    case DacOffset:
        m_dac.write(value);
        break;
    case EepromOffset:
        m_eeprom.write(value);
        break;
    case TrimOffset:
        m_trim.write(value);
        break;
    default:
        break; // the card decodes no other write
    }
}

uint8_t SimulatedCard::inByte(uint32_t port)
{
    if (port < m_card.base || port >= m_card.base + CardPorts)
        return 0xFF;
    switch (port - m_card.base) {
    case AdDataOffset:
        // Even a byte read takes a whole result out of the FIFO; its upper half is lost to the
        // caller.
        return static_cast<uint8_t>(inWord(port) & 0xFF);
    case ChannelRangeOffset:
        return m_channelRange;
    case ConfigurationOffset:
        return m_card.configuration;
    case EepromOffset:
        return m_eeprom.read();
    default:
        return 0xFF;
    }
}

uint16_t SimulatedCard::inWord(uint32_t port)
{
    if (port < m_card.base || port >= m_card.base + CardPorts)
        return 0xFFFF;
    if (port - m_card.base != AdDataOffset)
        return static_cast<uint16_t>(0xFF00 | inByte(port)); // 8-bit registers: upper byte floats
    if (m_fifo.empty()) {
        fault("A/D: result read with no conversion pending");
        return m_lastResult;
    }
    m_lastResult = m_fifo.front();
    m_fifo.pop_front();
    return m_lastResult;
}

} // namespace dalvex
