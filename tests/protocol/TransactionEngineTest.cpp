/*
 * Exercises TransactionEngine over a scripted FakeLink, once per link kind through a parameterized
 * suite. The engine takes the operation word from RunState, sends each command framed with the
 * host's prefix and the link's terminator, reads replies with the state's timeout, and reports to
 * the host: transactionCompleted with elapsed microseconds only after a full run, transactionEnded
 * also when it stops early or has nothing to send. The Host stub records each callback and hands
 * out prefixes and read/write lists, while fake.events logs writes, reads and the engine's sleeps
 * in order, so tests can check what lies between them.
 */
#include "protocol/Transaction.h"
#include "support/FakeLink.h"

#include <QThread>
#include <gtest/gtest.h>

using kemrul::LinkKind;
using kemrul::ModelFamily;
using kemrul::RunState;
using kemrul::TransactionEngine;
using kemrul::test::FakeLink;

namespace {

struct Host : kemrul::TransactionHost
{
    kemrul::Link *link = nullptr;
    QStringList prefixes{"!0"}; // one per command in turn; the last one repeats
    int prefixReads = 0;
    QStringList reads, writes;
    int driverStores = 0;
    int framesAtDriverStore = -1;
    QList<qint64> completed;
    int ended = 0;
    int completedBeforeEnd = -1;

    QString commandPrefix() override
    {
        // Clamps the index so the last prefix is handed out once the list runs out, e.g.
        // {"!3","!5"} gives !3, then !5 for every later command.
        const int i = std::min<int>(prefixReads++, static_cast<int>(prefixes.size()) - 1);
        return prefixes[i];
    }
    kemrul::Link *linkInUse() override { return link; }
    QStringList readList() override { return reads; }
    QStringList writeList() override { return writes; }
    // Records how many frames were already sent when the store happens, so a test can prove the
    // store comes before the write list.
    kemrul::DriverStoreOutcome storeDriversInUnit() override
    {
        ++driverStores;
        if (auto *fake = dynamic_cast<FakeLink *>(link))
            framesAtDriverStore = static_cast<int>(fake->frames.size());
        return {};
    }
    void transactionCompleted(qint64 us) override { completed << us; }
    // Snapshots the completion count so a test can show transactionCompleted ran before
    // transactionEnded.
    void transactionEnded() override
    {
        ++ended;
        completedBeforeEnd = static_cast<int>(completed.size());
    }
};

class Engine : public ::testing::TestWithParam<LinkKind>
{
protected:
    // sleepMs is replaced so waits are recorded, not slept, and appear as "S" in the event log;
    // UnitIdentified starts true so a failed run can be seen clearing it.
    Engine() : fake(GetParam()), engine(state, host)
    {
        host.link = &fake;
        state.UnitIdentified = true;
        engine.sleepMs = [this](int ms) {
            sleeps << ms;
            fake.events << "S";
        };
        // Canned replies for every fixed command, so each fixed word runs to the end unless a test
        // silences one.
        fake.answer("Q", "0,1234");
        fake.answer("?", "0,ZO64");
        fake.answer("I1", "0,0F");
        fake.answer("I2", "0,01");
        fake.answer("J", "0,");
    }

    void run(const char *word)
    {
        state.CurrentOperation = word;
        engine.RunTransaction();
    }

    bool usb() const { return GetParam() == LinkKind::Usb; }
    // USB frames end with two CRs, serial frames with one.
    QByteArray terminator() const { return usb() ? "\r\r" : "\r"; }

    RunState state;
    Host host;
    FakeLink fake;
    TransactionEngine engine;
    QList<int> sleeps;
};

INSTANTIATE_TEST_SUITE_P(Links, Engine, ::testing::Values(LinkKind::Serial, LinkKind::Usb),
                         [](const auto &info) { return info.param == LinkKind::Serial ? "Serial" : "Usb"; });

TEST_P(Engine, CheckFramesEachCommandAndCollectsRepliesWithoutCr)
{
    // Every read must use ReplyTimeoutMs, here 77 for both commands.
    state.ReplyTimeoutMs = 77;
    run("check");

    EXPECT_EQ(fake.frames, QList<QByteArray>({"!0Q" + terminator(), "!0?" + terminator()}));
    EXPECT_EQ(engine.CommandList, QStringList({"Q", "?"}));
    EXPECT_EQ(engine.ReplyList, QStringList({"0,1234", "0,ZO64"}));
    EXPECT_EQ(fake.readTimeouts, QList<std::uint32_t>({77, 77}));
    EXPECT_TRUE(state.UnitIdentified);
    ASSERT_EQ(host.completed.size(), 1);
    EXPECT_GE(engine.lastElapsedUs, 0);
    // The figure passed to the host is the same one kept in lastElapsedUs.
    EXPECT_EQ(host.completed[0], engine.lastElapsedUs);
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(host.completedBeforeEnd, 1);
}

TEST(EngineFraming, DefaultPrefixIdentificationStartsWithTheFourSerialBytes)
{
    RunState state;
    Host host;
    FakeLink fake(LinkKind::Serial);
    host.link = &fake;
    fake.answer("Q", "0,1");
    TransactionEngine engine(state, host);
    state.CurrentOperation = "check";
    engine.RunTransaction();
    ASSERT_FALSE(fake.frames.isEmpty());
    // The first frame is compared byte for byte with a fixed serial frame, pinning the default
    // prefix and terminator without the fixture's helpers.
    EXPECT_EQ(fake.frames[0], QByteArray::fromHex("2130510D"));
}

// A silent second command keeps the first reply, clears UnitIdentified, leaves lastElapsedUs at
// the earlier run's value and reports no new completion.
TEST_P(Engine, MissingReplyEndsAtOnceAndLeavesTheLastTimeAlone)
{
    run("check");
    const qint64 before = engine.lastElapsedUs;
    ASSERT_GE(before, 0);

    fake.silence("?");
    fake.frames.clear();
    run("check");

    EXPECT_FALSE(state.UnitIdentified);
    EXPECT_EQ(engine.CommandList, QStringList({"Q", "?"}));
    EXPECT_EQ(engine.ReplyList, QStringList({"0,1234"}));
    EXPECT_EQ(engine.lastElapsedUs, before);
    EXPECT_EQ(host.completed.size(), 1);
    EXPECT_EQ(host.ended, 2); // the debug page shows an early end too
}

TEST_P(Engine, SilentFirstCommandSendsNothingMore)
{
    fake.silence("I1");
    run("stav");
    // I2 is never sent after the silent I1, and lastElapsedUs keeps the -1 a fresh engine starts
    // with.
    EXPECT_EQ(fake.commands(), QList<QByteArray>({"I1"}));
    EXPECT_TRUE(engine.ReplyList.isEmpty());
    EXPECT_FALSE(state.UnitIdentified);
    EXPECT_EQ(engine.lastElapsedUs, -1);
    EXPECT_TRUE(host.completed.isEmpty());
}

TEST_P(Engine, NoLinkIsAMissingReply)
{
    host.link = nullptr;
    run("check");
    EXPECT_FALSE(state.UnitIdentified);
    EXPECT_TRUE(engine.ReplyList.isEmpty());
    EXPECT_TRUE(host.completed.isEmpty());
}

TEST_P(Engine, ClosedPortIsAMissingReply)
{
    fake.open = false;
    run("stav");
    EXPECT_FALSE(state.UnitIdentified);
    EXPECT_TRUE(engine.ReplyList.isEmpty());
}

TEST_P(Engine, AnEmptyReplyInTimeIsAReply)
{
    // An empty reply counts as an answer; only the absence of a reply ends the run early.
    fake.answer("I1", "");
    run("stav");
    EXPECT_EQ(engine.ReplyList, QStringList({"", "0,01"}));
    EXPECT_TRUE(state.UnitIdentified);
    EXPECT_EQ(host.completed.size(), 1);
}

TEST_P(Engine, EachFixedWordSendsItsCommandsInOrder)
{
    const struct
    {
        const char *word;
        QList<QByteArray> commands;
    } cases[] = {
        {"check", {"Q", "?"}}, {"stav", {"I1", "I2"}}, {"search", {"?"}}, {"reset", {"J"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        fake.frames.clear();
        run(c.word);
        EXPECT_EQ(fake.commands(), c.commands);
        EXPECT_EQ(engine.ReplyList.size(), c.commands.size());
    }
}

TEST_P(Engine, WordsWithoutCommandsClearBothListsAndSendNothing)
{
    // Each case first runs check so there is something to clear; the word without commands must
    // empty both lists, send no frame, leave the timing and completion count alone, yet call
    // transactionEnded once and keep UnitIdentified set.
    for (const char *word : {"", "Check", "unknown", "read", "write"}) {
        SCOPED_TRACE(word);
        run("check");
        ASSERT_FALSE(engine.ReplyList.isEmpty());
        const qint64 before = engine.lastElapsedUs;
        const int completions = static_cast<int>(host.completed.size());
        const int ends = host.ended;
        fake.frames.clear();

        run(word); // the host's read and write lists are empty here

        EXPECT_TRUE(engine.CommandList.isEmpty());
        EXPECT_TRUE(engine.ReplyList.isEmpty());
        EXPECT_TRUE(fake.frames.isEmpty());
        EXPECT_EQ(engine.lastElapsedUs, before);
        EXPECT_EQ(host.completed.size(), completions);
        EXPECT_EQ(host.ended, ends + 1);
        EXPECT_TRUE(state.UnitIdentified);
    }
}

TEST_P(Engine, ReadAndWriteSendTheHostsLists)
{
    host.reads = {"ER10", "EFR20"};
    host.writes = {"EW10=5", "EUW30=7", "EFW20=1.5"};
    // Commands without a canned reply are answered with "0," followed by the command itself.
    fake.fallback = [](const QByteArray &c) { return std::optional<QByteArray>("0," + c); };

    run("read");
    EXPECT_EQ(fake.commands(), QList<QByteArray>({"ER10", "EFR20"}));
    EXPECT_EQ(engine.ReplyList, QStringList({"0,ER10", "0,EFR20"}));

    fake.frames.clear();
    run("write");
    EXPECT_EQ(engine.CommandList, host.writes);
    EXPECT_EQ(fake.commands(), QList<QByteArray>({"EW10=5", "EUW30=7", "EFW20=1.5"}));
    EXPECT_EQ(engine.ReplyList.size(), 3);
}

TEST_P(Engine, PrefixIsReadAnewForEveryCommand)
{
    host.prefixes = {"!3", "!5"};
    run("check");
    EXPECT_EQ(fake.frames, QList<QByteArray>({"!3Q" + terminator(), "!5?" + terminator()}));
}

// For a DU76 model the engine calls storeDriversInUnit once at the start of write, before any
// frame is sent; read, check and a ZO64 model never call it.
TEST_P(Engine, IntegratedDriversAreStoredOnceBeforeTheWriteList)
{
    host.writes = {"EW1=1", "EW2=2"};
    fake.fallback = [](const QByteArray &) { return std::optional<QByteArray>("0,"); };

    state.ModelFlags.set(ModelFamily::DU76);
    run("write");
    EXPECT_EQ(host.driverStores, 1);
    EXPECT_EQ(host.framesAtDriverStore, 0);
    EXPECT_EQ(fake.frames.size(), 2);

    run("read");
    run("check");
    EXPECT_EQ(host.driverStores, 1);

    state.ModelFlags.clear();
    state.ModelFlags.set(ModelFamily::ZO64);
    run("write");
    EXPECT_EQ(host.driverStores, 1);
}

TEST_P(Engine, DriversAreStoredEvenWhenTheWriteListIsEmpty)
{
    state.ModelFlags.set(ModelFamily::DU76);
    run("write");
    EXPECT_EQ(host.driverStores, 1);
    EXPECT_TRUE(fake.frames.isEmpty());
}

// Only the serial link sleeps 4000 ms after sending J; USB reads the reply straight away.
TEST_P(Engine, ResetSendsOneRestartAndWaitsOnlyOnSerial)
{
    run("reset");
    EXPECT_EQ(fake.commands(), QList<QByteArray>({"J"}));
    EXPECT_EQ(engine.ReplyList, QStringList({"0,"}));
    if (usb()) {
        EXPECT_TRUE(sleeps.isEmpty());
        EXPECT_EQ(fake.events, QList<QByteArray>({"W:!0J\r\r", "R"}));
    } else {
        EXPECT_EQ(sleeps, QList<int>({4000}));
        // The wait lies between sending the restart and reading its reply.
        EXPECT_EQ(fake.events, QList<QByteArray>({"W:!0J\r", "S", "R"}));
    }
}

TEST_P(Engine, OtherWordsNeverWait)
{
    run("check");
    run("stav");
    EXPECT_TRUE(sleeps.isEmpty());
}

TEST_P(Engine, ElapsedTimeIsInWholeMicroseconds)
{
    // Each reply takes at least 3 ms to arrive.
    fake.fallback = [](const QByteArray &) {
        QThread::msleep(3);
        return std::optional<QByteArray>("0,");
    };
    host.reads = {"ER1", "ER2"};
    run("read");
    // Two 3 ms replies: a millisecond count would be 6.
    EXPECT_GE(engine.lastElapsedUs, 6000);
    // elapsedCaption prints the number with "us" appended, without a separator or scaling.
    EXPECT_EQ(TransactionEngine::elapsedCaption(123456), QStringLiteral("123456us"));
}

// Reply suppression: USB only.
TEST(EngineUsbMarkers, SuppressedCommandsGetStarsWithoutAReadUntilTheEndMarker)
{
    RunState state;
    Host host;
    FakeLink fake(LinkKind::Usb);
    host.link = &fake;
    fake.fallback = [](const QByteArray &c) { return std::optional<QByteArray>("0," + c); };
    TransactionEngine engine(state, host);

    // On USB "*S" turns reading off and "*E" turns it back on: commands in between get "***"
    // without a read, while "*E" itself is read normally.
    host.reads = {"ER1", "*S", "EW2=1", "*E", "ER3"};
    state.CurrentOperation = "read";
    engine.RunTransaction();

    EXPECT_EQ(engine.ReplyList, QStringList({"0,ER1", "***", "***", "0,*E", "0,ER3"}));
    EXPECT_EQ(fake.events, QList<QByteArray>({"W:!0ER1\r\r", "R", "W:!0*S\r\r", "W:!0EW2=1\r\r", "W:!0*E\r\r", "R",
                                              "W:!0ER3\r\r", "R"}));
    // ReplyReading is back on once "*E" has passed.
    EXPECT_TRUE(state.ReplyReading);
    EXPECT_GE(engine.lastElapsedUs, 0);
}

TEST(EngineUsbMarkers, SuppressionOutlivesTheTransactionOnUsbButNotOnSerial)
{
    RunState state;
    Host host;
    FakeLink usb(LinkKind::Usb), serial(LinkKind::Serial);
    for (FakeLink *f : {&usb, &serial})
        f->fallback = [](const QByteArray &c) { return std::optional<QByteArray>("0," + c); };
    TransactionEngine engine(state, host);

    host.link = &usb;
    host.reads = {"*S"};
    state.CurrentOperation = "read";
    engine.RunTransaction();
    // Ending the transaction does not switch reading back on after "*S".
    EXPECT_FALSE(state.ReplyReading);

    // Still off: the next USB transaction reads nothing, even from a unit that would answer.
    state.CurrentOperation = "check";
    engine.RunTransaction();
    EXPECT_EQ(engine.ReplyList, QStringList({"***", "***"}));
    EXPECT_TRUE(usb.readTimeouts.isEmpty());
    EXPECT_FALSE(state.ReplyReading);

    // The serial link reads every reply and switches reading back on; markers mean nothing there.
    host.link = &serial;
    host.reads = {"*S", "ER1"};
    state.CurrentOperation = "read";
    engine.RunTransaction();
    EXPECT_EQ(engine.ReplyList, QStringList({"0,*S", "0,ER1"}));
    EXPECT_TRUE(state.ReplyReading);
}

TEST(EngineUsbMarkers, MarkerIsTheThirdAndFourthCharacterOfTheFrame)
{
    RunState state;
    Host host;
    FakeLink fake(LinkKind::Usb);
    host.link = &fake;
    fake.fallback = [](const QByteArray &c) { return std::optional<QByteArray>("0," + c); };
    TransactionEngine engine(state, host);

    // With a one-character prefix, "S*S" puts "*S" in third and fourth place; "*S" itself does not.
    fake.prefixLength = 1;
    host.prefixes = {"!"};
    host.reads = {"*S", "S*S", "X"};
    state.CurrentOperation = "read";
    engine.RunTransaction();
    // Once "S*S" has turned suppression on, "X" also gets "***" because no "*E" follows.
    EXPECT_EQ(engine.ReplyList, QStringList({"0,*S", "***", "***"}));
}

TEST(EngineUsbReplies, OnlyTheTrailingCrIsDropped)
{
    RunState state;
    Host host;
    FakeLink fake(LinkKind::Usb);
    host.link = &fake;
    fake.answer("I1", "0,\r0F"); // the fake adds the terminating CR
    fake.answer("I2", "");
    TransactionEngine engine(state, host);
    state.CurrentOperation = "stav";
    engine.RunTransaction();
    // A CR inside a reply survives; only the terminating one is removed.
    EXPECT_EQ(engine.ReplyList, QStringList({"0,\r0F", ""}));
}

} // namespace
