// kemrulctl: transactions with a unit from the command line, without windows.
#include "base/Error.h"
#include "ctl/Ctl.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <exception>
#include <limits>

namespace kemrul::ctl {
QString transactWords();
int runTransact(const Invocation &);
int runSearch(const Invocation &);
int runDriver(const Invocation &);
int runBackup(const Invocation &);
int runRestore(const Invocation &);
int runDiff(const Invocation &);
int runSupportBundle(const Invocation &);
} // namespace kemrul::ctl

namespace {

using namespace kemrul::ctl;

// Command table. Each row holds the name, the synopsis, the help description, the runner, and
// whether `--json` is accepted. Rows that omit the last field do not take `--json`. The table's
// order is the order in the help text.
const Command kCommands[] = {
    {"transact", "transact WORD",
     "Runs one transaction and prints each command with its reply, then the time it took. \"read\" identifies the "
     "unit first (\"check\") and then reads that model's stored parameters. --json: {word, port, exchanges: "
     "[{command, reply}], complete, timeUs}.",
     runTransact, true},
    {"search", "search",
     "Looks for a unit as the search window does: every accepted USB bridge (KEMRUL_USB_DEVICES stands in), then "
     "COM1..COM8 at every speed and address. Each attempt goes to stderr, the unit found to stdout. Exit 0 when "
     "a unit answered, 1 when none did. Takes --timeout; the port, speed and prefix are the search's own. --json: "
     "{found, unit: {line, link, port, baud, address, identity, usbDescription}}.",
     runSearch, true},
    {"driver", "driver read AXIS | driver store AXIS FILE.motdef [--to-driver] | driver status AXIS [--count N] "
               "[--interval MS] [--csv]",
     "Integrated drivers (DU76), axis X, Y, Z or A. read: loads the axis's registers from the unit's memory and "
     "prints each as CODE NAME HEX with its fields Name=value. store: reads a definition file and stores the axis "
     "in the unit (CfgId and ten registers), with --to-driver also writes the ten registers into the driver; each "
     "exchange is printed. status: polls the driver's status registers as the driver dialog does, --count times "
     "(default 1) every --interval ms (default 100), and prints each poll decoded on one line, or as CSV with a "
     "header under --csv; exit 1 when a register did not answer or answered FFFFFFFF (no valid status). Driver "
     "commands always go to address 0 (\"!0M\"); --timeout sets every reply's time. read --json: {axis, CfgId, "
     "complete, registers: [{code, name, hex, fields: {NAME: value}}]}; status --json: one line per poll, {axis, "
     "timeMs, valid, stallguardArmed, values: {key: value}, noReply: [code], invalid: [code]}.",
     runDriver, true},
    {"backup", "backup FILE",
     "Identifies the unit, reads its settings and writes them into the settings file FILE (*.kset).", runBackup},
    {"restore", "restore FILE [--only KEY[,KEY...]] [--verify]",
     "Identifies the unit and writes the settings of FILE into it; a file of another model is refused (exit 2). "
     "With --only only the commands that carry the named settings are sent (an integrated driver's key stores "
     "its whole axis). With --verify the unit is read back and every setting that differs (of the named ones "
     "with --only) is listed (exit 1).",
     runRestore},
    {"diff", "diff FILE | diff FILE FILE2",
     "Identifies the unit, reads its settings and lists every one that differs from FILE as "
     "'NAME: unit \"...\" file \"...\"'; with two files compares them without a unit, "
     "'NAME: FILE \"...\" FILE2 \"...\"'. Exit 0 when none differs, 1 when some do. --json: {file, unit: {model, "
     "id}, same, differences: [{name, unit, file}]}; with two files {files, same, differences: [{name, first, "
     "second}]}.",
     runDiff, true},
    {"support-bundle", "support-bundle FILE.zip",
     "Writes what a request for help needs into one zip archive: the activity log, def/ports, def/lastport, the "
     "newest automatic backup, the versions of the utility, Qt and the system, and the serial and USB devices the "
     "utility sees. Talks to no unit.",
     runSupportBundle},
};

// Linear scan with an exact, case-sensitive match on the command name. It returns null for an
// unknown name.
const Command *findCommand(const QString &name)
{
    for (const Command &c : kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// The list is derived from the `takesJson` flags, so a new table row shows up in the `--json`
// error message without further edits.
QString jsonCommands()
{
    QStringList names;
    for (const Command &c : kCommands)
        if (c.takesJson)
            names << QLatin1String(c.name);
    return names.join(QStringLiteral(", "));
}

// Each command gives two lines: the synopsis indented two spaces, then the description indented
// six. The operation words of `transact` are appended last.
QString commandsHelp()
{
    QString text = QStringLiteral("Commands:\n");
    for (const Command &c : kCommands)
        text += QStringLiteral("  %1\n      %2\n").arg(QLatin1String(c.synopsis), QString::fromUtf8(c.description));
    text += QStringLiteral("Operation words of transact: %1.\n").arg(transactWords());
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kemrulctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KEMRUL_VERSION));

    QCommandLineParser parser;
    // The exit-status summary and the generated command list both go into `--help`, so the help
    // output comes from the same table that dispatch uses.
    parser.setApplicationDescription(
        QStringLiteral("Talks to a unit on a serial port without windows.\n"
                       "Exit status: 0 every command answered, 1 a reply missing, no known unit answered the "
                       "identification or the port not opened, 2 usage error or access to the port refused.\n\n")
        + commandsHelp());
    // Defaults are COM1, 115200 baud, prefix `!0` and 50 ms per reply. They apply whenever an
    // option is not given.
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port name COM1..COM8 or a device path."),
                                        QStringLiteral("COMn"), QStringLiteral("COM1"));
    const QCommandLineOption baudOption(QStringLiteral("baud"), QStringLiteral("Line speed."), QStringLiteral("N"),
                                        QStringLiteral("115200"));
    const QCommandLineOption prefixOption(QStringLiteral("prefix"), QStringLiteral("Command prefix (\"!\" + unit address)."),
                                          QStringLiteral("TEXT"), QStringLiteral("!0"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"), QStringLiteral("Time allowed for each reply."),
                                           QStringLiteral("MS"), QStringLiteral("50"));
    const QCommandLineOption toDriverOption(QStringLiteral("to-driver"),
                                            QStringLiteral("driver store: also write the registers into the driver."));
    const QCommandLineOption verifyOption(QStringLiteral("verify"), QStringLiteral("restore: read the unit back and compare."));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("driver status: number of polls."),
                                         QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QStringLiteral("driver status: time from one poll's start to the next."),
                                            QStringLiteral("MS"), QStringLiteral("100"));
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("driver status: CSV with a header line."));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("One JSON document on stdout instead of the text (keys sorted); the same "
                                                       "exit status. Failures before a result (usage, port, identification) "
                                                       "print none."));
    const QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("restore: only these settings (keys of the file)."),
                                        QStringLiteral("KEY[,KEY...]"));
    parser.addOptions({portOption, baudOption, prefixOption, timeoutOption, toDriverOption, verifyOption, countOption,
                       intervalOption, csvOption, jsonOption, onlyOption});
    // `--help-all` is checked by name at the help test, because the returned option object stands
    // only for the help option itself.
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("One of the commands above."));
    parser.addPositionalArgument(QStringLiteral("ARGS"), QStringLiteral("The command's own arguments."), QStringLiteral("[ARGS...]"));

    // `call` exists before parsing so that parse errors can already go through `usageError`. Its
    // arguments and options are filled in only after the command is found.
    Invocation call{parser, {}, {}};
    // `parse()` is used rather than `process()`, so errors return through `usageError` with this
    // program's exit status instead of the parser exiting by itself.
    if (!parser.parse(app.arguments()))
        return usageError(call, parser.errorText());
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        printTo(stdout, parser.helpText());
        return Answered;
    }
    if (parser.isSet(versionOption)) {
        printTo(stdout, QStringLiteral("kemrulctl %1\n").arg(QCoreApplication::applicationVersion()));
        return Answered;
    }

    QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usageError(call, QStringLiteral("expected a command"));
    // `takeFirst` removes the command name, leaving only the command's own arguments. The error
    // message reads the name again from the parser, because `args` no longer holds it.
    const Command *command = findCommand(args.takeFirst());
    if (!command)
        return usageError(call, QStringLiteral("unknown command '%1'").arg(parser.positionalArguments().first()));
    call.args = args;
    // `--json` is refused here, before any port is touched, for commands whose row does not accept
    // it.
    if (parser.isSet(jsonOption) && !command->takesJson)
        return usageError(call, QStringLiteral("--json goes with %1").arg(jsonCommands()));

    // Values are parsed into 64-bit integers so that the range checks below happen before the
    // narrowing casts.
    quint64 baud = 0;
    quint64 timeoutMs = 0;
    call.options.port = parser.value(portOption);
    call.options.prefix = parser.value(prefixOption);
    if (call.options.port.isEmpty())
        return usageError(call, QStringLiteral("--port needs a name"));
    // The name "USB" is refused in any letter case. Device paths and COM names pass on to the
    // runners.
    if (call.options.port.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0)
        return usageError(call, QStringLiteral("--port: kemrulctl talks over serial ports only"));
    // The baud range is 1 to the largest 32-bit signed value, so "0" is rejected and "115200"
    // passes. The timeout may be 0, up to the largest 32-bit unsigned value.
    if (!decimal(parser.value(baudOption), 1, std::numeric_limits<std::int32_t>::max(), baud))
        return usageError(call, QStringLiteral("--baud: not a line speed: '%1'").arg(parser.value(baudOption)));
    if (!decimal(parser.value(timeoutOption), 0, std::numeric_limits<std::uint32_t>::max(), timeoutMs))
        return usageError(call, QStringLiteral("--timeout: not a number of milliseconds: '%1'").arg(parser.value(timeoutOption)));
    // Any prefix character above U+00FF is refused, since the prefix goes on the wire as Latin-1.
    for (QChar c : call.options.prefix) {
        if (c.unicode() > 0xFF)
            return usageError(call, QStringLiteral("--prefix: only Latin-1 characters go on the wire"));
    }
    // The ranges given to `decimal` above bound these casts to 32 bits.
    call.options.baud = static_cast<std::uint32_t>(baud);
    call.options.timeoutMs = static_cast<std::uint32_t>(timeoutMs);

    // A runner that throws has its message printed on stderr with the `kemrulctl:` prefix. Both
    // kemrul errors and standard exceptions are handled, and the exit falls through to status 1.
    try {
        return command->run(call);
    } catch (const kemrul::Error &e) {
        printTo(stderr, QStringLiteral("kemrulctl: %1\n").arg(e.text()));
    } catch (const std::exception &e) {
        printTo(stderr, QStringLiteral("kemrulctl: %1\n").arg(QString::fromLocal8Bit(e.what())));
    }
    // Reached only after a caught exception; every normal path returns the runner's own status.
    return NoReply;
}
