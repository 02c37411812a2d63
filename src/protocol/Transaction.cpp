/*
 * Turns the operation word in RunState into a command list and sends the commands one by one over
 * the host's current link, keeping one reply per command. The list comes from the host for "read"
 * and "write", and from a fixed table for other words. A write to a unit flagged DU76 first has
 * the host store the driver registers. A missing link or an unanswered read ends the run early and
 * clears UnitIdentified. transactionEnded follows every run, but transactionCompleted follows only
 * a full one.
 */
#include "protocol/Transaction.h"

#include "link/Link.h"

#include <QThread>
#include <chrono>

namespace kemrul {

namespace {

// A row holds up to two commands, and count says how many slots are used, so fixedCommands never
// reads the null slot.
struct OperationCommands
{
    const char *word;
    const char *commands[2];
    int count;
};

// Operation words with fixed command lists. "read" and "write" are built from the controls.
constexpr OperationCommands kOperationTable[] = {
    {"search", {"?", nullptr}, 1},
    {"stav", {"I1", "I2"}, 2},
    {"check", {"Q", "?"}, 2},
    {"reset", {"J", nullptr}, 1},
};

} // namespace

TransactionEngine::TransactionEngine(RunState &state, TransactionHost &host)
    : sleepMs([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }), m_state(state), m_host(host)
{
}

QStringList TransactionEngine::fixedCommands(const QString &operation)
{
    QStringList list;
    for (const auto &row : kOperationTable) {
        if (operation == QLatin1String(row.word)) {
            for (int i = 0; i < row.count; ++i)
                list << QString::fromLatin1(row.commands[i]);
        }
    }
    return list;
}

QStringList TransactionEngine::fixedOperationWords()
{
    QStringList words;
    for (const auto &row : kOperationTable)
        words << QString::fromLatin1(row.word);
    return words;
}

void TransactionEngine::RunTransaction()
{
    // The debug page shows the lists after every transaction, also one that ended early.
    struct EndNotice
    {
        TransactionHost &host;
        // Runs on every return below, including the early ones; after a full run it comes after
        // transactionCompleted, which is the last statement.
        ~EndNotice() { host.transactionEnded(); }
    } endNotice{m_host};

    // Cleared first, so a run that stops early holds only its own commands and replies.
    CommandList.clear();
    ReplyList.clear();
    driverStores = {};

    const QString operation = m_state.CurrentOperation;
    if (operation == QLatin1String("read")) {
        CommandList = m_host.readList();
    } else if (operation == QLatin1String("write")) {
        CommandList = m_host.writeList();
        // The driver registers travel in their own exchanges, before the write list.
        if (m_state.ModelFlags.has(ModelFamily::DU76))
            driverStores = m_host.storeDriversInUnit();
    } else {
        CommandList = fixedCommands(operation);
    }

    const auto start = std::chrono::steady_clock::now();
    if (CommandList.isEmpty())
        return;

    const bool restart = operation == QLatin1String("reset");
    for (const QString &command : CommandList) {
        // Asked anew for each command, so a link change in the port setup applies from the next
        // command.
        Link *link = m_host.linkInUse();
        if (!link) {
            m_state.UnitIdentified = false;
            return;
        }
        const QByteArray framed = frame(m_host.commandPrefix(), command);
        QByteArray reply;
        if (link->kind() == LinkKind::Serial) {
            link->write(framed);
            m_state.ReplyReading = true;
            // Only a restart waits RestartReplyWaitMs (4 s), and only while a sleep function is
            // set.
            if (restart && sleepMs)
                sleepMs(RestartReplyWaitMs);
            if (!link->readLine(m_state.ReplyTimeoutMs, reply)) {
                m_state.UnitIdentified = false;
                return;
            }
        } else {
            link->write(framed + '\r');
            // These are characters 2–3 of the frame, which with the prefix "!0" begin the command.
            // "*S" stops reply reading and "*E" resumes it, and the setting stays in RunState for
            // later commands; while reading is stopped, each command gets "***" without a read.
            const QByteArray marker = framed.mid(2, 2);
            if (marker == "*S")
                m_state.ReplyReading = false;
            else if (marker == "*E")
                m_state.ReplyReading = true;
            if (!m_state.ReplyReading) {
                reply = "***";
            } else {
                if (!link->readLine(m_state.ReplyTimeoutMs, reply)) {
                    m_state.UnitIdentified = false;
                    return;
                }
                // Decoders compare whole replies; the USB link keeps the CR that ended the read.
                if (reply.endsWith('\r'))
                    reply.chop(1);
            }
        }
        ReplyList << QString::fromLatin1(reply);
    }

    lastElapsedUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    m_host.transactionCompleted(lastElapsedUs);
}

// Commands and replies are paired by index: with commands {A, B, C} and replies {"0,1", "E"}, B
// was refused and C never answered, so both follow the driver stores' list.
QStringList UnconfirmedCommands(const TransactionEngine &engine)
{
    QStringList out = engine.driverStores.unconfirmed;
    for (int i = 0; i < engine.CommandList.size(); ++i) {
        if (i >= engine.ReplyList.size() || !ConfirmsWrite(engine.ReplyList[i]))
            out << engine.CommandList[i];
    }
    return out;
}

int SentCommandCount(const TransactionEngine &engine)
{
    return engine.driverStores.sent + static_cast<int>(engine.CommandList.size());
}

} // namespace kemrul
