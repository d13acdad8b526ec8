/*
 * Wraps another backend and logs what passes through it, to memory, to a file or to both. Each
 * operation runs between startPassing and finishPassing, which compare the inner backend's refusal
 * counter before and after. Notes arriving in between wait in m_heldNotes, and record writes them
 * below the line of the operation that caused them.
 */
#include "porttrace.h"

namespace dalvex {

std::string traceLine(const PortOp &op)
{
    // Indexed by PortOp::Kind, so the order must match the enum.
    static const char *const names[] = {"out", "inb", "inw"};
    char text[48];
    std::snprintf(text, sizeof text, op.kind == PortOp::InWord ? "%s %X %04X%s" : "%s %X %02X%s",
                  names[op.kind], op.port, op.value, op.refused ? " refused" : "");
    return text;
}

TracingPorts::TracingPorts(std::unique_ptr<PortBackend> inner, std::FILE *file)
    : m_inner(std::move(inner))
    , m_file(file)
{
}

TracingPorts::~TracingPorts()
{
    // The tracer owns the file it was given and closes it here.
    if (m_file)
        std::fclose(m_file);
}

void TracingPorts::record(const PortOp &op)
{
    if (m_recording)
        m_ops.push_back(op);
    if (m_file) {
        std::fprintf(m_file, "%s\n", traceLine(op).c_str());
        for (const std::string &line : m_heldNotes)
            std::fprintf(m_file, "# %s\n", line.c_str());
        // Flushed per operation so that the lines written so far survive if the program dies.
        std::fflush(m_file);
    }
    // Cleared even without a file; otherwise the notes would pile up.
    m_heldNotes.clear();
}

void TracingPorts::note(const std::string &line)
{
    if (m_passing) {
        m_heldNotes.push_back(line);
        return;
    }
    if (m_file) {
        std::fprintf(m_file, "# %s\n", line.c_str());
        std::fflush(m_file);
    }
}

uint64_t TracingPorts::startPassing()
{
    m_passing = true;
    return m_inner->refusals();
}

void TracingPorts::finishPassing(PortOp op, uint64_t refusalsBefore)
{
    m_passing = false;
    // Any change of the counter marks the operation as refused; the value recorded for a refused
    // read is the one the inner backend returned.
    op.refused = m_inner->refusals() != refusalsBefore;
    record(op);
}

void TracingPorts::outByte(uint32_t port, uint8_t value)
{
    const uint64_t before = startPassing();
    m_inner->outByte(port, value);
    finishPassing({PortOp::Out, port, value}, before);
}

uint8_t TracingPorts::inByte(uint32_t port)
{
    const uint64_t before = startPassing();
    const uint8_t value = m_inner->inByte(port);
    finishPassing({PortOp::InByte, port, value}, before);
    return value;
}

uint16_t TracingPorts::inWord(uint32_t port)
{
    const uint64_t before = startPassing();
    const uint16_t value = m_inner->inWord(port);
    finishPassing({PortOp::InWord, port, value}, before);
    return value;
}

} // namespace dalvex
