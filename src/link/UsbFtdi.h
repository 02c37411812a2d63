#pragma once

#include "link/UsbBackend.h"

#include <array>
#include <functional>
#include <vector>

namespace kemrul {

// The libftdi1 calls the layer makes; their failure codes mean different things per call.
enum class FtdiCall { List, Strings, Open, LineProperty, FlowControl, BaudRate, Reset, Purge, Read, Write, Close };

struct FtdiErrorStatus
{
    FtdiCall call;
    int code; // what libftdi1 returned
    int status;
};

// libftdi1's documented failure codes onto USB statuses. -666 ("USB device unavailable") on a
// read or write is a vanished device. A code the table does not name is an input/output error.
inline constexpr FtdiErrorStatus FtdiErrorStatuses[] = {
    {FtdiCall::List, -3, UsbStatus::InsufficientResources},
    {FtdiCall::List, -5, UsbStatus::IoError},
    {FtdiCall::List, -6, UsbStatus::IoError},
    {FtdiCall::Strings, -1, UsbStatus::InvalidParameter},
    {FtdiCall::Strings, -4, UsbStatus::DeviceNotOpened},
    {FtdiCall::Strings, -7, UsbStatus::IoError},
    {FtdiCall::Strings, -8, UsbStatus::IoError},
    {FtdiCall::Strings, -9, UsbStatus::IoError},
    {FtdiCall::Strings, -11, UsbStatus::IoError},
    {FtdiCall::Open, -3, UsbStatus::IoError},
    {FtdiCall::Open, -4, UsbStatus::DeviceNotOpened},
    {FtdiCall::Open, -5, UsbStatus::DeviceNotOpened},
    {FtdiCall::Open, -6, UsbStatus::IoError},
    {FtdiCall::Open, -7, UsbStatus::IoError},
    {FtdiCall::Open, -8, UsbStatus::InvalidHandle},
    {FtdiCall::Open, -9, UsbStatus::IoError},
    {FtdiCall::Open, -10, UsbStatus::IoError},
    {FtdiCall::Open, -11, UsbStatus::DeviceNotOpened},
    {FtdiCall::Open, -12, UsbStatus::IoError},
    {FtdiCall::LineProperty, -1, UsbStatus::IoError},
    {FtdiCall::LineProperty, -2, UsbStatus::DeviceNotFound},
    {FtdiCall::FlowControl, -1, UsbStatus::IoError},
    {FtdiCall::FlowControl, -2, UsbStatus::DeviceNotFound},
    {FtdiCall::BaudRate, -1, UsbStatus::InvalidParameter},
    {FtdiCall::BaudRate, -2, UsbStatus::IoError},
    {FtdiCall::BaudRate, -3, UsbStatus::DeviceNotFound},
    {FtdiCall::Reset, -1, UsbStatus::IoError},
    {FtdiCall::Reset, -2, UsbStatus::DeviceNotFound},
    {FtdiCall::Purge, -1, UsbStatus::IoError},
    {FtdiCall::Purge, -2, UsbStatus::DeviceNotFound},
    {FtdiCall::Read, -666, UsbStatus::DeviceNotFound},
    {FtdiCall::Write, -666, UsbStatus::DeviceNotFound},
    {FtdiCall::Close, -1, UsbStatus::IoError},
    {FtdiCall::Close, -3, UsbStatus::InvalidHandle},
};

// Status for what a libftdi1 call returned (0 and above is success).
int statusForFtdi(FtdiCall call, int code);

struct FtdiListing;

// FTDI devices that no kernel driver holds, through libftdi1. `heldElsewhere(bus, address)`
// names devices another backend lists already, so that no bridge shows twice.
class UsbFtdiBackend : public UsbBackend
{
public:
    explicit UsbFtdiBackend(std::function<bool(int bus, int address)> heldElsewhere = {});
    ~UsbFtdiBackend() override;

    int deviceCount(std::uint32_t &count) override;
    int description(std::uint32_t index, QString &text) override;
    int open(int index, const QString &description, std::unique_ptr<UsbDevice> &device) override;

private:
    int list(FtdiListing &listing);

    // Where a listed device sits: its bus and the address the bus gave it.
    struct Place
    {
        int bus;
        int address;
    };

    std::function<bool(int, int)> m_heldElsewhere;
    std::vector<int> m_status; // per listed device: status of its description query
    std::vector<QString> m_descriptions;
    std::vector<Place> m_places;
};

} // namespace kemrul
