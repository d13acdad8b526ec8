#pragma once
// The VX-8212 card for C++ programs: a small owner of one card object of the C library
// (vx8212.h), with every failure thrown as vxcard::Error. Header-only: a program links
// libvx8212 as a C program does, and nothing of C++ crosses the library's interface.
//
// As with the C calls, one Card is used from one thread at a time. Destroying a Card leaves the
// outputs at the volts they have; call setDac(0, 0) and setDac(1, 0) first where that matters.

#include "vx8212.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace vxcard {

inline constexpr int MaxChannels = VX8212_MAX_CHANNELS;

// A failed call: what() says why, code() is the library's VX8212_E_ value.
class Error : public std::runtime_error
{
public:
    Error(int code, const std::string &what)
        : std::runtime_error(what)
        , m_code(code)
    {
    }
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

// The port library refused access to the ports (no capability, kernel lockdown, no port I/O).
class PortAccessError : public Error
{
public:
    using Error::Error;
};

// A value the card cannot take; nothing was written.
class RangeError : public Error
{
public:
    using Error::Error;
};

namespace detail {

[[noreturn]] inline void raise(int code, const char *message)
{
    const std::string text = message && *message ? message : vx8212_strerror(code);
    if (code == VX8212_E_PORT_ACCESS)
        throw PortAccessError(code, text);
    if (code == VX8212_E_RANGE)
        throw RangeError(code, text);
    throw Error(code, text);
}

} // namespace detail

// One poll's results: the first `channels` entries of raw and volts.
struct Reading
{
    int channels = 0;
    std::array<unsigned short, MaxChannels> raw{};
    std::array<double, MaxChannels> volts{};
};

using Figures = vx8212_figures;

class Card
{
public:
    // Begin at the base address; throws Error (PortAccessError) when it cannot.
    explicit Card(unsigned base)
    {
        if (const int code = vx8212_open(base, &m_card); code < 0)
            detail::raise(code, vx8212_error(nullptr));
    }
    ~Card() { vx8212_close(m_card); }
    Card(const Card &) = delete;
    Card &operator=(const Card &) = delete;
    Card(Card &&other) noexcept
        : m_card(std::exchange(other.m_card, nullptr))
    {
    }
    Card &operator=(Card &&other) noexcept
    {
        if (this != &other) {
            vx8212_close(m_card);
            m_card = std::exchange(other.m_card, nullptr);
        }
        return *this;
    }

    unsigned base() const { return vx8212_base(m_card); }
    unsigned configuration() const { return vx8212_configuration(m_card); }
    int channels() const { return vx8212_channels(m_card); }
    bool answers() const { return vx8212_answers(m_card) != 0; }
    std::pair<double, double> inputRange() const
    {
        double low = 0, high = 0;
        vx8212_input_range(m_card, &low, &high);
        return {low, high};
    }
    double volts(unsigned raw) const { return vx8212_volts(m_card, raw); }
    double dacFullScale(int dac) const { return vx8212_dac_full_scale(m_card, dac); }
    double dacTop(int dac) const { return vx8212_dac_top(m_card, dac); }

    // One poll of every input.
    Reading read()
    {
        Reading reading;
        reading.channels = check(vx8212_read(m_card, reading.raw.data(), reading.volts.data()));
        return reading;
    }
    // The volts of the code written; RangeError for volts the DAC cannot give.
    double setDac(int dac, double volts)
    {
        double written = 0;
        check(vx8212_set_dac(m_card, dac, volts, &written));
        return written;
    }
    // The volts last written to a DAC through this card, or false when none was.
    bool dacWritten(int dac, double &volts) const
    {
        return vx8212_dac_written(m_card, dac, &volts) == 1;
    }
    // Each input's figures over `polls` polls; the first channels() entries are filled.
    std::array<Figures, MaxChannels> measure(int polls)
    {
        std::array<Figures, MaxChannels> figures{};
        check(vx8212_measure(m_card, polls, figures.data()));
        return figures;
    }

    // The C library's card object, for calls this class does not wrap.
    vx8212 *handle() const noexcept { return m_card; }

private:
    int check(int result)
    {
        if (result < 0)
            detail::raise(result, vx8212_error(m_card));
        return result;
    }

    vx8212 *m_card = nullptr;
};

// The configuration register at a base address, read without Begin.
inline unsigned probe(unsigned base)
{
    unsigned configuration = 0;
    if (const int code = vx8212_probe(base, &configuration); code < 0)
        detail::raise(code, vx8212_error(nullptr));
    return configuration;
}

inline bool simulated()
{
    return vx8212_simulated() != 0;
}

} // namespace vxcard
