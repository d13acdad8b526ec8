#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dalvex {

// Where the three port operations lead: the hardware, the simulated card, or nowhere.
class PortBackend
{
public:
    virtual ~PortBackend() = default;

    virtual void outByte(uint32_t port, uint8_t value) = 0;
    virtual uint8_t inByte(uint32_t port) = 0;
    virtual uint16_t inWord(uint32_t port) = 0;

    // Whether access to the ports has been refused; once it has, it stays refused, and
    // errorString() says why and what helps.
    virtual bool refused() const = 0;
    virtual const std::string &errorString() const = 0;
    virtual bool simulated() const = 0;
    virtual std::string description() const = 0;
    // Operations refused so far: nothing was written, and a read gave what an empty bus reads.
    virtual uint64_t refusals() const { return 0; }
};

// Ports that were never reachable, with the reason (a bad setting, an unreadable card file).
class RefusedPorts : public PortBackend
{
public:
    RefusedPorts(std::string reason, bool simulated)
        : m_reason(std::move(reason))
        , m_simulated(simulated)
    {
    }

    void outByte(uint32_t, uint8_t) override { ++m_refusals; }
    uint8_t inByte(uint32_t) override
    {
        ++m_refusals;
        return 0xFF;
    }
    uint16_t inWord(uint32_t) override
    {
        ++m_refusals;
        return 0xFFFF;
    }
    bool refused() const override { return true; }
    const std::string &errorString() const override { return m_reason; }
    bool simulated() const override { return m_simulated; }
    std::string description() const override
    {
        return m_simulated ? "simulated VX-8212: not available" : "port access: not available";
    }
    uint64_t refusals() const override { return m_refusals; }

private:
    std::string m_reason;
    bool m_simulated;
    uint64_t m_refusals = 0;
};

// The backend the C port operations use, made from the environment at the first call.
PortBackend &activeBackend();
// Replaces the active backend (the tests and the benchmark bring their own).
void installBackend(std::unique_ptr<PortBackend> backend);

// Builds the backend the environment asks for; getenv is passed in so it can be tried out.
std::unique_ptr<PortBackend> backendFromEnvironment(const char *(*getenv)(const char *));

// Names of the environment variables read by the library.
inline constexpr const char *ModeVariable = "DALVEX32_MODE";
inline constexpr const char *CardFileVariable = "DALVEX32_SIM_CONFIG";
inline constexpr const char *TraceFileVariable = "DALVEX32_TRACE";

} // namespace dalvex
