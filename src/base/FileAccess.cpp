/*
 * Centralises reading and writing of files with every failure checked. replaceFile writes through
 * QSaveFile, so the target changes only at commit, and openRegularFile opens for reading only
 * regular files within a size limit. On Unix both work on the raw descriptor and report strerror
 * text; elsewhere they use Qt's calls and error strings. Reasons come back translated for the
 * operator; loggedReason maps this layer's own reasons back to their untranslated source text for
 * the activity log, leaving system reasons unchanged.
 */
#include "base/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kemrul {

namespace {

#ifdef Q_OS_UNIX
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

// QT_TRANSLATE_NOOP only marks the text for translation and keeps the source text, which
// loggedReason needs in order to rebuild the untranslated reason.
const char *const TooBig = QT_TRANSLATE_NOOP("kemrul::FileAccess", "soubor je větší než %1 MiB");
const char *const NotRegular = QT_TRANSLATE_NOOP("kemrul::FileAccess", "není to obyčejný soubor");

QString tooBig(qint64 maxBytes)
{
    return QCoreApplication::translate("kemrul::FileAccess", TooBig).arg(maxBytes / (1024 * 1024));
}

} // namespace

QString loggedReason(const QString &reason)
{
    if (reason == notRegularFileReason())
        return QString::fromUtf8(NotRegular);
    const QString shown = QCoreApplication::translate("kemrul::FileAccess", TooBig);
    // The translated template is split at "%1". A reason that starts with the part before it, ends
    // with the part after it and has an integer in between is rebuilt from the source template
    // with that number, for example the size 16.
    const qsizetype at = shown.indexOf(QLatin1String("%1"));
    const QString before = shown.left(at);
    const QString after = shown.mid(at + 2);
    if (at >= 0 && reason.size() > before.size() + after.size() && reason.startsWith(before) && reason.endsWith(after)) {
        const QString size = reason.mid(before.size(), reason.size() - before.size() - after.size());
        bool number = false;
        size.toLongLong(&number);
        if (number)
            return QString::fromUtf8(TooBig).arg(size);
    }
    return reason;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool replaceFile(const QString &path, const QByteArray &content, QString &reason)
{
    QSaveFile file(path);
    // Unbuffered: each write reaches the system at once and its failure is seen here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    const auto failed = [&](const QString &why) {
        reason = why;
        // cancelWriting discards the temporary file, so the later commit cannot replace the target
        // with partial content.
        file.cancelWriting();
        return false;
    };
#ifdef Q_OS_UNIX
    // Straight to the descriptor: Qt words a refused write (EFBIG) as "Unknown error".
    const int fd = file.handle();
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t n = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        // A write interrupted by a signal before writing anything is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes is reported as a full disk, which also keeps the loop from spinning
        // without progress.
        if (n <= 0)
            return failed(systemReason(n < 0 ? errno : ENOSPC));
        done += n;
    }
    // A disk that fills up may say so only when the data goes out.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return failed(systemReason(errno));
#else
    if (file.write(content) != content.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return failed(file.errorString());
#endif
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

bool openRegularFile(QFile &file, QString &reason, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(file.fileName());
    int fd = -1;
    do {
        // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC
        // keeps the descriptor out of child processes.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason = systemReason(errno);
        return false;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = notRegularFileReason();
        return false;
    }
    // Type and size are taken from the same opened descriptor, so they describe the file that will
    // actually be read.
    if (info.st_size > maxBytes) {
        ::close(fd);
        reason = tooBig(maxBytes);
        return false;
    }
    // A regular file never blocks; the flag only kept the open itself from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With AutoCloseHandle the QFile owns the descriptor after a successful open; it is closed by
    // hand only when the open fails.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        reason = file.errorString();
        return false;
    }
    return true;
#else
    const QFileInfo info(file.fileName());
    // Without descriptor access the type is checked by path before opening and the size only after
    // opening.
    if (info.exists() && !info.isFile()) {
        reason = notRegularFileReason();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    if (file.size() > maxBytes) {
        file.close();
        reason = tooBig(maxBytes);
        return false;
    }
    return true;
#endif
}

QString notRegularFileReason()
{
    return QCoreApplication::translate("kemrul::FileAccess", NotRegular);
}

bool isRegularFile(const QString &path)
{
    // QFileInfo follows links and calls a FIFO, a socket or a device no file; a folder listing
    // with QDir::Files still lists a link to one.
    return QFileInfo(path).isFile();
}

} // namespace kemrul
