#include "link/UsbStandIn.h"

#include "link/UsbSerialDevice.h"

namespace kemrul {

namespace {

QList<StandInDevice> devicesInEnvironment()
{
    return parseStandInDevices(qEnvironmentVariable(UsbStandInVariable));
}

} // namespace

QList<StandInDevice> parseStandInDevices(const QString &text)
{
    QList<StandInDevice> devices;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int at = entry.lastIndexOf(QLatin1Char('='));
        if (at < 0)
            devices.append({entry, QString()});
        else
            devices.append({entry.left(at), entry.mid(at + 1)});
    }
    return devices;
}

int UsbStandInBackend::deviceCount(std::uint32_t &count)
{
    m_listed = devicesInEnvironment();
    count = static_cast<std::uint32_t>(m_listed.size());
    return UsbStatus::Ok;
}

int UsbStandInBackend::description(std::uint32_t index, QString &text)
{
    if (index >= static_cast<std::uint32_t>(m_listed.size()))
        return UsbStatus::DeviceNotFound;
    text = m_listed[static_cast<int>(index)].description;
    return UsbStatus::Ok;
}

int UsbStandInBackend::open(const QString &description, std::unique_ptr<UsbDevice> &device)
{
    device.reset();
    for (const StandInDevice &d : devicesInEnvironment()) {
        if (d.description == description)
            return UsbSerialDevice::open(d.path, device);
    }
    return UsbStatus::DeviceNotFound;
}

} // namespace kemrul
