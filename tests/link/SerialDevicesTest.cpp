/*
 * Checks two helpers: portsFileLinesWith, which returns the ports file lines with one port mapped
 * to a given path, and stableDeviceName, which swaps a device node for the name of a link in a
 * by-id folder that leads to it.
 */
#include "link/SerialDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kemrul {
namespace {

TEST(PortsFileLines, ThePortsLineIsReplacedInPlaceOrAddedAndTheRestKept)
{
    const QString path = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");
    // Each case gives the lines before, the port number and the lines expected after: an existing
    // line for the port is replaced where it stood, otherwise the new line goes last, and all
    // other lines stay in order.
    const struct { QStringList before; int n; QStringList after; } cases[] = {
        {{}, 3, {"COM3=" + path}},
        {{"COM1=/dev/ttyS0", "# mine"}, 3, {"COM1=/dev/ttyS0", "# mine", "COM3=" + path}},
        {{"COM3=/dev/ttyUSB2", "COM1=/dev/ttyS0"}, 3, {"COM3=" + path, "COM1=/dev/ttyS0"}},
        // Any case, and every earlier mapping of the same name gives way to the one new line.
        {{"com3=/dev/old", "COM1=/dev/ttyS0", "Com3=/dev/older"}, 3, {"COM3=" + path, "COM1=/dev/ttyS0"}},
        // COM3 is not COM30, nor a line without "=".
        {{"COM30=/dev/x", "COM3"}, 3, {"COM30=/dev/x", "COM3", "COM3=" + path}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(portsFileLinesWith(c.before, c.n, path), c.after) << c.before.join('|').toStdString();
}

TEST(StableDeviceName, TheByIdNameIsPreferredWhenOneLeadsToTheNode)
{
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("ttyUSB0"));
    const QString other = dir.filePath(QStringLiteral("ttyUSB1"));
    for (const QString &f : {node, other}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString byId = dir.filePath(QStringLiteral("by-id"));
    ASSERT_TRUE(QDir().mkpath(byId));
    // The links are relative, so they resolve from the by-id folder; only the second one leads to
    // ttyUSB0.
    ASSERT_TRUE(QFile::link(QStringLiteral("../ttyUSB1"), byId + QStringLiteral("/usb-Other-if00-port0")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../ttyUSB0"), byId + QStringLiteral("/usb-FTDI_QDX104_KC0001-if00-port0")));

    // The result is the link's own path in the folder, not its target.
    EXPECT_EQ(stableDeviceName(node, byId), byId + QStringLiteral("/usb-FTDI_QDX104_KC0001-if00-port0"));
    // No such name, or no such folder: the node itself.
    EXPECT_EQ(stableDeviceName(dir.filePath(QStringLiteral("ttyS0")), byId), dir.filePath(QStringLiteral("ttyS0")));
    EXPECT_EQ(stableDeviceName(node, dir.filePath(QStringLiteral("none"))), node);
}

} // namespace
} // namespace kemrul
