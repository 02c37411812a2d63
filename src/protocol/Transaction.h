#pragma once

#include "base/RunState.h"

#include <QStringList>
#include <functional>

namespace kemrul {

class Link;

// A write counts only when the unit's reply begins with "0,": another reply is a refusal.
inline bool ConfirmsWrite(const QString &reply) { return reply.startsWith(QLatin1String("0,")); }

// The driver stores a write begins with: how many commands went out and those the unit did not
// confirm (refused, or left unanswered).
struct DriverStoreOutcome
{
    int sent = 0;
    QStringList unconfirmed;
};

// What the engine needs from the window and the unit layer around it.
class TransactionHost
{
public:
    virtual ~TransactionHost() = default;
    // Text of the command prefix edit, read anew for every command ("!0" by default).
    virtual QString commandPrefix() = 0;
    // The link in use: USB when that choice is selected in the port setup, otherwise serial.
    // Null when there is none; every command then goes unanswered.
    virtual Link *linkInUse() = 0;
    // Parameter lists of the identified model, built from the controls as they are now.
    virtual QStringList readList() { return {}; }
    virtual QStringList writeList() { return {}; }
    // Units with integrated drivers: store each axis's driver registers before the write list goes out.
    virtual DriverStoreOutcome storeDriversInUnit() { return {}; }
    // A transaction ran to its end; the debug page shows the time and scrolls its reply view.
    virtual void transactionCompleted(qint64 elapsedUs) { (void)elapsedUs; }
    // Every transaction has ended, complete or not (after transactionCompleted when complete).
    virtual void transactionEnded() {}
};

// Turns an operation word into commands, sends them one by one and collects one reply each.
class TransactionEngine
{
public:
    TransactionEngine(RunState &state, TransactionHost &host);

    void RunTransaction();

    QStringList CommandList;
    QStringList ReplyList;
    // The driver stores of the last "write" (none for any other transaction).
    DriverStoreOutcome driverStores;
    qint64 lastElapsedUs = -1; // of the last complete transaction; -1 before the first

    // Waits before reading the reply to a restart over the serial link. Tests replace it.
    std::function<void(int ms)> sleepMs;

    static constexpr int RestartReplyWaitMs = 4000;

    // How an elapsed time is shown: whole microseconds followed by "us" ("123456us").
    static QString elapsedCaption(qint64 elapsedUs) { return QString::number(elapsedUs) + QStringLiteral("us"); }

    // One command as it goes over the serial link: prefix, command, CR.
    static QByteArray frame(const QString &prefix, const QString &command)
    {
        return (prefix + command + QLatin1Char('\r')).toLatin1();
    }
    // The one frame of the "search" transaction, which several ports may be sent at once.
    static QByteArray searchFrame(const QString &prefix) { return frame(prefix, fixedCommands(QStringLiteral("search")).value(0)); }

    // The fixed lists of the operation-word table; "read" and "write" come from the host.
    static QStringList fixedCommands(const QString &operation);
    // The words that have such a list, in table order.
    static QStringList fixedOperationWords();

private:
    RunState &m_state;
    TransactionHost &m_host;
};

// Commands of the engine's last transaction the unit did not confirm with a reply beginning
// "0,": refused, never answered, or never sent after a missing reply. The driver stores of a
// write come first.
QStringList UnconfirmedCommands(const TransactionEngine &engine);
// Every command of the last transaction: its list and the driver stores before it.
int SentCommandCount(const TransactionEngine &engine);

} // namespace kemrul
