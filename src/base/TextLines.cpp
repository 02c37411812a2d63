#include "base/TextLines.h"

#include <QFile>
#include <QSaveFile>

namespace kemrul {

bool forEachTextLine(const QString &path, const std::function<bool(const QString &, int)> &take, int maxChars)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Four bytes per character at most in UTF-8, plus the line ending.
    const qint64 maxBytes = 4 * static_cast<qint64>(maxChars) + 3;
    int number = 0;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine(maxBytes);
        if (!raw.endsWith('\n')) {
            while (!file.atEnd()) {
                const QByteArray rest = file.readLine(4096);
                if (rest.endsWith('\n') || rest.isEmpty())
                    break;
            }
        }
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (!take(QString::fromUtf8(raw).left(maxChars), ++number))
            break;
    }
    return file.error() == QFileDevice::NoError;
}

bool readTextLines(const QString &path, QStringList &lines, int maxChars)
{
    return forEachTextLine(
        path,
        [&lines](const QString &line, int) {
            lines << line;
            return true;
        },
        maxChars);
}

bool writeTextLines(const QString &path, const QStringList &lines)
{
    QByteArray content;
    for (const QString &line : lines)
        content += line.toUtf8() + "\r\n";
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    file.cancelWriting();
    return false;
}

} // namespace kemrul
