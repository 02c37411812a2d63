/*
 * Checks the driver terminal. TerminalKeyPressed decides for each key whether the line editor
 * refuses it. On Enter it builds the "!0" command from the upper-cased line, repeats the last line
 * when the line is empty, and updates the line counter and reply mode kept in TerminalState.
 * TerminalSendTask then runs the exchange one step() at a time: a drain read, the write with CR,
 * and in reply mode reads in slices until a line, a time-out or a closed link ends it.
 */
#include "driver/DriverTerminal.h"

#include "support/FakeLink.h"

#include <gtest/gtest.h>

using namespace kemrul;
using kemrul::test::FakeLink;

TEST(DriverTerminal, KeysOnTheCurrentLine)
{
    // A key against a line of a given length: characters are refused once the line already holds
    // 33, and backspace only on an empty line. Neither key sends or counts a line.
    struct Case
    {
        QString line;
        TerminalKey key;
        bool refused;
    } cases[] = {
        {"", TerminalKey::Character, false},
        {QString(32, 'a'), TerminalKey::Character, false}, // the 33rd character is taken
        {QString(33, 'a'), TerminalKey::Character, true},
        {QString(40, 'a'), TerminalKey::Character, true},
        {QString(33, 'a'), TerminalKey::Backspace, false},
        {"a", TerminalKey::Backspace, false},
        {"", TerminalKey::Backspace, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.size());
        TerminalState state;
        const TerminalKeyOutcome outcome = TerminalKeyPressed(state, c.line, c.key);
        EXPECT_EQ(outcome.refuse, c.refused);
        EXPECT_FALSE(outcome.send);
        EXPECT_EQ(state.lineCounter, 0);
    }
}

TEST(DriverTerminal, EnterSendsTheLineUpperCasedAndAnEmptyLineRepeatsTheLastOne)
{
    TerminalState state;
    // mxir6f becomes "!0MXIR6F" and the counter goes to 1.
    TerminalKeyOutcome first = TerminalKeyPressed(state, "mxir6f", TerminalKey::Enter);
    EXPECT_TRUE(first.send);
    EXPECT_FALSE(first.refuse); // the Enter makes the next line
    EXPECT_FALSE(first.appendLine);
    EXPECT_EQ(first.command, "!0MXIR6F");
    EXPECT_EQ(state.lineCounter, 1);

    // An empty Enter refuses the key, appends the last line instead, and sends it again as the
    // next counted line.
    TerminalKeyOutcome again = TerminalKeyPressed(state, "", TerminalKey::Enter);
    EXPECT_TRUE(again.send);
    EXPECT_TRUE(again.refuse);
    EXPECT_TRUE(again.appendLine);
    EXPECT_EQ(again.line, "mxir6f");
    EXPECT_EQ(again.command, "!0MXIR6F");
    EXPECT_EQ(state.lineCounter, 2);
    EXPECT_EQ(state.lastCommand, "mxir6f");

    // Enter has no length limit: a 33-character line is sent whole and becomes the new last line.
    TerminalKeyOutcome other = TerminalKeyPressed(state, QString(33, 'z'), TerminalKey::Enter);
    EXPECT_EQ(other.command, "!0" + QString(33, 'Z'));
    EXPECT_EQ(state.lastCommand, QString(33, 'z'));
}

TEST(DriverTerminal, ReplyModeFollowsTheThirdAndFourthCharactersOfTheCommand)
{
    struct Step
    {
        QString line;
        bool replyModeAfter;
    } steps[] = {{"*s", false}, {"mxir6f", false}, {" *e", false}, {"*e", true}, {"x*s", true}, {"*S1", false}, {"*E", true}};
    TerminalState state;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.line.toStdString());
        TerminalKeyPressed(state, s.line, TerminalKey::Enter);
        EXPECT_EQ(state.replyMode, s.replyModeAfter);
    }
}

TEST(DriverTerminal, SendDrainsFirstThenWaitsForOneAnswer)
{
    FakeLink link;
    // The fake link is scripted by the command without its "!0".
    link.answer("MXIR6F", "0,80000000");
    TerminalSendTask task(&link, "!0MXIR6F", true);
    int steps = 0;
    // step() returns true while the task has more to do; the loop runs it until it finishes.
    while (task.step())
        ++steps;
    EXPECT_EQ(task.answer(), "0,80000000");
    // One drain read comes before the write, then one read gets the answer. The drain uses
    // TerminalDrainReadMs, and the wait reads at most TerminalWaitSliceMs at a time.
    EXPECT_EQ(link.events, (QList<QByteArray>{"R", "W:!0MXIR6F\r", "R"}));
    EXPECT_EQ(link.readTimeouts.front(), TerminalDrainReadMs);
    EXPECT_LE(link.readTimeouts.back(), TerminalWaitSliceMs);
}

TEST(DriverTerminal, WithoutReplyModeTheAnswerIsStarsAndNothingIsRead)
{
    FakeLink link;
    // With reply mode off, nothing is read after the write and the answer shows as three stars.
    TerminalSendTask task(&link, "!0*S", false);
    while (task.step()) {
    }
    EXPECT_EQ(task.answer(), "***");
    EXPECT_EQ(link.events, (QList<QByteArray>{"R", "W:!0*S\r"}));
}

TEST(DriverTerminal, NoAnswerGivesFailWithTheCommand)
{
    FakeLink link;
    link.silence("MYIR12");
    // The fourth argument, 30, bounds the wait for the silent command.
    TerminalSendTask task(&link, "!0MYIR12", true, 30);
    while (task.step()) {
    }
    EXPECT_EQ(task.answer(), "FAIL: !0MYIR12");

    FakeLink closed;
    closed.open = false;
    // A closed link fails at once with the same text.
    TerminalSendTask atOnce(&closed, "!0MYIR12", true);
    while (atOnce.step()) {
    }
    EXPECT_EQ(atOnce.answer(), "FAIL: !0MYIR12");
}

TEST(DriverTerminal, TheCrOfAUsbReplyIsNotShown)
{
    FakeLink link(LinkKind::Usb);
    // A USB link ends its reply with CR, which the answer leaves out.
    link.answer("MXIR01", "0,00000001");
    TerminalSendTask task(&link, "!0MXIR01", true);
    while (task.step()) {
    }
    EXPECT_EQ(task.answer(), "0,00000001");
}

namespace {

// A USB-like link whose answer arrives across two reads: the first times out with the bytes it
// got, the second ends the line.
class SplitAnswerLink : public Link
{
public:
    LinkKind kind() const override { return LinkKind::Usb; }
    bool isOpen() const override { return true; }
    void write(const QByteArray &) override { sent = true; }
    // Before the write a read gets nothing, so the drain consumes no part of the answer. The first
    // read after the write returns "0,0000" as timed out, and the second returns "1234\r" as a
    // whole line.
    bool readLine(std::uint32_t, QByteArray &reply) override
    {
        reply.clear();
        if (!sent || reads >= 2)
            return false;
        reply = ++reads == 1 ? QByteArray("0,0000") : QByteArray("1234\r");
        return reads == 2;
    }
    bool sent = false;
    int reads = 0;
};

} // namespace

TEST(DriverTerminal, AnAnswerSplitAcrossTwoSlicesOfTheWaitArrivesWhole)
{
    SplitAnswerLink link;
    TerminalSendTask task(&link, "!0MXIR12", true);
    while (task.step()) {
    }
    // The task joins the timed-out bytes with the next read, giving the whole value without its
    // CR.
    EXPECT_EQ(task.answer(), "0,00001234");
}
