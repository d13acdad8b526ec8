#pragma once

#include "porttrace.h"
#include "simulatedcard.h"

#include <QList>
#include <QtGlobal>

namespace dalvex {
// How QTest prints a port operation that differs.
inline char *toString(const PortOp &op)
{
    return qstrdup(traceLine(op).c_str());
}
} // namespace dalvex

// Puts a simulated card, whose inputs stand still, behind the port operations and records every
// operation made on it.
class SimulatedCardFixture
{
public:
    explicit SimulatedCardFixture(const dalvex::CardConfig &config)
    {
        auto card = std::make_unique<dalvex::SimulatedCard>(config, [] { return 0.0; });
        m_card = card.get();
        auto trace = std::make_unique<dalvex::TracingPorts>(std::move(card));
        trace->setRecording(true);
        m_trace = trace.get();
        dalvex::installBackend(std::move(trace));
    }
    ~SimulatedCardFixture() { dalvex::installBackend(nullptr); }

    dalvex::SimulatedCard &card() { return *m_card; }
    const std::vector<dalvex::PortOp> &ops() const { return m_trace->ops(); }
    void clear() { m_trace->clear(); }

    // The bytes written, in order, to one port.
    QList<int> written(uint32_t port) const
    {
        QList<int> bytes;
        for (const auto &op : ops())
            if (op.kind == dalvex::PortOp::Out && op.port == port)
                bytes.append(op.value);
        return bytes;
    }

private:
    dalvex::SimulatedCard *m_card;
    dalvex::TracingPorts *m_trace;
};

// Bytes of a serial frame's bits, most significant first, as the card's serial ports take them.
inline QList<int> serialBits(uint32_t value, int count)
{
    QList<int> bytes;
    for (int bit = count - 1; bit >= 0; --bit)
        bytes.append(((value >> bit) & 1) ? 0x81 : 0x01);
    return bytes;
}
