/*
 * Implements the scripted fake link. write() records every frame and, while open, arms one pending
 * reply for that frame's command. readLine() uses up that arm and picks the reply in this order:
 * silence, then a queued in-turn reply, then the fixed answer, then the fallback.
 */
#include "support/FakeLink.h"

namespace kemrul::test {

void FakeLink::write(const QByteArray &bytes)
{
    events << "W:" + bytes;
    frames << bytes;
    if (!open)
        return;
    m_lastCommand = commandOf(bytes);
    m_pending = true;
}

bool FakeLink::readLine(std::uint32_t timeoutMs, QByteArray &reply)
{
    events << "R";
    readTimeouts << timeoutMs;
    // A read with no write since the last read fails, so each frame gets at most one reply.
    if (!open || !m_pending)
        return false;
    m_pending = false;

    std::optional<QByteArray> text;
    if (m_silent.value(m_lastCommand, false)) {
        text.reset();
    } else if (auto turn = m_inTurn.find(m_lastCommand); turn != m_inTurn.end() && !turn->empty()) {
        text = turn->front();
        turn->pop_front();
    } else if (auto fixed = m_fixed.constFind(m_lastCommand); fixed != m_fixed.constEnd()) {
        text = *fixed;
    } else if (fallback) {
        text = fallback(m_lastCommand);
    }
    if (!text)
        return false;
    reply = *text;
    if (m_kind == LinkKind::Usb)
        reply += '\r';
    return true;
}

void FakeLink::answer(const QByteArray &command, const QByteArray &reply)
{
    m_fixed.insert(command, reply);
    // Without this removal, a command silenced earlier would stay silent, because readLine checks
    // silence first.
    m_silent.remove(command);
}

void FakeLink::answerInTurn(const QByteArray &command, std::initializer_list<QByteArray> replies)
{
    auto &queue = m_inTurn[command];
    queue.insert(queue.end(), replies.begin(), replies.end());
    m_silent.remove(command);
}

void FakeLink::silence(const QByteArray &command)
{
    m_silent.insert(command, true);
}

QByteArray FakeLink::commandOf(const QByteArray &frame) const
{
    QByteArray command = frame;
    // Every trailing CR goes before the prefix is cut: with prefix 2, "!0Q\r\r" gives "Q".
    while (command.endsWith('\r'))
        command.chop(1);
    return command.mid(prefixLength);
}

QList<QByteArray> FakeLink::commands() const
{
    QList<QByteArray> list;
    for (const QByteArray &frame : frames)
        list << commandOf(frame);
    return list;
}

} // namespace kemrul::test
