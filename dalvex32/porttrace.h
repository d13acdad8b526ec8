#pragma once

#include "portbackend.h"

#include <cstdio>
#include <vector>

namespace dalvex {

// One port operation as the program made it.
struct PortOp
{
    enum Kind : uint8_t { Out, InByte, InWord };
    Kind kind;
    uint32_t port;
    uint16_t value;       // written, or read back
    bool refused = false; // the backend refused it: nothing reached the port

    bool operator==(const PortOp &) const = default;
};

// "out 309 81", "inb 30A 80", "inw 300 8000"; a refused operation ends in " refused".
std::string traceLine(const PortOp &op);

// Passes every operation to another backend and records it: in memory when recording is on, and
// as a line of text in a trace file when one is given.
class TracingPorts : public PortBackend
{
public:
    explicit TracingPorts(std::unique_ptr<PortBackend> inner, std::FILE *file = nullptr);
    ~TracingPorts() override;

    void outByte(uint32_t port, uint8_t value) override;
    uint8_t inByte(uint32_t port) override;
    uint16_t inWord(uint32_t port) override;

    bool refused() const override { return m_inner->refused(); }
    const std::string &errorString() const override { return m_inner->errorString(); }
    bool simulated() const override { return m_inner->simulated(); }
    std::string description() const override { return m_inner->description(); }
    uint64_t refusals() const override { return m_inner->refusals(); }

    PortBackend &inner() { return *m_inner; }

    void setRecording(bool on) { m_recording = on; }
    const std::vector<PortOp> &ops() const { return m_ops; }
    void clear() { m_ops.clear(); }

    // Writes a line that is not a port operation (an ignored frame) to the trace file.
    void note(const std::string &line);

private:
    // Passes one operation on; whether it was refused is known only afterwards, so the notes
    // the inner backend makes meanwhile are held back and follow the operation's line.
    uint64_t startPassing();
    void finishPassing(PortOp op, uint64_t refusalsBefore);
    void record(const PortOp &op);

    std::unique_ptr<PortBackend> m_inner;
    std::FILE *m_file;
    bool m_recording = false;
    bool m_passing = false;
    std::vector<PortOp> m_ops;
    std::vector<std::string> m_heldNotes;
};

} // namespace dalvex
