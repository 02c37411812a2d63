// kemrulctl backup | restore | diff: settings files against a unit, with the window's own
// encodings (the read decoder into a control store, the write list built from it).
#include "base/Error.h"
#include "ctl/Ctl.h"
#include "ctl/CtlHost.h"
#include "ctl/CtlJson.h"
#include "driver/DriverSettings.h"
#include "link/Async.h"
#include "protocol/Transaction.h"
#include "unit/ControlStore.h"
#include "unit/RegisterMap.h"
#include "unit/SettingsBackup.h"
#include "unit/SettingsChanges.h"
#include "unit/SettingsFile.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>

namespace kemrul::ctl {

namespace {

constexpr std::uint32_t DriverSettingsExchangeMs = 25;

// An identified unit on an open port, for one command.
struct Session
{
    explicit Session(const Options &options)
        : host(options.prefix, &asyncLink(), state), engine(state, host), driverHost(&asyncLink()), drivers(driverHost)
    {
        // A driver exchange drains the line for its whole time-out first, so it stays short, but
        // with room for a busy machine; a store waits as long as any other reply.
        driverHost.exchangeTimeoutMs = std::min<std::uint32_t>(options.timeoutMs, DriverSettingsExchangeMs);
        driverHost.storeTimeoutMs = options.timeoutMs;
        host.setDriverHost(&driverHost);
    }

    RunState state;
    CtlHost host;
    TransactionEngine engine;
    CtlDriverHost driverHost;
    DriverSettings drivers;
    QStringList identification; // replies to "Q" and "?"
};

bool oneFileArgument(const Invocation &call, const char *synopsis, int &exitCode)
{
    if (call.args.size() == 1 && !call.args[0].isEmpty())
        return true;
    exitCode = usageError(call, QStringLiteral("expected: %1").arg(QLatin1String(synopsis)));
    return false;
}

bool identify(Session &s, const Options &options)
{
    if (!identifyUnit(s.engine, s.state, options, false))
        return false;
    s.identification = s.engine.ReplyList;
    return true;
}

// A file that is wrong in any way, or meant for another unit, is refused before anything is sent.
bool refused(const Error &e)
{
    printTo(stderr, QStringLiteral("kemrulctl: %1\n").arg(e.text()));
    return true;
}

// Reads the unit into `store` and the driver lines; false (told on stderr) when a reply was missing.
bool readUnit(Session &s, const Options &options, ControlStore &store, std::vector<SettingLine> &driverLines)
{
    if (!ReadSettingsIntoStore(s.engine, s.state, store)) {
        printExchanges(s.engine, options.port, options.timeoutMs);
        printTo(stderr, QStringLiteral("kemrulctl: the read of the settings was not complete\n"));
        return false;
    }
    if (s.drivers.readFromUnit(s.state, driverLines))
        return true;
    printTo(stderr, QStringLiteral("kemrulctl: the read of the driver registers was not complete\n"));
    return false;
}

// The file, read strictly, and the unit it is meant for, identified on the open port: -1 when
// both are there, otherwise the exit status (told on stderr).
int fileAndUnit(const Invocation &call, const char *synopsis, Session &s, SettingsFile &file)
{
    int exitCode = UsageError;
    if (!oneFileArgument(call, synopsis, exitCode))
        return exitCode;
    try {
        file = ReadSettingsFile(call.args[0], &s.drivers);
    } catch (const Error &e) {
        refused(e);
        return UsageError;
    }
    if (const int failed = openSerialPort(call.options, s.state); failed != PortReady)
        return failed;
    if (!identify(s, call.options))
        return NoReply;
    try {
        CheckSettingsFitUnit(file, s.state, s.identification.value(1));
    } catch (const Error &e) {
        refused(e);
        return UsageError;
    }
    return -1;
}

// Reads the unit back and lists every setting that differs from the file; false (told on
// stderr) when the read was not complete.
bool readDifferences(Session &s, const Options &options, const SettingsFile &file,
                     std::vector<SettingDifference> &differences)
{
    RunState scratch = s.state;
    ControlStore unit(scratch);
    std::vector<SettingLine> driverLines;
    if (!readUnit(s, options, unit, driverLines))
        return false;
    differences = SettingsDifferences(file, unit.controls(), s.state, driverLines);
    return true;
}

// Prints every setting that differs from the file (of `only` when it names any); Answered when
// none does.
int compareWithUnit(Session &s, const Options &options, const SettingsFile &file, const QStringList &only = {})
{
    std::vector<SettingDifference> differences;
    if (!readDifferences(s, options, file, differences))
        return NoReply;
    if (!only.isEmpty()) {
        differences.erase(std::remove_if(differences.begin(), differences.end(),
                                         [&](const SettingDifference &d) { return !only.contains(d.key); }),
                          differences.end());
    }
    for (const QString &line : DifferenceLines(differences))
        printTo(stdout, line + QLatin1Char('\n'));
    return differences.empty() ? Answered : NoReply;
}

QString unitName(const Session &s)
{
    return UnitName(s.state, s.identification.value(1).mid(2));
}

} // namespace

int runBackup(const Invocation &call)
{
    int exitCode = UsageError;
    if (!oneFileArgument(call, "backup FILE", exitCode))
        return exitCode;
    const QString path = call.args[0];

    Session s(call.options);
    if (const int failed = openSerialPort(call.options, s.state); failed != PortReady)
        return failed;
    const PortCloser closer;
    if (!identify(s, call.options))
        return NoReply;
    RunState scratch = s.state;
    ControlStore store(scratch);
    std::vector<SettingLine> driverLines;
    if (!readUnit(s, call.options, store, driverLines))
        return NoReply;

    const SettingsFile file = SettingsFromControls(store.controls(), s.state, s.identification.value(0),
                                                   s.identification.value(1), driverLines);
    WriteSettingsFile(path, file);
    printTo(stdout, QStringLiteral("backup: %1 (%2, ID %3, %4 settings)\n")
                        .arg(path, unitName(s), file.id, QString::number(file.settings.size())));
    return Answered;
}

int runRestore(const Invocation &call)
{
    Session s(call.options);
    SettingsFile file;
    const PortCloser closer;
    if (const int exitCode = fileAndUnit(call, "restore FILE [--only KEY[,KEY...]] [--verify]", s, file); exitCode >= 0)
        return exitCode;
    const QString path = call.args[0];

    QStringList only;
    const bool some = call.parser.isSet(QStringLiteral("only"));
    if (some) {
        for (const QString &key : call.parser.value(QStringLiteral("only")).split(QLatin1Char(',')))
            if (!key.trimmed().isEmpty())
                only << key.trimmed();
        const QStringList unknown = UnknownSettingKeys(only, s.state, s.drivers.keys(s.state));
        if (only.isEmpty() || !unknown.isEmpty())
            return usageError(call, QStringLiteral("--only: no setting of %1 named %2").arg(unitName(s), unknown.join(QLatin1Char(','))));
    }
    const std::vector<const StoredParameter *> rows = RowsCarrying(only, s.state);
    if (some) {
        s.host.setWriteRows(&rows);
        s.host.driverAxes = DriverAxesNamed(only);
    }

    // The file's values go into the controls as a read puts them there; the write list is
    // built from those controls, as the window's save builds it.
    RunState scratch = s.state;
    ControlStore controls(scratch);
    controls.apply(StepsOfSettings(file, s.state));
    controls.apply(NormaliseSettings(controls.controls()));
    s.state.BrakeDelayValue = scratch.BrakeDelayValue;
    s.host.setWriteControls(&controls.controls());
    s.drivers.apply(file, s.state);

    s.state.CurrentOperation = QStringLiteral("write");
    s.engine.RunTransaction();
    const QStringList unconfirmed = UnconfirmedCommands(s.engine);
    const int total = SentCommandCount(s.engine);
    if (!unconfirmed.isEmpty()) {
        printExchanges(s.engine, call.options.port, call.options.timeoutMs);
        printTo(stderr, QStringLiteral("kemrulctl: the unit did not confirm %1 of %2 commands: %3\n")
                            .arg(unconfirmed.size())
                            .arg(total)
                            .arg(unconfirmed.join(QLatin1Char(' '))));
        return NoReply;
    }
    printTo(stdout, QStringLiteral("restored: %1 into %2, ID %3 (%4 commands confirmed)\n")
                        .arg(path, unitName(s), s.identification.value(0).mid(2), QString::number(total)));
    if (!call.parser.isSet(QStringLiteral("verify")))
        return Answered;

    const int verified = compareWithUnit(s, call.options, file, only);
    if (verified == Answered)
        printTo(stdout, QStringLiteral("verified: the unit holds every setting of the file\n"));
    return verified;
}

// Two files, no unit.
int diffFiles(const Invocation &call)
{
    // The driver lines are checked and compared as lines; no driver is reached.
    CtlDriverHost noLink(nullptr);
    const DriverSettings drivers(noLink);
    SettingsFile first;
    SettingsFile second;
    std::vector<SettingDifference> found;
    try {
        first = ReadSettingsFile(call.args[0], &drivers);
        second = ReadSettingsFile(call.args[1], &drivers);
        found = FileDifferences(first, second);
    } catch (const Error &e) {
        refused(e);
        return UsageError;
    }
    if (jsonOutput(call)) {
        printJson(QJsonObject{{QStringLiteral("files"), QJsonArray{call.args[0], call.args[1]}},
                              {QStringLiteral("same"), found.empty()},
                              {QStringLiteral("differences"),
                               differencesJson(found, QStringLiteral("first"), QStringLiteral("second"))}});
        return found.empty() ? Answered : NoReply;
    }
    const QString a = QFileInfo(call.args[0]).fileName();
    const QString b = QFileInfo(call.args[1]).fileName();
    for (const SettingDifference &d : found)
        printTo(stdout, QStringLiteral("%1: %2 \"%3\" %4 \"%5\"\n").arg(d.key, a, d.unitValue, b, d.fileValue));
    return found.empty() ? Answered : NoReply;
}

int runDiff(const Invocation &call)
{
    if (call.args.size() == 2 && !call.args[0].isEmpty() && !call.args[1].isEmpty())
        return diffFiles(call);
    Session s(call.options);
    SettingsFile file;
    const PortCloser closer;
    if (const int exitCode = fileAndUnit(call, "diff FILE | diff FILE FILE2", s, file); exitCode >= 0)
        return exitCode;
    if (!jsonOutput(call))
        return compareWithUnit(s, call.options, file);
    std::vector<SettingDifference> differences;
    if (!readDifferences(s, call.options, file, differences))
        return NoReply;
    printJson(QJsonObject{{QStringLiteral("file"), call.args[0]},
                          {QStringLiteral("unit"), QJsonObject{{QStringLiteral("model"), unitName(s)},
                                                               {QStringLiteral("id"), s.identification.value(0).mid(2)}}},
                          {QStringLiteral("same"), differences.empty()},
                          {QStringLiteral("differences"), differencesJson(differences, QStringLiteral("unit"), QStringLiteral("file"))}});
    return differences.empty() ? Answered : NoReply;
}

} // namespace kemrul::ctl
