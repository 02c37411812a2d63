#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace kemrul {

// Status of a USB layer operation, as the operator knows them: 0 success, 1..6 named failures.
// Backends map their own errors onto these (one table per backend).
namespace UsbStatus {
constexpr int Ok = 0;
constexpr int InvalidHandle = 1;
constexpr int DeviceNotFound = 2;
constexpr int DeviceNotOpened = 3;
constexpr int IoError = 4;
constexpr int InsufficientResources = 5;
constexpr int InvalidParameter = 6;
// Not one of the bridge layer's own: another program holds the device.
constexpr int DeviceBusy = 7;
} // namespace UsbStatus

// One open FTDI device (or what stands in for one). Every call returns a UsbStatus value.
class UsbDevice
{
public:
    virtual ~UsbDevice() = default;
    // 8 data bits, 1 stop bit, no parity.
    virtual int setDataCharacteristics() = 0;
    virtual int setFlowControlNone() = 0;
    virtual int setBaudRate(std::uint32_t baudRate) = 0;
    virtual int reset() = 0;
    virtual int purgeReceive() = 0;
    virtual int purgeTransmit() = 0;
    virtual int setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) = 0;
    // Bytes waiting to be read. When none are, first waits up to `waitMs` for some, in the
    // system or the library: nothing waiting after that is a time-out, not a failure.
    virtual int queueStatus(std::uint32_t &waiting, std::uint32_t waitMs) = 0;
    virtual int read(char *buffer, std::uint32_t size, std::uint32_t &got) = 0;
    virtual int write(const char *bytes, std::uint32_t size, std::uint32_t &written) = 0;
    virtual int close() = 0;
    // The device went away (unplugged, its node removed). Only a failed call sets it, so a
    // caller tells "gone" from any other failure and from a time-out.
    virtual bool gone() const = 0;
};

// Lists the attached devices and opens one of them.
class UsbBackend
{
public:
    virtual ~UsbBackend() = default;
    // Takes a fresh listing; descriptions by index refer to it.
    virtual int deviceCount(std::uint32_t &count) = 0;
    virtual int description(std::uint32_t index, QString &text) = 0;
    // Opens the device at `index` of the last listing when it has `description`, whole: two
    // bridges of one kind share their description, so only the position tells them apart.
    // Without such an entry (index -1, or the listing has changed) the first attached device
    // whose description equals `description`.
    virtual int open(int index, const QString &description, std::unique_ptr<UsbDevice> &device) = 0;
};

} // namespace kemrul
