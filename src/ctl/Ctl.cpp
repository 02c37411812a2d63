/*
 * Command-line helpers: print text to a stream in the local 8-bit encoding and flush it, check
 * bounded decimal arguments, and open the serial port, mapping each failure to an exit code.
 * Commands are printed with their replies, and the first unanswered command is reported with the
 * timeout and port. openSerialPort writes RunState only when the port opens. PortCloser closes the
 * port at the end of its scope. identifyUnit runs the "check" transaction and succeeds only when
 * identifyFromReplies marks the unit identified.
 */
#include "ctl/Ctl.h"

#include "base/Conversions.h"

#include "link/Async.h"
#include "link/PortAccess.h"
#include "link/PortMap.h"
#include "unit/Identification.h"

#include <QCommandLineParser>

namespace kemrul::ctl {

void printTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // Flushing after each write keeps stdout and stderr output in the order it was written.
    std::fflush(stream);
}

QString visible(const QString &reply)
{
    return VisibleControlChars(reply);
}

int usageError(const Invocation &call, const QString &what)
{
    printTo(stderr, QStringLiteral("kemrulctl: %1\n\n%2").arg(what, call.parser.helpText()));
    return UsageError;
}

bool decimal(const QString &text, quint64 low, quint64 high, quint64 &value)
{
    // Anything but ASCII digits is rejected before conversion, so signs and spaces never reach
    // toULongLong.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    value = text.toULongLong(&ok);
    // An empty string fails, and so does an overflow, through ok; example: "300" with bounds 1 to
    // 255 fails.
    return ok && !text.isEmpty() && value >= low && value <= high;
}

bool printExchanges(const TransactionEngine &engine, const QString &port, quint64 timeoutMs)
{
    // Pairs each reply with the command at the same index, printing one line per reply received.
    for (int i = 0; i < engine.ReplyList.size(); ++i)
        printTo(stdout, QStringLiteral("%1 = %2\n").arg(engine.CommandList[i], visible(engine.ReplyList[i])));
    return reportMissingReply(engine, port, timeoutMs);
}

bool reportMissingReply(const TransactionEngine &engine, const QString &port, quint64 timeoutMs)
{
    if (engine.ReplyList.size() < engine.CommandList.size()) {
        // The first unanswered command sits at the index equal to the number of replies; example:
        // 2 replies to 5 commands reports command 3 of 5.
        const int missing = static_cast<int>(engine.ReplyList.size());
        printTo(stderr, QStringLiteral("kemrulctl: no reply to \"%1\" (command %2 of %3) within %4 ms on %5\n")
                            .arg(engine.CommandList[missing], QString::number(missing + 1),
                                 QString::number(engine.CommandList.size()), QString::number(timeoutMs), port));
        return false;
    }
    return true;
}

int openSerialPort(const Options &options, RunState &state)
{
    if (!AsyncOpen(options.port, static_cast<std::int32_t>(options.baud), 'n', 1, 8)) {
        const PortDevice device = portDevice(options.port);
        // The checks run in a fixed order: a busy port first, then a device mapping error, then
        // refused access, and otherwise a general failure.
        if (AsyncOpenFailure() == PortOpenFailure::Busy) {
            printTo(stderr, QStringLiteral("kemrulctl: port busy: %1 (%2) is held by another program\n").arg(options.port, device.path));
            return PortBusy;
        }
        if (!device.error.isEmpty()) {
            printTo(stderr, QStringLiteral("kemrulctl: %1\n").arg(device.error));
            return NoReply;
        }
        if (accessRefused(device.path)) {
            printTo(stderr, QStringLiteral("kemrulctl: %1\n").arg(accessRefusedText(options.port, device.path)));
            return AccessRefused;
        }
        printTo(stderr, QStringLiteral("kemrulctl: cannot open %1 (%2)\n").arg(options.port, device.path));
        return NoReply;
    }
    // RunState changes only after a successful open, so a failure leaves it untouched.
    state.PortName = options.port;
    state.BaudRate = options.baud;
    state.PortOpen = true;
    state.ReplyTimeoutMs = options.timeoutMs;
    return PortReady;
}

PortCloser::~PortCloser()
{
    // Closes the port whenever the guard leaves scope, on early returns too.
    AsyncClose();
}

bool identifyUnit(TransactionEngine &engine, RunState &state, const Options &options, bool printExchangesToo)
{
    // Set before the transaction runs.
    state.CurrentOperation = QStringLiteral("check");
    engine.RunTransaction();
    // When exchanges are printed, printExchanges reports a missing reply itself; otherwise this
    // function prints its own shorter message.
    if (printExchangesToo) {
        if (!printExchanges(engine, options.port, options.timeoutMs))
            return false;
    } else if (engine.ReplyList.size() < engine.CommandList.size()) {
        printTo(stderr, QStringLiteral("kemrulctl: the unit did not answer \"%1\" within %2 ms on %3\n")
                            .arg(engine.CommandList.value(static_cast<int>(engine.ReplyList.size())),
                                 QString::number(options.timeoutMs), options.port));
        return false;
    }
    // Only the flags matter here; the window steps have no window to go to.
    (void)identifyFromReplies(engine.ReplyList, state);
    if (!state.UnitIdentified) {
        printTo(stderr, QStringLiteral("kemrulctl: no known unit answered the identification (\"?\" = %1)\n")
                            .arg(visible(engine.ReplyList.value(1))));
        return false;
    }
    return true;
}

} // namespace kemrul::ctl
