#include "base/TextLines.h"

#include "base/Conversions.h"

#include <QFile>

namespace kemrul {

bool readTextLines(const QString &path, QStringList &lines, int maxChars)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Four bytes per character at most in UTF-8, plus the line ending.
    const qint64 maxBytes = 4 * static_cast<qint64>(maxChars) + 3;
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
        lines << QString::fromUtf8(raw).left(maxChars);
    }
    return file.error() == QFileDevice::NoError;
}

} // namespace kemrul
