#include "link/UsbStandIn.h"

namespace kemrul {

QList<UsbNode> parseStandInDevices(const QString &text)
{
    QList<UsbNode> devices;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Splits at the last "=": "a=b=/dev/x" gives "a=b" and "/dev/x".
        const int at = entry.lastIndexOf(QLatin1Char('='));
        if (at < 0)
            devices.append({entry, QString()});
        else
            devices.append({entry.left(at), entry.mid(at + 1)});
    }
    return devices;
}

QList<UsbNode> UsbStandInBackend::nodes()
{
    return parseStandInDevices(qEnvironmentVariable(UsbStandInVariable));
}

} // namespace kemrul
