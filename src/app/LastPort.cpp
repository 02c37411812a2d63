/*
 * Keeps the last used port name and baud rate of a RunState in a small key=value file in the
 * definitions folder. ReadLastPort lays any valid PORT and BAUD lines it finds over the state and
 * leaves everything else as it was; WriteLastPort replaces the whole file from the state. Both log
 * to the activity log, and both throw Error naming the native path when the file cannot be read or
 * saved.
 */
#include "app/LastPort.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Conversions.h"
#include "base/Error.h"
#include "base/FileAccess.h"
#include "base/TextLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace kemrul {

namespace {

// A decimal number with optional blanks around it that fits 32 bits unsigned.
std::optional<std::uint32_t> baudValue(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    // A 64-bit accumulator is checked after every digit, so overflow is caught before it could
    // wrap: "4294967296" fails at its last digit. Leading zeros pass, so "0009600" gives 9600.
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

QString lastPortPath()
{
    return paths::definitionsFolder() + QStringLiteral("/lastport");
}

bool lastPortExists()
{
    return QFileInfo(lastPortPath()).isFile();
}

void ReadLastPort(RunState &state)
{
    const QString path = lastPortPath();
    // A missing file is not an error; the state simply keeps the values it already had.
    if (!QFileInfo::exists(path))
        return;
    QStringList lines;
    QString reason;
    if (!readTextLines(path, lines, 255, &reason))
        throw Error(QCoreApplication::translate("kemrul::LastPort", "Nelze číst soubor posledního portu: %1 (%2)")
                        .arg(nativePath(path), reason));
    for (const QString &line : lines) {
        QString key;
        QString value;
        SplitKeyValue(line, key, value);
        // Blanks around a value (a hand-edited file) are forgiven; an empty or bad value keeps
        // what was there, so a damaged file cannot leave the link without a name or a speed.
        if (key == QLatin1String("PORT")) {
            const QString name = value.trimmed();
            if (!name.isEmpty())
                state.PortName = name;
        } else if (key == QLatin1String("BAUD")) {
            if (const auto baud = baudValue(value))
                state.BaudRate = *baud;
        }
    }
    WriteActivityLog(QStringLiteral("LastPort Read. Port:") + state.PortName + QStringLiteral(" Baud:")
                     + QString::number(state.BaudRate));
}

void WriteLastPort(const RunState &state)
{
    const QString path = lastPortPath();
    // Writes the UTF-8 name and the decimal baud, each line ending in CR LF, e.g.
    // "PORT=COM1\r\nBAUD=115200\r\n"; ReadLastPort reads this same shape back.
    const QByteArray content = "PORT=" + state.PortName.toUtf8() + "\r\nBAUD="
                               + QByteArray::number(state.BaudRate) + "\r\n";
    QString reason;
    if (!replaceFile(path, content, reason))
        throw Error(QCoreApplication::translate("kemrul::LastPort", "Nelze uložit soubor posledního portu: %1 (%2)")
                        .arg(nativePath(path), reason));
    WriteActivityLog(QStringLiteral("lastPort Write. Port:") + state.PortName + QStringLiteral(" Baud:")
                     + QString::number(state.BaudRate));
}

} // namespace kemrul
