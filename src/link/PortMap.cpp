#include "link/PortMap.h"

#include "base/AppPaths.h"
#include "base/Conversions.h"
#include "base/FileAccess.h"
#include "base/TextLines.h"
#include "link/SerialDevices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <array>

namespace kemrul {

namespace {

constexpr int ComPorts = 8;

const char *const PortsFileUnreadable =
    QT_TRANSLATE_NOOP("kemrul::PortMap", "Soubor portů %1 nelze přečíst (%2): port %3 nebyl otevřen.");

// 1..8 for "COM1".."COM8" (any letter case), 0 for every other name.
int comNumber(const QString &name)
{
    if (name.size() != 4 || !name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    const char16_t d = name[3].unicode();
    return (d >= u'1' && d <= u'8') ? d - u'0' : 0;
}

// The ports file as last read: every open asks for it, so it is read again only when it changed,
// and only its eight paths are kept, whatever its length.
struct PortsFile
{
    QString path;
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed;
    std::array<QString, ComPorts> paths; // the last "COMn=path" line of each name
};

PortsFile &cached()
{
    static PortsFile file;
    return file;
}

// The paths of the ports file; false with the reason when it is there but cannot be read.
bool readPortsFile(const QString &path, const QFileInfo &info, PortsFile &out, QString &reason)
{
    PortsFile read;
    read.path = path;
    read.size = info.size();
    read.modified = info.lastModified();
    read.changed = info.metadataChangeTime();
    const bool ok = forEachTextLine(
        path,
        [&read](const QString &line, int) {
            QString key;
            QString upperValue;
            SplitKeyValue(line, key, upperValue);
            const int eq = line.indexOf(QLatin1Char('='));
            const int n = comNumber(key);
            // Keys in any case (the split upper-cases them), the path as written.
            if (eq < 0 || n == 0)
                return true;
            const QString device = line.mid(eq + 1).trimmed();
            if (!device.isEmpty())
                read.paths[static_cast<std::size_t>(n - 1)] = device;
            return true;
        },
        255, LineEncoding::Utf8, &reason);
    if (ok)
        out = read;
    return ok;
}

} // namespace

QString portsFilePath()
{
    return paths::definitionsFolder() + QStringLiteral("/ports");
}

PortDevice portDevice(const QString &portName)
{
#ifdef Q_OS_WIN
    return {portName, {}, {}};
#else
    const int n = comNumber(portName);
    if (n == 0)
        return {portName, {}, {}};
    const QString fromEnvironment = qEnvironmentVariable(qPrintable(QStringLiteral("KEMRUL_COM") + QString::number(n)));
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment, {}, {}};

    const QString fallback = QStringLiteral("/dev/ttyUSB") + QString::number(n - 1);
    const QString path = portsFilePath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        cached() = PortsFile{};
        return {fallback, {}, {}};
    }
    PortsFile &file = cached();
    QString reason;
    const bool same = file.path == path && info.isFile() && file.size == info.size() && file.modified == info.lastModified()
                      && file.changed == info.metadataChangeTime();
    if (!same && !readPortsFile(path, info, file, reason)) {
        file = PortsFile{};
        return {{}, QString::fromUtf8(PortsFileUnreadable).arg(nativePath(path), loggedReason(reason), portName),
                QCoreApplication::translate("kemrul::PortMap", PortsFileUnreadable)
                    .arg(nativePath(path), reason, portName)};
    }
    const QString &fromFile = file.paths[static_cast<std::size_t>(n - 1)];
    return {fromFile.isEmpty() ? fallback : fromFile, {}, {}};
#endif
}

bool mapPortToDevice(int n, const QString &path, QString *reason)
{
    const QString file = portsFilePath();
    QStringList lines;
    QString why;
    // A file that cannot be read whole is not replaced: neither by one line nor by a copy with a
    // long line cut (read two over the limit, as a cut never splits a surrogate pair).
    bool done = !QFileInfo::exists(file) || readTextLines(file, lines, ShortTextLength + 2, &why);
    for (int i = 0; done && i < lines.size(); ++i) {
        if (lines[i].size() > ShortTextLength) {
            why = QCoreApplication::translate("kemrul::PortMap", "řádek %1 je delší než %2 znaků")
                      .arg(QString::number(i + 1), QString::number(ShortTextLength));
            done = false;
        }
    }
    if (done) {
        QDir().mkpath(paths::definitionsFolder());
        done = writeTextLines(file, portsFileLinesWith(lines, n, path), why);
    }
    if (!done && reason)
        *reason = why;
    return done;
}

QString devicePathForPort(const QString &portName)
{
    return portDevice(portName).path;
}

} // namespace kemrul
