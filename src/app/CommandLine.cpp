/*
 * Answers --help and --version from the raw argument list before any window exists, building both
 * texts from versionLine and the fixed help text kHelp. answerBeforeWindows scans the arguments in
 * order and returns at the first help or version flag, so whichever of the two comes first wins.
 * With neither flag, the returned EarlyAnswer stays unanswered.
 */
#include "app/CommandLine.h"

namespace kemrul {

namespace {

// This text is only printed after the version line, never parsed: answerBeforeWindows looks solely
// for the help and version flags.
const char kHelp[] =
    "Usage: kemrulconfig [debug] [--screenshot FILE [--pages PREFIX]\n"
    "                    [--driver-page CAPTION [--driver-def FILE.motdef]]]\n"
    "Configures Kemrul CNC motion-controller units over a serial line or an FTDI USB bridge.\n"
    "\n"
    "  debug                  shows the debug page and unlocks the lower soft limits\n"
    "  --screenshot FILE      draws the main window into FILE (PNG) once the start-up has run,\n"
    "                         then ends; messages go to stderr and questions are answered no\n"
    "  --pages PREFIX         with --screenshot: every page the model shows, as PREFIX-<page>.png\n"
    "  --driver-page CAPTION  with --screenshot: the driver dialog of axis X on that page instead\n"
    "  --driver-def FILE      with --driver-page: loads that driver definition into axis X first\n"
    "  -h, --help             shows this help\n"
    "  -v, --version          shows the version\n"
    "\n"
    "Environment:\n"
    "  KEMRUL_HOME            the application folder (activity log, def/)\n"
    "  KEMRUL_COM1..KEMRUL_COM8  the device of a port name\n"
    "  KEMRUL_USB_DEVICES     description=path;... serial devices put behind the USB layer\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are taken as well. Settings, unit search and the\n"
    "driver registers without windows: kemrulctl --help.\n";

} // namespace

QString versionLine(const char *program)
{
    // KEMRUL_VERSION must be a string literal defined at build time, since QStringLiteral accepts
    // only a literal.
    return QStringLiteral("%1 %2").arg(QLatin1String(program), QStringLiteral(KEMRUL_VERSION));
}

EarlyAnswer answerBeforeWindows(const QStringList &arguments)
{
    EarlyAnswer answer;
    // Arguments are checked in order, and only up to the first match: "-v --help" prints just the
    // version. Anything else, such as "debug", is skipped.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            answer.answered = true;
            answer.text = versionLine("kemrulconfig") + QLatin1Char('\n') + QString::fromUtf8(kHelp);
            return answer;
        }
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            answer.answered = true;
            answer.text = versionLine("kemrulconfig") + QLatin1Char('\n');
            return answer;
        }
    }
    // Neither flag was found: answered stays false and text stays empty.
    return answer;
}

} // namespace kemrul
