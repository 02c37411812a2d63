#include "link/UsbLink.h"

#include "base/Prompter.h"
#include "link/PortLock.h"
#include "link/UsbFtdi.h"
#include "link/UsbKernelSerial.h"
#include "link/UsbStandIn.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <thread>

namespace kemrul {

namespace {

using Clock = std::chrono::steady_clock;

// Kernel-held bridges first, then what libftdi1 reaches that the kernel does not hold.
class SystemUsbBackend : public UsbBackend
{
public:
    // The libftdi1 backend skips devices whose bus and address appear in the kernel backend's last
    // listing. This works because deviceCount lists the kernel side first, so listed() is fresh by
    // the time libftdi1 lists.
    SystemUsbBackend()
        : m_ftdi([this](int bus, int address) {
              for (const KernelSerialDevice &d : m_kernel.listed()) {
                  if (d.bus == bus && d.address == address)
                      return true;
              }
              return false;
          })
    {
    }

    int deviceCount(std::uint32_t &count) override
    {
        count = 0;
        // The source is chosen again on every count; m_standInListed records which source the
        // listing indexes belong to.
        if (qEnvironmentVariableIsSet(UsbStandInVariable)) {
            m_standInListed = true;
            return m_standIn.deviceCount(count);
        }
        m_standInListed = false;
        std::uint32_t kernel = 0;
        std::uint32_t ftdi = 0;
        // A failure to list the kernel side aborts the whole count.
        if (const int status = m_kernel.deviceCount(kernel))
            return status;
        m_kernelCount = kernel;
        const int status = m_ftdi.deviceCount(ftdi);
        // The bridges the kernel holds still count when libftdi1 cannot list.
        count = kernel + (status == UsbStatus::Ok ? ftdi : 0);
        // Example: with 2 kernel bridges and libftdi1 failing with IoError, the count is 2 and the
        // status is Ok. With 0 kernel bridges, libftdi1's status passes through and the count
        // stays 0 on failure.
        return kernel > 0 ? UsbStatus::Ok : status;
    }

    int description(std::uint32_t index, QString &text) override
    {
        if (m_standInListed)
            return m_standIn.description(index, text);
        // Indexes at or past m_kernelCount belong to libftdi1: with 2 kernel bridges, index 3
        // becomes libftdi1 index 1.
        if (index < m_kernelCount)
            return m_kernel.description(index, text);
        return m_ftdi.description(index - m_kernelCount, text);
    }

    int open(int index, const QString &description, std::unique_ptr<UsbDevice> &device) override
    {
        if (qEnvironmentVariableIsSet(UsbStandInVariable))
            return m_standIn.open(m_standInListed ? index : -1, description, device);
        const bool kernelListed = !m_standInListed && index >= 0 && static_cast<std::uint32_t>(index) < m_kernelCount;
        // The kernel side is always tried, with -1 (search by description) for indexes outside its
        // range. Only DeviceNotFound falls through to libftdi1; any other status, busy included,
        // ends the open.
        const int status = m_kernel.open(kernelListed ? index : -1, description, device);
        if (status != UsbStatus::DeviceNotFound)
            return status;
        // libftdi1 gets an index only when the listed index lay past the kernel devices; otherwise
        // it gets -1.
        const int ftdiIndex = !m_standInListed && index >= 0 && !kernelListed ? index - static_cast<int>(m_kernelCount) : -1;
        return m_ftdi.open(ftdiIndex, description, device);
    }

private:
    UsbStandInBackend m_standIn;
    UsbKernelSerialBackend m_kernel;
    UsbFtdiBackend m_ftdi;
    std::uint32_t m_kernelCount = 0;
    bool m_standInListed = false;
};

// A backend set by tests; the pointer does not own it.
UsbBackend *g_backend = nullptr;

// Shows the failure, if any, and passes its status on.
int shown(const char *operation, int status)
{
    ShowUsbError(QLatin1String(operation), status);
    return status;
}

} // namespace

QString usbErrorText(const QString &operation, int status)
{
    if (status == UsbStatus::Ok)
        return {};
    for (const UsbStatusText &row : UsbStatusTexts) {
        if (row.status == status)
            return operation + QLatin1String(row.suffix);
    }
    return operation + QStringLiteral(" - Unknown error (status %1)").arg(status);
}

void ShowUsbError(const QString &operation, int status)
{
    if (status != UsbStatus::Ok)
        prompter().message(MessageKind::Error, usbErrorText(operation, status));
}

UsbBackend &usbBackend()
{
    static SystemUsbBackend system;
    return g_backend ? *g_backend : system;
}

void setUsbBackend(UsbBackend *backend)
{
    // Closes the shared link before switching, so no device opened through the old backend stays
    // open.
    usbLink().close();
    g_backend = backend;
}

UsbLink::~UsbLink()
{
    close();
}

int UsbLink::open(const QString &description, int index, std::uint32_t baudRate, const char *&step)
{
    // Reopening first closes any earlier device and clears the lost flag.
    close();
    m_lost = false;
    step = "Open_USB";
    // On failure, drops whatever the backend may have left in m_device.
    if (const int status = usbBackend().open(index, description, m_device)) {
        m_device.reset();
        return status;
    }
    struct Step
    {
        const char *name;
        int (*run)(UsbDevice &, std::uint32_t);
    };
    // Runs in this order: data bits, parity and stop bits, then flow control, then baud rate. Each
    // name is handed back through `step` so the caller can show which stage failed.
    static constexpr Step steps[] = {
        {"SetDataCharacteristics", [](UsbDevice &d, std::uint32_t) { return d.setDataCharacteristics(); }},
        {"SetFlowControl", [](UsbDevice &d, std::uint32_t) { return d.setFlowControlNone(); }},
        {"SetBaudRate", [](UsbDevice &d, std::uint32_t baud) { return d.setBaudRate(baud); }},
    };
    for (const Step &s : steps) {
        step = s.name;
        // The device stays open, as the bridge's own layer leaves it; the caller's close ends it.
        if (const int status = s.run(*m_device, baudRate))
            return status;
    }
    return UsbStatus::Ok;
}

int UsbLink::close()
{
    if (!m_device)
        return UsbStatus::Ok;
    const int status = m_device->close();
    m_device.reset();
    return status;
}

bool UsbLink::writeFrame(const QByteArray &bytes)
{
    if (!m_device)
        return false;
    std::uint32_t written = 0;
    const int status = m_device->write(bytes.constData(), static_cast<std::uint32_t>(bytes.size()), written);
    if (status != UsbStatus::Ok)
        closeIfGone();
    // A short write counts as a failure even when the status is Ok.
    return status == UsbStatus::Ok && written == static_cast<std::uint32_t>(bytes.size());
}

bool UsbLink::closeIfGone()
{
    // Only a device that reports itself gone is closed; other failures leave it open.
    if (!m_device || !m_device->gone())
        return false;
    m_device->close();
    m_device.reset();
    // Stays true until the next open.
    m_lost = true;
    return true;
}

bool UsbLink::readLine(std::uint32_t timeoutMs, QByteArray &reply)
{
    reply.clear();
    const auto start = Clock::now();
    const auto timeout = std::chrono::milliseconds(timeoutMs);
    if (!m_device) {
        // Without a device the call still waits out the full time-out, so callers that poll see
        // the same timing.
        std::this_thread::sleep_for(timeout);
        return false;
    }
    char buffer[ReadStep + 1];
    for (;;) {
        const auto elapsed = Clock::now() - start;
        // Rounds the remaining time up, so 0.4 ms left waits 1 ms rather than 0. Once time is up,
        // 0 turns the call into a poll.
        const auto left = elapsed < timeout ? std::chrono::ceil<std::chrono::milliseconds>(timeout - elapsed).count() : 0;
        std::uint32_t waiting = 0;
        if (m_device->queueStatus(waiting, static_cast<std::uint32_t>(left)) != UsbStatus::Ok) {
            closeIfGone();
            return false;
        }
        // Takes at most ReadStep bytes per pass; the buffer holds one spare byte.
        const std::uint32_t take = std::min(waiting, ReadStep);
        if (take > 0) {
            std::uint32_t got = 0;
            // Receiving fewer bytes than the queue reported counts as a failure.
            if (m_device->read(buffer, take, got) != UsbStatus::Ok || got < take) {
                closeIfGone();
                return false;
            }
            // Every byte counts, a NUL too: the reply is data, not a C string.
            reply.append(buffer, static_cast<qsizetype>(got));
        }
        // Checks the time-out only after appending, so bytes that arrive at the last moment are
        // kept. If a read brings bytes beyond a CR, the reply no longer ends in CR and reading
        // goes on.
        if (Clock::now() - start > timeout)
            break;
        if (reply.endsWith('\r'))
            break;
    }
    // Returns false after a time-out even when partial bytes were received; those bytes stay in
    // reply.
    return !reply.isEmpty() && reply.endsWith('\r');
}

UsbLink &usbLink()
{
    static UsbLink link;
    // The device goes before the application object does, not at static destruction.
    static const bool closedAtExit = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { usbLink().close(); });
        return true;
    }();
    (void)closedAtExit;
    return link;
}

int GetFTDeviceCount(std::uint32_t &count)
{
    std::uint32_t n = 0;
    const int status = usbBackend().deviceCount(n);
    count = status == UsbStatus::Ok ? n : 0;
    return shown("GetFTDeviceCount", status);
}

int GetFTDeviceDescription(std::uint32_t index, QString &description)
{
    QString text;
    const int status = usbBackend().description(index, text);
    if (status == UsbStatus::Ok)
        description = text;
    return shown("GetFTDeviceDescription", status);
}

bool Open_USB(const QString &description, std::uint32_t baudRate, int index)
{
    // An empty description is refused without any message.
    if (description.isEmpty())
        return false;
    const char *step = "Open_USB";
    const int status = usbLink().open(description, index, baudRate, step);
    // A busy port gets its own message naming it instead of the generic status text.
    if (status == UsbStatus::DeviceBusy) {
        prompter().message(MessageKind::Error, portBusyShownText(QStringLiteral("USB"), description));
        return false;
    }
    // `step` names the stage that failed.
    return shown(step, status) == UsbStatus::Ok;
}

void Reset_USB()
{
    UsbDevice *d = usbLink().device();
    shown("Reset_USB", d ? d->reset() : UsbStatus::InvalidHandle);
}

void Purge_USB()
{
    UsbDevice *d = usbLink().device();
    if (!d) {
        shown("Purge_USB", UsbStatus::InvalidHandle);
        return;
    }
    // The transmit queue is purged only after the receive purge succeeds.
    if (shown("Purge_USB", d->purgeReceive()) == UsbStatus::Ok)
        shown("Purge_USB", d->purgeTransmit());
}

void SetTimeouts_USB(std::uint32_t readMs, std::uint32_t writeMs)
{
    UsbDevice *d = usbLink().device();
    shown("SetTimeouts_USB", d ? d->setTimeouts(readMs, writeMs) : UsbStatus::InvalidHandle);
}

void Close_USB()
{
    shown("Close_USB", usbLink().close());
}

bool Write_USB(const QString &text)
{
    return usbLink().writeFrame(text.toLatin1());
}

bool Read_USB(std::uint32_t timeoutMs, QString &reply)
{
    QByteArray bytes;
    const bool ok = usbLink().readLine(timeoutMs, bytes);
    // Latin-1 maps each byte to one character, so NULs and high bytes come through unchanged.
    reply = QString::fromLatin1(bytes);
    return ok;
}

} // namespace kemrul
