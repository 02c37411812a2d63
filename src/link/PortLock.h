#pragma once

#include <QString>

class QSerialPort;

namespace kemrul {

// Why an open of a port failed. PortsFileUnreadable: the ports file is there but cannot be read,
// so the port's device is not known.
enum class PortOpenFailure { None, NoDevice, Busy, PortsFileUnreadable, Other };

// Qt's lock file is named after the path as given and TIOCEXCL does not stop root, so the same
// device under another name, or a second program run as root, would get through both. An
// exclusive lock on the device's own open descriptor holds for every name and every user.
// False when another program holds the device; true where there is nothing to lock.
bool lockOpenPort(const QSerialPort &port);

// After an open failed: whether another program holds the device at `path`.
bool deviceHeldElsewhere(const QString &path);

// A port as messages name it: "port (path)", or the port alone when the path is none or the same.
QString portNamed(const QString &port, const QString &path);

// What is said when another program holds the port: in the activity log as written, and as the
// operator reads it in the window's language (kemrulctl prints its own English line). `port` as
// the operator knows it, `path` the device behind it (left out when the same).
QString portBusyText(const QString &port, const QString &path);
QString portBusyShownText(const QString &port, const QString &path);

} // namespace kemrul
