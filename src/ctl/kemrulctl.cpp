// kemrulctl: one transaction with a unit from the command line, without windows.
#include "base/Error.h"
#include "base/RunState.h"
#include "ctl/CtlHost.h"
#include "link/Async.h"
#include "link/PortMap.h"
#include "protocol/Transaction.h"
#include "unit/Identification.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <limits>

namespace {

using kemrul::TransactionEngine;
using kemrul::ctl::CtlHost;

enum Exit { Answered = 0, NoReply = 1, UsageError = 2 };

void printTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// A reply may hold any byte: control characters (NUL, LF, ESC ...) are shown as \xNN so that
// every exchange stays one readable line and nothing reaches the terminal as a control.
QString visible(const QString &reply)
{
    QString out;
    for (const QChar c : reply) {
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

int usageError(const QCommandLineParser &parser, const QString &what)
{
    printTo(stderr, QStringLiteral("kemrulctl: %1\n\n%2").arg(what, parser.helpText()));
    return UsageError;
}

// A whole decimal number in [low, high]; false for anything else (signs, blanks, hex).
bool decimal(const QString &text, quint64 low, quint64 high, quint64 &value)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    value = text.toULongLong(&ok);
    return ok && !text.isEmpty() && value >= low && value <= high;
}

// The words kemrulctl runs: the fixed lists, and "read", whose list follows the identified model.
QStringList runnableWords()
{
    return TransactionEngine::fixedOperationWords() << QStringLiteral("read");
}

QString knownWords()
{
    return runnableWords().join(QStringLiteral(", "));
}

// Prints the exchanges of the engine's last transaction; a missing reply is named on stderr.
bool printExchanges(const TransactionEngine &engine, const QString &port, quint64 timeoutMs)
{
    for (int i = 0; i < engine.ReplyList.size(); ++i)
        printTo(stdout, QStringLiteral("%1 = %2\n").arg(engine.CommandList[i], visible(engine.ReplyList[i])));
    if (engine.ReplyList.size() < engine.CommandList.size()) {
        const int missing = static_cast<int>(engine.ReplyList.size());
        printTo(stderr, QStringLiteral("kemrulctl: no reply to \"%1\" (command %2 of %3) within %4 ms on %5\n")
                            .arg(engine.CommandList[missing])
                            .arg(missing + 1)
                            .arg(engine.CommandList.size())
                            .arg(timeoutMs)
                            .arg(port));
        return false;
    }
    return true;
}

// The port stays open for every transaction of one run and is closed on every way out.
struct PortCloser
{
    ~PortCloser() { kemrul::AsyncClose(); }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kemrulctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KEMRUL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs one transaction with a unit on a serial port and prints each command with its reply, "
                       "then the time the transaction took.\n"
                       "Exit status: 0 every command answered, 1 a reply missing, no known unit answered the "
                       "identification or the port not opened, 2 usage error or a word not available yet."));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port name COM1..COM8 or a device path."),
                                        QStringLiteral("COMn"), QStringLiteral("COM1"));
    const QCommandLineOption baudOption(QStringLiteral("baud"), QStringLiteral("Line speed."), QStringLiteral("N"),
                                        QStringLiteral("115200"));
    const QCommandLineOption prefixOption(QStringLiteral("prefix"), QStringLiteral("Command prefix (\"!\" + unit address)."),
                                          QStringLiteral("TEXT"), QStringLiteral("!0"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"), QStringLiteral("Time allowed for each reply."),
                                           QStringLiteral("MS"), QStringLiteral("50"));
    parser.addOptions({portOption, baudOption, prefixOption, timeoutOption});
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("transact"), QStringLiteral("The only action: run one transaction."));
    parser.addPositionalArgument(
        QStringLiteral("WORD"),
        QStringLiteral("Operation word: %1. \"read\" identifies the unit first (\"check\") and then reads "
                       "that model's stored parameters; \"write\" is not available yet.")
            .arg(knownWords()));

    if (!parser.parse(app.arguments()))
        return usageError(parser, parser.errorText());
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        printTo(stdout, parser.helpText());
        return Answered;
    }
    if (parser.isSet(versionOption)) {
        printTo(stdout, QStringLiteral("kemrulctl %1\n").arg(QCoreApplication::applicationVersion()));
        return Answered;
    }

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2 || args[0] != QLatin1String("transact"))
        return usageError(parser, QStringLiteral("expected: transact WORD"));
    const QString word = args[1];

    quint64 baud = 0;
    quint64 timeoutMs = 0;
    const QString port = parser.value(portOption);
    const QString prefix = parser.value(prefixOption);
    if (port.isEmpty())
        return usageError(parser, QStringLiteral("--port needs a name"));
    if (port.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0)
        return usageError(parser, QStringLiteral("--port: kemrulctl talks over serial ports only"));
    if (!decimal(parser.value(baudOption), 1, std::numeric_limits<std::int32_t>::max(), baud))
        return usageError(parser, QStringLiteral("--baud: not a line speed: '%1'").arg(parser.value(baudOption)));
    if (!decimal(parser.value(timeoutOption), 0, std::numeric_limits<std::uint32_t>::max(), timeoutMs))
        return usageError(parser, QStringLiteral("--timeout: not a number of milliseconds: '%1'").arg(parser.value(timeoutOption)));
    for (QChar c : prefix) {
        if (c.unicode() > 0xFF)
            return usageError(parser, QStringLiteral("--prefix: only Latin-1 characters go on the wire"));
    }

    if (CtlHost::needsSettingsFile(word)) {
        printTo(stderr, QStringLiteral("kemrulctl: transact %1 needs a settings file to write from; not available yet\n")
                            .arg(word));
        return UsageError;
    }
    if (!runnableWords().contains(word))
        return usageError(parser, QStringLiteral("unknown operation word '%1' (known: %2)").arg(word, knownWords()));

    try {
        if (!kemrul::AsyncOpen(port, static_cast<std::int32_t>(baud), 'n', 1, 8)) {
            printTo(stderr, QStringLiteral("kemrulctl: cannot open %1 (%2)\n").arg(port, kemrul::devicePathForPort(port)));
            return NoReply;
        }
        const PortCloser closer;

        kemrul::RunState state;
        state.PortName = port;
        state.BaudRate = static_cast<std::uint32_t>(baud);
        state.PortOpen = true;
        state.ReplyTimeoutMs = static_cast<std::uint32_t>(timeoutMs);

        CtlHost host(prefix, &kemrul::asyncLink(), state);
        TransactionEngine engine(state, host);

        if (CtlHost::identifiesFirst(word)) {
            state.CurrentOperation = QStringLiteral("check");
            engine.RunTransaction();
            if (!printExchanges(engine, port, timeoutMs))
                return NoReply;
            // Only the flags matter here; the window steps have no window to go to.
            (void)kemrul::identifyFromReplies(engine.ReplyList, state);
            if (!state.UnitIdentified) {
                printTo(stderr, QStringLiteral("kemrulctl: no known unit answered the identification (\"?\" = %1)\n")
                                    .arg(visible(engine.ReplyList.value(1))));
                return NoReply;
            }
        }

        state.CurrentOperation = word;
        engine.RunTransaction();
        if (!printExchanges(engine, port, timeoutMs))
            return NoReply;
        printTo(stdout, QStringLiteral("time: %1\n").arg(TransactionEngine::elapsedCaption(engine.lastElapsedUs)));
        return Answered;
    } catch (const kemrul::Error &e) {
        printTo(stderr, QStringLiteral("kemrulctl: %1\n").arg(e.text()));
    } catch (const std::exception &e) {
        printTo(stderr, QStringLiteral("kemrulctl: %1\n").arg(QString::fromLocal8Bit(e.what())));
    }
    return NoReply;
}
