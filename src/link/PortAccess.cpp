/*
 * Decides whether a serial device exists but refuses this user, and builds the operator's messages
 * for that case and for "nothing found". Every text is translated in the "kemrul::PortAccess"
 * context; the access advice is only marked there and translated each time it is used.
 */
#include "link/PortAccess.h"

#include "link/PortLock.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace kemrul {

namespace {

const char *const HowToGetAccess = QT_TRANSLATE_NOOP(
    "kemrul::PortAccess",
    "Přístup k sériovým portům mají členové skupiny dialout (sudo adduser $USER dialout) a u převodníků FTDI "
    "i uživatel přihlášený u počítače, je-li nainstalováno pravidlo udev z balíčku. Pak se odhlaste a znovu "
    "přihlaste.");

} // namespace

bool accessRefused(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // A node that is not there gives false, since the first check fails. errno is read only after
    // the read/write check has failed, so only a permission refusal counts, not another error.
    return ::access(name.constData(), F_OK) == 0 && ::access(name.constData(), R_OK | W_OK) != 0 && errno == EACCES;
#else
    (void)path; // Windows reports a port another user holds as busy, not as refused
    return false;
#endif
}

QString accessRefusedText(const QString &port, const QString &path)
{
    // The port is named as "port (path)", or by the port alone when the path is empty or the same.
    return QCoreApplication::translate("kemrul::PortAccess", "Přístup k portu %1 byl odepřen.\n\n").arg(portNamed(port, path))
           + QCoreApplication::translate("kemrul::PortAccess", HowToGetAccess);
}

QString notFoundHint(bool someAccessRefused)
{
    if (someAccessRefused)
        return QCoreApplication::translate("kemrul::PortAccess", "K některým portům byl přístup odepřen. ")
               + QCoreApplication::translate("kemrul::PortAccess", HowToGetAccess);
    // With no refused port, the hint is a checklist of cable, power and the Port menu settings.
    return QCoreApplication::translate("kemrul::PortAccess",
                                      "Zkontrolujte:\n"
                                      "- kabel mezi počítačem a jednotkou,\n"
                                      "- napájení jednotky,\n"
                                      "- port, rychlost a adresu v nabídce Port.");
}

} // namespace kemrul
