#pragma once

#include "link/UsbBackend.h"

#include <QList>
#include <QString>

namespace kemrul {

// An FTDI bridge that the kernel's serial driver holds.
struct KernelSerialDevice
{
    QString description; // the USB product string
    QString node;        // "/dev/ttyUSB0"
    int bus = -1;        // USB bus and device number, to tell it apart in other listings
    int address = -1;
};

constexpr const char *FtdiVendorId = "0403";

// The FTDI bridges among the terminals under `sysRoot`/class/tty, their nodes under `devRoot`,
// in the order of their names (ttyUSB2 before ttyUSB10). Needs no rights beyond reading sysfs.
QList<KernelSerialDevice> listKernelSerialDevices(const QString &sysRoot = QStringLiteral("/sys"),
                                                  const QString &devRoot = QStringLiteral("/dev"));

// FTDI bridges bound to the kernel's serial driver, opened through their terminal nodes.
class UsbKernelSerialBackend : public UsbBackend
{
public:
    explicit UsbKernelSerialBackend(QString sysRoot = QStringLiteral("/sys"), QString devRoot = QStringLiteral("/dev"));

    int deviceCount(std::uint32_t &count) override;
    int description(std::uint32_t index, QString &text) override;
    int open(const QString &description, std::unique_ptr<UsbDevice> &device) override;

    const QList<KernelSerialDevice> &listed() const { return m_listed; }

private:
    QString m_sysRoot;
    QString m_devRoot;
    QList<KernelSerialDevice> m_listed;
};

} // namespace kemrul
