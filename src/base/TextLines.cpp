/*
 * Reads a file in 4096-byte chunks and splits it on CR, LF or CR LF, keeping only a capped number
 * of bytes per line. Each finished line is decoded and cut, then handed with its 1-based number to
 * a callback that can stop the read. readTextLines collects the lines into a list. writeTextLines
 * ends each line with CR LF and hands the whole content to replaceFile. In the fallback mode, a
 * line that is not valid UTF-8 is mapped byte by byte through a code page table.
 */
#include "base/TextLines.h"

#include "base/Conversions.h"
#include "base/FileAccess.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace kemrul {

namespace {

// Windows-1250, bytes 0x80 to 0xFF; U+FFFD where the code page has no character.
constexpr char16_t kWindows1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The text of one line's bytes.
QString DecodeLine(const QByteArray &bytes, LineEncoding encoding)
{
    // In this mode, invalid sequences are still decoded as UTF-8 and never fall back to the table.
    if (encoding == LineEncoding::Utf8)
        return QString::fromUtf8(bytes);
    // A fresh decoder for each line, so an error in one line does not affect the next; hasError()
    // reports any invalid sequence.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Any error throws away the whole UTF-8 attempt: ASCII bytes stay as they are, and each high
    // byte is looked up at byte minus 0x80, so byte 0xC8 reads entry 0x48.
    text.clear();
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte < 0x80 ? QChar(byte) : QChar(kWindows1250High[byte - 0x80]);
    }
    return text;
}

} // namespace

bool forEachTextLine(const QString &path, const std::function<bool(const QString &, int)> &take, int maxChars,
                     LineEncoding encoding, QString *reason)
{
    QFile file(path);
    QString why;
    // Stores the reason only when the caller asked for one, and returns false so it can be
    // returned directly.
    const auto failed = [&](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (!openRegularFile(file, why))
        return failed(why);
    // Four bytes per character at most in UTF-8: enough bytes for every character kept.
    const qsizetype maxBytes = 4 * static_cast<qsizetype>(std::max(maxChars, 0)) + 4;
    // With the default 255 characters, maxBytes is 1024, and a negative maxChars keeps 4 bytes.
    // Bytes past the cap are dropped as they arrive, and CutText then trims the decoded text to
    // maxChars.
    QByteArray line;
    int number = 0;
    // Kept across chunks, so a CR LF split by a chunk boundary still ends only one line.
    bool afterCr = false;
    const auto endLine = [&] {
        const QString text = CutText(DecodeLine(line, encoding), maxChars);
        line.clear();
        return take(text, ++number);
    };

    char chunk[4096];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return failed(file.errorString());
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = chunk[i];
            // Example: "a\r\nb" gives "a" and "b", while "a\r\rb" and "a\n\nb" each give an empty
            // line between them.
            if (afterCr) {
                afterCr = false;
                if (c == '\n')
                    continue; // the LF of a CR LF
            }
            if (c == '\r' || c == '\n') {
                // Stopping at the callback's request counts as success, not failure.
                if (!endLine())
                    return true;
                afterCr = c == '\r';
            } else if (line.size() < maxBytes) {
                line.append(c);
            }
        }
    }
    // A last line without an ending is still delivered, and a file that ends with a line ending
    // gets no extra empty line.
    if (!line.isEmpty())
        endLine();
    // Returns true unless the file reports an error after the loop, whose text then becomes the
    // reason.
    return file.error() == QFileDevice::NoError || failed(file.errorString());
}

bool readTextLines(const QString &path, QStringList &lines, int maxChars, QString *reason)
{
    return forEachTextLine(
        path,
        [&lines](const QString &line, int) {
            // Accepts every line and never stops early; the line number is not used.
            lines << line;
            return true;
        },
        maxChars, LineEncoding::Utf8, reason);
}

bool writeTextLines(const QString &path, const QStringList &lines, QString &reason)
{
    QByteArray content;
    // Every line gets CR LF, the last one included; an empty list writes an empty file.
    for (const QString &line : lines)
        content += line.toUtf8() + "\r\n";
    return replaceFile(path, content, reason);
}

} // namespace kemrul
