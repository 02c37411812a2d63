#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>

namespace kemrul {

class Link;

// The terminal page's state; it lives as long as the dialog.
struct TerminalState
{
    int lineCounter = 0;  // number of the line of TermSend that is being typed
    QString lastCommand;  // the last line sent, as typed
    bool replyMode = true; // off: lines are sent without waiting for an answer
};

constexpr int TerminalLineLimit = 33;
constexpr std::uint32_t TerminalReplyTimeoutMs = 5000;
constexpr std::uint32_t TerminalDrainReadMs = 10;
// The longest single wait on the link, so that the window gets its events in between.
constexpr std::uint32_t TerminalWaitSliceMs = 20;

enum class TerminalKey { Character, Backspace, Enter };

struct TerminalKeyOutcome
{
    bool refuse = false;   // the key does not reach TermSend
    bool send = false;     // `command` goes out now
    QString command;       // "!0" + the line in upper case, without the CR
    bool appendLine = false; // add `line` as a new line at the end of TermSend
    QString line;          // the line sent, as typed
};

// What a key pressed in TermSend does, given the text of the line `state.lineCounter`.
// Sending moves the line counter on and switches the reply mode on "*E" and off on "*S".
TerminalKeyOutcome TerminalKeyPressed(TerminalState &state, const QString &currentLine, TerminalKey key);

// How many characters a paste may add to a line that holds `lineLength` characters.
int TerminalRoomLeft(int lineLength);

// Sends one terminal command in short steps: drain, send, wait for the answer. Each step blocks
// for at most TerminalWaitSliceMs, so a window can run its events between steps.
class TerminalSendTask
{
public:
    TerminalSendTask(Link *link, const QString &command, bool waitForReply,
                     std::uint32_t replyTimeoutMs = TerminalReplyTimeoutMs);

    // One step; false once the answer is known.
    bool step();
    bool finished() const { return m_phase == Phase::Done; }
    // The line for TermRec: the reply, "***" when no answer is awaited, "FAIL: " + command.
    QString answer() const { return m_answer; }

private:
    enum class Phase { Drain, Send, Wait, Done };
    void finish(const QString &answer);

    Link *m_link;
    QString m_command;
    bool m_waitForReply;
    qint64 m_replyTimeoutMs;
    Phase m_phase = Phase::Drain;
    QElapsedTimer m_waitClock;
    QByteArray m_partial; // the beginning of an answer split across two slices of the wait
    QString m_answer;
};

} // namespace kemrul
