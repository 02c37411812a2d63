// kemrulctl transact WORD: one transaction with the unit, each exchange printed.
#include "ctl/Ctl.h"
#include "ctl/CtlHost.h"
#include "link/Async.h"

namespace kemrul::ctl {

namespace {

// The words kemrulctl runs: the fixed lists, and "read", whose list follows the identified model.
QStringList runnableWords()
{
    return TransactionEngine::fixedOperationWords() << QStringLiteral("read");
}

} // namespace

QString transactWords()
{
    return runnableWords().join(QStringLiteral(", "));
}

int runTransact(const Invocation &call)
{
    if (call.args.size() != 1)
        return usageError(call, QStringLiteral("expected: transact WORD"));
    const QString word = call.args[0];

    if (CtlHost::needsSettingsFile(word)) {
        printTo(stderr, QStringLiteral("kemrulctl: transact %1 needs settings to write; use: kemrulctl restore FILE\n")
                            .arg(word));
        return UsageError;
    }
    if (!runnableWords().contains(word))
        return usageError(call, QStringLiteral("unknown operation word '%1' (known: %2)").arg(word, transactWords()));

    RunState state;
    if (!openSerialPort(call.options, state))
        return NoReply;
    const PortCloser closer;

    CtlHost host(call.options.prefix, &asyncLink(), state);
    TransactionEngine engine(state, host);

    if (CtlHost::identifiesFirst(word) && !identifyUnit(engine, state, call.options, true))
        return NoReply;

    state.CurrentOperation = word;
    engine.RunTransaction();
    if (!printExchanges(engine, call.options.port, call.options.timeoutMs))
        return NoReply;
    printTo(stdout, QStringLiteral("time: %1\n").arg(TransactionEngine::elapsedCaption(engine.lastElapsedUs)));
    return Answered;
}

} // namespace kemrul::ctl
