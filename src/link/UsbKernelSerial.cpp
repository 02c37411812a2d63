/*
 * Finds FTDI bridges bound to the kernel's serial driver by walking sysfs. Each terminal under
 * class/tty is traced from its device link up to the nearest USB device folder. It is kept only if
 * that folder's vendor id matches, and is then described from the folder's product, busnum and
 * devnum files. The backend redoes this listing on every nodes() call and stores the result, so
 * listed() always reflects the most recent listing.
 */
#include "link/UsbKernelSerial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace kemrul {

namespace {

// Reads at most 4096 bytes of the first line and strips any trailing CR or LF; the result is empty
// when the file cannot be opened.
QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// Returns -1 when the file is missing or its first line is not an integer, which matches the
// defaults of KernelSerialDevice.
int numberIn(const QString &path)
{
    bool ok = false;
    const int n = firstLine(path).trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The USB device a terminal hangs off: the nearest folder above it with a vendor id.
QString usbDeviceFolder(const QString &ttyEntry, const QString &sysRoot)
{
    QString folder = QFileInfo(ttyEntry + QStringLiteral("/device")).canonicalFilePath();
    const QString root = QFileInfo(sysRoot).canonicalFilePath();
    // Climbs toward sysRoot and gives up at the root, at an empty path, or once the canonical path
    // lies outside the root, for example when the device link resolves somewhere else.
    while (!folder.isEmpty() && folder != root && folder.startsWith(root)) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor")))
            return folder;
        folder = QFileInfo(folder).path();
    }
    return {};
}

// "ttyUSB2" before "ttyUSB10": the stem, then the number that ends the name.
bool byNameAndNumber(const QString &a, const QString &b)
{
    auto split = [](const QString &name) {
        int at = name.size();
        while (at > 0 && name[at - 1].isDigit())
            --at;
        return std::make_pair(name.left(at), name.mid(at).toULongLong());
    };
    const auto x = split(a);
    const auto y = split(b);
    // When stem and number tie, plain string order keeps the ordering strict: "ttyUSB01" and
    // "ttyUSB1" both split to ("ttyUSB", 1).
    return x != y ? x < y : a < b;
}

} // namespace

QList<KernelSerialDevice> listKernelSerialDevices(const QString &sysRoot, const QString &devRoot)
{
    const QDir ttys(sysRoot + QStringLiteral("/class/tty"));
    QStringList names = ttys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    std::sort(names.begin(), names.end(), byNameAndNumber);

    QList<KernelSerialDevice> devices;
    for (const QString &name : names) {
        const QString usb = usbDeviceFolder(ttys.filePath(name), sysRoot);
        // Skips terminals that sit under no USB device and bridges from any other vendor.
        if (usb.isEmpty() || firstLine(usb + QStringLiteral("/idVendor")).trimmed() != QLatin1String(FtdiVendorId))
            continue;
        KernelSerialDevice d;
        d.description = firstLine(usb + QStringLiteral("/product"));
        d.node = devRoot + QLatin1Char('/') + name;
        d.bus = numberIn(usb + QStringLiteral("/busnum"));
        d.address = numberIn(usb + QStringLiteral("/devnum"));
        devices.append(d);
    }
    return devices;
}

UsbKernelSerialBackend::UsbKernelSerialBackend(QString sysRoot, QString devRoot)
    : m_sysRoot(std::move(sysRoot)), m_devRoot(std::move(devRoot))
{
}

QList<UsbNode> UsbKernelSerialBackend::nodes()
{
    // Replaces the previous listing on every call.
    m_listed = listKernelSerialDevices(m_sysRoot, m_devRoot);
    QList<UsbNode> nodes;
    for (const KernelSerialDevice &d : m_listed)
        nodes.append({d.description, d.node});
    return nodes;
}

} // namespace kemrul
