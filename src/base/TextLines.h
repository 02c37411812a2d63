#pragma once

#include <QString>
#include <QStringList>

namespace kemrul {

// Reads a text file (UTF-8) line by line: CR LF or LF removed, each line cut to its first
// `maxChars` characters. The rest of an over-long line is skipped, never held in memory whole.
// False when the file cannot be opened or read.
bool readTextLines(const QString &path, QStringList &lines, int maxChars = 255);

} // namespace kemrul
