/*
 * Wraps a QSerialPort as a UsbDevice and maps Qt's serial errors onto USB statuses.
 * UsbSerialDevice::open checks that the node exists, opens it read-write, then locks it. After
 * that, every operation rejects a closed port with InvalidHandle and passes port errors through
 * takeError, which clears the error and may set the gone flag the link checks. With no event loop
 * running, reads and writes block in the port's wait calls. UsbNodeBackend keeps the last nodes()
 * listing, so descriptions and indexed opens refer to that listing.
 */
#include "link/UsbSerialDevice.h"

#include "link/PortLock.h"
#include "link/SerialHangUp.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <limits>

namespace kemrul {

namespace {

using Clock = std::chrono::steady_clock;

// Linear search of the table; returns null for an error the table does not name.
const SerialErrorStatus *rowFor(QSerialPort::SerialPortError error)
{
    for (const SerialErrorStatus &row : SerialErrorStatuses) {
        if (row.error == error)
            return &row;
    }
    return nullptr;
}

// Writes are pushed out within this when the caller set no write time-out.
constexpr std::uint32_t DefaultWriteBudgetMs = 1000;

} // namespace

int statusForSerialError(QSerialPort::SerialPortError error)
{
    const SerialErrorStatus *row = rowFor(error);
    return row ? row->status : UsbStatus::IoError;
}

int UsbNodeBackend::deviceCount(std::uint32_t &count)
{
    // Every count refreshes the listing; descriptions and indexed opens use it until the next
    // count.
    m_listed = nodes();
    count = static_cast<std::uint32_t>(m_listed.size());
    return UsbStatus::Ok;
}

int UsbNodeBackend::description(std::uint32_t index, QString &text)
{
    if (index >= static_cast<std::uint32_t>(m_listed.size()))
        return UsbStatus::DeviceNotFound;
    text = m_listed[static_cast<int>(index)].description;
    return UsbStatus::Ok;
}

int UsbNodeBackend::open(int index, const QString &description, std::unique_ptr<UsbDevice> &device)
{
    device.reset();
    // The index is used only while its description still matches. This lets twin bridges with the
    // same description be told apart; otherwise the first node with that description in a fresh
    // listing is opened.
    if (index >= 0 && index < m_listed.size() && m_listed[index].description == description)
        return UsbSerialDevice::open(m_listed[index].path, device);
    for (const UsbNode &node : nodes()) {
        if (node.description == description)
            return UsbSerialDevice::open(node.path, device);
    }
    return UsbStatus::DeviceNotFound;
}

int UsbSerialDevice::open(const QString &path, std::unique_ptr<UsbDevice> &device)
{
    device.reset();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return UsbStatus::DeviceNotFound;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    if (!port->open(QIODevice::ReadWrite)) {
        // An open that fails because another program holds the node is reported as busy, not as
        // the mapped port error.
        if (deviceHeldElsewhere(path))
            return UsbStatus::DeviceBusy;
        const int status = statusForSerialError(port->error());
        // Opened but refused as a terminal (not a serial device) still counts as not opened.
        return status == UsbStatus::Ok ? UsbStatus::DeviceNotOpened : status;
    }
    // If locking fails, the port is closed again so the node is not left held.
    if (!lockOpenPort(*port)) {
        port->close();
        return UsbStatus::DeviceBusy;
    }
    device.reset(new UsbSerialDevice(std::move(port)));
    return UsbStatus::Ok;
}

UsbSerialDevice::UsbSerialDevice(std::unique_ptr<QSerialPort> port) : m_port(std::move(port)) {}

UsbSerialDevice::~UsbSerialDevice()
{
    close();
}

int UsbSerialDevice::takeError()
{
    const QSerialPort::SerialPortError error = m_port->error();
    m_port->clearError();
    const SerialErrorStatus *row = rowFor(error);
    // Marks the device gone when the table says so, or when any real error (not a time-out)
    // coincides with a hang-up on the port.
    if ((row && row->gone) || (error != QSerialPort::NoError && error != QSerialPort::TimeoutError && serialDeviceHungUp(*m_port)))
        m_gone = true;
    return row ? row->status : UsbStatus::IoError;
}

int UsbSerialDevice::applied(bool ok)
{
    const int status = takeError();
    if (ok)
        return UsbStatus::Ok;
    // A setter that returned false without recording an error still counts as IoError.
    return status == UsbStatus::Ok ? UsbStatus::IoError : status;
}

int UsbSerialDevice::setDataCharacteristics()
{
    if (!m_port->isOpen())
        return UsbStatus::InvalidHandle;
    bool ok = m_port->setDataBits(QSerialPort::Data8);
    // The setter runs before `&& ok`, so all three are attempted even after one fails.
    ok = m_port->setParity(QSerialPort::NoParity) && ok;
    ok = m_port->setStopBits(QSerialPort::OneStop) && ok;
    return applied(ok);
}

int UsbSerialDevice::setFlowControlNone()
{
    if (!m_port->isOpen())
        return UsbStatus::InvalidHandle;
    return applied(m_port->setFlowControl(QSerialPort::NoFlowControl));
}

int UsbSerialDevice::setBaudRate(std::uint32_t baudRate)
{
    if (!m_port->isOpen())
        return UsbStatus::InvalidHandle;
    // QSerialPort takes a qint32, so 0 and anything above its maximum are rejected.
    if (baudRate == 0 || baudRate > static_cast<std::uint32_t>(std::numeric_limits<qint32>::max()))
        return UsbStatus::InvalidParameter;
    return applied(m_port->setBaudRate(static_cast<qint32>(baudRate)));
}

int UsbSerialDevice::reset()
{
    // A serial node has no bridge reset; what is left of an earlier exchange goes with the purges.
    return m_port->isOpen() ? UsbStatus::Ok : UsbStatus::InvalidHandle;
}

int UsbSerialDevice::purgeReceive()
{
    if (!m_port->isOpen())
        return UsbStatus::InvalidHandle;
    return applied(m_port->clear(QSerialPort::Input));
}

int UsbSerialDevice::purgeTransmit()
{
    if (!m_port->isOpen())
        return UsbStatus::InvalidHandle;
    return applied(m_port->clear(QSerialPort::Output));
}

int UsbSerialDevice::setTimeouts(std::uint32_t readMs, std::uint32_t writeMs)
{
    (void)readMs; // every read gets its own wait from the caller
    if (!m_port->isOpen())
        return UsbStatus::InvalidHandle;
    // Only the write time-out is kept; 0 means the default budget.
    m_writeTimeoutMs = writeMs;
    return UsbStatus::Ok;
}

int UsbSerialDevice::queueStatus(std::uint32_t &waiting, std::uint32_t waitMs)
{
    waiting = 0;
    if (!m_port->isOpen())
        return UsbStatus::InvalidHandle;
    if (m_port->bytesAvailable() == 0) {
        // A zero wait first picks up bytes already buffered by the driver without blocking.
        m_port->waitForReadyRead(0);
        if (m_port->bytesAvailable() == 0 && waitMs > 0)
            m_port->waitForReadyRead(static_cast<int>(std::min<std::uint32_t>(waitMs, 24u * 3600 * 1000)));
        const int status = takeError();
        // An error is ignored if bytes arrived anyway.
        if (status != UsbStatus::Ok && m_port->bytesAvailable() == 0)
            return status;
    }
    waiting = static_cast<std::uint32_t>(std::min<qint64>(m_port->bytesAvailable(), std::numeric_limits<std::uint32_t>::max()));
    return UsbStatus::Ok;
}

int UsbSerialDevice::read(char *buffer, std::uint32_t size, std::uint32_t &got)
{
    got = 0;
    if (!m_port->isOpen())
        return UsbStatus::InvalidHandle;
    const qint64 n = m_port->read(buffer, size);
    if (n < 0)
        return applied(false);
    got = static_cast<std::uint32_t>(n);
    return UsbStatus::Ok;
}

int UsbSerialDevice::write(const char *bytes, std::uint32_t size, std::uint32_t &written)
{
    written = 0;
    if (!m_port->isOpen())
        return UsbStatus::InvalidHandle;
    const qint64 queued = m_port->write(bytes, size);
    if (queued < 0)
        return applied(false);
    // No event loop runs inside an exchange: push the bytes out here, within the write time-out.
    const auto budget = std::chrono::milliseconds(m_writeTimeoutMs ? m_writeTimeoutMs : DefaultWriteBudgetMs)
                        + std::chrono::milliseconds(size * 10 * 1000 / std::max<qint32>(m_port->baudRate(), 300));
    const auto deadline = Clock::now() + budget;
    while (m_port->bytesToWrite() > 0 && Clock::now() < deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Waits at least 1 ms per pass. Time-outs keep looping until the deadline; any other error
        // ends the loop.
        if (!m_port->waitForBytesWritten(static_cast<int>(std::max<decltype(left)>(left, 1)))
            && m_port->error() != QSerialPort::TimeoutError && m_port->error() != QSerialPort::NoError)
            break;
    }
    const int status = takeError();
    const qint64 unsent = m_port->bytesToWrite();
    // What did not go out now must never go out ahead of a later frame.
    if (unsent > 0)
        m_port->clear(QSerialPort::Output);
    // Clears again so an error raised by the clear itself does not linger into the next call.
    m_port->clearError();
    if (status != UsbStatus::Ok)
        return status;
    // The bytes sent are those queued minus those left unsent, never below 0.
    written = static_cast<std::uint32_t>(queued - std::min<qint64>(queued, unsent));
    return UsbStatus::Ok;
}

int UsbSerialDevice::close()
{
    // Closing an already closed port is Ok.
    if (!m_port->isOpen())
        return UsbStatus::Ok;
    m_port->close();
    m_port->clearError();
    return UsbStatus::Ok;
}

} // namespace kemrul
