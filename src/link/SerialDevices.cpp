/*
 * Lists the system's serial devices through QSerialPortInfo and names each by the by-id folder
 * entry that resolves to the same canonical file, when there is one. It also rebuilds the ports
 * file's lines so that one COMn key maps to a given path. portsFileLinesWith only works on lines
 * it is given and returns new ones.
 */
#include "link/SerialDevices.h"

#include "base/Conversions.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace kemrul {

QString stableDeviceName(const QString &node, const QString &byIdFolder)
{
    // An empty canonical path means the node could not be resolved; it is then returned as it is,
    // never matched against the folder.
    const QString target = QFileInfo(node).canonicalFilePath();
    if (target.isEmpty())
        return node;
    const QDir folder(byIdFolder);
    // Device nodes pass as System entries, not Files. Name order makes the first of several names
    // for one node win.
    const QStringList names = folder.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (QFileInfo(path).canonicalFilePath() == target)
            return path;
    }
    return node;
}

QList<SerialDeviceEntry> listSerialDevices(const QString &byIdFolder)
{
    QList<SerialDeviceEntry> devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString node = info.systemLocation();
        devices.append({stableDeviceName(node, byIdFolder), node, info.description(), info.manufacturer()});
    }
    // The order is a plain string order, so "/dev/ttyUSB10" comes before "/dev/ttyUSB2".
    std::sort(devices.begin(), devices.end(),
              [](const SerialDeviceEntry &a, const SerialDeviceEntry &b) { return a.node < b.node; });
    return devices;
}

QStringList portsFileLinesWith(const QStringList &lines, int n, const QString &path)
{
    const QString key = QStringLiteral("COM") + QString::number(n);
    const QString line = key + QLatin1Char('=') + path;
    QStringList out;
    bool placed = false;
    for (const QString &l : lines) {
        QString lineKey;
        QString value;
        SplitKeyValue(l, lineKey, value);
        // A line without '=' is kept even when its split key matches. Example: ["COM1=/a", "x",
        // "COM1=/b"] with n 1 and path "/c" gives ["COM1=/c", "x"].
        if (l.contains(QLatin1Char('=')) && lineKey == key) {
            // Only the first matching line is replaced; later duplicates are dropped.
            if (!placed)
                out << line;
            placed = true;
            continue;
        }
        out << l;
    }
    if (!placed)
        out << line;
    return out;
}

} // namespace kemrul
