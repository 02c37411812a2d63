#pragma once

#include "link/UsbBackend.h"

#include <QList>
#include <QString>

namespace kemrul {

// The variable that puts serial devices behind the USB layer (tests, demos, no bridge at hand).
constexpr const char *UsbStandInVariable = "KEMRUL_USB_DEVICES";

struct StandInDevice
{
    QString description;
    QString path; // empty: the entry named no device; opening it finds none
};

// "description=path;..." in order. Each entry splits at its last "=" (a description may hold
// "="); an entry without one is a description with no device. Empty entries are skipped.
QList<StandInDevice> parseStandInDevices(const QString &text);

// Lists the devices of KEMRUL_USB_DEVICES, read anew for every listing and open, and opens
// each as its serial device.
class UsbStandInBackend : public UsbBackend
{
public:
    int deviceCount(std::uint32_t &count) override;
    int description(std::uint32_t index, QString &text) override;
    int open(const QString &description, std::unique_ptr<UsbDevice> &device) override;

private:
    QList<StandInDevice> m_listed;
};

} // namespace kemrul
