#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kemrul {

// A serial device the system has, as the operator picks it from a list.
struct SerialDeviceEntry
{
    QString path;         // its stable /dev/serial/by-id name when it has one, else its node
    QString node;         // "/dev/ttyUSB0"
    QString description;
    QString manufacturer;
};

// Every serial device the system has: USB serial adapters (ttyUSB, ttyACM), built-in ports
// (ttyS) and the rest Qt finds, in the order of their names.
QList<SerialDeviceEntry> listSerialDevices(const QString &byIdFolder = QStringLiteral("/dev/serial/by-id"));

// The name in `byIdFolder` that leads to `node`, or `node` itself: that name stays the same
// when the adapter is plugged in elsewhere or after another.
QString stableDeviceName(const QString &node, const QString &byIdFolder);

// The lines of the ports file with COMn mapped to `path`: the port's lines (keys in any case)
// give way to one new line where the first of them was, or at the end; the rest stays as it was.
QStringList portsFileLinesWith(const QStringList &lines, int n, const QString &path);

} // namespace kemrul
