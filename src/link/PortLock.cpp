#include "link/PortLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kemrul {

#ifdef Q_OS_UNIX
namespace {

bool lockDescriptor(int descriptor)
{
    if (descriptor < 0)
        return true;
    int rc = 0;
    do {
        rc = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // Only a lock held elsewhere counts: a device without locks must not become unusable.
    return rc == 0 || errno != EWOULDBLOCK;
}

} // namespace
#endif

bool lockOpenPort(const QSerialPort &port)
{
#ifdef Q_OS_UNIX
    return !port.isOpen() || lockDescriptor(static_cast<int>(port.handle()));
#else
    (void)port; // the platform's exclusive open already refuses a second opener
    return true;
#endif
}

bool deviceHeldElsewhere(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking and no controlling terminal: a look, nothing the line would notice.
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY; // TIOCEXCL of another opener
    const bool held = !lockDescriptor(fd);
    ::close(fd);
    return held;
#else
    (void)path;
    return false;
#endif
}

namespace {

const char *const PortBusy =
    QT_TRANSLATE_NOOP("kemrul::PortLock", "Port %1 používá jiný program. Ukončete jej a otevřete port znovu.");

} // namespace

QString portNamed(const QString &port, const QString &path)
{
    return path.isEmpty() || path == port ? port : QStringLiteral("%1 (%2)").arg(port, path);
}

QString portBusyText(const QString &port, const QString &path)
{
    return QString::fromUtf8(PortBusy).arg(portNamed(port, path));
}

QString portBusyShownText(const QString &port, const QString &path)
{
    return QCoreApplication::translate("kemrul::PortLock", PortBusy).arg(portNamed(port, path));
}

} // namespace kemrul
