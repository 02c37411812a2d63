#pragma once

#include "link/Link.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QSerialPort;

namespace kemrul {

// The serial link over one port with its own 256-byte receive ring. Waits in the operating
// system for bytes (never spins) up to the same deadline a busy poll would have.
class SerialLink : public Link
{
public:
    SerialLink();
    ~SerialLink() override;

    // Port name as the operator sees it ("COM3") or a device path. False only when the port
    // cannot be opened; settings the device refuses (DTR/RTS on a pseudo-terminal) are not failures.
    bool open(const QString &portName, std::int32_t baudRate, char parity, double stopBits, std::uint8_t dataBits);
    void close();

    LinkKind kind() const override { return LinkKind::Serial; }
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    bool readLine(std::uint32_t timeoutMs, QByteArray &reply) override;

    QString devicePath() const { return m_devicePath; }

private:
    std::unique_ptr<QSerialPort> m_port;
    QString m_devicePath;
    std::array<char, 256> m_ring{};
    std::uint8_t m_writePos = 0;
    std::uint8_t m_readPos = 0;
    bool m_overlong = false; // more than 255 bytes since the last CR: the rest is dropped
};

// The module-wide link that the window, the engine and the driver dialog share.
SerialLink &asyncLink();

bool AsyncOpen(const QString &portName, std::int32_t baudRate, char parity, double stopBits, std::uint8_t dataBits);
void AsyncClose();
void AsyncWrite(const QString &text);
bool AsyncReadLine(std::uint32_t timeoutMs, QString &reply);

} // namespace kemrul
