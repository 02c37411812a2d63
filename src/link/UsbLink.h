#pragma once

#include "link/Link.h"
#include "link/UsbBackend.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace kemrul {

// What the operator reads after the operation name, by status.
struct UsbStatusText
{
    int status;
    const char *suffix;
};

inline constexpr std::array<UsbStatusText, 7> UsbStatusTexts{{
    {UsbStatus::InvalidHandle, " - Invalid Handle..."},
    {UsbStatus::DeviceNotFound, " - Device Not Found...."},
    {UsbStatus::DeviceNotOpened, " - Device Not Opened..."},
    {UsbStatus::IoError, " - General IO Error..."},
    {UsbStatus::InsufficientResources, " - Insufficient Resources..."},
    {UsbStatus::InvalidParameter, " - Invalid Parameter ..."},
    {UsbStatus::DeviceBusy, " - Device Busy (another program holds it)..."},
}};

// The message for a failed operation; empty for status 0.
QString usbErrorText(const QString &operation, int status);

// The USB link: one device at a time over the backend in force. Replies keep their CR.
class UsbLink : public Link
{
public:
    static constexpr std::uint32_t ReadStep = 255; // bytes taken per read step

    ~UsbLink() override;

    LinkKind kind() const override { return LinkKind::Usb; }
    bool isOpen() const override { return m_device != nullptr; }
    void write(const QByteArray &bytes) override { writeFrame(bytes); }
    bool readLine(std::uint32_t timeoutMs, QByteArray &reply) override;
    bool deviceLost() const override { return m_lost; }

    bool writeFrame(const QByteArray &bytes);
    // Opens without a word to the operator; the status says what failed and `step` at which step.
    // `index`: the device's position in the last listing, -1 for the first of that description.
    int open(const QString &description, int index, std::uint32_t baudRate, const char *&step);
    UsbDevice *device() const { return m_device.get(); }
    // The device was opened and went away since; the link then closed it.
    bool deviceGone() const { return m_lost; }
    int close();

private:
    // After a failed device operation: closes a device that is gone. True if it was.
    bool closeIfGone();

    std::unique_ptr<UsbDevice> m_device;
    bool m_lost = false;
};

// The module-wide USB link the window, the search and the engine share.
UsbLink &usbLink();

// The backend in force: the stand-in when KEMRUL_USB_DEVICES is set, otherwise the kernel's
// FTDI serial devices followed by the devices libftdi1 reaches.
UsbBackend &usbBackend();
// Tests put their own backend in place; nullptr restores the system's.
void setUsbBackend(UsbBackend *backend);

// The layer's operations. Every failure of these but Write_USB and Read_USB is shown through
// ShowUsbError.
int GetFTDeviceCount(std::uint32_t &count);
// On failure `description` keeps what it held.
int GetFTDeviceDescription(std::uint32_t index, QString &description);
// `index`: the device's position in the last listing (twin bridges share a description); -1 opens
// the first device of that description.
bool Open_USB(const QString &description, std::uint32_t baudRate, int index = -1);
void Reset_USB();
void Purge_USB();
void SetTimeouts_USB(std::uint32_t readMs, std::uint32_t writeMs);
void Close_USB();
bool Write_USB(const QString &text);
// One reply ending in CR, CR kept; false when none came within the time-out.
bool Read_USB(std::uint32_t timeoutMs, QString &reply);
void ShowUsbError(const QString &operation, int status);

} // namespace kemrul
