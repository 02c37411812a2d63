#include "link/PortMap.h"

#include "base/AppPaths.h"
#include "base/Conversions.h"
#include "base/TextLines.h"
#include "link/SerialDevices.h"

#include <QDir>
#include <QFileInfo>

namespace kemrul {

namespace {

// 1..8 for "COM1".."COM8" (any letter case), 0 for every other name.
int comNumber(const QString &name)
{
    if (name.size() != 4 || !name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    const char16_t d = name[3].unicode();
    return (d >= u'1' && d <= u'8') ? d - u'0' : 0;
}

// The path of the last "COMn=path" line of the ports file; keys in any case, the path as written.
QString pathFromPortsFile(int n)
{
    QStringList lines;
    if (!readTextLines(paths::definitionsFolder() + QStringLiteral("/ports"), lines))
        return {};
    const QString wanted = QStringLiteral("COM") + QString::number(n);
    QString found;
    for (const QString &line : lines) {
        QString key;
        QString upperValue;
        SplitKeyValue(line, key, upperValue);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || key != wanted)
            continue;
        const QString path = line.mid(eq + 1).trimmed();
        if (!path.isEmpty())
            found = path;
    }
    return found;
}

} // namespace

QString devicePathForPort(const QString &portName)
{
#ifdef Q_OS_WIN
    return portName;
#else
    const int n = comNumber(portName);
    if (n == 0)
        return portName;
    const QString fromEnvironment = qEnvironmentVariable(qPrintable(QStringLiteral("KEMRUL_COM") + QString::number(n)));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString fromFile = pathFromPortsFile(n);
    if (!fromFile.isEmpty())
        return fromFile;
    return QStringLiteral("/dev/ttyUSB") + QString::number(n - 1);
#endif
}

bool mapPortToDevice(int n, const QString &path)
{
    const QString file = paths::definitionsFolder() + QStringLiteral("/ports");
    QStringList lines;
    if (QFileInfo::exists(file) && !readTextLines(file, lines))
        return false; // a file that cannot be read is not replaced by one line
    QDir().mkpath(paths::definitionsFolder());
    return writeTextLines(file, portsFileLinesWith(lines, n, path));
}

} // namespace kemrul
