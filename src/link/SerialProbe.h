#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace kemrul {

class SerialLink;

// What one port of a probe came to.
struct ProbeReply
{
    bool opened = false;
    bool accessRefused = false; // the device is there, but not for this user
    bool answered = false; // a line up to a CR came
    QByteArray reply;      // that line without its CR
};

// Asks several serial ports the same thing at once. The ports stay open from one probe to the
// next (only the speed changes), since opening and closing eight ports for each of 56 probes
// would cost more than the probes' waits; a port that did not open is tried again each time.
class SerialProbe
{
public:
    explicit SerialProbe(QStringList ports);
    ~SerialProbe();
    SerialProbe(const SerialProbe &) = delete;
    SerialProbe &operator=(const SerialProbe &) = delete;

    // Sends `frame` on every port at `baudRate` and waits one `timeoutMs` for all their replies
    // together. A port first in the list among those open that answered cannot be beaten: the
    // wait ends there. Waits in the event loop, so windows repaint and their buttons are heard
    // meanwhile; never spins.
    QList<ProbeReply> probe(std::int32_t baudRate, const QByteArray &frame, std::uint32_t timeoutMs);
    // Lets every port go, for another to open it.
    void close();

private:
    QStringList m_ports;
    std::vector<std::unique_ptr<SerialLink>> m_links;
};

} // namespace kemrul
