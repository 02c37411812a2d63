#include "link/UsbFtdi.h"
#include "link/UsbKernelSerial.h"
#include "link/UsbLink.h"
#include "link/UsbSerialDevice.h"
#include "link/UsbStandIn.h"

#include "base/Prompter.h"
#include "protocol/Transaction.h"
#include "support/FakeUsb.h"
#include "support/RawPty.h"
#include "support/ScopedEnv.h"
#include "sim/PtyHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

namespace kemrul {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using test::ScopedEnv;

// ---- texts and tables -------------------------------------------------------------------

TEST(UsbFtdiStatus, LibraryCodesMapPerCall)
{
    // The same code means different things to different calls.
    EXPECT_EQ(statusForFtdi(FtdiCall::BaudRate, -1), UsbStatus::InvalidParameter);
    EXPECT_EQ(statusForFtdi(FtdiCall::Strings, -1), UsbStatus::InvalidParameter);
    // LineProperty turns -1 into IoError, while BaudRate and Strings turn the same -1 into
    // InvalidParameter, so the mapping depends on both the call and the code.
    EXPECT_EQ(statusForFtdi(FtdiCall::LineProperty, -1), UsbStatus::IoError);
    EXPECT_EQ(statusForFtdi(FtdiCall::Open, -4), UsbStatus::DeviceNotOpened);
    EXPECT_EQ(statusForFtdi(FtdiCall::List, -3), UsbStatus::InsufficientResources);
    // On Read, -666 is reported as DeviceNotFound, which lets a read tell a vanished device apart
    // from other errors.
    EXPECT_EQ(statusForFtdi(FtdiCall::Read, -666), UsbStatus::DeviceNotFound);
    EXPECT_EQ(statusForFtdi(FtdiCall::Open, 0), UsbStatus::Ok);
    // A non-negative result counts as success, including a positive byte count returned by Read.
    EXPECT_EQ(statusForFtdi(FtdiCall::Read, 12), UsbStatus::Ok); // a byte count
    // A code the table does not list for Close comes out as IoError.
    EXPECT_EQ(statusForFtdi(FtdiCall::Close, -42), UsbStatus::IoError);
    // Every row of FtdiErrorStatuses must map to a status between 1 and 6 inclusive.
    for (const FtdiErrorStatus &row : FtdiErrorStatuses) {
        EXPECT_GE(row.status, 1);
        EXPECT_LE(row.status, 6);
    }
}

TEST(UsbFtdiBackend, NoDeviceAttachedListsNone)
{
    UsbFtdiBackend backend;
    // The count starts at 99, so the test can see that deviceCount writes zero rather than leaving
    // the value untouched.
    std::uint32_t count = 99;
    backend.deviceCount(count);
    EXPECT_EQ(count, 0u);
    // The text is preset so the test can check that a failed description lookup leaves the
    // caller's string as it was.
    QString text = QStringLiteral("kept");
    EXPECT_NE(backend.description(0, text), UsbStatus::Ok);
    EXPECT_EQ(text, QStringLiteral("kept"));
    std::unique_ptr<UsbDevice> device;
    // Opening by index -1 fails and must leave the out-parameter null.
    EXPECT_NE(backend.open(-1, QStringLiteral("Vistan"), device), UsbStatus::Ok);
    EXPECT_EQ(device, nullptr);
}

TEST(UsbSerialErrors, VanishedDeviceIsTold)
{
    // A serial timeout is not an error for the link; it maps to Ok.
    EXPECT_EQ(statusForSerialError(QSerialPort::TimeoutError), UsbStatus::Ok);
    EXPECT_EQ(statusForSerialError(QSerialPort::DeviceNotFoundError), UsbStatus::DeviceNotFound);
    EXPECT_EQ(statusForSerialError(QSerialPort::PermissionError), UsbStatus::DeviceNotOpened);
    EXPECT_EQ(statusForSerialError(QSerialPort::UnknownError), UsbStatus::IoError);
    // At least one row must flag the device as gone, because that flag is what separates a
    // vanished device from an ordinary I/O error.
    int gone = 0;
    for (const SerialErrorStatus &row : SerialErrorStatuses)
        gone += row.gone ? 1 : 0;
    EXPECT_GT(gone, 0);
}

// ---- the stand-in -------------------------------------------------------------------------

TEST(UsbStandIn, EntriesSplitAtTheirLastEqualsSign)
{
    // Entries are split at ';', and empty entries are dropped. Each entry is split at its last
    // '='. So "a=b=/tmp/x" gives description "a=b" and path "/tmp/x". An entry without '=' is all
    // description. A trailing '=' leaves the path empty, and a leading '=' leaves the description
    // empty. The ";;" and the final ';' add nothing, which leaves 5 entries.
    const auto devices = parseStandInDevices(
        QStringLiteral("QDX104=/dev/pts/3;;a=b=/tmp/x;Vistan;Kühler ONDRIX USB-232=;=/dev/null;"));
    ASSERT_EQ(devices.size(), 5);
    const struct { const char *description; const char *path; } expected[] = {
        {"QDX104", "/dev/pts/3"},
        {"a=b", "/tmp/x"},
        {"Vistan", ""},
        {"Kühler ONDRIX USB-232", ""},
        {"", "/dev/null"},
    };
    for (int i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].description, QString::fromUtf8(expected[i].description)) << i;
        EXPECT_EQ(devices[i].path, QString::fromUtf8(expected[i].path)) << i;
    }
    // A null string parses to an empty list.
    EXPECT_TRUE(parseStandInDevices(QString()).isEmpty());
}

class UsbLayer : public ::testing::Test
{
protected:
    // prompts is declared before prompterInForce, so the recorder is built before the scope that
    // installs it and destroyed after it.
    RecordingPrompter prompts;
    ScopedPrompter prompterInForce{prompts};
    // The link is closed before the backend is cleared, so no open device outlives the backend
    // that made it.
    void TearDown() override
    {
        usbLink().close();
        setUsbBackend(nullptr);
    }
};

TEST_F(UsbLayer, StandInReplacesTheOtherBackendsAndKeepsItsOrder)
{
    // A 300-character description checks that listing does not truncate names.
    const QString longName(300, QLatin1Char('x'));
    // Three entries are given, the long name second and a non-ASCII name third, all encoded as
    // UTF-8 for the environment.
    ScopedEnv env(UsbStandInVariable, (QStringLiteral("Vistan=/nonexistent;") + longName + QStringLiteral("=/x;čeština ONDRIX USB-232=/y")).toUtf8());
    std::uint32_t count = 0;
    EXPECT_EQ(GetFTDeviceCount(count), 0);
    ASSERT_EQ(count, 3u);
    QString d;
    // Index 1 is the long name, which shows that the listing keeps the variable's order.
    EXPECT_EQ(GetFTDeviceDescription(1, d), 0);
    EXPECT_EQ(d, longName); // whole, not cut
    EXPECT_EQ(GetFTDeviceDescription(2, d), 0);
    EXPECT_EQ(d, QStringLiteral("čeština ONDRIX USB-232"));

    // Beyond the listing: the message, and the caller keeps its description.
    EXPECT_EQ(GetFTDeviceDescription(3, d), UsbStatus::DeviceNotFound);
    EXPECT_EQ(d, QStringLiteral("čeština ONDRIX USB-232"));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("GetFTDeviceDescription - Device Not Found....")});

    // The inner ScopedEnv overrides the outer one for the rest of the test.
    ScopedEnv none(UsbStandInVariable, QByteArray("")); // set, and empty: no device
    EXPECT_EQ(GetFTDeviceCount(count), 0);
    EXPECT_EQ(count, 0u);
}

TEST_F(UsbLayer, StandInsThatCannotBeOpenedSayWhy)
{
    // An empty regular file is created so that one listed path exists but is not a serial device.
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The three entries cover a name with no path, a path that does not exist and the plain file.
    ScopedEnv env(UsbStandInVariable, ("NoEquals;Missing=" + dir.filePath(QStringLiteral("gone")) + ";Plain=" + plain.fileName()).toUtf8());

    // "Elsewhere" is not in the listing at all. All three cases must give the same Device Not
    // Found prompt and leave the link closed.
    const struct { const char *description; } cases[] = {{"NoEquals"}, {"Missing"}, {"Elsewhere"}};
    for (const auto &c : cases) {
        prompts.clear();
        EXPECT_FALSE(Open_USB(QLatin1String(c.description), 115200));
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Open_USB - Device Not Found....")}) << c.description;
        EXPECT_FALSE(usbLink().isOpen());
    }
    // A file that is no serial device: one of the named failures, at the open or the settings.
    prompts.clear();
    // The plain file exists, so the failure comes later. There must be exactly one prompt, and it
    // must be a named status rather than the unknown-status text.
    EXPECT_FALSE(Open_USB(QStringLiteral("Plain"), 115200));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_FALSE(prompts.texts().front().contains(QStringLiteral("Unknown"))) << prompts.texts().front().toStdString();

    prompts.clear();
    // An empty description fails without prompting anyone.
    EXPECT_FALSE(Open_USB(QString(), 115200)); // silently
    EXPECT_TRUE(prompts.messages.empty());
}

// ---- every failing step reaches the operator -----------------------------------------------

// What the operator reads when a step fails: the step's name and the status's text, for every
// status there is and one there is not.
TEST_F(UsbLayer, EveryFailingStepShowsItsOperation)
{
    // Each case makes one named step of the fake fail with a raw status number and expects exactly
    // one prompt. Status 7 on open gives the port-busy text naming the description. Status 9 has
    // no text of its own, so it is shown as "Unknown error (status 9)".
    const struct { const char *failing; int status; const char *shown; } cases[] = {
        {"count", 4, "GetFTDeviceCount - General IO Error..."},
        {"description", 5, "GetFTDeviceDescription - Insufficient Resources..."},
        {"open", 3, "Open_USB - Device Not Opened..."},
        {"open", 7, "Port USB (Vistan) používá jiný program. Ukončete jej a otevřete port znovu."},
        {"data", 6, "SetDataCharacteristics - Invalid Parameter ..."},
        {"flow", 1, "SetFlowControl - Invalid Handle..."},
        {"baud", 6, "SetBaudRate - Invalid Parameter ..."},
        {"reset", 4, "Reset_USB - General IO Error..."},
        {"purgeReceive", 4, "Purge_USB - General IO Error..."},
        {"purgeTransmit", 2, "Purge_USB - Device Not Found...."},
        {"timeouts", 9, "SetTimeouts_USB - Unknown error (status 9)"},
        {"close", 4, "Close_USB - General IO Error..."},
    };
    for (const auto &c : cases) {
        // A fresh script and backend for each case keep failures from leaking into the next case.
        test::FakeUsbScript script;
        script.descriptions = {QStringLiteral("Vistan")};
        script.failures[QLatin1String(c.failing)] = c.status;
        test::FakeUsbBackend backend(script);
        setUsbBackend(&backend);
        prompts.clear();

        std::uint32_t count = 0;
        QString description;
        GetFTDeviceCount(count);
        GetFTDeviceDescription(0, description);
        // Open_USB itself runs the data, flow and baud steps, so failures scripted for those steps
        // surface here. The later steps run only when the open succeeds.
        if (Open_USB(QStringLiteral("Vistan"), 57600)) {
            Reset_USB();
            Purge_USB();
            SetTimeouts_USB(50, 50);
            Close_USB();
        }
        EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8(c.shown)}) << c.failing;
        // The link is closed and the backend cleared before the loop body ends and destroys the
        // backend.
        usbLink().close();
        setUsbBackend(nullptr);
    }
}

TEST_F(UsbLayer, OpenTakesTheWholeDescriptionAndConfiguresInOrder)
{
    test::FakeUsbScript script;
    // The first description merely starts with the wanted text. The open must skip it and take
    // index 1, the exact match.
    script.descriptions = {QStringLiteral("QDX104 A"), QStringLiteral("QDX104")};
    test::FakeUsbBackend backend(script);
    setUsbBackend(&backend);

    // An unusual rate is used to show that the value is passed to the device unchanged.
    ASSERT_TRUE(Open_USB(QStringLiteral("QDX104"), 921000));
    EXPECT_EQ(script.opened, QStringList{QStringLiteral("QDX104")}); // equal, not contained
    // The open configures the device in a fixed order: data characteristics, then flow control,
    // then baud rate.
    EXPECT_EQ(script.calls, (QStringList{"data", "flow", "baud"}));
    EXPECT_EQ(script.baudRates, QList<std::uint32_t>{921000});
    Reset_USB();
    Purge_USB();
    SetTimeouts_USB(50, 50);
    // mid(3) skips the three open steps. Purge_USB clears receive before transmit.
    EXPECT_EQ(script.calls.mid(3), (QStringList{"reset", "purgeReceive", "purgeTransmit", "timeouts"}));
    EXPECT_TRUE(prompts.messages.empty());
    Close_USB();
}

// ---- reading a reply ---------------------------------------------------------------------

class UsbRead : public UsbLayer
{
protected:
    test::FakeUsbScript script;
    // backend is declared after script, so it is built from an existing script and destroyed
    // before it.
    test::FakeUsbBackend backend{script};
    void SetUp() override
    {
        script.descriptions = {QStringLiteral("Vistan")};
        setUsbBackend(&backend);
        // Every UsbRead test starts with the fake device already open at 115200.
        ASSERT_TRUE(Open_USB(QStringLiteral("Vistan"), 115200));
    }
    // Members are destroyed only after TearDown returns, so closing here happens while the fake
    // still exists.
    void TearDown() override { UsbLayer::TearDown(); } // before the script goes
};

TEST_F(UsbRead, PiecesAreJoinedAndTheReadEndsAtTheCarriageReturn)
{
    // The fake hands out one piece per device read, and the empty piece is a read that returned
    // nothing. The pieces are joined until a '\r' arrives, and the read stops there.
    script.incoming = {"0,ZO", "", "64MPG\r", "next\r"};
    QString reply;
    EXPECT_TRUE(Read_USB(500, reply));
    EXPECT_EQ(reply, QStringLiteral("0,ZO64MPG\r"));
    EXPECT_EQ(script.incoming.size(), 1u); // the next reply was not touched
}

TEST_F(UsbRead, NothingWithinTheTimeOutIsAFailureWithAnEmptyReply)
{
    // The reply is preset to show that a failed read clears it.
    QString reply = QStringLiteral("old");
    const auto start = Clock::now();
    EXPECT_FALSE(Read_USB(60, reply));
    const auto took = Clock::now() - start;
    EXPECT_TRUE(reply.isEmpty());
    // The read waited out the whole 60 ms but did not hang.
    EXPECT_GE(took, 60ms);
    EXPECT_LT(took, 2s);

    // Data without a closing '\r' also fails once the time-out passes.
    script.incoming = {"0,no end"};
    EXPECT_FALSE(Read_USB(30, reply));
}

TEST_F(UsbRead, LongRepliesAreTakenAtMost255BytesAStepAndNulIsKept)
{
    // 600 bytes plus '\r' make 601 bytes, taken as 255 + 255 + 91. The NUL at index 3 must
    // survive, so the reply is not handled as a C string.
    QByteArray text(600, 'a');
    text[3] = '\0';
    script.incoming = {text + '\r'};
    QString reply;
    EXPECT_TRUE(Read_USB(500, reply));
    EXPECT_EQ(reply.toLatin1(), text + '\r');
    EXPECT_EQ(script.readSizes, (QList<std::uint32_t>{255, 255, 91}));
}

TEST_F(UsbRead, ADeviceThatVanishesEndsTheReadAtOnceAndIsToldApart)
{
    // The fake reports the device as gone. A 5000 ms read must return within a second, with
    // deviceGone set.
    script.goneOnQueue = true;
    QString reply;
    const auto start = Clock::now();
    EXPECT_FALSE(Read_USB(5000, reply));
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_TRUE(usbLink().deviceGone());
    EXPECT_TRUE(prompts.messages.empty()); // reads tell no one; the engine sees a silent unit
}

TEST_F(UsbRead, WriteReportsWhatTheDeviceDid)
{
    // The frame is written byte for byte, including both carriage returns.
    EXPECT_TRUE(Write_USB(QStringLiteral("!0?\r\r")));
    EXPECT_EQ(script.written, QList<QByteArray>{"!0?\r\r"});
    // A scripted write failure returns false and prompts no one.
    script.failures[QStringLiteral("write")] = UsbStatus::IoError;
    EXPECT_FALSE(Write_USB(QStringLiteral("!0?\r\r")));
    EXPECT_TRUE(prompts.messages.empty());
    Close_USB();
    // Writing after Close_USB fails.
    EXPECT_FALSE(Write_USB(QStringLiteral("!0?\r\r")));
}

// ---- the stand-in against the simulated unit ---------------------------------------------

struct EngineHost : TransactionHost
{
    // The engine builds its commands with this prefix and sends them over the USB link.
    QString commandPrefix() override { return QStringLiteral("!0"); }
    Link *linkInUse() override { return &usbLink(); }
};

TEST_F(UsbLayer, SimulatedUnitBehindAStandInAnswersTheEngine)
{
    sim::UnitConfig config;
    config.identity = "DO114 V2";
    // The unit answers only at 230400, so getting any reply proves the baud rate was applied.
    config.answerOnlyAtBaud = 230400;
    sim::PtyHost unit(config);
    // An unrelated first entry puts the bridge at index 1, so it must be found by its description.
    ScopedEnv env(UsbStandInVariable, ("Other=/dev/null;QDX104 bridge=" + unit.devicePath()).toUtf8());

    ASSERT_TRUE(Open_USB(QStringLiteral("QDX104 bridge"), 230400));
    Reset_USB();
    Purge_USB();
    SetTimeouts_USB(500, 500);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(';').toStdString();

    RunState state;
    state.ReplyTimeoutMs = 1000;
    EngineHost host;
    TransactionEngine engine(state, host);
    state.CurrentOperation = QStringLiteral("check");
    engine.RunTransaction();
    // The two replies arrive in the order of the two commands the unit received.
    EXPECT_EQ(engine.ReplyList, (QStringList{"0,12345678", "0,DO114 V2"}));
    EXPECT_EQ(unit.lineSpeed(), 230400u);
    // Two CRs per frame on the wire; the unit saw one command each.
    EXPECT_EQ(unit.receivedLines(), (QList<QByteArray>{"!0Q", "!0?"}));

    Close_USB();
    EXPECT_FALSE(usbLink().isOpen());
}

TEST_F(UsbLayer, AStandInThatHangsUpMidReadFailsWithinTheDeadline)
{
    // RawPty is a pseudo-terminal whose master side the test controls directly.
    test::RawPty pty;
    ASSERT_TRUE(pty.ok());
    ScopedEnv env(UsbStandInVariable, ("Vistan=" + pty.slavePath()).toUtf8());
    ASSERT_TRUE(Open_USB(QStringLiteral("Vistan"), 115200));
    // Half a reply without '\r' is sent, then the master is closed while the read is still
    // waiting.
    pty.send("0,half");
    pty.closeMaster();
    QString reply;
    const auto start = Clock::now();
    EXPECT_FALSE(Read_USB(300, reply));
    EXPECT_LT(Clock::now() - start, 2s);
}

// The unit behind the bridge goes away between exchanges: the link closes itself, says so, and
// a later read waits out its time-out without touching the dead device.
TEST_F(UsbLayer, AStandInThatHangsUpBetweenExchangesClosesTheLink)
{
    // The hang-up is first noticed by a write, then by a read.
    for (const bool seenByWrite : {true, false}) {
        SCOPED_TRACE(seenByWrite ? "write" : "read");
        test::RawPty pty;
        ASSERT_TRUE(pty.ok());
        ScopedEnv env(UsbStandInVariable, ("Vistan=" + pty.slavePath()).toUtf8());
        ASSERT_TRUE(Open_USB(QStringLiteral("Vistan"), 115200));
        // Right after a successful open, the link does not report the device as lost.
        EXPECT_FALSE(usbLink().deviceLost());
        pty.closeMaster();
        QString reply;
        if (seenByWrite)
            EXPECT_FALSE(Write_USB(QStringLiteral("!0I1\r\r")));
        else
            EXPECT_FALSE(Read_USB(300, reply));
        // Either way the link has closed itself and set deviceLost, without prompting.
        EXPECT_FALSE(usbLink().isOpen());
        EXPECT_TRUE(usbLink().deviceLost());
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(';').toStdString();
    }
}

// A frame the device did not take in time is dropped, never sent ahead of a later one.
TEST_F(UsbLayer, AFrameThatCouldNotGoOutIsNeverSentLater)
{
    test::RawPty pty;
    ASSERT_TRUE(pty.ok());
    ScopedEnv env(UsbStandInVariable, ("Vistan=" + pty.slavePath()).toUtf8());
    ASSERT_TRUE(Open_USB(QStringLiteral("Vistan"), 115200));
    // A 100 ms write time-out keeps the failing write short.
    SetTimeouts_USB(100, 100);
    // The terminal's output is filled with 'x' bytes so the next frame cannot go out within the
    // write time-out.
    ASSERT_GT(pty.fillDeviceOutput(), 0);
    EXPECT_FALSE(Write_USB(QStringLiteral("!0EW10=01\r\r")));
    // A write that times out leaves the link open, unlike a hang-up.
    EXPECT_TRUE(usbLink().isOpen());

    // The drained backlog must be filler only; no byte of the dropped frame may appear.
    const QByteArray backlog = pty.receiveAll(100);
    EXPECT_EQ(backlog.count('x'), backlog.size()) << "the dropped frame came through";
    // The next frame goes out alone and whole.
    EXPECT_TRUE(Write_USB(QStringLiteral("!0Q\r\r")));
    EXPECT_EQ(pty.receiveAll(100), QByteArray("!0Q\r\r"));
}

TEST_F(UsbLayer, TwinBridgesOfOneDescriptionOpenByTheirPlaceInTheListing)
{
    test::RawPty first;
    test::RawPty second;
    ASSERT_TRUE(first.ok() && second.ok());
    // Two entries share one description but point at different terminals.
    ScopedEnv env(UsbStandInVariable, ("QDX104=" + first.slavePath() + ";QDX104=" + second.slavePath()).toUtf8());
    std::uint32_t count = 0;
    ASSERT_EQ(GetFTDeviceCount(count), UsbStatus::Ok);
    ASSERT_EQ(count, 2u);

    // The index picks the terminal. Index -1 and index 5, which is past the end of the listing,
    // both fall back to the first entry with that description.
    const struct { int index; test::RawPty *reached; test::RawPty *other; } cases[] = {
        {1, &second, &first},
        {0, &first, &second},
        {-1, &first, &second}, // no place known: the first of that description
        {5, &first, &second},  // a place the listing does not have: likewise
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(Open_USB(QStringLiteral("QDX104"), 115200, c.index)) << c.index;
        SetTimeouts_USB(100, 100);
        EXPECT_TRUE(Write_USB(QStringLiteral("!0?\r")));
        EXPECT_EQ(c.reached->receiveAll(100), QByteArray("!0?\r")) << c.index;
        // The other terminal must receive nothing within 20 ms.
        EXPECT_TRUE(c.other->receiveAll(20).isEmpty()) << c.index;
        Close_USB();
    }
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(';').toStdString();
}

// ---- the kernel's FTDI serial devices, from a sysfs fixture --------------------------------

class SysfsFixture : public ::testing::Test
{
protected:
    // A temporary folder stands in for the sysfs root.
    QTemporaryDir root;

    // Writes a file under the root, creating its parent folders first.
    void write(const QString &relative, const QByteArray &text)
    {
        QFile f(root.filePath(relative));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f).path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Creates a symbolic link at relative that points at target, creating parent folders first.
    void link(const QString &target, const QString &relative)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(root.filePath(relative)).path()));
        ASSERT_TRUE(QFile::link(target, root.filePath(relative)));
    }
    // A USB device with one serial interface holding terminal `tty`, laid out as the kernel does.
    void usbSerial(const QString &usbPath, const QByteArray &vendor, const QByteArray &product, int devnum, const QString &tty)
    {
        // The USB device folder holds idVendor, product, busnum and devnum, each ending in a
        // newline.
        const QString dev = QStringLiteral("devices/pci0000:00/usb1/") + usbPath;
        write(dev + QStringLiteral("/idVendor"), vendor + '\n');
        write(dev + QStringLiteral("/product"), product + '\n');
        write(dev + QStringLiteral("/busnum"), "1\n");
        write(dev + QStringLiteral("/devnum"), QByteArray::number(devnum) + '\n');
        // The interface folder "<usbPath>:1.0" holds the terminal's folder.
        const QString port = dev + QStringLiteral("/") + usbPath + QStringLiteral(":1.0/") + tty;
        write(port + QStringLiteral("/tty/") + tty + QStringLiteral("/dev"), "188:0\n");
        // tty/<tty>/device points back at the port folder, and class/tty/<tty> points at the
        // terminal folder.
        link(root.filePath(port), port + QStringLiteral("/tty/") + tty + QStringLiteral("/device"));
        link(root.filePath(port + QStringLiteral("/tty/") + tty), QStringLiteral("class/tty/") + tty);
    }
};

TEST_F(SysfsFixture, ListsFtdiTerminalsInNameOrderWithTheirProductStrings)
{
    // Three USB terminals are built, two with vendor "0403" and one with "067b", plus a virtual
    // ttyS0 that has no USB parent.
    usbSerial(QStringLiteral("1-3"), "0403", "ONDRIX USB-232", 7, QStringLiteral("ttyUSB10"));
    usbSerial(QStringLiteral("1-1"), "0403", "FT232R USB UART", 5, QStringLiteral("ttyUSB2"));
    usbSerial(QStringLiteral("1-2"), "067b", "USB-Serial Controller", 6, QStringLiteral("ttyUSB0"));
    write(QStringLiteral("devices/virtual/tty/ttyS0/dev"), "4:64\n");
    link(root.filePath(QStringLiteral("devices/virtual/tty/ttyS0")), QStringLiteral("class/tty/ttyS0"));

    // Only the two "0403" terminals are listed, ordered by terminal name with numbers compared by
    // value: ttyUSB2 comes before ttyUSB10, although 1-3 was created first. The node is the device
    // root plus the terminal name, the bus comes from busnum and the address from devnum.
    const auto devices = listKernelSerialDevices(root.path(), QStringLiteral("/devroot"));
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].description, QStringLiteral("FT232R USB UART"));
    EXPECT_EQ(devices[0].node, QStringLiteral("/devroot/ttyUSB2"));
    EXPECT_EQ(devices[0].bus, 1);
    EXPECT_EQ(devices[0].address, 5);
    EXPECT_EQ(devices[1].description, QStringLiteral("ONDRIX USB-232"));
    EXPECT_EQ(devices[1].node, QStringLiteral("/devroot/ttyUSB10"));

    // The backend reads the same fixture and counts the same two devices.
    UsbKernelSerialBackend backend(root.path(), QStringLiteral("/devroot"));
    std::uint32_t count = 0;
    EXPECT_EQ(backend.deviceCount(count), 0);
    EXPECT_EQ(count, 2u);
    // Listed, but its node is not there: not found, no crash.
    std::unique_ptr<UsbDevice> device;
    EXPECT_EQ(backend.open(1, QStringLiteral("ONDRIX USB-232"), device), UsbStatus::DeviceNotFound);
}

TEST_F(SysfsFixture, NoSysfsListsNothing)
{
    // A root that does not exist yields an empty list.
    EXPECT_TRUE(listKernelSerialDevices(root.filePath(QStringLiteral("nothing"))).isEmpty());
}

} // namespace
} // namespace kemrul
