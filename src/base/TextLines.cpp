#include "base/TextLines.h"

#include "base/Conversions.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace kemrul {

bool forEachTextLine(const QString &path, const std::function<bool(const QString &, int)> &take, int maxChars)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Four bytes per character at most in UTF-8: enough bytes for every character kept.
    const qsizetype maxBytes = 4 * static_cast<qsizetype>(std::max(maxChars, 0)) + 4;
    QByteArray line;
    int number = 0;
    bool afterCr = false;
    const auto endLine = [&] {
        const QString text = CutText(QString::fromUtf8(line), maxChars);
        line.clear();
        return take(text, ++number);
    };

    char chunk[4096];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (afterCr) {
                afterCr = false;
                if (c == '\n')
                    continue; // the LF of a CR LF
            }
            if (c == '\r' || c == '\n') {
                if (!endLine())
                    return true;
                afterCr = c == '\r';
            } else if (line.size() < maxBytes) {
                line.append(c);
            }
        }
    }
    if (!line.isEmpty())
        endLine();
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
