// The libftdi backend against an emulated FT232R: umockdev puts the chip's sysfs entry and its
// usbfs node in place, and answers the node's ioctls from here, as the chip and the kernel would.
// Runs under umockdev-wrapper (ctest -L usb-emulated); without it every test skips.

// GLib names a member "signals", which Qt's headers make a keyword: GLib goes first.
#include <umockdev.h>

#include <sys/ioctl.h>
#include <linux/usbdevice_fs.h>

#include "link/UsbFtdi.h"
#include "link/UsbLink.h"

#include "base/Prompter.h"
#include "sim/UnitSim.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace kemrul {
namespace {

using namespace std::chrono_literals;

// What the chip sends before the data of every bulk packet: modem status, then line status.
constexpr unsigned char ModemStatus[2] = {0x01, 0x60};
constexpr int PacketSize = 64;

struct ControlSetup
{
    std::uint8_t requestType;
    std::uint8_t request;
    std::uint16_t value;
    std::uint16_t index;
    std::uint16_t length;
};

// One FT232R on bus 1, with a unit behind its serial side.
class EmulatedFt232r
{
public:
    EmulatedFt232r(QByteArray product, QByteArray serial) : m_product(std::move(product)), m_serial(std::move(serial))
    {
        m_testbed = umockdev_testbed_new();
        m_handler = umockdev_ioctl_base_new();
        g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&EmulatedFt232r::onIoctl), this);
    }
    ~EmulatedFt232r()
    {
        g_clear_object(&m_handler);
        g_clear_object(&m_testbed);
    }

    // The device at bus 1, address `address`, plugged in.
    void plugIn(int address)
    {
        const QByteArray node = "/dev/bus/usb/001/" + QByteArray::number(address).rightJustified(3, '0');
        ASSERT_TRUE(umockdev_testbed_attach_ioctl(m_testbed, node.constData(), m_handler, nullptr));
        const QByteArray description =
            "P: /devices/pci0000:00/usb1/1-" + QByteArray::number(address) + "\n"
            "N: " + node.mid(5) + "\n"
            "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n"
            "E: BUSNUM=001\nE: DEVNUM=" + QByteArray::number(address).rightJustified(3, '0') + "\n"
            "E: DEVNAME=" + node + "\n"
            "A: busnum=1\\n\nA: devnum=" + QByteArray::number(address) + "\\n\n"
            "A: bConfigurationValue=1\\n\nA: speed=12\\n\n"
            "A: idVendor=0403\\n\nA: idProduct=6001\\n\n"
            "A: product=" + m_product + "\\n\n"
            "H: descriptors=" + descriptors().toHex() + "\n";
        GError *error = nullptr;
        ASSERT_TRUE(umockdev_testbed_add_from_string(m_testbed, description.constData(), &error))
            << (error ? error->message : "");
    }

    // Unplugged: every call on the open node fails as on a vanished device from now on. No
    // "remove" uevent: libusb's hotplug thread would race the read for the same handle, and what
    // the read meets first on real hardware is the node's ENODEV.
    void unplug()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gone = true;
    }

    QList<ControlSetup> vendorRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vendorRequests;
    }
    QByteArray written()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_written;
    }

private:
    static QByteArray descriptors()
    {
        const unsigned char bytes[] = {
            // device: USB 2.0, 64-byte control packets, 0403:6001, release 6.00 (FT232R), strings 1-3
            0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40, 0x03, 0x04, 0x01, 0x60, 0x00, 0x06, 0x01, 0x02, 0x03, 0x01,
            // configuration 1: one interface, bus powered
            0x09, 0x02, 0x20, 0x00, 0x01, 0x01, 0x00, 0xa0, 0x2d,
            // interface 0: vendor specific, two endpoints
            0x09, 0x04, 0x00, 0x00, 0x02, 0xff, 0xff, 0xff, 0x02,
            // bulk in 0x81, bulk out 0x02, 64 bytes each
            0x07, 0x05, 0x81, 0x02, 0x40, 0x00, 0x00,
            0x07, 0x05, 0x02, 0x02, 0x40, 0x00, 0x00,
        };
        return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
    }

    static QByteArray stringDescriptor(const QByteArray &text)
    {
        QByteArray d;
        d.append(static_cast<char>(2 + 2 * text.size()));
        d.append('\x03');
        for (char c : text) {
            d.append(c);
            d.append('\0');
        }
        return d;
    }

    // What a control transfer brings back (IN), after the chip has acted on it.
    QByteArray control(const ControlSetup &s)
    {
        if (s.requestType == 0x80 && s.request == 6 && (s.value >> 8) == 3) {
            switch (s.value & 0xff) {
            case 0: return QByteArray("\x04\x03\x09\x04", 4); // English (US)
            case 1: return stringDescriptor("FTDI");
            case 2: return stringDescriptor(m_product);
            case 3: return stringDescriptor(m_serial);
            default: return {};
            }
        }
        if (s.requestType == 0x80 && s.request == 6 && (s.value >> 8) == 1)
            return descriptors().left(18);
        if (s.requestType == 0xc0) {
            m_vendorRequests << s;
            if (s.request == 0x05) // modem status
                return QByteArray(reinterpret_cast<const char *>(ModemStatus), 2);
            if (s.request == 0x0a) // latency timer
                return QByteArray(1, '\x10');
            return QByteArray(s.length, '\xff');
        }
        if (s.requestType == 0x40) {
            m_vendorRequests << s;
            if (s.request == 0 && (s.value == 0 || s.value == 1)) // reset, purge receive
                m_toHost.clear();
        }
        return {};
    }

    static gboolean onIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self)
    {
        return static_cast<EmulatedFt232r *>(self)->handle(client);
    }

    gboolean handle(UMockdevIoctlClient *client)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const gulong request = umockdev_ioctl_client_get_request(client);
        UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
        // A vanished device still hands back what had completed (the kernel lets URBs be reaped
        // after a disconnect), then says ENODEV; everything else fails at once.
        const bool reap = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
        if (m_gone && request != USBDEVFS_RELEASEINTERFACE && !(reap && !m_done.isEmpty())) {
            umockdev_ioctl_client_complete(client, -1, ENODEV);
            return TRUE;
        }
        switch (request) {
        case USBDEVFS_GET_CAPABILITIES: {
            UMockdevIoctlData *d = umockdev_ioctl_data_resolve(arg, 0, sizeof(guint32), nullptr);
            *reinterpret_cast<guint32 *>(d->data) = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM
                                                | USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
            umockdev_ioctl_client_complete(client, 0, 0);
            umockdev_ioctl_data_unref(d);
            return TRUE;
        }
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_RELEASEINTERFACE:
        case USBDEVFS_SETINTERFACE:
        case USBDEVFS_SETCONFIGURATION:
        case USBDEVFS_CLEAR_HALT:
        case USBDEVFS_RESET:
        case USBDEVFS_RESETEP:
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        case USBDEVFS_GETDRIVER:
        case USBDEVFS_IOCTL: // no kernel driver holds it
            umockdev_ioctl_client_complete(client, -1, ENODATA);
            return TRUE;
        case USBDEVFS_SUBMITURB:
            return submit(client, arg);
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY: {
            if (m_done.isEmpty()) {
                umockdev_ioctl_client_complete(client, -1, EAGAIN);
                return TRUE;
            }
            UMockdevIoctlData *urb = m_done.takeFirst();
            UMockdevIoctlData *slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(gpointer), nullptr);
            umockdev_ioctl_data_set_ptr(slot, 0, urb);
            umockdev_ioctl_client_complete(client, 0, 0);
            umockdev_ioctl_data_unref(slot);
            umockdev_ioctl_data_unref(urb);
            return TRUE;
        }
        case USBDEVFS_DISCARDURB: // every URB is done at once: nothing is in flight
            umockdev_ioctl_client_complete(client, -1, EINVAL);
            return TRUE;
        default:
            umockdev_ioctl_client_complete(client, -1, ENOTTY);
            return TRUE;
        }
    }

    // Every URB completes at once; it is handed back at the next reap.
    gboolean submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
    {
        UMockdevIoctlData *urbData = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
        auto *urb = reinterpret_cast<usbdevfs_urb *>(urbData->data);
        UMockdevIoctlData *buffer = umockdev_ioctl_data_resolve(urbData, G_STRUCT_OFFSET(usbdevfs_urb, buffer),
                                                                static_cast<gsize>(urb->buffer_length), nullptr);
        unsigned char *bytes = buffer->data;
        int actual = 0;
        if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->buffer_length >= 8) {
            const ControlSetup s{bytes[0], bytes[1], static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8),
                          static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8),
                          static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8)};
            const QByteArray back = control(s);
            actual = static_cast<int>(std::min<qsizetype>(back.size(), std::min<int>(s.length, urb->buffer_length - 8)));
            std::memcpy(bytes + 8, back.constData(), static_cast<std::size_t>(actual));
        } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == 0x02) {
            const QByteArray out(reinterpret_cast<const char *>(bytes), urb->buffer_length);
            m_written += out;
            for (const sim::WireChunk &chunk : m_unit.receive(out))
                m_toHost += chunk.bytes;
            actual = urb->buffer_length;
        } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == 0x81) {
            // One packet: the two status bytes, then what the unit has sent since.
            const int data = static_cast<int>(std::min<qsizetype>(m_toHost.size(), std::min(PacketSize, urb->buffer_length) - 2));
            std::memcpy(bytes, ModemStatus, 2);
            std::memcpy(bytes + 2, m_toHost.constData(), static_cast<std::size_t>(data));
            m_toHost.remove(0, data);
            actual = 2 + data;
        }
        urb->actual_length = actual;
        urb->status = 0;
        m_done << urbData; // keeps the reference for the reap
        umockdev_ioctl_client_complete(client, 0, 0);
        umockdev_ioctl_data_unref(buffer);
        return TRUE;
    }

    UMockdevTestbed *m_testbed = nullptr;
    UMockdevIoctlBase *m_handler = nullptr;
    QByteArray m_product;
    QByteArray m_serial;
    std::mutex m_mutex;
    sim::UnitSim m_unit;
    QByteArray m_toHost;
    QList<UMockdevIoctlData *> m_done;
    QList<ControlSetup> m_vendorRequests;
    QByteArray m_written;
    bool m_gone = false;
};

class FtdiEmulated : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!qgetenv("LD_PRELOAD").contains("umockdev-preload"))
            GTEST_SKIP() << "not under umockdev-wrapper: no emulated USB devices";
    }
    void TearDown() override
    {
        usbLink().close();
        setUsbBackend(nullptr);
    }
    // Listed through the USB layer as the port setup lists; the one chip there.
    void listThroughTheLayer()
    {
        setUsbBackend(&backend);
        std::uint32_t count = 0;
        ASSERT_EQ(GetFTDeviceCount(count), UsbStatus::Ok);
        ASSERT_EQ(count, 1u);
    }
    RecordingPrompter prompts;
    ScopedPrompter prompterInForce{prompts};
    UsbFtdiBackend backend;
};

TEST_F(FtdiEmulated, ListsTheChipByItsProductString)
{
    EmulatedFt232r chip("QDX104", "KC0001");
    chip.plugIn(2);
    std::uint32_t count = 0;
    ASSERT_EQ(backend.deviceCount(count), UsbStatus::Ok);
    ASSERT_EQ(count, 1u);
    QString description;
    EXPECT_EQ(backend.description(0, description), UsbStatus::Ok);
    EXPECT_EQ(description, QStringLiteral("QDX104"));
}

TEST_F(FtdiEmulated, OpensSetsUpWritesReadsTheReplyAndCloses)
{
    EmulatedFt232r chip("QDX104", "KC0001");
    chip.plugIn(2);
    listThroughTheLayer();

    // As the port setup opens a bridge.
    ASSERT_TRUE(Open_USB(QStringLiteral("QDX104"), 115200, 0));
    Reset_USB();
    Purge_USB();
    SetTimeouts_USB(200, 200);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(';').toStdString();

    // The set-up on the wire: 8N1, no flow control, 115200 (3 MHz / 26), reset, both purges.
    struct Wanted { std::uint8_t request; std::uint16_t value; std::uint16_t index; const char *what; };
    const Wanted wanted[] = {
        {0x04, 0x0008, 0, "8 data bits, no parity, 1 stop bit"},
        {0x02, 0x0000, 0, "no flow control"},
        {0x03, 0x001a, 0, "115200 baud"},
        {0x00, 0x0000, 0, "reset"},
        {0x00, 0x0001, 0, "purge receive"},
        {0x00, 0x0002, 0, "purge transmit"},
    };
    const QList<ControlSetup> sent = chip.vendorRequests();
    for (const Wanted &w : wanted) {
        bool found = false;
        for (const ControlSetup &s : sent)
            found = found || (s.requestType == 0x40 && s.request == w.request && s.value == w.value && (s.index & 0xff00) == w.index);
        EXPECT_TRUE(found) << w.what;
    }

    ASSERT_TRUE(Write_USB(QStringLiteral("!0?\r\r")));
    EXPECT_EQ(chip.written(), QByteArray("!0?\r\r"));
    QString reply;
    ASSERT_TRUE(Read_USB(500, reply));
    EXPECT_EQ(reply, QStringLiteral("0,ZO64MPG\r")); // the status bytes stripped, the CR kept

    Close_USB();
    EXPECT_FALSE(usbLink().isOpen());
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(';').toStdString();
}

TEST_F(FtdiEmulated, AChipPulledDuringAReadClosesTheLinkAsLost)
{
    EmulatedFt232r chip("Vistan", "KC0002");
    chip.plugIn(3);
    listThroughTheLayer();
    ASSERT_TRUE(Open_USB(QStringLiteral("Vistan"), 57600, 0));
    SetTimeouts_USB(50, 50);

    std::thread puller([&chip] {
        std::this_thread::sleep_for(60ms);
        chip.unplug();
    });
    QString reply;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Read_USB(1000, reply)); // nothing was asked: only the pull ends the wait
    puller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_TRUE(usbLink().deviceLost());
    EXPECT_FALSE(usbLink().isOpen());
}

} // namespace
} // namespace kemrul
