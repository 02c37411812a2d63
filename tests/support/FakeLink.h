#pragma once

#include "link/Link.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <deque>
#include <functional>
#include <optional>

namespace kemrul::test {

// A scripted stand-in for a unit behind a link. Every frame written is recorded; a read answers
// the command of the last frame from the script. Replies are scripted without any CR: a Usb
// fake ends each one with CR (as the USB layer keeps it), a Serial fake does not.
//
// The command of a frame is the frame without its trailing CRs and without the first
// `prefixLength` characters (2: "!0Q\r" is "Q").
class FakeLink : public Link
{
public:
    explicit FakeLink(LinkKind kind = LinkKind::Serial) : m_kind(kind) {}

    LinkKind kind() const override { return m_kind; }
    bool isOpen() const override { return open; }
    void write(const QByteArray &bytes) override;
    bool readLine(std::uint32_t timeoutMs, QByteArray &reply) override;

    // Same reply to this command every time.
    void answer(const QByteArray &command, const QByteArray &reply);
    // Replies used one per exchange, before any fixed answer; the last one is not repeated.
    void answerInTurn(const QByteArray &command, std::initializer_list<QByteArray> replies);
    // No reply to this command (a read after it fails).
    void silence(const QByteArray &command);
    // Consulted for commands the script does not name; nullopt means silence.
    std::function<std::optional<QByteArray>(const QByteArray &command)> fallback;

    // The command carried by a frame, as the script keys it.
    QByteArray commandOf(const QByteArray &frame) const;
    // Commands of every frame written so far, in order.
    QList<QByteArray> commands() const;

    // What happened, in order: "W:<frame>" for a write, "R" for a read.
    QList<QByteArray> events;
    QList<QByteArray> frames;
    QList<std::uint32_t> readTimeouts;
    int prefixLength = 2;
    bool open = true;

private:
    LinkKind m_kind;
    QHash<QByteArray, QByteArray> m_fixed;
    QHash<QByteArray, std::deque<QByteArray>> m_inTurn;
    QHash<QByteArray, bool> m_silent;
    bool m_pending = false;   // a frame awaits its reply
    QByteArray m_lastCommand;
};

} // namespace kemrul::test
