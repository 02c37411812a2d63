#pragma once

#include "link/UsbSerialDevice.h"

#include <QList>
#include <QString>

namespace kemrul {

// The variable that puts serial devices behind the USB layer (tests, demos, no bridge at hand).
constexpr const char *UsbStandInVariable = "KEMRUL_USB_DEVICES";

// "description=path;..." in order. Each entry splits at its last "=" (a description may hold
// "="); an entry without one is a description with no device. Empty entries are skipped.
QList<UsbNode> parseStandInDevices(const QString &text);

// Lists the devices of KEMRUL_USB_DEVICES, read anew for every listing and open, and opens
// each as its serial device.
class UsbStandInBackend : public UsbNodeBackend
{
protected:
    QList<UsbNode> nodes() override;
};

} // namespace kemrul
