/*
 * Decodes the bit streams that programs clock into the card's DAC, calibration device and EEPROM,
 * one bit per written byte. SerialDac and TrimDevice collect bits while the select is high and
 * judge the frame when it drops. MicrowireEeprom instead acts on bits as they arrive, moving
 * through its states until a READ command lets read() deliver data. Frames that are turned down go
 * to the fault sink and leave the stored values unchanged.
 */
#include "serialdevices.h"

namespace dalvex {

namespace {

// Counts beyond this are only reported, so a stuck select cannot overflow the shift register.
constexpr int MaxCountedBits = 1000;

std::string bitCount(int bits)
{
    return bits >= MaxCountedBits ? "more than " + std::to_string(MaxCountedBits) + " bits"
                                  : std::to_string(bits) + (bits == 1 ? " bit" : " bits");
}

} // namespace

void SerialDac::write(uint8_t byte)
{
    if (byte & SelectBit) {
        m_shift = (m_shift << 1) | ((byte & DataBit) ? 1u : 0u);
        if (m_bits < MaxCountedBits)
            ++m_bits;
        return;
    }
    if (m_bits > 0)
        endFrame();
    // Comes after endFrame, so a single byte with the select low and the strobe set both ends a
    // frame and loads it. If both channels received a frame since the last strobe, both outputs
    // change together.
    if (byte & LoadBit) {
        for (int ch = 0; ch < 2; ++ch) {
            if (m_hasPending[ch])
                m_output[ch] = m_pending[ch];
            m_hasPending[ch] = false;
        }
    }
}

void SerialDac::endFrame()
{
    const int bits = m_bits;
    const uint32_t frame = m_shift & 0xFFFF;
    // Reset before the checks, so that the bits of a rejected frame cannot run into the next one.
    m_bits = 0;
    m_shift = 0;
    if (bits != FrameBits) {
        m_fault("DAC: frame of " + bitCount(bits) + " ignored (a frame has 16)");
        return;
    }
    if (!(frame & 0x8000)) {
        m_fault("DAC: frame without its start bit ignored");
        return;
    }
    // For example, 0xA800 has the start bit, address 01 and a clear bit 12, so DAC 0 gets code
    // 0x800 as its pending value.
    const unsigned address = (frame >> 13) & 3;
    if (address != 1 && address != 2) {
        m_fault("DAC: frame with channel address " + std::to_string(address) +
                " ignored (1 is DAC 0, 2 is DAC 1)");
        return;
    }
    if (frame & 0x1000) {
        m_fault("DAC: frame with bit 12 set ignored");
        return;
    }
    const int channel = address == 1 ? 0 : 1;
    m_pending[channel] = frame & 0x0FFF;
    m_hasPending[channel] = true;
}

void TrimDevice::write(uint8_t byte)
{
    if (byte & SelectBit) {
        m_shift = (m_shift << 1) | ((byte & DataBit) ? 1u : 0u);
        if (m_bits < MaxCountedBits)
            ++m_bits;
        return;
    }
    // A byte with the select low and no bits collected is idle traffic, not an empty frame, and
    // raises no fault.
    if (m_bits == 0)
        return;
    const int bits = m_bits;
    const uint32_t frame = m_shift & 0x3FF;
    m_bits = 0;
    m_shift = 0;
    if (bits != FrameBits) {
        m_fault("calibration device: frame of " + bitCount(bits) + " ignored (a frame has 10)");
        return;
    }
    // Frame 0x2C0 sets channel 2 to 0xC0. The value counts at once; this device has no load
    // strobe.
    m_value[(frame >> 8) & 3] = frame & 0xFF;
}

void MicrowireEeprom::write(uint8_t byte)
{
    if (!(byte & SelectBit)) {
        // Dropping the select after nothing but leading zeros is no fault, since no command had
        // begun. The 1 added in the text is the start bit.
        if (m_state == State::Command && m_started)
            m_fault("EEPROM: command cut short after " + std::to_string(1 + m_commandBits) +
                    " of 9 bits, ignored");
        m_state = State::Idle;
        return;
    }
    const unsigned bit = (byte & DataBit) ? 1 : 0;
    switch (m_state) {
    case State::Idle:
        m_state = State::Command;
        m_started = false;
        m_command = 0;
        m_commandBits = 0;
        // The byte that raises the select already carries a data bit, so it must be handled as
        // part of the command.
        [[fallthrough]];
    case State::Command:
        if (!m_started) {
            m_started = bit == 1; // the part waits for the first 1 while selected
            return;
        }
        m_command = (m_command << 1) | bit;
        if (++m_commandBits < CommandBits)
            return;
        // The bits 10 000101 after the start bit give 0x85: the upper two are READ and the lower
        // six are address 5.
        if ((m_command >> 6) != ReadOpcode) {
            m_fault("EEPROM: opcode " + std::to_string(m_command >> 7) +
                    std::to_string((m_command >> 6) & 1) +
                    " ignored (the part is write-protected)");
            m_state = State::Ignoring;
            return;
        }
        m_address = m_command & (Words - 1);
        m_outputBit = 0;
        m_state = State::Output;
        return;
    case State::Output:
        m_fault("EEPROM: bit written while data was being read, rest of the frame ignored");
        m_state = State::Ignoring;
        return;
    case State::Ignoring:
        return;
    }
}

uint8_t MicrowireEeprom::read()
{
    // Answers only after a complete READ command. Reading has a side effect: each call moves on by
    // one bit, and after 16 calls the next word follows, with word 63 followed by word 0.
    if (m_state != State::Output) {
        if (m_state == State::Command)
            m_fault("EEPROM: read before the command was complete");
        return DataBit; // the data line floats high while the part does not drive it
    }
    const unsigned bit = (m_words[m_address] >> (15 - m_outputBit)) & 1;
    if (++m_outputBit == 16) {
        m_outputBit = 0;
        m_address = (m_address + 1) % Words;
    }
    return bit ? DataBit : 0;
}

} // namespace dalvex
