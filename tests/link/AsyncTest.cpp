/*
 * Tests the serial link module: the table functions that turn letters and numbers into QSerialPort
 * settings, SerialLink on a pseudo-terminal, and the module-wide Async functions around one shared
 * link. RawPty plays the unit's end. Tests send bytes from it, wait until they are waiting at the
 * device, and check what readLine returns and what a write drops or sends. They also cover
 * hang-ups, time-outs, overlong replies and reopening. Bytes read before a time-out stay in a ring
 * for the next readLine, while a write first drops up to 256 waiting bytes.
 */
#include "link/Async.h"

#include "support/RawPty.h"
#include "support/SimUnit.h"

#include <QByteArray>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace kemrul {
namespace {

using test::RawPty;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// ---- line settings by table -------------------------------------------------------------

TEST(SerialSettings, ParityLetters)
{
    // Each letter with the parity it must give; nullopt means the letter is not recognised.
    const struct { char letter; std::optional<QSerialPort::Parity> parity; } cases[] = {
        {'n', QSerialPort::NoParity},   {'o', QSerialPort::OddParity},
        {'e', QSerialPort::EvenParity}, {'m', QSerialPort::MarkParity},
        {'s', QSerialPort::SpaceParity},
        // Only the lower-case letters are known; anything else keeps the port's parity.
        {'N', std::nullopt}, {'x', std::nullopt}, {'\0', std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parityForLetter(c.letter), c.parity) << "letter " << int(c.letter);
}

TEST(SerialSettings, StopBitValues)
{
    // Up to 1, including negatives and NaN, gives one stop bit; above 1 and below 2 gives one and
    // a half; 2 and up, infinity too, gives two.
    const struct { double value; QSerialPort::StopBits bits; } cases[] = {
        {-3.0, QSerialPort::OneStop},        {0.0, QSerialPort::OneStop},
        {1.0, QSerialPort::OneStop},         {1.0001, QSerialPort::OneAndHalfStop},
        {1.5, QSerialPort::OneAndHalfStop},  {1.9999, QSerialPort::OneAndHalfStop},
        {2.0, QSerialPort::TwoStop},         {7.0, QSerialPort::TwoStop},
        {std::numeric_limits<double>::infinity(), QSerialPort::TwoStop},
        {std::numeric_limits<double>::quiet_NaN(), QSerialPort::OneStop},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stopBitsForValue(c.value), c.bits) << "value " << c.value;
}

TEST(SerialSettings, DataBitCounts)
{
    // Of the counts tried here, 5, 7 and 8 are known; 4, 9 and 255 give nullopt.
    EXPECT_EQ(dataBitsForCount(4), std::nullopt);
    EXPECT_EQ(dataBitsForCount(5), QSerialPort::Data5);
    EXPECT_EQ(dataBitsForCount(7), QSerialPort::Data7);
    EXPECT_EQ(dataBitsForCount(8), QSerialPort::Data8);
    EXPECT_EQ(dataBitsForCount(9), std::nullopt);
    EXPECT_EQ(dataBitsForCount(255), std::nullopt);
}

// ---- the link on a pseudo-terminal ------------------------------------------------------

class SerialLinkPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        // Every SerialLinkPty test starts with the link open on the pseudo-terminal at 19200 baud,
        // no parity, one stop bit and eight data bits.
        ASSERT_TRUE(link.open(pty.slavePath(), 19200, 'n', 1, 8));
    }

    // Bytes from the unit, all of them waiting for the link when this returns.
    void unitSends(const QByteArray &bytes)
    {
        // Waiting for the count before plus the new bytes makes sure all of them have arrived;
        // otherwise a short read could see only part and time out early.
        const int before = pty.deviceBytesWaiting();
        pty.send(bytes);
        ASSERT_TRUE(pty.waitUntilDeviceHolds(before + int(bytes.size()), 2000));
    }

    RawPty pty;
    SerialLink link;
};

TEST_F(SerialLinkPty, ReplyArrivingInTwoPiecesIsOneReply)
{
    // The two halves come 30 ms apart, and readLine must keep waiting across the gap instead of
    // returning the first half.
    std::thread unit([this] {
        pty.send("0,12");
        std::this_thread::sleep_for(30ms);
        pty.send("34\r");
    });
    QByteArray reply;
    const bool ok = link.readLine(2000, reply);
    unit.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(reply, "0,1234");
}

TEST_F(SerialLinkPty, LateHalfJoinsTheNextReply)
{
    unitSends("0,AB");
    // The read times out on a half reply: it returns false and leaves the reply unchanged, but
    // keeps "0,AB" for the next read.
    QByteArray reply = "untouched";
    EXPECT_FALSE(link.readLine(20, reply));
    EXPECT_EQ(reply, "untouched");

    unitSends("CD\r");
    ASSERT_TRUE(link.readLine(1000, reply));
    EXPECT_EQ(reply, "0,ABCD");
}

TEST_F(SerialLinkPty, ReopenForgetsAPartialReply)
{
    unitSends("0,AB");
    QByteArray reply;
    EXPECT_FALSE(link.readLine(20, reply));

    // Opening again drops the kept half, so only the new reply comes back.
    ASSERT_TRUE(link.open(pty.slavePath(), 19200, 'n', 1, 8));
    unitSends("0,CD\r");
    ASSERT_TRUE(link.readLine(1000, reply));
    EXPECT_EQ(reply, "0,CD");
}

TEST_F(SerialLinkPty, WaitingReplyIsTakenEvenWithNoTimeLeft)
{
    // Time-out 0 still reads once, and a CR already waiting ends the read even when taking
    // the bytes before it outlasts the deadline.
    for (const QByteArray &text : {QByteArray("0,XY"), QByteArray(200, 'a')}) {
        unitSends(text + '\r');
        QByteArray reply;
        // Also run with 200 bytes before the CR.
        ASSERT_TRUE(link.readLine(0, reply)) << text.size();
        EXPECT_EQ(reply, text);
    }
}

TEST_F(SerialLinkPty, NothingWaitingWithNoTimeLeftIsAMissingReply)
{
    QByteArray reply = "untouched";
    EXPECT_FALSE(link.readLine(0, reply));
    EXPECT_EQ(reply, "untouched");
}

TEST_F(SerialLinkPty, BytesAfterTheCrWaitForTheNextRead)
{
    unitSends("0,A\r0,B\r");
    QByteArray first, second;
    ASSERT_TRUE(link.readLine(100, first));
    // The second reply is already kept from the first read, so a time-out of 0 is enough.
    ASSERT_TRUE(link.readLine(0, second));
    EXPECT_EQ(first, "0,A");
    EXPECT_EQ(second, "0,B");
}

TEST_F(SerialLinkPty, LineFeedAfterTheCrIsDroppedByTheNextWrite)
{
    unitSends("AB\r\n");
    QByteArray reply;
    ASSERT_TRUE(link.readLine(100, reply));
    EXPECT_EQ(reply, "AB");

    // The write drops the LF still waiting after the CR, and the unit gets exactly the frame.
    link.write("!0?\r");
    EXPECT_EQ(pty.receive(4, 1000), "!0?\r");
    unitSends("0,ZO64\r");
    ASSERT_TRUE(link.readLine(1000, reply));
    EXPECT_EQ(reply, "0,ZO64");
}

TEST_F(SerialLinkPty, LineFeedNotDroppedBeginsTheNextReply)
{
    unitSends("AB\r\n");
    QByteArray reply;
    ASSERT_TRUE(link.readLine(100, reply));
    // No write in between, so the LF is still waiting and becomes the first byte of the next
    // reply.
    unitSends("0,1\r");
    ASSERT_TRUE(link.readLine(1000, reply));
    EXPECT_EQ(reply, "\n0,1");
}

TEST_F(SerialLinkPty, WriteDropsAtMost256WaitingBytesButNotTheRing)
{
    // 300 stale bytes: the write drops 256 of them; "0,AB" taken before a time-out stays.
    unitSends("0,AB");
    QByteArray reply;
    // This read takes "0,AB" into the ring, then times out.
    EXPECT_FALSE(link.readLine(10, reply));
    unitSends(QByteArray(256, 'x') + QByteArray(44, 'y'));
    // 300 bytes are waiting: the write drops the 256 "x" and leaves the 44 "y". The CR that
    // follows ends a reply of "0,AB" plus the 44 "y".
    link.write("!0Q\r");
    unitSends("\r");
    ASSERT_TRUE(link.readLine(1000, reply));
    EXPECT_EQ(reply, "0,AB" + QByteArray(44, 'y'));
}

TEST_F(SerialLinkPty, WriteSendsEveryByte)
{
    QByteArray frame;
    // 600 bytes, all of which must reach the unit in order.
    for (int i = 0; i < 600; ++i)
        frame.append(char('A' + i % 26));
    link.write(frame);
    EXPECT_EQ(pty.receive(frame.size(), 2000), frame);
}

TEST_F(SerialLinkPty, OverlongReplyKeepsItsFirst255BytesAndTheNextReplyIsClean)
{
    // Lengths at, just past and far past SerialLink::MaxReply.
    for (const int length : {255, 256, 300, 3000}) {
        QByteArray text;
        for (int i = 0; i < length; ++i)
            text.append(char('0' + i % 10));
        unitSends(text + '\r');
        QByteArray reply;
        ASSERT_TRUE(link.readLine(2000, reply)) << length;
        // Bytes past the first MaxReply up to the CR are dropped, so the next reply is just
        // "0,OK".
        EXPECT_EQ(reply, text.left(SerialLink::MaxReply)) << length;

        unitSends("0,OK\r");
        ASSERT_TRUE(link.readLine(1000, reply)) << length;
        EXPECT_EQ(reply, "0,OK") << length;
    }
}

TEST_F(SerialLinkPty, AnyByteValueComesThroughUnchanged)
{
    QByteArray text;
    // Every byte value but CR, zero and LF included.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r')
            text.append(char(b));
    }
    unitSends(text + '\r');
    QByteArray reply;
    ASSERT_TRUE(link.readLine(1000, reply));
    EXPECT_EQ(reply, text);
}

TEST_F(SerialLinkPty, EndlessGarbageWithoutCrEndsAtTheDeadline)
{
    std::atomic<bool> stop{false};
    std::thread unit([&] {
        QByteArray junk;
        for (int i = 0; i < 512; ++i)
            junk.append(char(i * 37 % 256 == '\r' ? 0 : i * 37 % 256));
        while (!stop) {
            pty.send(junk);
            std::this_thread::sleep_for(1ms);
        }
    });
    QByteArray reply = "untouched";
    // The 100 ms deadline must end the read even though bytes keep coming.
    const bool ok = link.readLine(100, reply);
    stop = true;
    unit.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(reply, "untouched");

    // The ring kept only what fits; the reply it ends is bounded.
    link.write("!0?\r");
    unitSends("\r");
    while (link.readLine(50, reply))
        EXPECT_LE(reply.size(), SerialLink::MaxReply);
}

TEST_F(SerialLinkPty, UnitGoneIsAMissingReplyAfterTheTimeOut)
{
    // With the unit's end closed, the read still waits its full time-out before failing.
    pty.closeMaster();
    QByteArray reply = "untouched";
    const auto start = Clock::now();
    EXPECT_FALSE(link.readLine(100, reply));
    EXPECT_GE(Clock::now() - start, 100ms);
    EXPECT_EQ(reply, "untouched");
    link.write("!0?\r"); // must not fail or hang
}

// A hang-up closes the link instead of leaving a dead port that every wait wakes up for.
TEST_F(SerialLinkPty, HangUpClosesTheLinkWhetherSeenByAWriteOrARead)
{
    // Once with the write noticing the hang-up and once with the read.
    for (const bool seenByWrite : {true, false}) {
        SCOPED_TRACE(seenByWrite ? "write" : "read");
        RawPty other;
        SerialLink l;
        ASSERT_TRUE(l.open(other.slavePath(), 19200, 'n', 1, 8));
        other.closeMaster();
        QByteArray reply;
        if (seenByWrite)
            l.write("!0I1\r");
        else
            EXPECT_FALSE(l.readLine(50, reply));
        // After a hang-up the link is closed and marked lost, and further reads fail.
        EXPECT_FALSE(l.isOpen());
        EXPECT_TRUE(l.deviceLost());
        EXPECT_FALSE(l.readLine(10, reply));
    }
}

TEST_F(SerialLinkPty, ATimeOutIsNotALostDeviceAndReopeningClearsTheMark)
{
    // A plain time-out leaves the link open and not marked lost.
    QByteArray reply;
    EXPECT_FALSE(link.readLine(20, reply));
    EXPECT_TRUE(link.isOpen());
    EXPECT_FALSE(link.deviceLost());

    RawPty other;
    SerialLink l;
    ASSERT_TRUE(l.open(other.slavePath(), 19200, 'n', 1, 8));
    other.closeMaster();
    l.write("!0I1\r");
    ASSERT_TRUE(l.deviceLost());
    // The fixture's link is closed so that its port is free for l; opening it again clears the
    // lost mark.
    link.close();
    ASSERT_TRUE(l.open(pty.slavePath(), 19200, 'n', 1, 8));
    EXPECT_FALSE(l.deviceLost());
}

// A frame the unit did not take in time is dropped; it must never go out ahead of a later one
// (a save's write command arriving after the save was given up).
TEST_F(SerialLinkPty, AFrameThatCouldNotGoOutIsNeverSentLater)
{
    // The device's output is filled until it takes no more; the count is how many filler bytes
    // went in.
    ASSERT_GT(pty.fillDeviceOutput(), 0); // the unit stops taking bytes
    link.write("!0EW10=01\r");
    EXPECT_TRUE(link.isOpen());
    EXPECT_FALSE(link.deviceLost());

    const QByteArray backlog = pty.receiveAll(100);
    // Only filler may come out once the device drains; any byte of the dropped frame would show
    // here.
    EXPECT_EQ(backlog.count('x'), backlog.size()) << "the dropped frame came through";
    link.write("!0Q\r");
    // The next frame goes out alone, with nothing of the earlier one in front of it.
    EXPECT_EQ(pty.receiveAll(100), QByteArray("!0Q\r"));
}

TEST_F(SerialLinkPty, SecondOpenOfTheSamePortFails)
{
    SerialLink other;
    // The port is held by the fixture's link, so a second open fails; after close it succeeds.
    EXPECT_FALSE(other.open(pty.slavePath(), 19200, 'n', 1, 8));
    EXPECT_FALSE(other.isOpen());

    link.close();
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(other.open(pty.slavePath(), 19200, 'n', 1, 8));
}

TEST(SerialLinkOpen, SpeedAndStopBitsReachTheDevice)
{
    // A pseudo-terminal refuses DTR/RTS and Linux refuses 1.5 stop bits: neither fails the open.
    const struct { std::int32_t baud; double stopBits; bool twoStop; } cases[] = {
        {19200, 1, false}, {115200, 2, true}, {921000, 1, false}, {921000, 1.5, false},
    };
    for (const auto &c : cases) {
        RawPty pty;
        ASSERT_TRUE(pty.ok());
        SerialLink link;
        ASSERT_TRUE(link.open(pty.slavePath(), c.baud, 'n', c.stopBits, 8)) << c.baud;
        EXPECT_EQ(pty.outputSpeed(), unsigned(c.baud));
        EXPECT_EQ(pty.twoStopBits(), c.twoStop) << c.stopBits;

        link.write("!0Q\r");
        EXPECT_EQ(pty.receive(4, 1000), "!0Q\r");
        pty.send("0,7\r");
        QByteArray reply;
        ASSERT_TRUE(link.readLine(1000, reply));
        EXPECT_EQ(reply, "0,7");
    }
}

TEST(SerialLinkOpen, MissingPortFailsAndReadsTimeOut)
{
    SerialLink link;
    // Opening a missing device fails. The write then does nothing, and the read fails only after
    // waiting its full time-out.
    EXPECT_FALSE(link.open(QStringLiteral("/dev/kemrul-no-such-port"), 19200, 'n', 1, 8));
    EXPECT_FALSE(link.isOpen());
    link.write("!0?\r");
    QByteArray reply = "untouched";
    const auto start = Clock::now();
    EXPECT_FALSE(link.readLine(60, reply));
    EXPECT_GE(Clock::now() - start, 60ms);
    EXPECT_EQ(reply, "untouched");
}

TEST(SerialLinkOpen, FailedReopenLeavesNoPortOpen)
{
    RawPty pty;
    ASSERT_TRUE(pty.ok());
    SerialLink link;
    ASSERT_TRUE(link.open(pty.slavePath(), 19200, 'n', 1, 8));
    // A failed open of another port closes the one held before.
    EXPECT_FALSE(link.open(QStringLiteral("/dev/kemrul-no-such-port"), 19200, 'n', 1, 8));
    EXPECT_FALSE(link.isOpen());
    // The first port was released: someone else can have it.
    SerialLink other;
    EXPECT_TRUE(other.open(pty.slavePath(), 19200, 'n', 1, 8));
}

// ---- the module-wide functions ----------------------------------------------------------

class AsyncFunctions : public ::testing::Test
{
protected:
    // The module's link is shared by every test, so it is closed here and the port mapping removed
    // so the next test starts without them.
    void TearDown() override
    {
        AsyncClose();
        qunsetenv("KEMRUL_COM3");
    }
};

TEST_F(AsyncFunctions, OperatorPortNameResolvesToItsDevice)
{
    RawPty pty;
    ASSERT_TRUE(pty.ok());
    // The environment variable maps the name COM3 to the pseudo-terminal's device.
    qputenv("KEMRUL_COM3", pty.slavePath().toLocal8Bit());
    ASSERT_TRUE(AsyncOpen(QStringLiteral("COM3"), 115200, 'n', 1, 8));
    EXPECT_EQ(asyncLink().devicePath(), pty.slavePath());

    AsyncWrite(QStringLiteral("!0Q\r"));
    EXPECT_EQ(pty.receive(4, 1000), QByteArray("\x21\x30\x51\x0d"));
    // The byte 0xE1 must come back as U+00E1, so each byte becomes the character with the same
    // code.
    pty.send("0,Kr\xe1l\r");
    QString reply;
    ASSERT_TRUE(AsyncReadLine(1000, reply));
    EXPECT_EQ(reply, QStringLiteral("0,Kr\u00e1l"));

    // A failed read leaves the string as it was.
    QString kept = QStringLiteral("kept");
    EXPECT_FALSE(AsyncReadLine(10, kept));
    EXPECT_EQ(kept, QStringLiteral("kept"));
}

TEST_F(AsyncFunctions, CloseWithoutOpenAndReadAfterClose)
{
    // Closing twice with nothing open must do nothing, and write and read after it must fail
    // quietly.
    AsyncClose();
    AsyncClose();
    EXPECT_FALSE(asyncLink().isOpen());
    AsyncWrite(QStringLiteral("!0?\r"));
    QString reply = QStringLiteral("kept");
    EXPECT_FALSE(AsyncReadLine(5, reply));
    EXPECT_EQ(reply, QStringLiteral("kept"));
}

TEST_F(AsyncFunctions, SimulatedUnitAnswersIdentificationWithCrLfEndings)
{
    sim::UnitConfig config;
    config.identity = "DA104";
    // With this fault the simulated unit ends its replies with CR and LF.
    config.faults.crlf = true;
    test::SimUnit unit(config, 4);
    ASSERT_TRUE(AsyncOpen(unit.portName(), 115200, 'n', 1, 8));

    // The LF comes in the same block as the CR and is still waiting when the next command goes out.
    QString reply;
    AsyncWrite(QStringLiteral("!0?\r"));
    ASSERT_TRUE(AsyncReadLine(1000, reply));
    EXPECT_EQ(reply, QStringLiteral("0,DA104"));
    AsyncWrite(QStringLiteral("!0Q\r"));
    ASSERT_TRUE(AsyncReadLine(1000, reply));
    EXPECT_EQ(reply, QStringLiteral("0,12345678"));
    // The unit saw both commands without their CR. The second reply has no leading LF because the
    // write dropped it.
    EXPECT_EQ(unit->receivedLines(), QList<QByteArray>({"!0?", "!0Q"}));
}

} // namespace
} // namespace kemrul
