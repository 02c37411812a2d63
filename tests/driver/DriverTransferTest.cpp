/*
 * Tests how driver records travel over the link. DriverExchange drains stale lines, sends a
 * command twice and takes the later reply. SaveDriverConfigToUnit stores CfgId and ten register
 * images and names every unconfirmed store in one box; LoadDriverConfigFromUnit reads them back
 * with rules for missing and refused values, and WriteDriverRegister writes one image into the
 * live driver. The busy and loading marks and the host's show and motor-name calls are checked
 * around each operation, against scripted links and a simulated unit.
 */
#include "driver/DriverTransfer.h"

#include "base/Error.h"
#include "driver/DriverHost.h"
#include "driver/DriverFixture.h"
#include "support/FakeLink.h"
#include "support/SimLink.h"

#include <QStringList>

#include <deque>
#include <optional>

using namespace kemrul;
using F = DriverField;
using R = DriverRegister;

namespace {

// Reads answer from a queue whatever was written: for the order of drain, sends and reads.
class QueueLink : public Link
{
public:
    // Each write and read is logged, as "W:" plus the bytes or "R" plus the timeout. A queued
    // nullopt is a read that times out, an empty queue times out every read, and endless answers
    // every read with a line.
    LinkKind kind() const override { return LinkKind::Serial; }
    bool isOpen() const override { return true; }
    void write(const QByteArray &bytes) override { events << "W:" + bytes; }
    bool readLine(std::uint32_t timeoutMs, QByteArray &reply) override
    {
        events << "R" + QByteArray::number(timeoutMs);
        if (endless) {
            reply = "0,12345678";
            return true;
        }
        if (reads.empty())
            return false;
        const std::optional<QByteArray> next = reads.front();
        reads.pop_front();
        if (next)
            reply = *next;
        return next.has_value();
    }
    std::deque<std::optional<QByteArray>> reads;
    QList<QByteArray> events;
    bool endless = false;
};

// A host over any link: open stands for the port state, and calls records each show of an axis,
// with the loading mark at that moment, and each motor name.
struct Host : DriverHost
{
    explicit Host(Link *l) : link(l) {}
    Link *driverLink() override { return link; }
    bool portOpen() override { return open; }
    void ShowDriverConfig(int axis) override
    {
        calls << QStringLiteral("Show%1 loading=%2").arg(axis).arg(driverMarks().loading);
    }
    void showMotorName(int axis, const QString &name) override { calls << QStringLiteral("Motor%1 %2").arg(axis).arg(name); }
    Link *link;
    bool open = true;
    QStringList calls;
};

// Notes whether the busy mark was set while a box was up.
class MarkCheckingPrompter : public RecordingPrompter
{
public:
    void message(MessageKind kind, const QString &text) override
    {
        // Records the busy mark at each box, so tests can see that errors are told before busy is
        // released.
        busyWhileShown << driverMarks().busy;
        RecordingPrompter::message(kind, text);
    }
    QList<bool> busyWhileShown;
};

class DriverTransfer : public test::DriverFixture
{
protected:
    MarkCheckingPrompter checking;
    ScopedPrompter checkingGuard{checking};

    // Every operation must release both marks; they are checked before the base fixture resets the
    // run table.
    void TearDown() override
    {
        EXPECT_FALSE(driverMarks().busy);
        EXPECT_FALSE(driverMarks().loading);
        test::DriverFixture::TearDown();
    }

    // A packed record with something in every register.
    static DriverAxisConfig sampleRecord()
    {
        // CfgId 12 stores as 0x0000000C, and IHold 10, IRun 31 and IHoldDelay 6 pack to
        // 0x00061F0A. THigh 1048575 is the largest threshold, and CHOPCONF bit 13 survives packing
        // because Toff 3 is not 0.
        DriverAxisConfig c;
        c.CfgId = 12;
        c.setFlag(F::EnPwmMode, true);
        c.field(F::S2VSLEVEL) = 6;
        c.field(F::IHold) = 10;
        c.field(F::IRun) = 31;
        c.field(F::IHoldDelay) = 6;
        c.field(F::TPowerDown) = 10;
        c.field(F::SeMin) = 2;
        c.field(F::SGT) = 64;
        c.field(F::PwmOfs) = 30;
        c.field(F::PwmLim) = 12;
        c.field(F::Toff) = 3;
        c.field(F::MRes) = 4;
        c.field(F::TPwmThrs) = 500;
        c.field(F::THigh) = 1048575;
        c.field(F::TCoolThrs) = 7;
        c.image(R::CHOPCONF) = 1u << 13; // a loaded bit no field covers
        PackDriverRegisters(c);
        return c;
    }
};

// The lines the simulated unit received, as text for comparison with the expected commands.
QStringList sent(const sim::UnitSim &unit)
{
    QStringList lines;
    for (const QByteArray &l : unit.receivedLines())
        lines << QString::fromLatin1(l);
    return lines;
}

} // namespace

TEST_F(DriverTransfer, CommandFormat)
{
    // After "!0M" comes the axis letter, X, Y, Z or A for axes 0 to 3, then the operation and the
    // register code. A write adds "," and the eight-digit image, every command ends in CR, and
    // axis 4 throws.
    EXPECT_EQ(DriverCommand(0, "IR", "6F"), "!0MXIR6F\r");
    EXPECT_EQ(DriverCommand(2, "EW", "10", HexText(0x00061F0A)), "!0MZEW10,00061F0A\r");
    EXPECT_EQ(DriverCommand(3, "ER", "50"), "!0MAER50\r");
    EXPECT_THROW(DriverCommand(4, "IR", "00"), Error);
    // DriverReplyValue takes at most eight characters after the status and comma, and gives an
    // empty text for a bare "0".
    EXPECT_EQ(DriverReplyValue("0,00061F0A"), "00061F0A");
    EXPECT_EQ(DriverReplyValue("0,00061F0A junk"), "00061F0A");
    EXPECT_EQ(DriverReplyValue("0,FFFF"), "FFFF");
    EXPECT_EQ(DriverReplyValue("0"), "");
}

TEST_F(DriverTransfer, ExchangeDrainsSendsTwiceAndTheSecondLineWins)
{
    using Reads = std::deque<std::optional<QByteArray>>;
    // Each case's reads feed one exchange: the drain reads up to its first time-out, then each of
    // the two sends gets one read.
    struct Case
    {
        const char *what;
        Reads reads; // drain first, up to its time-out
        std::optional<QString> result;
    };
    // The second reply wins when both come, and the first is used when the second times out. An
    // empty line still counts as a reply; only two time-outs give nullopt.
    const Case cases[] = {
        {"both lines", {std::nullopt, "0,A", "0,B"}, QString("0,B")},
        {"stale lines are drained", {"0,OLD1", "0,OLD2", std::nullopt, "0,A", "0,B"}, QString("0,B")},
        {"first read times out", {std::nullopt, std::nullopt, "0,B"}, QString("0,B")},
        {"second read times out", {std::nullopt, "0,A", std::nullopt}, QString("0,A")},
        {"both time out", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
        {"an empty line is a line", {std::nullopt, "0,A", ""}, QString("")},
    };
    for (const Case &c : cases) {
        QueueLink link;
        link.reads = c.reads;
        Host host(&link);
        // A drain time-out of 3 makes the first logged read "R3", while each reply read waits 10.
        host.drainTimeoutMs = 3;
        EXPECT_EQ(DriverExchangeLine(host, "!0MXIR6F\r"), c.result) << c.what;
        EXPECT_EQ(link.events.first(), "R3") << c.what;
        // Whatever the replies, the last four events are always the two sends, each followed by
        // one read, so a first reply never skips the second send.
        const QList<QByteArray> tail = link.events.mid(link.events.size() - 4);
        EXPECT_EQ(tail, QList<QByteArray>({"W:!0MXIR6F\r", "R10", "W:!0MXIR6F\r", "R10"})) << c.what;
        EXPECT_EQ(link.events.count("W:!0MXIR6F\r"), 2) << c.what;
    }

    // Nothing carries over from one exchange to the next.
    QueueLink link;
    // The first exchange takes "0,B". The three time-outs left make up the whole second exchange,
    // which gets "" from DriverExchange rather than nullopt, so nothing of the first carries over.
    link.reads = {std::nullopt, "0,A", "0,B", std::nullopt, std::nullopt, std::nullopt};
    Host host(&link);
    EXPECT_EQ(DriverExchange(host, "!0MXIR6F\r"), "0,B");
    EXPECT_EQ(DriverExchange(host, "!0MXIR6F\r"), "");
}

TEST_F(DriverTransfer, ExchangeWithAUnitThatNeverStopsTalkingEnds)
{
    QueueLink link;
    link.endless = true;
    Host host(&link);
    // The drain must stop even when every read brings a line, and the exchange still sends twice.
    EXPECT_EQ(DriverExchange(host, "!0MXIR6F\r"), "0,12345678");
    EXPECT_EQ(link.events.count("W:!0MXIR6F\r"), 2);
}

TEST_F(DriverTransfer, NoLinkOrClosedLinkSendsNothing)
{
    Host none(nullptr);
    // Without a link there is no exchange. With a closed one, save and write return false, send
    // nothing and show no box.
    EXPECT_EQ(DriverExchangeLine(none, "!0MXIR6F\r"), std::nullopt);
    test::SimLink link;
    link.open = false;
    Host closed(&link);
    EXPECT_FALSE(SaveDriverConfigToUnit(closed, 0));
    EXPECT_FALSE(WriteDriverRegister(closed, 0, R::GCONF));
    EXPECT_TRUE(sent(link.unit).isEmpty());
    EXPECT_TRUE(checking.messages.empty());
}

TEST_F(DriverTransfer, SaveStoresElevenCommandsCfgIdFirstAndLoadBringsTheRecordBack)
{
    test::SimLink link;
    Host host(&link);
    driverConfig(1) = sampleRecord();
    // The save sends EW50 with CfgId first, then the ten images in code order, each confirmed
    // within a read of 50, and it shows axis 1 once with the loading mark set.
    EXPECT_TRUE(SaveDriverConfigToUnit(host, 1));
    const DriverAxisConfig &c = driverConfig(1);
    QStringList expected{"!0MYEW50,0000000C"};
    for (const R reg : driverRegistersByCode())
        expected << "!0MYEW" + QString::fromLatin1(driverRegisterRow(reg).codeText) + "," + HexText(c.image(reg));
    EXPECT_EQ(sent(link.unit), expected);
    EXPECT_EQ(link.unit.storedDriverRegister(1, 0x10), 0x00061F0Au);
    EXPECT_EQ(link.unit.storedDriverRegister(1, 0x50), 12u);
    EXPECT_EQ(link.readTimeouts, QList<std::uint32_t>(11, 50));
    EXPECT_EQ(host.calls, QStringList{"Show1 loading=1"});
    EXPECT_TRUE(checking.messages.empty());

    driverConfig(3) = DriverAxisConfig{};
    link.unit.clearReceivedLines();
    // Axis A was never stored, so its load succeeds but leaves the zeroed record unchanged.
    EXPECT_TRUE(LoadDriverConfigFromUnit(host, 3));
    EXPECT_EQ(driverConfig(3), DriverAxisConfig{}) << "axis A was never stored";
    driverConfig(1) = DriverAxisConfig{};
    EXPECT_TRUE(LoadDriverConfigFromUnit(host, 1));
    // Loading axis 1 brings back the whole record, including the loaded CHOPCONF bit 13.
    EXPECT_EQ(driverConfig(1), sampleRecord());
}

TEST_F(DriverTransfer, NegativeCfgIdIsStoredAsItsMagnitude)
{
    test::SimLink link;
    Host host(&link);
    // -12 is stored as 0000000C and the int32 minimum as 80000000.
    for (const std::int32_t id : {-12, std::numeric_limits<std::int32_t>::min()}) {
        link.unit.clearReceivedLines();
        driverConfig(0).CfgId = id;
        SaveDriverConfigToUnit(host, 0);
        EXPECT_EQ(sent(link.unit).value(0), id == -12 ? "!0MXEW50,0000000C" : "!0MXEW50,80000000");
    }
}

// A refusal ("1,") is no store, as silence is not: the rest still goes, and one box at the
// end names every command the unit did not confirm.
TEST_F(DriverTransfer, RefusedAndUnansweredStoresAreNamedInOneBoxAndTheRestStillGoes)
{
    // One store is silent and two are refused. All eleven commands still go, and the single box
    // lists the three in send order, 50, 10 and then 6C, under its header while busy is still set.
    sim::UnitConfig config;
    config.faults.silentCommands = {"MZEW10*"};
    config.faults.refusedCommands = {"MZEW6C*", "MZEW50*"};
    test::SimLink link(config);
    Host host(&link);
    EXPECT_FALSE(SaveDriverConfigToUnit(host, 2));
    EXPECT_EQ(sent(link.unit).size(), 11);
    EXPECT_EQ(checking.texts(), QStringList{"Chyba ulozeni:\n!0MZEW50,00000000\n!0MZEW10,00000000\n!0MZEW6C,00000000"});
    EXPECT_EQ(checking.busyWhileShown, QList<bool>{true});
    // A failed save leaves the record of axis 2 as it was.
    EXPECT_EQ(driverConfig(2), DriverAxisConfig{});
}

// The save of a settings write: four axes, nothing told, everything counted for the save.
TEST_F(DriverTransfer, TheFourAxesOfASaveAreCountedAndLeftToTheSaveToTell)
{
    sim::UnitConfig config;
    config.faults.refusedCommands = {"MYEW00*"};
    config.faults.silentCommands = {"MAEW*"};
    test::SimLink link(config);
    Host host(&link);
    // Saving all four axes counts 44 commands and returns the unconfirmed ones, Y's refused 00 and
    // all eleven of the silent axis A, without showing a box.
    const DriverStoreOutcome outcome = SaveDriverConfigsToUnit(host);
    EXPECT_EQ(outcome.sent, 44);
    QStringList axisA{"!0MAEW50,00000000"};
    for (const R reg : driverRegistersByCode())
        axisA << "!0MAEW" + QString::fromLatin1(driverRegisterRow(reg).codeText) + ",00000000";
    EXPECT_EQ(outcome.unconfirmed, QStringList{"!0MYEW00,00000000"} + axisA);
    EXPECT_TRUE(checking.messages.empty());

    // Afterwards a transfer of its own tells again.
    EXPECT_FALSE(SaveDriverConfigToUnit(host, 1));
    EXPECT_EQ(checking.texts(), QStringList{"Chyba ulozeni:\n!0MYEW00,00000000"});
}

TEST_F(DriverTransfer, WriteDriverRegisterWritesTheImageIntoTheDriver)
{
    test::SimLink link;
    Host host(&link);
    driverConfig(2) = sampleRecord();
    // IW writes the image into the live driver register, unlike the EW of a store, and waits for
    // one read of 50.
    EXPECT_TRUE(WriteDriverRegister(host, 2, R::IHOLD_IRUN));
    EXPECT_EQ(sent(link.unit), QStringList{"!0MZIW10,00061F0A"});
    EXPECT_EQ(link.unit.driverRegister(2, 0x10), 0x00061F0Au);
    EXPECT_EQ(link.readTimeouts, QList<std::uint32_t>{50});

    // A closed port sends nothing and shows no box; the silent write and the refused write each
    // show the same box while busy is set.
    host.open = false;
    EXPECT_FALSE(WriteDriverRegister(host, 2, R::GCONF));
    EXPECT_EQ(sent(link.unit).size(), 1);

    host.open = true;
    sim::UnitFaults faults;
    faults.silentCommands = {"MZIW*"};
    link.unit.setFaults(faults);
    EXPECT_FALSE(WriteDriverRegister(host, 2, R::GCONF));
    faults.silentCommands.clear();
    faults.refusedCommands = {"MZIW*"};
    link.unit.setFaults(faults);
    EXPECT_FALSE(WriteDriverRegister(host, 2, R::GCONF));
    const QString gconf = "Chyba ulozeni:\n!0MZIW00," + HexText(driverConfig(2).image(R::GCONF));
    EXPECT_EQ(checking.texts(), QStringList({gconf, gconf}));
    EXPECT_EQ(checking.busyWhileShown, QList<bool>({true, true}));
}

TEST_F(DriverTransfer, NothingStoredLeavesTheRegistersAndSkipsTheLastTwoThresholds)
{
    test::SimLink link;
    Host host(&link);
    // The fresh simulated unit holds nothing, so no register changes and only CfgId drops to 0.
    driverConfig(0) = sampleRecord();
    EXPECT_TRUE(LoadDriverConfigFromUnit(host, 0));
    DriverAxisConfig expected = sampleRecord();
    expected.CfgId = 0;
    EXPECT_EQ(driverConfig(0), expected);
    // The exchange sends each read twice. The load order is 50, 00, 09, 10, 11, 6D, 70, 6C, 13,
    // and once TPWMTHRS (13) returns nothing stored, 14 and 15 are not asked.
    EXPECT_EQ(sent(link.unit), QStringList({"!0MXER50", "!0MXER50", "!0MXER00", "!0MXER00", "!0MXER09", "!0MXER09",
                                           "!0MXER10", "!0MXER10", "!0MXER11", "!0MXER11", "!0MXER6D", "!0MXER6D",
                                           "!0MXER70", "!0MXER70", "!0MXER6C", "!0MXER6C", "!0MXER13", "!0MXER13"}));
}

namespace {

struct ReplyCase
{
    const char *what;
    QByteArray command;            // after "!0"
    std::optional<QByteArray> reply; // nullopt: no line at all
    std::function<void(DriverAxisConfig &)> change; // from sampleRecord(); null: unchanged
    const char *message;           // nullptr: none
};

} // namespace

TEST_F(DriverTransfer, ReplyShapes)
{
    // Builds the expected change: an IHOLD_IRUN image unpacked into the record.
    const auto ihold = [](std::uint32_t v) { return [v](DriverAxisConfig &c) { UnpackRegisterImage(c, R::IHOLD_IRUN, v); }; };
    // A value in either case, cut to its first eight digits, is unpacked, and a short FFFF becomes
    // 0x0000FFFF. "0," and an empty line give 0, non-hexadecimal text gives 0 and a box, and no
    // line leaves the record alone and fails the load. Upper-case FFFFFFFF means nothing stored,
    // while lower-case ffffffff is a value. CfgId with bit 31 and thresholds over twenty bits are
    // not taken.
    const ReplyCase cases[] = {
        {"a value", "MXER10", QByteArray("0,00061F0B"), ihold(0x00061F0B), nullptr},
        {"lower-case hexadecimal", "MXER10", QByteArray("0,00061f0b"), ihold(0x00061F0B), nullptr},
        {"300 characters", "MXER10", QByteArray("0,00061F0B") + QByteArray(290, 'Z'), ihold(0x00061F0B), nullptr},
        {"short value", "MXER10", QByteArray("0,FFFF"), ihold(0x0000FFFF), nullptr},
        {"status alone", "MXER10", QByteArray("0,"), ihold(0), nullptr},
        {"empty line", "MXER10", QByteArray(""), ihold(0), nullptr},
        {"not hexadecimal", "MXER10", QByteArray("0,0006XF0B"), ihold(0), "This is not hexadecimal number"},
        {"no line at all", "MXER10", std::nullopt, nullptr, nullptr},
        {"nothing stored", "MXER10", QByteArray("0,FFFFFFFF"), nullptr, nullptr},
        {"lower-case ffffffff is a value", "MXER10", QByteArray("0,ffffffff"), ihold(0xFFFFFFFF), nullptr},
        {"CfgId", "MXER50", QByteArray("0,0000000C"), [](DriverAxisConfig &c) { c.CfgId = 12; }, nullptr},
        {"CfgId with bit 31", "MXER50", QByteArray("0,80000001"), nullptr, nullptr},
        {"CfgId no line", "MXER50", std::nullopt, nullptr, nullptr},
        {"threshold", "MXER15", QByteArray("0,000FFFFE"), [](DriverAxisConfig &c) { UnpackRegisterImage(c, R::THIGH, 0xFFFFE); }, nullptr},
        {"threshold beyond twenty bits", "MXER15", QByteArray("0,00100000"), nullptr, nullptr},
        {"threshold FFFFFFFF after ER13", "MXER14", QByteArray("0,FFFFFFFF"), nullptr, nullptr},
        {"threshold bit 31", "MXER13", QByteArray("0,80000000"), nullptr, nullptr},
        {"threshold not hexadecimal", "MXER14", QByteArray("0,G"), [](DriverAxisConfig &c) { UnpackRegisterImage(c, R::TCOOLTHRS, 0); }, "This is not hexadecimal number"},
    };
    for (const ReplyCase &c : cases) {
        // Every other register answers what the record holds, so only the one under test moves.
        test::SimLink sim;
        Host simHost(&sim);
        driverConfig(0) = sampleRecord();
        SaveDriverConfigToUnit(simHost, 0);
        test::FakeLink link;
        // Every command the case does not script is answered by the simulated unit that holds
        // sampleRecord, so only the scripted register can differ. FakeLink sees commands without
        // "!0", so it is put back here.
        link.fallback = [&sim](const QByteArray &command) -> std::optional<QByteArray> {
            return sim.unit.handleLine("!0" + command);
        };
        if (c.reply)
            link.answer(c.command, *c.reply);
        else
            link.silence(c.command);
        Host host(&link);
        checking.clear();
        // The load fails only when the scripted command got no line at all.
        EXPECT_EQ(LoadDriverConfigFromUnit(host, 0), c.reply.has_value()) << c.what;
        DriverAxisConfig expected = sampleRecord();
        if (c.change)
            c.change(expected);
        EXPECT_EQ(driverConfig(0), expected) << c.what;
        EXPECT_EQ(checking.texts(), c.message ? QStringList{c.message} : QStringList{}) << c.what;
    }
}

TEST_F(DriverTransfer, WhenTpwmthrsIsNotStoredTheOtherTwoAreNotAsked)
{
    test::FakeLink link;
    link.fallback = [](const QByteArray &) { return QByteArray("0,00000001"); };
    // Nothing stored in TPWMTHRS (13) skips THIGH (15) and TCOOLTHRS (14). A silent 13 does not
    // skip them, and the load fails.
    link.answer("MXER13", "0,FFFFFFFF");
    Host host(&link);
    LoadDriverConfigFromUnit(host, 0);
    EXPECT_FALSE(link.commands().contains("MXER15"));
    EXPECT_FALSE(link.commands().contains("MXER14"));

    test::FakeLink silent13;
    silent13.fallback = link.fallback;
    silent13.silence("MXER13");
    Host host2(&silent13);
    EXPECT_FALSE(LoadDriverConfigFromUnit(host2, 0));
    EXPECT_TRUE(silent13.commands().contains("MXER15"));
    EXPECT_TRUE(silent13.commands().contains("MXER14"));
}

TEST_F(DriverTransfer, ReloadShowsTheAxisWithTheLoadingMarkAndNamesTheMotor)
{
    // A motor definition with CfgId=12 in the definitions folder; once the record's CfgId 12 comes
    // back, the motor is reported under the file's base name.
    put("stepper.motdef", "CfgId=12\r\n");
    test::SimLink link;
    Host host(&link);
    driverConfig(1) = sampleRecord();
    SaveDriverConfigToUnit(host, 1);
    driverConfig(1) = DriverAxisConfig{};
    host.calls.clear();
    // Reload loads the axis from the unit, shows it with the loading mark set, then names the
    // motor.
    ReloadDriverAxis(host, 1);
    EXPECT_EQ(driverConfig(1), sampleRecord());
    EXPECT_EQ(host.calls, QStringList({"Show1 loading=1", "Motor1 stepper"}));
}

TEST_F(DriverTransfer, MarksAreReleasedWhenAnOperationIsAbandoned)
{
    test::SimLink link;
    Host host(&link);
    // An axis of 7 throws, yet busy is released while the caller's loading mark stays set;
    // negative and too-large axes throw as well.
    driverMarks().loading = true; // set by a caller around its own load: kept
    EXPECT_THROW(SaveDriverConfigToUnit(host, 7), Error);
    EXPECT_FALSE(driverMarks().busy);
    EXPECT_TRUE(driverMarks().loading);
    driverMarks().loading = false;
    EXPECT_THROW(WriteDriverRegister(host, -1, R::GCONF), Error);
    EXPECT_THROW(ReloadDriverAxis(host, 9), Error);
}
