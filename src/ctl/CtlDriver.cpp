// kemrulctl driver: an axis's driver registers read from the unit, or stored in it from a
// definition file, without windows.
#include "ctl/Ctl.h"
#include "ctl/CtlHost.h"
#include "ctl/CtlJson.h"

#include "driver/DriverDefinition.h"
#include "driver/DriverHost.h"
#include "driver/DriverRegisters.h"
#include "driver/DriverStatus.h"
#include "driver/DriverTransfer.h"
#include "link/Async.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace kemrul::ctl {

namespace {

// Prints each write with its reply as it happens, so a script sees what the unit took.
class EchoLink : public Link
{
public:
    // Forwards kind and open state to the wrapped link, so the transfer code treats the echo as
    // the link itself.
    explicit EchoLink(Link &inner) : m_inner(inner) {}
    LinkKind kind() const override { return m_inner.kind(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    void write(const QByteArray &bytes) override
    {
        // Keeps the command text, trimmed of its line ending, so the reply or time-out printed by
        // readLine can name the command it answers; every reply read after one write is labelled
        // with that write.
        m_command = QString::fromLatin1(bytes).trimmed();
        m_inner.write(bytes);
    }
    bool readLine(std::uint32_t timeoutMs, QByteArray &reply) override
    {
        const bool got = m_inner.readLine(timeoutMs, reply);
        // A reply goes to stdout as "command = reply" with control bytes shown as \xNN; a missing
        // one goes to stderr with the time-out used, and the result is passed on unchanged.
        if (got)
            printTo(stdout, QStringLiteral("%1 = %2\n").arg(m_command, visible(QString::fromLatin1(reply))));
        else
            printTo(stderr, QStringLiteral("kemrulctl: no reply to \"%1\" within %2 ms\n").arg(m_command, QString::number(timeoutMs)));
        return got;
    }

private:
    Link &m_inner;
    QString m_command;
};

// Matches the whole argument, in either case, against each single letter of DriverAxisLetters and
// returns that letter's index; "x" gives the index of X, while "XY" or an empty string gives -1.
int axisOf(const QString &letter)
{
    for (int axis = 0; axis < DriverAxisCount; ++axis)
        if (letter.compare(QString(QLatin1Char(DriverAxisLetters[axis])), Qt::CaseInsensitive) == 0)
            return axis;
    return -1;
}

// Flag fields print as TRUE or FALSE; every other kind prints as a decimal number.
QString fieldText(const DriverAxisConfig &config, const DriverFieldRow &row)
{
    if (row.kind == DriverFieldKind::Flag)
        return config.flag(row.id) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return QString::number(config.field(row.id));
}

// Prints one line per register in code order: code, name and register image in hex, followed by
// each field belonging to that register as name=value.
void printRecord(const DriverAxisConfig &config)
{
    printTo(stdout, QStringLiteral("CfgId=%1\n").arg(config.CfgId));
    for (const DriverRegister reg : driverRegistersByCode()) {
        const DriverRegisterRow &row = driverRegisterRow(reg);
        QString line = QStringLiteral("%1 %2 %3").arg(QLatin1String(row.codeText), QLatin1String(row.name), HexText(config.image(reg)));
        for (const auto &field : driverFieldRows())
            if (field.reg == reg)
                line += QStringLiteral(" %1=%2").arg(QLatin1String(field.name), fieldText(config, field));
        printTo(stdout, line + QLatin1Char('\n'));
    }
}

// {"axis", "complete", "CfgId", "registers": [{"code", "name", "hex", "fields": {name: value}}]}:
// registers in code order, flags as booleans, the other fields as numbers.
QJsonObject recordJson(const DriverAxisConfig &config, int axis, bool complete)
{
    // For each register, every field row is scanned and only those whose reg matches are kept, so
    // fields land under the register that holds them.
    QJsonArray registers;
    for (const DriverRegister reg : driverRegistersByCode()) {
        const DriverRegisterRow &row = driverRegisterRow(reg);
        QJsonObject fields;
        for (const auto &field : driverFieldRows()) {
            if (field.reg != reg)
                continue;
            // Numeric fields are stored as double because a JSON number has no integer type.
            fields.insert(QLatin1String(field.name), field.kind == DriverFieldKind::Flag ? QJsonValue(config.flag(field.id))
                                                                                         : QJsonValue(double(config.field(field.id))));
        }
        registers.append(QJsonObject{{QStringLiteral("code"), QLatin1String(row.codeText)},
                                     {QStringLiteral("name"), QLatin1String(row.name)},
                                     {QStringLiteral("hex"), HexText(config.image(reg))},
                                     {QStringLiteral("fields"), fields}});
    }
    return QJsonObject{{QStringLiteral("axis"), QString(QLatin1Char(DriverAxisLetters[axis]))},
                       {QStringLiteral("complete"), complete},
                       {QStringLiteral("CfgId"), double(config.CfgId)},
                       {QStringLiteral("registers"), registers}};
}

// The unit's reply time-out for writes; the reads of an exchange keep their short one unless
// --timeout is given.
void applyTimeouts(const Invocation &call, DriverHost &host)
{
    host.storeTimeoutMs = call.options.timeoutMs;
    // isSet tells an explicit --timeout apart from the default value, so a default 50 ms never
    // replaces the exchange time-out.
    if (call.parser.isSet(QStringLiteral("timeout")))
        host.exchangeTimeoutMs = call.options.timeoutMs;
}

// {"axis", "timeMs", "valid", "stallguardArmed", "values": {key: value}, "noReply": [code],
// "invalid": [code]}: lamps as booleans, figures as numbers, null for what is not known.
QJsonObject statusPollJson(const DriverStatusPoll &poll)
{
    QJsonObject values;
    for (std::size_t i = 0; i < StatusRowCount; ++i) {
        const StatusRow &row = StatusPanelRows[i];
        const std::optional<std::int64_t> &value = poll.values[i];
        // A value not known becomes null, a lamp becomes true for any non-zero value, and any
        // other row becomes its number.
        values.insert(QLatin1String(row.key), !value           ? QJsonValue()
                                              : isStatusLamp(row) ? QJsonValue(*value != 0)
                                                                  : QJsonValue(double(*value)));
    }
    // Turns a list of register codes into a JSON array of strings, for the noReply and invalid
    // lists.
    const auto codes = [](const std::vector<QString> &list) {
        QJsonArray array;
        for (const QString &code : list)
            array.append(code);
        return array;
    };
    return QJsonObject{{QStringLiteral("axis"), QString(QLatin1Char(DriverAxisLetters[poll.axis]))},
                       {QStringLiteral("timeMs"), double(poll.timeMs)},
                       {QStringLiteral("valid"), poll.valid()},
                       {QStringLiteral("stallguardArmed"),
                        poll.stallGuardArmed ? QJsonValue(*poll.stallGuardArmed) : QJsonValue()},
                       {QStringLiteral("values"), values},
                       {QStringLiteral("noReply"), codes(poll.silentCodes)},
                       {QStringLiteral("invalid"), codes(poll.allOnesCodes)}};
}

// Upper bounds that keep a mistyped number from running for ever.
constexpr quint64 MaxPolls = 100000000;
// At most one hour between polls; with 100000000 polls as the cap, the largest schedule offset is
// 3.6e14 ms, which fits the qint64 used for it.
constexpr quint64 MaxIntervalMs = 3600000;

int runStatus(const Invocation &call, int axis)
{
    quint64 count = 1;
    quint64 intervalMs = 100;
    // The count must lie in 1..MaxPolls and the interval in 0..MaxIntervalMs; an interval of 0
    // polls back to back.
    if (!decimal(call.parser.value(QStringLiteral("count")), 1, MaxPolls, count))
        return usageError(call, QStringLiteral("--count: not a number of polls: '%1'").arg(call.parser.value(QStringLiteral("count"))));
    if (!decimal(call.parser.value(QStringLiteral("interval")), 0, MaxIntervalMs, intervalMs))
        return usageError(call, QStringLiteral("--interval: not a number of milliseconds: '%1'")
                                    .arg(call.parser.value(QStringLiteral("interval"))));
    const bool csv = call.parser.isSet(QStringLiteral("csv"));
    const bool json = jsonOutput(call);
    // --csv and --json choose different output formats, so they are refused together before the
    // port is opened.
    if (csv && json)
        return usageError(call, QStringLiteral("--csv or --json, not both"));

    RunState state;
    // The port is opened only after every argument has been checked, so a usage error never
    // touches it.
    if (const int failed = openSerialPort(call.options, state); failed != PortReady)
        return failed;
    // Declared before the host, so the host is destroyed first and the port is closed only after
    // it.
    const PortCloser closer;
    CtlDriverHost host(&asyncLink());
    applyTimeouts(call, host);
    // Without the axis's settings there is no telling whether stallGuard is armed: the column
    // stays empty rather than guessed.
    if (csv)
        printTo(stdout, DriverStatusCsvHeader() + QLatin1Char('\n'));
    bool allValid = true;
    QElapsedTimer clock;
    clock.start();
    for (quint64 n = 0; n < count; ++n) {
        if (n > 0) {
            // Each poll is scheduled against the start of the run rather than the previous poll,
            // so delays do not build up: with a 100 ms interval, poll 3 is due at 300 ms; at 290
            // ms it sleeps 10 ms, and at 320 ms it starts at once.
            const qint64 due = qint64(n * intervalMs);
            if (clock.elapsed() < due)
                QThread::msleep(quint64(due - clock.elapsed()));
        }
        const qint64 started = clock.elapsed();
        // The poll is given the record the process holds for the axis; this command neither reads
        // it from the unit nor loads it from a file.
        DriverStatusPoll poll = PollDriverStatusOnce(host, axis, driverConfig(axis));
        poll.stallGuardArmed.reset();
        // The time is taken from before the poll was sent and counts from the start of the run, so
        // the first poll shows close to 0.
        poll.timeMs = started;
        if (json)
            printJson(statusPollJson(poll));
        else
            printTo(stdout, (csv ? DriverStatusCsvLine(poll) : DriverStatusLine(poll)) + QLatin1Char('\n'));
        // Missing replies are reported on stderr after the poll's line has been printed, so stdout
        // still gets one line for every poll.
        if (!poll.silentCodes.empty())
            printTo(stderr, QStringLiteral("kemrulctl: no reply from the driver of axis %1 to IR %2\n")
                                .arg(QLatin1Char(DriverAxisLetters[axis]))
                                .arg(QStringList(poll.silentCodes.begin(), poll.silentCodes.end()).join(QLatin1Char(' '))));
        if (!poll.allOnesCodes.empty())
            printTo(stderr, QStringLiteral("kemrulctl: no valid status from axis %1: IR %2 answered FFFFFFFF (a link fault)\n")
                                .arg(QLatin1Char(DriverAxisLetters[axis]))
                                .arg(QStringList(poll.allOnesCodes.begin(), poll.allOnesCodes.end()).join(QLatin1Char(' '))));
        // A single invalid poll makes the exit NoReply, even when later polls are good.
        allValid = allValid && poll.valid();
    }
    return allValid ? Answered : NoReply;
}

} // namespace

int runDriver(const Invocation &call)
{
    // value(0) gives an empty string when there are no arguments, so a bare "driver" reaches the
    // usage error instead of indexing past the end of the list.
    const QString verb = call.args.value(0);
    // status is handled first, with its own argument count and its own options.
    if (verb == QLatin1String("status") && call.args.size() == 2) {
        const int axis = axisOf(call.args[1]);
        if (axis < 0)
            return usageError(call, QStringLiteral("not an axis: '%1' (X, Y, Z or A)").arg(call.args[1]));
        return runStatus(call, axis);
    }
    const bool read = verb == QLatin1String("read") && call.args.size() == 2;
    const bool store = verb == QLatin1String("store") && call.args.size() == 3;
    if (!read && !store)
        return usageError(call, QStringLiteral("expected: driver read AXIS, driver store AXIS FILE.motdef [--to-driver], "
                                               "or driver status AXIS [--count N] [--interval MS] [--csv]"));
    const int axis = axisOf(call.args[1]);
    if (axis < 0)
        return usageError(call, QStringLiteral("not an axis: '%1' (X, Y, Z or A)").arg(call.args[1]));
    if (store && jsonOutput(call))
        return usageError(call, QStringLiteral("--json goes with driver read and driver status"));
    const bool toDriver = call.parser.isSet(QStringLiteral("to-driver"));
    if (toDriver && !store)
        return usageError(call, QStringLiteral("--to-driver goes with driver store"));
    // The definition file is checked before the port is opened.
    if (store && !QFileInfo(call.args[2]).isFile())
        return usageError(call, QStringLiteral("no such definition file: '%1'").arg(call.args[2]));

    // The axis record is shared: store fills it from the file before the port opens, and read
    // fills it from the unit's replies.
    DriverAxisConfig &config = driverConfig(axis);
    if (store) {
        QStringList ignored;
        ReadDriverDefinition(call.args[2], config, &ignored);
        if (!ignored.isEmpty())
            printTo(stderr, QStringLiteral("kemrulctl: %1: ignored %2 (out of range or malformed); those fields stay 0\n")
                                .arg(call.args[2], ignored.join(QStringLiteral(", "))));
        // Fields read from the file are packed into the register images before the transfer sends
        // them.
        PackDriverRegisters(config);
    }

    RunState state;
    if (const int failed = openSerialPort(call.options, state); failed != PortReady)
        return failed;
    const PortCloser closer;

    if (read) {
        CtlDriverHost host(&asyncLink());
        applyTimeouts(call, host);
        // The record is printed even when some registers got no reply; the JSON form reports that
        // in "complete" and the exit status reports it as NoReply.
        const bool answered = LoadDriverConfigFromUnit(host, axis);
        if (jsonOutput(call))
            printJson(recordJson(config, axis, answered));
        else
            printRecord(config);
        if (!answered)
            printTo(stderr, QStringLiteral("kemrulctl: some registers got no reply and are shown as they were (0)\n"));
        return answered ? Answered : NoReply;
    }

    // Only store wraps the link, so every register write and the unit's reply appear on stdout as
    // they happen.
    EchoLink echo(asyncLink());
    CtlDriverHost host(&echo);
    applyTimeouts(call, host);
    // One transfer: what the unit did not confirm is named once, at its end.
    const DriverStoreReport report;
    bool answered = SaveDriverConfigToUnit(host, axis);
    if (toDriver) {
        for (const DriverRegister reg : driverRegistersByCode())
            answered = WriteDriverRegister(host, axis, reg) && answered;
    }
    return answered ? Answered : NoReply;
}

} // namespace kemrul::ctl
