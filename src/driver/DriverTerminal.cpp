/*
 * Handles keys typed on the terminal page and sends one command at a time over a Link without
 * blocking the window for long. TerminalKeyPressed turns Enter into a "!0"-prefixed command,
 * repeats the previous line on an empty Enter, and tracks the reply mode in TerminalState. The
 * caller then builds a TerminalSendTask, calls step() until it returns false, and reads answer()
 * for the record.
 */
#include "driver/DriverTerminal.h"

#include "base/Conversions.h"
#include "link/Link.h"

#include <algorithm>

namespace kemrul {

namespace {

const QString CommandPrefix = QStringLiteral("!0");
const QString ReplyModeOff = QStringLiteral("*S");
const QString ReplyModeOn = QStringLiteral("*E");
const QString NoAnswerAwaited = QStringLiteral("***");
const QString FailPrefix = QStringLiteral("FAIL: ");

// The USB link keeps the CR that ends a reply; the memo shows the text only.
QString replyText(QByteArray reply)
{
    while (reply.endsWith('\r') || reply.endsWith('\n'))
        reply.chop(1);
    return QString::fromLatin1(reply);
}

} // namespace

TerminalKeyOutcome TerminalKeyPressed(TerminalState &state, const QString &currentLine, TerminalKey key)
{
    TerminalKeyOutcome outcome;
    if (key == TerminalKey::Character) {
        // A character is refused once the line holds TerminalLineLimit (33) characters, so a line
        // of 32 still takes one more.
        outcome.refuse = currentLine.size() >= TerminalLineLimit;
        return outcome;
    }
    if (key == TerminalKey::Backspace) {
        outcome.refuse = currentLine.isEmpty();
        return outcome;
    }

    outcome.line = currentLine;
    // An empty Enter resends the last command, shows it as a new line and keeps the Enter key
    // itself out of TermSend. With no earlier command, the text sent is the bare prefix.
    if (currentLine.isEmpty()) {
        outcome.line = state.lastCommand;
        outcome.appendLine = true;
        outcome.refuse = true;
    }
    state.lastCommand = outcome.line;
    outcome.command = CommandPrefix + UpperShortText(outcome.line);
    outcome.send = true;
    ++state.lineCounter;
    // The two characters after "!0" pick the mode: a line starting "*S" turns waiting for replies
    // off and "*E" turns it on, and other lines leave it as it was.
    const QString mode = outcome.command.mid(2, 2);
    if (mode == ReplyModeOff)
        state.replyMode = false;
    else if (mode == ReplyModeOn)
        state.replyMode = true;
    return outcome;
}

int TerminalRoomLeft(int lineLength)
{
    // The result is never negative: 30 characters leave room for 3, and 40 leave room for 0.
    return std::max(0, TerminalLineLimit - lineLength);
}

TerminalSendTask::TerminalSendTask(Link *link, const QString &command, bool waitForReply,
                                   std::uint32_t replyTimeoutMs)
    : m_link(link), m_command(command), m_waitForReply(waitForReply), m_replyTimeoutMs(replyTimeoutMs)
{
}

void TerminalSendTask::finish(const QString &answer)
{
    m_answer = answer;
    m_phase = Phase::Done;
}

bool TerminalSendTask::step()
{
    switch (m_phase) {
    case Phase::Drain: {
        QByteArray discarded;
        // Stale lines are read one per step, each read waiting up to TerminalDrainReadMs. The task
        // moves on once a read returns nothing or there is no link, so an old answer is not taken
        // for this command's.
        if (!m_link || !m_link->readLine(TerminalDrainReadMs, discarded))
            m_phase = Phase::Send;
        break;
    }
    case Phase::Send:
        // The command goes out as Latin-1 with a CR ending it.
        if (m_link)
            m_link->write(m_command.toLatin1() + '\r');
        if (!m_waitForReply) {
            // In no-reply mode the answer is "***" straight after sending.
            finish(NoAnswerAwaited);
            break;
        }
        m_phase = Phase::Wait;
        m_waitClock.start();
        break;
    case Phase::Wait: {
        // A link that is not open answers at once; waiting on it in slices would only spin.
        const bool open = m_link && m_link->isOpen();
        // Each slice is the smaller of the time left and TerminalWaitSliceMs, so with a 5000 ms
        // timeout and 4990 ms gone the read waits 10 ms.
        const qint64 left = m_replyTimeoutMs - m_waitClock.elapsed();
        QByteArray reply;
        if (open && left > 0 && m_link->readLine(std::uint32_t(std::min<qint64>(left, TerminalWaitSliceMs)), reply)) {
            finish(replyText(m_partial + reply));
            break;
        }
        // The USB link hands back what a short read got; the serial link keeps it itself.
        m_partial += reply;
        if (!open || m_waitClock.elapsed() >= m_replyTimeoutMs)
            finish(FailPrefix + m_command);
        break;
    }
    case Phase::Done:
        break;
    }
    return m_phase != Phase::Done;
}

} // namespace kemrul
