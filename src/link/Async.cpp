#include "link/Async.h"

#include "link/PortMap.h"
#include "link/SerialHangUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace kemrul {

namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Rounded up: a wait that ends a little before the deadline would only wake us for nothing.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<decltype(ms)>(ms, 24 * 3600 * 1000));
}

} // namespace

std::optional<QSerialPort::Parity> parityForLetter(char letter)
{
    for (const ParityLetter &row : ParityLetters) {
        if (row.letter == letter)
            return row.parity;
    }
    return std::nullopt;
}

QSerialPort::StopBits stopBitsForValue(double value)
{
    for (const StopBitRange &row : StopBitRanges) {
        if (value < row.upperBound || (row.upperInclusive && value == row.upperBound))
            return row.stopBits;
    }
    if (!std::isnan(value))
        return StopBitRanges.back().stopBits; // beyond the last bound: still "2 or more"
    return QSerialPort::OneStop;
}

std::optional<QSerialPort::DataBits> dataBitsForCount(std::uint8_t count)
{
    if (count < 5 || count > 8)
        return std::nullopt;
    return static_cast<QSerialPort::DataBits>(count);
}

SerialLink::SerialLink() = default;

SerialLink::~SerialLink()
{
    close();
}

bool SerialLink::open(const QString &portName, std::int32_t baudRate, char parity, double stopBits, std::uint8_t dataBits)
{
    close();
    m_readPos = 0;
    m_writePos = 0;
    m_lost = false;
    m_openFailure = PortOpenFailure::None;
    m_openFailureText.clear();
    m_openFailureShownText.clear();

    const PortDevice device = portDevice(portName);
    if (!device.error.isEmpty()) {
        m_openFailure = PortOpenFailure::PortsFileUnreadable;
        m_openFailureText = device.error;
        m_openFailureShownText = device.shownError;
        return false;
    }
    const QString path = device.path;
    // Qt syncs a lock file to disk before it tries the device: a node that is not there
    // (most of the unit search's ports) is told at once instead.
    if (QDir::isAbsolutePath(path) && !QFileInfo::exists(path)) {
        m_openFailure = PortOpenFailure::NoDevice;
        return false;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    const bool opened = port->open(QIODevice::ReadWrite);
    if (!opened || !lockOpenPort(*port)) {
        const bool busy = opened || deviceHeldElsewhere(path);
        port->close();
        m_openFailure = busy ? PortOpenFailure::Busy : PortOpenFailure::Other;
        if (busy) {
            m_openFailureText = portBusyText(portName, path);
            m_openFailureShownText = portBusyShownText(portName, path);
        }
        return false;
    }

    // Settings go in after the open, one by one: a device that refuses one of them (a
    // pseudo-terminal refuses DTR/RTS, Linux refuses 1.5 stop bits) is still an open port.
    if (baudRate > 0)
        port->setBaudRate(baudRate);
    if (const auto bits = dataBitsForCount(dataBits))
        port->setDataBits(*bits);
    if (const auto p = parityForLetter(parity))
        port->setParity(*p);
    port->setStopBits(stopBitsForValue(stopBits));
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    port->clearError();

    m_port = std::move(port);
    m_devicePath = path;
    return true;
}

bool SerialLink::changeSpeed(std::int32_t baudRate)
{
    if (!isOpen())
        return false;
    m_readPos = 0;
    m_writePos = 0;
    const bool ok = m_port->setBaudRate(baudRate);
    m_port->clear(QSerialPort::Input);
    m_port->read(m_port->bytesAvailable());
    m_port->clearError();
    return ok;
}

void SerialLink::close()
{
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
    m_devicePath.clear();
}

bool SerialLink::isOpen() const
{
    return m_port && m_port->isOpen();
}

void SerialLink::write(const QByteArray &bytes)
{
    if (!isOpen())
        return;

    // Stale bytes (a line feed after the last CR, a late reply) must not begin the next reply.
    if (m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(0) && closeIfGone())
        return;
    m_port->read(std::min<qint64>(DiscardOnWrite, m_port->bytesAvailable()));

    m_port->write(bytes);
    // No event loop runs inside a transaction: push the bytes out here. The bound only keeps
    // a stuck device from hanging the window; a frame takes milliseconds at any of our speeds.
    const qint32 baud = std::max<qint32>(m_port->baudRate(), 300);
    const auto budget = std::chrono::milliseconds(1000 + bytes.size() * 10 * 1000 / baud);
    const auto deadline = Clock::now() + budget;
    while (m_port->bytesToWrite() > 0) {
        if (!m_port->waitForBytesWritten(std::max(msUntil(deadline), 1)) && Clock::now() >= deadline)
            break;
        if (m_port->error() != QSerialPort::NoError && m_port->error() != QSerialPort::TimeoutError)
            break;
    }
    if (m_port->bytesToWrite() > 0) {
        if (closeIfGone())
            return;
        // A half-sent frame is lost anyway; sent later it would be a command out of order.
        m_port->clear(QSerialPort::Output);
    }
    m_port->clearError();
}

bool SerialLink::closeIfGone()
{
    if (!m_port || (m_port->error() != QSerialPort::ResourceError && !serialDeviceHungUp(*m_port)))
        return false;
    m_port->clear(QSerialPort::Output);
    close();
    m_lost = true;
    return true;
}

void SerialLink::store(char byte)
{
    // Full at MaxReply: one more byte would bring the positions together and empty the ring.
    if (static_cast<std::uint8_t>(m_writePos - m_readPos) == MaxReply)
        return;
    m_ring[m_writePos] = byte;
    ++m_writePos;
}

QByteArray SerialLink::takeRing()
{
    QByteArray text;
    text.reserve(static_cast<std::uint8_t>(m_writePos - m_readPos));
    for (std::uint8_t i = m_readPos; i != m_writePos; ++i)
        text.append(m_ring[i]);
    m_readPos = m_writePos;
    return text;
}

bool SerialLink::readLine(std::uint32_t timeoutMs, QByteArray &reply)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!isOpen()) {
        std::this_thread::sleep_until(deadline);
        return false;
    }

    for (;;) {
        // What is already waiting is taken before the deadline is looked at, so a waiting CR
        // ends the read even when the time is up (and a time-out of 0 still reads once).
        if (takeLine(reply))
            return true;

        if (Clock::now() >= deadline) {
            m_port->clearError();
            return false;
        }
        if (!m_port->waitForReadyRead(msUntil(deadline))
            && m_port->error() != QSerialPort::TimeoutError) {
            if (closeIfGone()) {
                // As for any port that is not open: the missing reply takes its time-out.
                std::this_thread::sleep_until(deadline);
                return false;
            }
            // Any other error may repeat at once, every time: nap instead of spinning.
            std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(5), deadline - Clock::now()));
        }
        m_port->clearError();
    }
}

bool SerialLink::takeLine(QByteArray &reply)
{
    if (!isOpen())
        return false;
    if (m_port->bytesAvailable() == 0)
        m_port->waitForReadyRead(0);
    char byte = 0;
    while (m_port->getChar(&byte)) {
        if (byte == '\r') {
            m_port->clearError();
            reply = takeRing();
            return true;
        }
        store(byte);
    }
    return false;
}

SerialLink &asyncLink()
{
    static SerialLink link;
    // The port goes before the application object does, not at static destruction.
    static const bool closedAtExit = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { asyncLink().close(); });
        return true;
    }();
    (void)closedAtExit;
    return link;
}

bool AsyncOpen(const QString &portName, std::int32_t baudRate, char parity, double stopBits, std::uint8_t dataBits)
{
    return asyncLink().open(portName, baudRate, parity, stopBits, dataBits);
}

void AsyncClose()
{
    asyncLink().close();
}

PortOpenFailure AsyncOpenFailure()
{
    return asyncLink().openFailure();
}

QString AsyncOpenFailureText()
{
    return asyncLink().openFailureText();
}

QString AsyncOpenFailureShownText()
{
    return asyncLink().openFailureShownText();
}

void AsyncWrite(const QString &text)
{
    asyncLink().write(text.toLatin1());
}

bool AsyncReadLine(std::uint32_t timeoutMs, QString &reply)
{
    QByteArray bytes;
    if (!asyncLink().readLine(timeoutMs, bytes))
        return false;
    reply = QString::fromLatin1(bytes);
    return true;
}

} // namespace kemrul
