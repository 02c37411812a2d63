#pragma once

#include <QByteArray>
#include <cstdint>

namespace kemrul {

enum class LinkKind { Serial, Usb };

// One open connection to a unit. The engine frames commands and knows nothing of the backend.
// A short read is normal data; only the engine turns a missing reply into its outcome.
class Link
{
public:
    virtual ~Link() = default;
    virtual LinkKind kind() const = 0;
    virtual bool isOpen() const = 0;
    // Sends the bytes as given. Failures are not reported: they surface as a missing reply.
    virtual void write(const QByteArray &bytes) = 0;
    // Reads one reply within the time-out. Serial: the text before the CR, CR dropped.
    // USB: the received text ending in CR, CR kept. On false the serial link leaves `reply` as it was.
    virtual bool readLine(std::uint32_t timeoutMs, QByteArray &reply) = 0;
    // The device reported itself gone (unplugged, hung up) and the link closed itself. Stays
    // set until the next open, so whoever owns the link can tell the operator once.
    virtual bool deviceLost() const { return false; }
};

} // namespace kemrul
