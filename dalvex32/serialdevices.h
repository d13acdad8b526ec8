#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace dalvex {

// Every serial port of the card takes one byte per bit: bit 0 is the chip select, high for each
// clocked bit and low in the byte that ends the frame; bit 7 carries the data bit.
inline constexpr uint8_t SelectBit = 0x01; // chip select: set for every clocked bit of a frame
inline constexpr uint8_t LoadBit = 0x02;   // DAC load strobe, acted on while the select is low
inline constexpr uint8_t DataBit = 0x80;   // the serial data line, in both directions

// Reports a frame the part ignored, with the reason.
using FaultSink = std::function<void(const std::string &)>;

// The two-channel 12-bit DAC on +9. A frame is 16 bits, most significant first: start bit 1,
// two address bits (01 for DAC 0, 10 for DAC 1), a 0, then the 12-bit code. A frame of another
// length, without the start bit or with another address or a 1 in the fourth bit is ignored.
// The load strobe after the frame moves the received code to the output.
class SerialDac
{
public:
    static constexpr int FrameBits = 16;

    explicit SerialDac(FaultSink fault)
        : m_fault(std::move(fault))
    {
    }

    void write(uint8_t byte);
    uint16_t code(int channel) const { return m_output[channel]; }

private:
    void endFrame();

    FaultSink m_fault;
    std::array<uint16_t, 2> m_output{};
    std::array<uint16_t, 2> m_pending{};
    std::array<bool, 2> m_hasPending{};
    uint32_t m_shift = 0;
    int m_bits = 0;
};

// The calibration device on +11: four 8-bit channels. A frame is 10 bits, most significant
// first: the channel number's bit 1, its bit 0, then the 8-bit value. Taken when the select
// drops after exactly 10 bits; any other length is ignored.
class TrimDevice
{
public:
    static constexpr int FrameBits = 10;
    static constexpr uint8_t PowerOnValue = 0x80; // mid-scale: no correction

    explicit TrimDevice(FaultSink fault)
        : m_fault(std::move(fault))
    {
        m_value.fill(PowerOnValue);
    }

    void write(uint8_t byte);
    uint8_t value(int channel) const { return m_value[channel]; }

private:
    FaultSink m_fault;
    std::array<uint8_t, 4> m_value{};
    uint32_t m_shift = 0;
    int m_bits = 0;
};

// The calibration EEPROM on +10: a Microwire part of 64 words of 16 bits. With the select high,
// each written byte clocks in one bit: zeros before the start bit are ignored, then the start
// bit 1, two opcode bits and six address bits. After READ (opcode 10) each read of the port
// clocks out one data bit on bit 7, bit 15 first, going on into the following words. The card
// keeps the part write-protected, so the other opcodes do nothing.
class MicrowireEeprom
{
public:
    static constexpr int Words = 64;
    static constexpr int CommandBits = 8; // after the start bit: 2 opcode + 6 address bits
    static constexpr unsigned ReadOpcode = 0b10;

    explicit MicrowireEeprom(FaultSink fault)
        : m_fault(std::move(fault))
    {
    }

    void setWords(const std::array<uint16_t, Words> &words) { m_words = words; }
    const std::array<uint16_t, Words> &words() const { return m_words; }

    void write(uint8_t byte);
    uint8_t read();

private:
    enum class State { Idle, Command, Output, Ignoring };

    FaultSink m_fault;
    std::array<uint16_t, Words> m_words{};
    State m_state = State::Idle;
    bool m_started = false;
    uint32_t m_command = 0;
    int m_commandBits = 0;
    unsigned m_address = 0;
    int m_outputBit = 0;
};

} // namespace dalvex
