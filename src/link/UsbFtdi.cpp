/*
 * Implements UsbBackend and UsbDevice over libftdi1 and libusb. Each listing enumerates FTDI
 * devices in a context of its own and skips those the heldElsewhere callback reports by bus and
 * address. deviceCount caches each device's description, string status and bus/address place,
 * which description and open use later. open lists again, picks the device and hands the listing's
 * context to an FtdiDevice. That device buffers incoming bytes in m_pending: queueStatus fills the
 * buffer, read drains it, and every library failure passes through checked.
 */
#include "link/UsbFtdi.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kemrul {

namespace {

using Clock = std::chrono::steady_clock;

struct ContextDeleter
{
    void operator()(ftdi_context *c) const { ftdi_free(c); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

constexpr int StringLength = 256;
constexpr int ReadChunk = 512;

// The product string of a listed device; libftdi1 opens the device for it.
int productString(ftdi_context *ctx, libusb_device *dev, QString &text)
{
    // A negative code leaves `text` empty; the caller maps the code as a Strings failure.
    char buffer[StringLength] = {};
    const int rc = ftdi_usb_get_strings(ctx, dev, nullptr, 0, buffer, StringLength, nullptr, 0);
    text = rc < 0 ? QString() : QString::fromUtf8(buffer);
    return rc;
}

bool deviceGoneCode(int code)
{
    // Only these two codes make checked mark the device gone; every other failure leaves gone
    // false.
    return code == -666 || code == LIBUSB_ERROR_NO_DEVICE;
}

class FtdiDevice : public UsbDevice
{
public:
    explicit FtdiDevice(Context context) : m_ctx(std::move(context)) {}
    // close is a no-op once m_open is false, so an explicit close followed by destruction closes
    // only once.
    ~FtdiDevice() override { close(); }

    int setDataCharacteristics() override { return checked(FtdiCall::LineProperty, ftdi_set_line_property(m_ctx.get(), BITS_8, STOP_BIT_1, NONE)); }
    int setFlowControlNone() override { return checked(FtdiCall::FlowControl, ftdi_setflowctrl(m_ctx.get(), SIO_DISABLE_FLOW_CTRL)); }
    int setBaudRate(std::uint32_t baudRate) override
    {
        // Rejected before any library call, so this failure never marks the device gone.
        if (baudRate == 0 || baudRate > 12000000)
            return UsbStatus::InvalidParameter;
        return checked(FtdiCall::BaudRate, ftdi_set_baudrate(m_ctx.get(), static_cast<int>(baudRate)));
    }
    int reset() override
    {
        // Buffered bytes from before the reset must not reach a later read.
        m_pending.clear();
        return checked(FtdiCall::Reset, ftdi_usb_reset(m_ctx.get()));
    }
    int purgeReceive() override
    {
        m_pending.clear();
        return checked(FtdiCall::Purge, ftdi_tciflush(m_ctx.get()));
    }
    int purgeTransmit() override { return checked(FtdiCall::Purge, ftdi_tcoflush(m_ctx.get())); }
    int setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override
    {
        if (!m_open)
            return UsbStatus::InvalidHandle;
        // A 0 passed on to libusb would mean waiting without limit, so 0 becomes 1 ms.
        m_ctx->usb_read_timeout = static_cast<int>(std::max<std::uint32_t>(readMs, 1));
        m_ctx->usb_write_timeout = static_cast<int>(std::max<std::uint32_t>(writeMs, 1));
        return UsbStatus::Ok;
    }
    int queueStatus(std::uint32_t &waiting, std::uint32_t waitMs) override
    {
        // Zeroed first, so every early return reports nothing waiting.
        waiting = 0;
        if (!m_open)
            return UsbStatus::InvalidHandle;
        // The chip answers every bulk read within its latency timer, data or not: each round
        // waits in the USB stack, never here.
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            unsigned char chunk[ReadChunk];
            const int n = ftdi_read_data(m_ctx.get(), chunk, ReadChunk);
            // A failed read returns its mapped status; bytes already buffered stay for the next
            // call.
            if (n < 0)
                return checked(FtdiCall::Read, n);
            m_pending.append(reinterpret_cast<const char *>(chunk), n);
            // The loop stops once any bytes are buffered, including leftovers from earlier rounds.
            // With waitMs 0 it reads exactly once.
            if (!m_pending.isEmpty() || Clock::now() >= deadline)
                break;
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waiting = static_cast<std::uint32_t>(m_pending.size());
        return UsbStatus::Ok;
    }
    int read(char *buffer, std::uint32_t size, std::uint32_t &got) override
    {
        if (!m_open)
            return UsbStatus::InvalidHandle;
        // Example: size 4 with 10 bytes buffered gives got 4 and leaves 6. With nothing buffered,
        // got is 0 and the result is still Ok.
        got = static_cast<std::uint32_t>(std::min<qsizetype>(size, m_pending.size()));
        std::copy_n(m_pending.constData(), got, buffer);
        m_pending.remove(0, got);
        return UsbStatus::Ok;
    }
    int write(const char *bytes, std::uint32_t size, std::uint32_t &written) override
    {
        written = 0;
        if (!m_open)
            return UsbStatus::InvalidHandle;
        const int n = ftdi_write_data(m_ctx.get(), reinterpret_cast<const unsigned char *>(bytes), static_cast<int>(size));
        if (n < 0)
            return checked(FtdiCall::Write, n);
        // A short write still returns Ok; `written` tells how much went.
        written = static_cast<std::uint32_t>(n);
        return UsbStatus::Ok;
    }
    int close() override
    {
        if (!m_open)
            return UsbStatus::Ok;
        // Cleared before the library call, so a failed close is not retried and later calls get
        // InvalidHandle.
        m_open = false;
        return checked(FtdiCall::Close, ftdi_usb_close(m_ctx.get()));
    }
    bool gone() const override { return m_gone; }

private:
    int checked(FtdiCall call, int code)
    {
        // Non-negative returns, such as byte counts, all become Ok.
        if (code >= 0)
            return UsbStatus::Ok;
        if (deviceGoneCode(code))
            m_gone = true;
        return statusForFtdi(call, code);
    }

    Context m_ctx;
    QByteArray m_pending;
    bool m_open = true;
    bool m_gone = false;
};

} // namespace

// One enumeration of the attached FTDI devices, kept until it is freed.
struct FtdiListing
{
    // ftdi_new can fail to allocate; list then reports InsufficientResources.
    Context ctx{ftdi_new()};
    ftdi_device_list *list = nullptr;
    std::vector<libusb_device *> devices;
    // The list is freed in the destructor body, before the ctx member is destroyed.
    ~FtdiListing() { ftdi_list_free(&list); }
};

int statusForFtdi(FtdiCall call, int code)
{
    if (code >= 0)
        return UsbStatus::Ok;
    // The lookup matches on the call and the code together; any negative pair not in the table
    // becomes IoError.
    for (const FtdiErrorStatus &row : FtdiErrorStatuses) {
        if (row.call == call && row.code == code)
            return row.status;
    }
    return UsbStatus::IoError;
}

// An empty callback skips no device (checked before each call).
UsbFtdiBackend::UsbFtdiBackend(std::function<bool(int, int)> heldElsewhere) : m_heldElsewhere(std::move(heldElsewhere)) {}

UsbFtdiBackend::~UsbFtdiBackend() = default;

int UsbFtdiBackend::list(FtdiListing &listing)
{
    if (!listing.ctx)
        return UsbStatus::InsufficientResources;
    // Vendor and product 0: every product id libftdi1 knows as FTDI's.
    const int n = ftdi_usb_find_all(listing.ctx.get(), &listing.list, 0, 0);
    if (n < 0)
        return statusForFtdi(FtdiCall::List, n);
    for (ftdi_device_list *d = listing.list; d; d = d->next) {
        if (m_heldElsewhere && m_heldElsewhere(libusb_get_bus_number(d->dev), libusb_get_device_address(d->dev)))
            continue;
        // These raw pointers are valid only while `listing.list` lives.
        listing.devices.push_back(d->dev);
    }
    return UsbStatus::Ok;
}

int UsbFtdiBackend::deviceCount(std::uint32_t &count)
{
    count = 0;
    // Cleared first, so a failed listing leaves count 0 and every index then gives DeviceNotFound.
    m_status.clear();
    m_descriptions.clear();
    m_places.clear();
    FtdiListing listing;
    if (const int status = list(listing))
        return status;
    for (libusb_device *dev : listing.devices) {
        QString text;
        // A device whose strings cannot be read is still counted; description later returns its
        // stored status.
        m_status.push_back(statusForFtdi(FtdiCall::Strings, productString(listing.ctx.get(), dev, text)));
        m_descriptions.push_back(text);
        m_places.push_back({libusb_get_bus_number(dev), libusb_get_device_address(dev)});
    }
    count = static_cast<std::uint32_t>(m_descriptions.size());
    return UsbStatus::Ok;
}

int UsbFtdiBackend::description(std::uint32_t index, QString &text)
{
    // The index refers to the last deviceCount listing.
    if (index >= m_descriptions.size())
        return UsbStatus::DeviceNotFound;
    if (m_status[index] != UsbStatus::Ok)
        return m_status[index];
    text = m_descriptions[index];
    return UsbStatus::Ok;
}

int UsbFtdiBackend::open(int index, const QString &description, std::unique_ptr<UsbDevice> &device)
{
    device.reset();
    // The cached place is used only when the index is in range, its strings were read, and its
    // description still equals `description`.
    const bool listed = index >= 0 && static_cast<std::size_t>(index) < m_descriptions.size()
                        && m_status[static_cast<std::size_t>(index)] == UsbStatus::Ok
                        && m_descriptions[static_cast<std::size_t>(index)] == description;
    FtdiListing listing;
    if (const int status = list(listing))
        return status;
    for (libusb_device *dev : listing.devices) {
        // When listed, only the device at the cached bus and address can match. If that device is
        // gone, the result is DeviceNotFound, with no fallback to a twin.
        if (listed) {
            const Place &place = m_places[static_cast<std::size_t>(index)];
            if (libusb_get_bus_number(dev) != place.bus || libusb_get_device_address(dev) != place.address)
                continue;
        }
        QString text;
        // Read again, since the device at that place may now be another one.
        if (productString(listing.ctx.get(), dev, text) < 0 || text != description)
            continue;
        // Opened through the listing's own context, which the device then keeps: freeing a
        // context ends its libusb session, and a device opened in it would live on freed memory.
        const int rc = ftdi_usb_open_dev(listing.ctx.get(), dev);
        // An open failure returns at once; other matching devices are not tried.
        if (rc < 0)
            return statusForFtdi(FtdiCall::Open, rc);
        // After the move, the listing's destructor frees only the list; the context lives as long
        // as the FtdiDevice.
        device = std::make_unique<FtdiDevice>(std::move(listing.ctx));
        return UsbStatus::Ok;
    }
    return UsbStatus::DeviceNotFound;
}

} // namespace kemrul
