#pragma once

#include "cardfile.h"
#include "portbackend.h"
#include "serialdevices.h"

#include <deque>
#include <functional>
#include <random>
#include <vector>

namespace dalvex {

// Register offsets of the card from its base address.
inline constexpr uint32_t AdDataOffset = 0;        // write: start a conversion; read: next result
inline constexpr uint32_t ChannelRangeOffset = 2;  // last channel in bits 4-7, first in bits 0-3
inline constexpr uint32_t ConfigurationOffset = 8; // read: the card's jumpers
inline constexpr uint32_t DacOffset = 9;           // DAC serial port
inline constexpr uint32_t EepromOffset = 10;       // calibration EEPROM serial port
inline constexpr uint32_t TrimOffset = 11;         // calibration device serial port
inline constexpr uint32_t CardPorts = 16;          // the card decodes base to base + 15

// Configuration register bits.
inline constexpr uint8_t SixteenChannelsBit = 0x01; // 16 single-ended inputs, else 8
inline constexpr uint8_t BipolarBit = 0x02;         // zero at mid-scale
inline constexpr uint8_t Span10VBit = 0x04;         // input span 10 V, else 20 V
inline constexpr uint8_t Dac1Range5VBit = 0x08;     // DAC 1 runs 0 to 5 V, else 0 to 10 V
inline constexpr uint8_t Dac0Range5VBit = 0x10;     // DAC 0 runs 0 to 5 V, else 0 to 10 V

// A software VX-8212 behind the port operations. The A/D converter converts the inputs of the
// scan range in turn, one per start, into a FIFO read from +0; the serial parts are decoded bit
// by bit and the calibration channels trim the converter and the DACs a little:
//   channel 0: A/D offset, 1 mV per step from 128; channel 1: A/D gain, 0.01 % per step;
//   channels 2 and 3: DAC 0 and DAC 1 gain, 0.01 % per step.
// Ports outside the card read 0xFF like an empty bus, and writes to them go nowhere.
class SimulatedCard : public PortBackend
{
public:
    static constexpr size_t FifoDepth = 512;
    static constexpr size_t KeptFaults = 100;
    static constexpr uint32_t NoiseSeed = 8212;

    // clock gives the time in seconds for the inputs' sines; by default since construction.
    explicit SimulatedCard(CardConfig card, std::function<double()> clock = {});

    void outByte(uint32_t port, uint8_t value) override;
    uint8_t inByte(uint32_t port) override;
    uint16_t inWord(uint32_t port) override;

    bool refused() const override { return false; }
    const std::string &errorString() const override;
    bool simulated() const override { return true; }
    std::string description() const override;

    const CardConfig &card() const { return m_card; }
    uint8_t trim(int channel) const { return m_trim.value(channel); }
    uint16_t dacCode(int channel) const { return m_dac.code(channel); }
    double dacVolts(int channel) const;
    // The voltage the converter sees on an input now, after the input's gain and offset and the
    // calibration trims, without its noise.
    double inputVolts(int channel) const;
    // The 16-bit result the converter would give for an input now, without its noise.
    uint16_t convert(int channel) const;

    // Frames the parts ignored: the total and the latest reasons.
    uint64_t faultCount() const { return m_faultCount; }
    const std::deque<std::string> &faults() const { return m_faults; }
    // Also told about every ignored frame (the trace file).
    void setFaultListener(std::function<void(const std::string &)> listener);

private:
    void fault(const std::string &text);
    void startConversion();
    uint16_t resultFor(double volts) const;

    CardConfig m_card;
    std::function<double()> m_clock;
    SerialDac m_dac;
    TrimDevice m_trim;
    MicrowireEeprom m_eeprom;
    uint8_t m_channelRange = 0;
    int m_nextChannel = 0;
    std::deque<uint16_t> m_fifo;
    // The inputs' noise, from a fixed seed so that a run repeats.
    std::mt19937 m_noise{NoiseSeed};
    uint16_t m_lastResult = 0;
    uint64_t m_faultCount = 0;
    std::deque<std::string> m_faults;
    std::function<void(const std::string &)> m_listener;
};

} // namespace dalvex
