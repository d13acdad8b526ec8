#include "porttrace.h"

namespace dalvex {

std::string traceLine(const PortOp &op)
{
    static const char *const names[] = {"out", "inb", "inw"};
    char text[32];
    std::snprintf(text, sizeof text, op.kind == PortOp::InWord ? "%s %X %04X" : "%s %X %02X",
                  names[op.kind], op.port, op.value);
    return text;
}

TracingPorts::TracingPorts(std::unique_ptr<PortBackend> inner, std::FILE *file)
    : m_inner(std::move(inner))
    , m_file(file)
{
}

TracingPorts::~TracingPorts()
{
    if (m_file)
        std::fclose(m_file);
}

void TracingPorts::record(PortOp op)
{
    if (m_recording)
        m_ops.push_back(op);
    if (m_file) {
        std::fprintf(m_file, "%s\n", traceLine(op).c_str());
        std::fflush(m_file);
    }
}

void TracingPorts::note(const std::string &line)
{
    if (m_file) {
        std::fprintf(m_file, "# %s\n", line.c_str());
        std::fflush(m_file);
    }
}

void TracingPorts::outByte(uint32_t port, uint8_t value)
{
    record({PortOp::Out, port, value}); // before what the part makes of it
    m_inner->outByte(port, value);
}

uint8_t TracingPorts::inByte(uint32_t port)
{
    const uint8_t value = m_inner->inByte(port);
    record({PortOp::InByte, port, value});
    return value;
}

uint16_t TracingPorts::inWord(uint32_t port)
{
    const uint16_t value = m_inner->inWord(port);
    record({PortOp::InWord, port, value});
    return value;
}

} // namespace dalvex
