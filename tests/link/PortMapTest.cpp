/*
 * Checks how devicePathForPort turns a port name into a device path: outside Windows, COM1 to COM8
 * default to the USB serial nodes, a def/ports file under KEMRUL_HOME overrides the default, and a
 * KEMRUL_COMn variable overrides both. Before each test the fixture empties every KEMRUL_COMn
 * variable and points KEMRUL_HOME at a fresh temporary folder, keeping the ScopedEnv objects until
 * the fixture goes away. Further tests parse the ports file line by line and check that
 * mapPortToDevice refuses, with a reason, to rewrite a file it cannot read whole. On Windows every
 * name is used as given.
 */
#include "link/PortMap.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace kemrul;

namespace {

class PortMap : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Kept alive for the whole test, one entry per variable set in SetUp.
    std::vector<std::unique_ptr<test::ScopedEnv>> variables;

    void SetUp() override
    {
        // Each of the eight port variables is set empty so that values from the outer environment
        // cannot reach a test.
        for (int n = 1; n <= 8; ++n)
            variables.push_back(std::make_unique<test::ScopedEnv>("KEMRUL_COM" + QByteArray::number(n), QByteArray()));
        variables.push_back(std::make_unique<test::ScopedEnv>("KEMRUL_HOME", QFile::encodeName(dir.path())));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("def")));
    }
    // Opening WriteOnly truncates def/ports; the file closes when f goes out of scope, before the
    // next lookup reads it.
    void portsFile(const QByteArray &content)
    {
        QFile f(dir.filePath("def/ports"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

} // namespace

#ifndef Q_OS_WIN

TEST_F(PortMap, DefaultsAreTheUsbSerialDevices)
{
    // COMn maps to /dev/ttyUSB(n-1): COM3 gives /dev/ttyUSB2.
    EXPECT_EQ(devicePathForPort("COM1"), "/dev/ttyUSB0");
    EXPECT_EQ(devicePathForPort("COM3"), "/dev/ttyUSB2");
    EXPECT_EQ(devicePathForPort("COM8"), "/dev/ttyUSB7");
}

TEST_F(PortMap, OtherNamesStayAsTheyAre)
{
    // Only the exact names COM1 to COM8 are mapped; a number outside 1..8, a missing or extra
    // character, or a path comes back unchanged.
    for (const char *name : {"USB", "COM0", "COM9", "COM10", "COM", "", "/dev/ttyS0", "COMX", "xCOM1"})
        EXPECT_EQ(devicePathForPort(name), QString::fromLatin1(name)) << name;
}

TEST_F(PortMap, EnvironmentBeatsFileBeatsDefault)
{
    // The key com2 matches COM2 regardless of case, and the CRLF endings are dropped from the
    // values.
    portsFile("com2=/dev/pts/Seven\r\nCOM3=/dev/fromFile\r\n");
    qputenv("KEMRUL_COM3", "/dev/fromEnv");
    EXPECT_EQ(devicePathForPort("COM3"), "/dev/fromEnv");
    EXPECT_EQ(devicePathForPort("COM2"), "/dev/pts/Seven") << "the path keeps its case";
    // COM4 is neither in the file nor set as a variable, so the default applies.
    EXPECT_EQ(devicePathForPort("COM4"), "/dev/ttyUSB3");

    qputenv("KEMRUL_COM3", "");
    EXPECT_EQ(devicePathForPort("COM3"), "/dev/fromFile") << "an empty variable does not count";
}

TEST_F(PortMap, PortsFileLines)
{
    portsFile("# devices\n"
              "  com1=/dev/a\n"           // leading blanks of the key go
              "COM2 =/dev/b\n"            // trailing ones stay: no match
              "COM4=/dev/first\r\n"
              "COM4=/dev/Second\r\n"      // later lines override
              "COM5=\n"                   // an empty path maps nothing
              "COM6=/dev/with=sign\n"
              "COM7=  /dev/padded  \r\n");
    EXPECT_EQ(devicePathForPort("COM1"), "/dev/a");
    EXPECT_EQ(devicePathForPort("COM2"), "/dev/ttyUSB1");
    EXPECT_EQ(devicePathForPort("COM4"), "/dev/Second");
    EXPECT_EQ(devicePathForPort("COM5"), "/dev/ttyUSB4");
    // Only the first = splits the line, so the rest of the value keeps its =.
    EXPECT_EQ(devicePathForPort("COM6"), "/dev/with=sign");
    // The value loses its blanks on both sides, unlike the key (see COM2).
    EXPECT_EQ(devicePathForPort("COM7"), "/dev/padded");
}

// A file saved with CR-only line ends (an old Mac editor) must not put a CR into a device path.
TEST_F(PortMap, PortsFileWithCrOnlyLineEnds)
{
    portsFile("COM1=/dev/a\rCOM2=/dev/b\r");
    EXPECT_EQ(devicePathForPort("COM1"), "/dev/a");
    EXPECT_EQ(devicePathForPort("COM2"), "/dev/b");
}

// Assigning a device rewrites the whole file: one it cannot read whole must stay as it is.
TEST_F(PortMap, AssigningLeavesAPortsFileItCannotReadAsItIs)
{
    const QString ports = dir.filePath("def/ports");
    // The prefix plus 300 characters makes the second line longer than 255.
    const QByteArray longLine = "COM1=/dev/" + QByteArray(300, 'x') + "\r\n";
    struct Case
    {
        const char *what;
        std::function<void()> make;
        std::function<bool()> unchanged;
    };
    // Returns a marker instead of the content when the file cannot be opened, so such a file never
    // counts as unchanged.
    const auto bytes = [&ports]() {
        QFile f(ports);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ports).constData(), 0600), 0); },
         [&] {
             struct stat info{};
             // lstat checks that the entry at the ports path is still the FIFO.
             return ::lstat(QFile::encodeName(ports).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
         }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(ports + "/inside")); },
         [&] { return QFileInfo(ports).isDir() && QFileInfo(ports + "/inside").isDir(); }},
        {"a line over 255 characters", [&] { portsFile("COM2=/dev/b\r\n" + longLine); },
         [&] { return bytes() == "COM2=/dev/b\r\n" + longLine; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        QString reason;
        // Each kind of file must make the assignment fail and give a non-empty reason.
        EXPECT_FALSE(mapPortToDevice(3, "/dev/ttyS0", &reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_TRUE(c.unchanged());
        // Both removals run because a case leaves either a folder or a file behind, and the next
        // case needs the path free.
        QDir(ports).removeRecursively();
        QFile::remove(ports);
    }
}

#else

TEST_F(PortMap, WindowsUsesEveryNameAsItIs)
{
    qputenv("KEMRUL_COM3", "elsewhere");
    // Even a set variable is ignored: the name COM3 itself is the device.
    EXPECT_EQ(devicePathForPort("COM3"), "COM3");
}

#endif
