// The engine over the real serial link, with the simulated unit on a pseudo-terminal.
#include "link/Async.h"
#include "protocol/Transaction.h"
#include "support/SimUnit.h"

#include <gtest/gtest.h>

namespace {

using kemrul::RunState;
using kemrul::SerialLink;
using kemrul::TransactionEngine;
using kemrul::test::SimUnit;

// Host hands the engine its command prefix and link on each call, so changing prefix between runs
// addresses another unit, as the silent-address test does with "!2".
struct Host : kemrul::TransactionHost
{
    kemrul::Link *link = nullptr;
    QString prefix = QStringLiteral("!0");
    QString commandPrefix() override { return prefix; }
    kemrul::Link *linkInUse() override { return link; }
};

class EngineOverPty : public ::testing::Test
{
protected:
    // The 4 puts the simulated unit on COM4, which is the port name link.open then uses; the unit
    // is rebuilt on each call, so each test calls start once with its own config.
    void start(kemrul::sim::UnitConfig config)
    {
        unit = std::make_unique<SimUnit>(std::move(config), 4);
        ASSERT_TRUE(link.open(unit->portName(), 115200, 'n', 1, 8));
        host.link = &link;
        state.ReplyTimeoutMs = 500; // roomy: a loaded machine must not turn into a silent unit
        // Set true up front so a test can see a failed identification turn it back to false.
        state.UnitIdentified = true;
    }

    // The engine takes its operation word from state.CurrentOperation, so the word has to be set
    // before RunTransaction.
    void run(const char *word)
    {
        state.CurrentOperation = word;
        engine.RunTransaction();
    }

    std::unique_ptr<SimUnit> unit;
    SerialLink link;
    RunState state;
    Host host;
    // Declared after state and host so both exist before the engine, which is built from them, is
    // constructed.
    TransactionEngine engine{state, host};
};

TEST_F(EngineOverPty, CheckReachesTheUnitAndCollectsBothReplies)
{
    kemrul::sim::UnitConfig config;
    config.identity = "DO114 V2";
    config.unitId = "00000042";
    start(config);

    run("check");
    // "check" sends Q and then ?, and ReplyList keeps the replies in that order.
    EXPECT_EQ(engine.ReplyList, QStringList({"0,00000042", "0,DO114 V2"}));
    EXPECT_EQ((*unit)->receivedLines(), QList<QByteArray>({"!0Q", "!0?"}));
    EXPECT_TRUE(state.UnitIdentified);
    EXPECT_GE(engine.lastElapsedUs, 0);
}

TEST_F(EngineOverPty, LineFeedsAfterTheCrDoNotLeakIntoLaterReplies)
{
    kemrul::sim::UnitConfig config;
    config.faults.crlf = true;
    // The low byte 01 is what I1 reads and the high byte 02 is what I2 reads.
    config.inputs = 0x0201;
    start(config);

    run("stav");
    EXPECT_EQ(engine.ReplyList, QStringList({"0,01", "0,02"}));
    // A second transaction shows that the LF after each CR is not left at the front of the next
    // reply.
    run("check");
    EXPECT_EQ(engine.ReplyList, QStringList({"0,12345678", "0,ZO64MPG"}));
}

TEST_F(EngineOverPty, AnAddressNobodyHasEndsTheTransactionAtTheFirstCommand)
{
    kemrul::sim::UnitConfig config;
    config.address = 2;
    start(config);
    // A short time-out lets the unanswered first command end the run quickly.
    state.ReplyTimeoutMs = 30;

    run("check");
    EXPECT_FALSE(state.UnitIdentified);
    EXPECT_TRUE(engine.ReplyList.isEmpty());
    // Waiting for the line before comparing shows that the engine stopped after the first
    // unanswered command and sent nothing more.
    ASSERT_TRUE((*unit)->waitForLines(1, 1000));
    EXPECT_EQ((*unit)->receivedLines(), QList<QByteArray>({"!0Q"}));

    host.prefix = QStringLiteral("!2");
    state.ReplyTimeoutMs = 500;
    run("check");
    EXPECT_EQ(engine.ReplyList.size(), 2);
}

TEST_F(EngineOverPty, RestartWaitsAndThenReadsItsReply)
{
    start({});
    int waited = 0;
    // The replaced sleep adds up the wait instead of sleeping.
    engine.sleepMs = [&](int ms) {
        waited += ms;
        // The unit has the restart by the time the wait is over.
        EXPECT_TRUE((*unit)->waitForLines(1, 1000));
    };

    run("reset");
    EXPECT_EQ(waited, TransactionEngine::RestartReplyWaitMs);
    EXPECT_EQ(engine.ReplyList.size(), 1);
    // withUnit runs the lambda against the simulator behind the host and returns its result.
    EXPECT_EQ((*unit)->withUnit([](kemrul::sim::UnitSim &u) { return u.restartCount(); }), 1);
}

} // namespace
