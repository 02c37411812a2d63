#pragma once

#include "link/Link.h"
#include "sim/UnitSim.h"

#include <QByteArray>
#include <QList>
#include <deque>

namespace kemrul::test {

// A link straight into an in-process simulated unit: every CR-ended line written is handled at
// once and its reply waits for the next read. No timing, no pseudo-terminal.
class SimLink : public Link
{
public:
    explicit SimLink(sim::UnitConfig config = {}) : unit(std::move(config)) {}

    LinkKind kind() const override { return LinkKind::Serial; }
    bool isOpen() const override { return open; }
    void write(const QByteArray &bytes) override
    {
        if (!open)
            return;
        for (const auto &chunk : unit.receive(bytes))
            m_pending += chunk.bytes;
    }
    bool readLine(std::uint32_t timeoutMs, QByteArray &reply) override
    {
        readTimeouts << timeoutMs;
        const int cr = m_pending.indexOf('\r');
        if (!open || cr < 0)
            return false;
        reply = m_pending.left(cr);
        m_pending.remove(0, cr + 1);
        return true;
    }

    sim::UnitSim unit;
    bool open = true;
    QList<std::uint32_t> readTimeouts;

private:
    QByteArray m_pending;
};

} // namespace kemrul::test
