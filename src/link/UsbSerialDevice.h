#pragma once

#include "link/UsbBackend.h"

#include <QList>
#include <QSerialPort>
#include <QString>
#include <array>
#include <memory>

namespace kemrul {

// Serial port errors onto USB statuses; a time-out is no error here.
struct SerialErrorStatus
{
    QSerialPort::SerialPortError error;
    int status;
    bool gone; // the device is no longer there
};

inline constexpr std::array<SerialErrorStatus, 10> SerialErrorStatuses{{
    {QSerialPort::NoError, UsbStatus::Ok, false},
    {QSerialPort::TimeoutError, UsbStatus::Ok, false},
    {QSerialPort::DeviceNotFoundError, UsbStatus::DeviceNotFound, true},
    {QSerialPort::PermissionError, UsbStatus::DeviceNotOpened, false},
    {QSerialPort::OpenError, UsbStatus::DeviceNotOpened, false},
    {QSerialPort::NotOpenError, UsbStatus::InvalidHandle, false},
    {QSerialPort::ResourceError, UsbStatus::IoError, true},
    {QSerialPort::WriteError, UsbStatus::IoError, false},
    {QSerialPort::ReadError, UsbStatus::IoError, false},
    {QSerialPort::UnsupportedOperationError, UsbStatus::InvalidParameter, false},
}};

// Status for a serial port error; errors the table does not name are input/output errors.
int statusForSerialError(QSerialPort::SerialPortError error);

// An FTDI bridge reached through a serial device node: the kernel's FTDI driver (/dev/ttyUSBn)
// or a stand-in (a pseudo-terminal). The node is opened exclusively and locked against other
// programs under any of its names.
class UsbSerialDevice : public UsbDevice
{
public:
    // Fails with DeviceNotFound when there is no such node.
    static int open(const QString &path, std::unique_ptr<UsbDevice> &device);
    ~UsbSerialDevice() override;

    int setDataCharacteristics() override;
    int setFlowControlNone() override;
    int setBaudRate(std::uint32_t baudRate) override;
    int reset() override;
    int purgeReceive() override;
    int purgeTransmit() override;
    int setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    int queueStatus(std::uint32_t &waiting, std::uint32_t waitMs) override;
    int read(char *buffer, std::uint32_t size, std::uint32_t &got) override;
    int write(const char *bytes, std::uint32_t size, std::uint32_t &written) override;
    int close() override;
    bool gone() const override { return m_gone; }

private:
    explicit UsbSerialDevice(std::unique_ptr<QSerialPort> port);
    // Status of the port's last error, which it then forgets; notes a vanished device.
    int takeError();
    int applied(bool ok);

    std::unique_ptr<QSerialPort> m_port;
    std::uint32_t m_writeTimeoutMs = 0;
    bool m_gone = false;
};

// A bridge reached through a serial device node.
struct UsbNode
{
    QString description;
    QString path; // empty: nothing to open; opening it finds no device
};

// Backends whose devices are serial nodes: descriptions by index from the last listing; the open
// takes the node listed at the index, or by description from a fresh listing.
class UsbNodeBackend : public UsbBackend
{
public:
    int deviceCount(std::uint32_t &count) override;
    int description(std::uint32_t index, QString &text) override;
    int open(int index, const QString &description, std::unique_ptr<UsbDevice> &device) override;

protected:
    virtual QList<UsbNode> nodes() = 0;

private:
    QList<UsbNode> m_listed;
};

} // namespace kemrul
