// One program per port: the same device under another name, and as root too (where TIOCEXCL
// and Qt's lock file, named after the path as given, both let a second opener through).
#include "link/Async.h"
#include "link/PortLock.h"
#include "link/UsbLink.h"
#include "link/UsbSerialDevice.h"

#include "support/CtlRun.h"
#include "support/RawPty.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kemrul {
namespace {

// Gives each test a pty plus a symbolic link to its slave in a temporary folder, so one device can
// be reached under two paths.
class PortLockPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(dir.isValid());
        // QFile::link makes a symbolic link on Unix; tests open otherName to reach the same node
        // under a different path.
        ASSERT_TRUE(QFile::link(pty.slavePath(), otherName));
    }

    test::RawPty pty;
    QTemporaryDir dir;
    // Initialised from dir, so dir must stay declared above it: members are built in declaration
    // order.
    const QString otherName = dir.filePath(QStringLiteral("ttyOtherName"));
};

TEST_F(PortLockPty, ASecondOpenUnderAnyNameIsRefusedAsBusy)
{
    SerialLink holder;
    ASSERT_TRUE(holder.open(pty.slavePath(), 19200, 'n', 1, 8));
    EXPECT_EQ(holder.openFailure(), PortOpenFailure::None);

    SerialLink second;
    // The same object is reused after each refusal, so a failed open must leave it closed and
    // ready for another try.
    for (const QString &name : {pty.slavePath(), otherName}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(second.open(name, 19200, 'n', 1, 8));
        EXPECT_FALSE(second.isOpen());
        EXPECT_EQ(second.openFailure(), PortOpenFailure::Busy);
    }

    // The holder is not disturbed by the attempts.
    holder.write("A\r");
    // The master side still receives exactly the bytes the holder wrote.
    EXPECT_EQ(pty.receive(2, 2000), QByteArray("A\r"));

    holder.close();
    // Closing the holder frees the device, and the link path then opens.
    EXPECT_TRUE(second.open(otherName, 19200, 'n', 1, 8));
    EXPECT_EQ(second.openFailure(), PortOpenFailure::None);
}

TEST_F(PortLockPty, AMissingNodeIsNoDeviceNotBusy)
{
    SerialLink link;
    EXPECT_FALSE(link.open(dir.filePath(QStringLiteral("absent")), 19200, 'n', 1, 8));
    // A path that does not exist is reported as NoDevice, kept apart from Busy.
    EXPECT_EQ(link.openFailure(), PortOpenFailure::NoDevice);
}

// The serial link and the USB serial device check the same hold: the serial one through the link
// path, the USB one through the real path.
TEST_F(PortLockPty, TheUsbNodeOfAHeldDeviceIsBusy)
{
    SerialLink holder;
    ASSERT_TRUE(holder.open(otherName, 19200, 'n', 1, 8));
    std::unique_ptr<UsbDevice> device;
    EXPECT_EQ(UsbSerialDevice::open(pty.slavePath(), device), UsbStatus::DeviceBusy);
    // A refused USB open leaves the output pointer empty.
    EXPECT_EQ(device, nullptr);

    // And the other way round: a held USB node keeps the serial link out.
    holder.close();
    ASSERT_EQ(UsbSerialDevice::open(pty.slavePath(), device), UsbStatus::Ok);
    EXPECT_FALSE(holder.open(otherName, 19200, 'n', 1, 8));
    EXPECT_EQ(holder.openFailure(), PortOpenFailure::Busy);
    // Releasing the USB device frees the port, so the serial link can open again.
    device.reset();
    EXPECT_TRUE(holder.open(otherName, 19200, 'n', 1, 8));
}

TEST(PortBusyText, NamesThePortAndItsDevice)
{
    // The device path is added in parentheses only when it differs from the port name.
    EXPECT_EQ(portBusyText(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB1")),
              QStringLiteral("Port COM2 (/dev/ttyUSB1) používá jiný program. Ukončete jej a otevřete port znovu."));
    EXPECT_EQ(portBusyText(QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS0")),
              QStringLiteral("Port /dev/ttyS0 používá jiný program. Ukončete jej a otevřete port znovu."));
}

TEST_F(PortLockPty, KemrulctlSaysPortBusyAndExitsTwo)
{
    SerialLink holder;
    ASSERT_TRUE(holder.open(pty.slavePath(), 19200, 'n', 1, 8));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Maps COM3 to the link path, so kemrulctl meets the holder through a different name.
    env.insert(QStringLiteral("KEMRUL_COM3"), otherName);
    const test::CtlRun r = test::kemrulctl({"--port", "COM3", "--timeout", "200", "transact", "check"}, env);
    // Expects exit code 2 and a message naming the busy port; the error output is printed with any
    // failure.
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("port busy"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("COM3"))) << r.err.toStdString();
    // Nothing of it reached the line.
    EXPECT_EQ(pty.receiveAll(100), QByteArray());
}

} // namespace
} // namespace kemrul
