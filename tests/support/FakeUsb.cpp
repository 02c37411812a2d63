/*
 * Backs the USB link tests with a fake backend and device that both act on one shared
 * FakeUsbScript. The backend lists the script's descriptions and opens a device bound to it. Each
 * device call records its name and returns the failure status scripted for it, or Ok. Bytes enter
 * the device's buffer one incoming piece per queue query and leave it through read(), while writes
 * are appended to the script.
 */
#include "support/FakeUsb.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kemrul::test {

namespace {

class FakeUsbDevice : public UsbDevice
{
public:
    explicit FakeUsbDevice(FakeUsbScript &script) : s(script) {}

    int setDataCharacteristics() override { return call("data"); }
    int setFlowControlNone() override { return call("flow"); }
    int setBaudRate(std::uint32_t baudRate) override
    {
        s.baudRates << baudRate;
        return call("baud");
    }
    int reset() override { return call("reset"); }
    int purgeReceive() override { return call("purgeReceive"); }
    int purgeTransmit() override { return call("purgeTransmit"); }
    int setTimeouts(std::uint32_t, std::uint32_t) override { return call("timeouts"); }
    int queueStatus(std::uint32_t &waiting, std::uint32_t waitMs) override
    {
        waiting = 0;
        // A scripted queue failure returns before the vanish check and before any piece is taken.
        if (const int st = call("queue"))
            return st;
        if (s.goneOnQueue) {
            m_gone = true;
            return UsbStatus::IoError;
        }
        // A new piece is taken only once the buffer is drained, so bytes left by a short read are
        // reported again first. An empty piece leaves waiting at 0 without the sleep.
        if (m_buffer.isEmpty()) {
            if (s.incoming.empty()) {
                // Nothing will come: wait as a real device would.
                std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            } else {
                m_buffer += s.incoming.front();
                s.incoming.pop_front();
            }
        }
        waiting = static_cast<std::uint32_t>(m_buffer.size());
        return UsbStatus::Ok;
    }
    int read(char *buffer, std::uint32_t size, std::uint32_t &got) override
    {
        s.readSizes << size;
        got = 0;
        if (const int st = call("read"))
            return st;
        // Hands over at most size bytes: with 10 buffered and size 4, got is 4 and 6 stay for
        // later queries.
        got = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(m_buffer.size()));
        std::copy_n(m_buffer.constData(), got, buffer);
        m_buffer.remove(0, got);
        return UsbStatus::Ok;
    }
    int write(const char *bytes, std::uint32_t size, std::uint32_t &written) override
    {
        written = 0;
        if (const int st = call("write"))
            return st;
        // Recorded only after the failure check passes, so a scripted write failure leaves written
        // untouched and reports 0 bytes.
        s.written << QByteArray(bytes, static_cast<qsizetype>(size));
        written = size;
        return UsbStatus::Ok;
    }
    int close() override { return call("close"); }
    bool gone() const override { return m_gone; }

private:
    int call(const char *name)
    {
        s.calls << QLatin1String(name);
        return s.failures.value(QLatin1String(name), UsbStatus::Ok);
    }

    FakeUsbScript &s;
    QByteArray m_buffer;
    bool m_gone = false;
};

} // namespace

int FakeUsbBackend::deviceCount(std::uint32_t &count)
{
    count = static_cast<std::uint32_t>(m_script.descriptions.size());
    // The count is filled in before the failure status is returned, so a scripted count failure
    // still reports the listed number.
    return m_script.failures.value(QStringLiteral("count"), UsbStatus::Ok);
}

int FakeUsbBackend::description(std::uint32_t index, QString &text)
{
    if (const int st = m_script.failures.value(QStringLiteral("description"), UsbStatus::Ok))
        return st;
    if (index >= static_cast<std::uint32_t>(m_script.descriptions.size()))
        return UsbStatus::DeviceNotFound;
    text = m_script.descriptions[static_cast<int>(index)];
    return UsbStatus::Ok;
}

int FakeUsbBackend::open(int index, const QString &description, std::unique_ptr<UsbDevice> &device)
{
    if (const int st = m_script.failures.value(QStringLiteral("open"), UsbStatus::Ok))
        return st;
    // A stale or out-of-range index falls back to the first entry with the same description: with
    // descriptions {"A","B"}, open(0, "B") opens index 1.
    if (index < 0 || index >= m_script.descriptions.size() || m_script.descriptions[index] != description)
        index = static_cast<int>(m_script.descriptions.indexOf(description));
    if (index < 0)
        return UsbStatus::DeviceNotFound;
    m_script.opened << description;
    m_script.openedIndexes << index;
    device = std::make_unique<FakeUsbDevice>(m_script);
    return UsbStatus::Ok;
}

} // namespace kemrul::test
