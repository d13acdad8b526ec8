#pragma once

#include "portbackend.h"

#include <bitset>

namespace dalvex {

// Linux user-space port I/O. Permission is asked with ioperm() for the 16-port block around each
// port when it is first used; a bare in/out instruction without it would kill the process. The
// kernel grants it to the calling thread alone (and to threads it starts afterwards), so each
// thread asks for itself: a card object handed to another thread goes on working there. Once
// the kernel refuses, the refusal is kept: nothing is written to any port afterwards and reads
// give 0xFF, what an empty bus reads. A port past 0xFFFF is no refusal of the kernel but a wrong
// address: that one operation is refused and the ports that exist go on working.
class HardwarePorts : public PortBackend
{
public:
    void outByte(uint32_t port, uint8_t value) override;
    uint8_t inByte(uint32_t port) override;
    uint16_t inWord(uint32_t port) override;

    bool refused() const override { return !m_error.empty(); }
    const std::string &errorString() const override { return m_error; }
    bool simulated() const override { return false; }
    std::string description() const override;
    uint64_t refusals() const override { return m_refusals; }

    // Bytes actually handed to the out instruction.
    uint64_t bytesWritten() const { return m_bytesWritten; }

    static constexpr uint32_t BlockSize = 16;

private:
    bool permit(uint32_t port, unsigned width);
    void refuse(const std::string &call, uint32_t first, uint32_t last, int err);

    using Grants = std::bitset<65536 / BlockSize>;
    // The blocks the calling thread holds.
    static Grants &threadGrants();

    std::string m_error;
    uint64_t m_bytesWritten = 0;
    uint64_t m_refusals = 0;
};

// The user's explanation of a refused ioperm(): the call, the ports, errno's text and what helps.
std::string describeRefusal(const std::string &call, uint32_t first, uint32_t last, int err,
                            const std::string &lockdown, const std::string &program);

// The active mode in /sys/kernel/security/lockdown ("integrity", "confidentiality"), or empty
// when the file is absent or says "none".
std::string kernelLockdown();

} // namespace dalvex
