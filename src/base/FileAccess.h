#pragma once
// Every file the utility writes goes through replaceFile, every file it reads through
// openRegularFile: the checks a full disk and a strange file need live in one place.
#include <QByteArray>
#include <QString>

class QFile;

namespace kemrul {

// The path as the operator's system writes it.
QString nativePath(const QString &path);

// Replaces `path` atomically with `content`. Every write, the flush and the sync to disk are
// checked before the commit (Qt 6.4's QSaveFile::commit() does not report a failed flush of its
// buffer). On failure the previous file stays whole, `reason` holds the system's words and
// false is returned.
bool replaceFile(const QString &path, const QByteArray &content, QString &reason);

// Far above any file the utility reads; a bigger one is refused, not loaded.
constexpr qint64 MaxReadFileBytes = 16 * 1024 * 1024;

// Opens `file` (its name set) for reading when it is a regular file no bigger than `maxBytes`.
// The check is made on the opened descriptor, opened non-blocking, so a FIFO or a device
// (also behind a link) is refused at once instead of hanging the open or a read. False with
// `reason` (for the operator, in the window's language) otherwise.
bool openRegularFile(QFile &file, QString &reason, qint64 maxBytes = MaxReadFileBytes);

// A reason of openRegularFile as the activity log keeps it: this layer's own words in the Czech
// they are written in, the system's words as they came.
QString loggedReason(const QString &reason);

// The reason openRegularFile gives for a FIFO, a device or a folder, for writers that refuse them too.
QString notRegularFileReason();

// Whether `path` leads (through links) to a regular file: scans and file lists skip the rest.
bool isRegularFile(const QString &path);

} // namespace kemrul
