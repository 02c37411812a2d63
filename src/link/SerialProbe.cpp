/*
 * Sends one frame to several serial ports at once and gathers each port's line up to a CR. Each
 * port owns one SerialLink at the same index, which stays open across probes and only has its
 * speed changed. probe writes to every open port, takes what is already waiting, and, if still
 * undecided, runs a local event loop that the ports' readyRead or one deadline timer ends.
 */
#include "link/SerialProbe.h"

#include "link/Async.h"
#include "link/PortAccess.h"
#include "link/PortMap.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace kemrul {

namespace {

// Decided once every port ahead of the first good answer has had its say.
bool decided(const QList<ProbeReply> &replies)
{
    // Walks the ports in order: an open port still waiting blocks the decision, and the first
    // non-empty reply settles it. Example: [not opened, answered empty, waiting, answered "X"] is
    // undecided because of the third port.
    for (const ProbeReply &r : replies) {
        if (!r.opened)
            continue;
        if (!r.answered)
            return false;
        if (!r.reply.isEmpty())
            return true;
    }
    return true;
}

} // namespace

// One link per port, matched by index.
SerialProbe::SerialProbe(QStringList ports) : m_ports(std::move(ports))
{
    for (int i = 0; i < m_ports.size(); ++i)
        m_links.push_back(std::make_unique<SerialLink>());
}

SerialProbe::~SerialProbe() = default;

void SerialProbe::close()
{
    for (auto &link : m_links)
        link->close();
}

QList<ProbeReply> SerialProbe::probe(std::int32_t baudRate, const QByteArray &frame, std::uint32_t timeoutMs)
{
    QList<ProbeReply> replies(m_ports.size());
    for (int i = 0; i < m_ports.size(); ++i) {
        SerialLink &link = *m_links[static_cast<std::size_t>(i)];
        // What came late for the last speed must not begin a reply at this one.
        const bool open = (link.isOpen() && link.changeSpeed(baudRate)) || link.open(m_ports[i], baudRate, 'n', 1, 8);
        replies[i].opened = open;
        if (open)
            link.write(frame);
        else
            replies[i].accessRefused = accessRefused(devicePathForPort(m_ports[i]));
    }
    auto take = [&](int i) {
        ProbeReply &r = replies[i];
        SerialLink &link = *m_links[static_cast<std::size_t>(i)];
        // Each port keeps only its first line; anything after it is ignored.
        if (r.opened && !r.answered && link.takeLine(r.reply))
            r.answered = true;
    };
    for (int i = 0; i < m_ports.size(); ++i)
        take(i);
    if (decided(replies))
        return replies;

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (int i = 0; i < m_ports.size(); ++i) {
        const QSerialPort *port = m_links[static_cast<std::size_t>(i)]->port();
        if (!replies[i].opened || !port)
            continue;
        // The lambda holds `replies` and `loop` by reference, which holds because the loop runs
        // inside this call. The connections end with `loop` when it is destroyed at return.
        QObject::connect(port, &QIODevice::readyRead, &loop, [&, i] {
            take(i);
            if (decided(replies))
                loop.quit();
        });
    }
    // QTimer takes an int of milliseconds; the clamp to 86,400,000 keeps a large timeoutMs from
    // overflowing it.
    deadline.start(static_cast<int>(std::min<std::uint32_t>(timeoutMs, 24u * 3600 * 1000)));
    loop.exec();
    // A CR already waiting counts, as it does for a single port.
    for (int i = 0; i < m_ports.size(); ++i)
        take(i);
    return replies;
}

} // namespace kemrul
