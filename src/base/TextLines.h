#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kemrul {

// How the bytes of a line become text. Utf8OrWindows1250: a line that is not valid UTF-8 is
// read as Windows-1250, the code page of files written by older Windows programs in Czech.
enum class LineEncoding { Utf8, Utf8OrWindows1250 };

// Reads a text file (UTF-8) line by line. A line ends at LF, CR LF or a lone CR, whichever the
// file was written with; each line is cut to its first `maxChars` characters on a character
// boundary. The rest of an over-long line is skipped, never held in memory whole.
// Only a regular file no bigger than MaxReadFileBytes is read (see openRegularFile).
// False when the file cannot be opened or read, with the reason in `reason` when given.
bool readTextLines(const QString &path, QStringList &lines, int maxChars = 255, QString *reason = nullptr);

// The same lines, handed over one at a time with their 1-based number, so that a file of any
// length is read in bounded memory. The callback returns false to stop early.
bool forEachTextLine(const QString &path, const std::function<bool(const QString &line, int number)> &take,
                     int maxChars = 255, LineEncoding encoding = LineEncoding::Utf8, QString *reason = nullptr);

// Replaces the file atomically with the lines, each ended by CR LF (UTF-8). A failure leaves the
// previous file whole and returns false with the system's reason.
bool writeTextLines(const QString &path, const QStringList &lines, QString &reason);

} // namespace kemrul
