#pragma once

#include "link/UsbSerialDevice.h"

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
class UsbKernelSerialBackend : public UsbNodeBackend
{
public:
    explicit UsbKernelSerialBackend(QString sysRoot = QStringLiteral("/sys"), QString devRoot = QStringLiteral("/dev"));

    // The devices of the last listing, with their USB bus and address.
    const QList<KernelSerialDevice> &listed() const { return m_listed; }

protected:
    QList<UsbNode> nodes() override;

private:
    QString m_sysRoot;
    QString m_devRoot;
    QList<KernelSerialDevice> m_listed;
};

} // namespace kemrul
