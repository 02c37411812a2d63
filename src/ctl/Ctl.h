#pragma once
// What every kemrulctl command shares: the common options, output helpers and the port's lifetime.
#include "base/RunState.h"
#include "protocol/Transaction.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>

class QCommandLineParser;

namespace kemrul::ctl {

enum Exit { Answered = 0, NoReply = 1, UsageError = 2, AccessRefused = 2, PortBusy = 2, PortReady = -1 };

// The options every command takes, already checked.
struct Options
{
    QString port;
    std::uint32_t baud = 115200;
    QString prefix;
    std::uint32_t timeoutMs = 50;
};

// One command line after the common options: the command's own words follow its name.
struct Invocation
{
    const QCommandLineParser &parser;
    Options options;
    QStringList args;
};

// One row per command: adding a command is a row here and a file of its own.
struct Command
{
    const char *name;
    const char *synopsis;    // "NAME ARGS", shown in the help
    const char *description; // one or two sentences for the help
    int (*run)(const Invocation &);
    bool takesJson = false; // --json
};

void printTo(FILE *stream, const QString &text);
// Control bytes of a reply as \xNN, so every exchange stays one readable line.
QString visible(const QString &reply);
int usageError(const Invocation &call, const QString &what);
// A whole decimal number in [low, high]; false for anything else (signs, blanks, hex).
bool decimal(const QString &text, quint64 low, quint64 high, quint64 &value);

// Prints the exchanges of the engine's last transaction; a missing reply is named on stderr.
bool printExchanges(const TransactionEngine &engine, const QString &port, quint64 timeoutMs);
// Only the stderr part of that: names a missing reply; false when one is missing.
bool reportMissingReply(const TransactionEngine &engine, const QString &port, quint64 timeoutMs);

// Opens the serial port of the options and fills the state for it: PortReady, or the exit status
// (told on stderr) when it cannot be opened: AccessRefused with how to get access, PortBusy when
// another program holds it, otherwise NoReply. The port stays open until a PortCloser's scope ends.
int openSerialPort(const Options &options, RunState &state);
struct PortCloser
{
    PortCloser() = default;
    PortCloser(const PortCloser &) = delete;
    PortCloser &operator=(const PortCloser &) = delete;
    ~PortCloser();
};

// Sends "check" and identifies the unit from its replies; false (told on stderr) when no known
// unit answered. The exchanges are printed on stdout when printExchangesToo is set.
bool identifyUnit(TransactionEngine &engine, RunState &state, const Options &options, bool printExchangesToo);

} // namespace kemrul::ctl
