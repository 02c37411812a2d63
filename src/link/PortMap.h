#pragma once

#include <QString>

namespace kemrul {

// The definitions folder's "ports" file.
QString portsFilePath();

// The device behind an operator-visible port name. "COM1".."COM8" resolve (on Linux) to
// KEMRUL_COMn, else a "COMn=path" line of the definitions folder's "ports" file, else
// /dev/ttyUSB(n-1). Any other name is returned unchanged (on Windows every name is).
// A ports file that is there but cannot be read gives no path at all: the fallback might be
// another unit.
QString devicePathForPort(const QString &portName);

// Maps "COMn" onto the device `path` in the definitions folder's ports file, which is written
// anew atomically. False (the old file whole, `reason` the system's words) when it cannot be
// read or written, or holds a line longer than a short text, which a copy would cut.
bool mapPortToDevice(int n, const QString &path, QString *reason = nullptr);

// The same, with the reason when there is no path: the file and the system's words, as the
// activity log keeps it and as the operator reads it.
struct PortDevice
{
    QString path;
    QString error;
    QString shownError;
};
PortDevice portDevice(const QString &portName);

} // namespace kemrul
