/*
 * Drives PtyHost, which serves a simulated unit on a pseudo-terminal, from the utility's side with
 * a small Port class that opens the device in raw mode at a chosen speed and reads replies up to
 * the CR. Each test writes command frames, then checks the bytes that come back together with what
 * the host recorded or stored. The tests cover addressing, speed matching, repeated opening and
 * closing, a delayed reply outliving its port, split replies, and the symlink PtyHost can place at
 * a path. The last test checks the SimUnit fixture's environment variable for COM4.
 */
#include "sim/PtyHost.h"
#include "support/ScopedEnv.h"
#include "support/SimUnit.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using kemrul::sim::PtyHost;
using kemrul::sim::UnitConfig;
using kemrul::sim::UnitFaults;

namespace {

// The utility's side of the line, with nothing but POSIX calls.
class Port
{
public:
    explicit Port(const QString &path, speed_t speed = B115200)
    {
        // O_NONBLOCK keeps open from waiting on the line and keeps reads from blocking, so
        // readReply does its waiting through poll. cfmakeraw stops the terminal layer from echoing
        // or translating the CR.
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // On failure m_fd stays -1 and ok() reports it; tests check ok() before they send.
        if (m_fd < 0)
            return;
        termios t{};
        ::tcgetattr(m_fd, &t);
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
        ::tcsetattr(m_fd, TCSANOW, &t);
    }
    ~Port()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }

    // A short write fails the test at once.
    void send(const QByteArray &bytes) { ASSERT_EQ(::write(m_fd, bytes.constData(), bytes.size()), bytes.size()); }

    // Everything up to and including the first CR, or what came before the time-out.
    QByteArray readReply(int timeoutMs = 500)
    {
        QByteArray got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Each pass reads at most one byte. The loop ends on a CR, at the deadline, or when poll
        // reports nothing. For example, readReply(150) during a 300 ms split pause returns "0,ZO6"
        // with no CR.
        while (!got.endsWith('\r')) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{m_fd, POLLIN, 0};
            // poll gets only the milliseconds left, so the whole read never runs much past
            // timeoutMs.
            if (::poll(&p, 1, int(left)) <= 0)
                break;
            char c;
            if (::read(m_fd, &c, 1) == 1)
                got.append(c);
        }
        return got;
    }

private:
    int m_fd = -1;
};

} // namespace

TEST(PtyHost, AnswersOverARealPseudoTerminal)
{
    UnitConfig c;
    c.identity = "DA104";
    PtyHost host(c);
    Port port(host.devicePath());
    ASSERT_TRUE(port.ok());
    port.send("!0?\r");
    EXPECT_EQ(port.readReply(), "0,DA104\r");
    // two commands in one write, and the USB link's doubled CR
    port.send("!0Q\r\r!0EW05,E1\r");
    EXPECT_EQ(port.readReply(), "0,12345678\r");
    EXPECT_EQ(port.readReply(), "0,\r");
    EXPECT_EQ(host.receivedLines(), QList<QByteArray>({"!0?", "!0Q", "!0EW05,E1"}));
    // The EW05,E1 write put 0xE1 at store address 5.
    EXPECT_EQ(host.withUnit([](kemrul::sim::UnitSim &u) { return u.image()[5]; }), 0xE1);
}

TEST(PtyHost, OtherAddressesGetSilence)
{
    PtyHost host;
    Port port(host.devicePath());
    port.send("!5?\r");
    // No unit has address 5, so the read ends empty after its 100 ms.
    EXPECT_EQ(port.readReply(100), "");
    // 0x0300 puts 03 in the high byte, which is what I2 reads.
    host.setInputs(0x0300);
    port.send("!0I2\r");
    EXPECT_EQ(port.readReply(), "0,03\r");
}

TEST(PtyHost, SeesTheSpeedTheUtilitySet)
{
    UnitConfig c;
    // The unit answers only at 57600, and lineSpeed reports what the opener set through termios,
    // here 19200 first.
    c.answerOnlyAtBaud = 57600;
    PtyHost host(c);
    {
        Port port(host.devicePath(), B19200);
        port.send("!0?\r");
        EXPECT_EQ(port.readReply(100), "");
        EXPECT_EQ(host.lineSpeed(), 19200u);
    }
    Port port(host.devicePath(), B57600);
    port.send("!0?\r");
    EXPECT_EQ(port.readReply(), "0,ZO64MPG\r");
}

TEST(PtyHost, KeepsServingWhileThePortIsOpenedAndClosedAgain)
{
    PtyHost host;
    for (int i = 0; i < 20; ++i) {
        Port port(host.devicePath());
        ASSERT_TRUE(port.ok());
        // Each round reads a different store byte, ER00 to ER09, on a freshly opened port.
        port.send("!0ER0" + QByteArray::number(i % 10) + "\r");
        ASSERT_EQ(port.readReply().left(2), "0,") << "round " << i;
    }
    // half a command left behind by a closed port, or noise, does not prefix the next one
    {
        Port port(host.devicePath());
        port.send("!0EW0");
    }
    {
        Port port(host.devicePath());
        port.send(QByteArray("\x00\xFFx", 3));
    }
    // Waits until all twenty round commands are recorded. The last recorded line is then the new
    // command alone, not joined to the leftover "!0EW0" or the noise.
    ASSERT_TRUE(host.waitForLines(20, 500));
    Port port(host.devicePath());
    port.send("!0?\r");
    EXPECT_EQ(port.readReply(), "0,ZO64MPG\r");
    EXPECT_EQ(host.receivedLines().last(), "!0?");
}

TEST(PtyHost, ReplyOfADelayedUnitDoesNotGreetTheNextOpener)
{
    PtyHost host;
    UnitFaults f;
    // The reply comes 200 ms after the command, the port is closed before then, and the test
    // sleeps 250 ms so the delay has run out before the next port opens.
    f.replyDelayMs = 200;
    host.setFaults(f);
    {
        Port port(host.devicePath());
        port.send("!0Q\r");
        ASSERT_TRUE(host.waitForLines(1, 500));
    } // closed before the reply goes out
    ::usleep(250 * 1000);
    host.setFaults({});
    Port port(host.devicePath());
    port.send("!0?\r");
    EXPECT_EQ(port.readReply(), "0,ZO64MPG\r");
}

TEST(PtyHost, SplitReplyArrivesInTwoParts)
{
    PtyHost host;
    UnitFaults f;
    f.splitReplies = true;
    f.splitPauseMs = 300;
    host.setFaults(f);
    Port port(host.devicePath());
    port.send("!0?\r");
    // A 150 ms read ends inside the 300 ms pause, so it gets only the first part of the reply.
    EXPECT_EQ(port.readReply(150), "0,ZO6");
    EXPECT_EQ(port.readReply(), "4MPG\r");
}

TEST(PtyHost, SymlinkReplacesAStaleOneAndGoesAway)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyUNIT");
    // A dangling symlink stands in for one left behind. PtyHost points it at its own device and
    // removes it when destroyed.
    ASSERT_EQ(::symlink("/nonexistent/device", link.toLocal8Bit().constData()), 0);
    {
        PtyHost host({}, link);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), host.devicePath());
        Port port(link);
        port.send("!0?\r");
        EXPECT_EQ(port.readReply(), "0,ZO64MPG\r");
    }
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(PtyHost, RefusesToReplaceARealFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A regular file at the path makes the constructor throw and leaves the file in place.
    EXPECT_THROW(PtyHost({}, path), std::runtime_error);
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST(SimUnitFixture, PointsTheComPortAtTheUnitForItsLifetime)
{
    // ScopedEnv sets KEMRUL_COM4 for this test. SimUnit points it at its device for its own
    // lifetime, and "/dev/previous" comes back after it.
    const kemrul::test::ScopedEnv previous("KEMRUL_COM4", "/dev/previous");
    {
        kemrul::test::SimUnit unit("KT134", 4);
        EXPECT_EQ(qgetenv("KEMRUL_COM4"), unit.devicePath().toLocal8Bit());
        EXPECT_EQ(unit.portName(), "COM4");
        Port port(unit.devicePath());
        port.send("!0?\r");
        EXPECT_EQ(port.readReply(), "0,KT134\r");
        // The arrow reaches the host behind the fixture.
        EXPECT_EQ(unit->receivedLines().size(), 1);
    }
    EXPECT_EQ(qgetenv("KEMRUL_COM4"), "/dev/previous");
}
