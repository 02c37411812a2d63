#pragma once

#include "link/Link.h"
#include "link/PortLock.h"

#include <QSerialPort>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kemrul {

// Parity by the letter the callers pass; any other letter leaves the port's parity as it is.
struct ParityLetter
{
    char letter;
    QSerialPort::Parity parity;
};

inline constexpr std::array<ParityLetter, 5> ParityLetters{{
    {'n', QSerialPort::NoParity},
    {'o', QSerialPort::OddParity},
    {'e', QSerialPort::EvenParity},
    {'m', QSerialPort::MarkParity},
    {'s', QSerialPort::SpaceParity},
}};

// Stop bits by a real number: the first row whose upper bound the value does not pass.
struct StopBitRange
{
    double upperBound;
    bool upperInclusive;
    QSerialPort::StopBits stopBits;
};

inline constexpr std::array<StopBitRange, 3> StopBitRanges{{
    {1.0, true, QSerialPort::OneStop},
    {2.0, false, QSerialPort::OneAndHalfStop},
    {1e308, true, QSerialPort::TwoStop},
}};

std::optional<QSerialPort::Parity> parityForLetter(char letter);
// A value no row takes (NaN) gives one stop bit, what every caller asks for.
QSerialPort::StopBits stopBitsForValue(double value);
// 5..8; any other count leaves the port's data bits as they are.
std::optional<QSerialPort::DataBits> dataBitsForCount(std::uint8_t count);

// The serial link over one port with its own 256-byte receive ring. Waits in the operating
// system for bytes (never spins) up to the same deadline a busy poll would have.
class SerialLink : public Link
{
public:
    static constexpr int RingSize = 256;
    static constexpr int DiscardOnWrite = 256;
    // A reply longer than this keeps its first MaxReply bytes; the rest up to the CR is dropped.
    static constexpr int MaxReply = RingSize - 1;

    SerialLink();
    ~SerialLink() override;

    // Port name as the operator sees it ("COM3") or a device path. False only when the port
    // cannot be opened; settings the device refuses (DTR/RTS on a pseudo-terminal) are not failures.
    // An open port is closed first. A device another program holds, under any name, is not opened.
    bool open(const QString &portName, std::int32_t baudRate, char parity, double stopBits, std::uint8_t dataBits);
    void close();
    // Another speed on the open port, with nothing left of what came before: as if it had just
    // been opened at that speed. False when the port is not open or refuses the speed.
    bool changeSpeed(std::int32_t baudRate);
    // Why the last open failed (None after a good one), and what is said of it: as the activity
    // log keeps it and as the operator reads it (empty where the failure is not told: a missing
    // or refused device).
    PortOpenFailure openFailure() const { return m_openFailure; }
    QString openFailureText() const { return m_openFailureText; }
    QString openFailureShownText() const { return m_openFailureShownText; }

    LinkKind kind() const override { return LinkKind::Serial; }
    bool isOpen() const override;
    // Drops up to 256 bytes waiting in the port (not the ring), then sends every byte. What a
    // failed or timed-out write could not send is dropped: it must never go out with a later frame.
    void write(const QByteArray &bytes) override;
    // One reply up to a CR. Bytes taken before a time-out stay in the ring and begin the next reply.
    bool readLine(std::uint32_t timeoutMs, QByteArray &reply) override;
    // What readLine does with the bytes waiting now, without waiting for more.
    bool takeLine(QByteArray &reply);
    bool deviceLost() const override { return m_lost; }

    QString devicePath() const { return m_devicePath; }
    // The open port, for callers that need its settings (null when closed).
    const QSerialPort *port() const { return m_port.get(); }

private:
    void store(char byte);
    QByteArray takeRing();
    // After a failed port operation: closes the link when the device is gone. True if it was.
    bool closeIfGone();

    std::unique_ptr<QSerialPort> m_port;
    QString m_devicePath;
    std::array<char, RingSize> m_ring{};
    std::uint8_t m_writePos = 0;
    std::uint8_t m_readPos = 0;
    bool m_lost = false;
    PortOpenFailure m_openFailure = PortOpenFailure::None;
    QString m_openFailureText;
    QString m_openFailureShownText;
};

// The module-wide link that the window, the engine and the driver dialog share.
SerialLink &asyncLink();

bool AsyncOpen(const QString &portName, std::int32_t baudRate, char parity, double stopBits, std::uint8_t dataBits);
void AsyncClose();
// Why the last AsyncOpen failed, and the text for the log and for the operator.
PortOpenFailure AsyncOpenFailure();
QString AsyncOpenFailureText();
QString AsyncOpenFailureShownText();
void AsyncWrite(const QString &text);
bool AsyncReadLine(std::uint32_t timeoutMs, QString &reply);

} // namespace kemrul
