// kemrulctl transact WORD: one transaction with the unit, each exchange printed.
#include "ctl/Ctl.h"
#include "ctl/CtlHost.h"
#include "ctl/CtlJson.h"
#include "link/Async.h"

namespace kemrul::ctl {

namespace {

// The words kemrulctl runs: the fixed lists, and "read", whose list follows the identified model.
QStringList runnableWords()
{
    return TransactionEngine::fixedOperationWords() << QStringLiteral("read");
}

// {"word", "port", "exchanges": [{"command", "reply"}...], "complete", "timeUs"}: the
// identification's exchanges first for "read"; "timeUs" only when every command was answered.
int transactJson(const Invocation &call, const QString &word, RunState &state, TransactionEngine &engine)
{
    // The document is built up as the run goes and printed once at the end, so even a failed
    // identification still prints one JSON document, with `complete` false.
    QJsonObject document{{QStringLiteral("word"), word}, {QStringLiteral("port"), call.options.port}};
    QJsonArray exchanges;
    bool complete = true;
    // For words that identify first, the identification's exchanges lead the array. If
    // identification fails, the transaction itself is never run.
    if (CtlHost::identifiesFirst(word)) {
        complete = identifyUnit(engine, state, call.options, false);
        exchanges = exchangesJson(engine);
    }
    if (complete) {
        state.CurrentOperation = word;
        engine.RunTransaction();
        // The transaction's exchanges are appended after any identification exchanges already in
        // the array.
        for (const QJsonValue &exchange : exchangesJson(engine))
            exchanges.append(exchange);
        // `complete` now follows the transaction's replies alone, and `timeUs` is added only when
        // it stays true.
        complete = reportMissingReply(engine, call.options.port, call.options.timeoutMs);
        if (complete)
            document.insert(QStringLiteral("timeUs"), double(engine.lastElapsedUs));
    }
    document.insert(QStringLiteral("exchanges"), exchanges);
    document.insert(QStringLiteral("complete"), complete);
    printJson(document);
    // The exit status matches the text path: Answered when complete, NoReply otherwise.
    return complete ? Answered : NoReply;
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

    // Words that need a settings file are refused before the known-word check. They get their own
    // message pointing to `restore` rather than the generic usage text.
    if (CtlHost::needsSettingsFile(word)) {
        printTo(stderr, QStringLiteral("kemrulctl: transact %1 needs settings to write; use: kemrulctl restore FILE\n")
                            .arg(word));
        return UsageError;
    }
    if (!runnableWords().contains(word))
        return usageError(call, QStringLiteral("unknown operation word '%1' (known: %2)").arg(word, transactWords()));

    RunState state;
    // The port is opened before any output is chosen, so a port failure prints no JSON document.
    if (const int failed = openSerialPort(call.options, state); failed != PortReady)
        return failed;
    const PortCloser closer;

    CtlHost host(call.options.prefix, &asyncLink(), state);
    TransactionEngine engine(state, host);

    // The JSON path branches only after the port is ready, so both output paths share the same
    // port, host and engine setup.
    if (jsonOutput(call))
        return transactJson(call, word, state, engine);

    if (CtlHost::identifiesFirst(word) && !identifyUnit(engine, state, call.options, true))
        return NoReply;

    state.CurrentOperation = word;
    engine.RunTransaction();
    // A missing reply ends the run with NoReply, and no time line is printed.
    if (!printExchanges(engine, call.options.port, call.options.timeoutMs))
        return NoReply;
    printTo(stdout, QStringLiteral("time: %1\n").arg(TransactionEngine::elapsedCaption(engine.lastElapsedUs)));
    return Answered;
}

} // namespace kemrul::ctl
