// kemrul-unitsim: a simulated unit on a pseudo-terminal, for running the utility without hardware.
#include "sim/PtyHost.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

const char Usage[] =
    "usage: kemrul-unitsim --model TEXT --link PATH [options]\n"
    "  --model TEXT      identity answered to \"?\" after \"0,\" (ZO64MPG, DO114 V2, ...)\n"
    "  --link PATH       symlink to the unit's device, replaced when stale, removed at exit\n"
    "  --id TEXT         unit ID answered to \"Q\" (default 12345678)\n"
    "  --address N       unit address 0..7 (default 0)\n"
    "  --baud N          answer only at this line speed (default: any)\n"
    "  --store FILE      keep the unit's store in FILE across runs\n"
    "  --inputs HEX      input states, I1 = low byte, I2 = high byte\n"
    "  --silent CMD ...  never answer these commands (\"ER05\", or \"EFR*\" for a prefix)\n"
    "  --refuse CMD ...  answer these commands \"1,\" and do not execute them (patterns as --silent)\n"
    "  --delay MS        wait before every reply\n"
    "  --split           send every reply in two halves with a pause between\n"
    "  --split-pause MS  that pause (default 80)\n"
    "  --crlf            end replies with CR LF\n"
    "  --garbage         send stray bytes before every reply\n"
    "  --overlong N      pad every reply to N characters\n"
    "  --silent-after N  answer N commands, then nothing\n"
    "  --moving          driver status registers follow motors that keep moving\n"
    "Prints the device path, serves until SIGTERM or SIGINT.\n";

struct UsageError
{
    std::string text;
};

// Parses the whole of `text` as a long in `base` and accepts it only within low..high inclusive;
// otherwise it throws a UsageError naming the option. For example, "--address 9" fails because 9 >
// 7, and "12x" fails because `end` stops at 'x'.
long number(const char *option, const char *text, long low, long high, int base = 10)
{
    char *end = nullptr;
    // strtol signals overflow only through errno (ERANGE), so errno must be cleared first.
    // Otherwise a value left over from an earlier call would reject a valid number.
    errno = 0;
    const long v = std::strtol(text, &end, base);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high)
        throw UsageError{std::string(option) + ": bad number '" + text + "'"};
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    kemrul::sim::UnitConfig config;
    QString link;
    bool haveModel = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            if (option == "--help" || option == "-h") {
                std::fputs(Usage, stdout);
                return 0;
            }
            // These four options take no value. Every other option consumes the next argument as
            // is, even one starting with "--", so "--id --crlf" sets the ID to "--crlf".
            const bool flag = option == "--split" || option == "--crlf" || option == "--garbage" || option == "--moving";
            if (!flag && i + 1 >= argc)
                throw UsageError{option + " needs a value"};
            const char *value = flag ? "" : argv[i + 1];
            if (!flag)
                ++i;
            auto &faults = config.faults;
            if (option == "--model") {
                config.identity = value;
                haveModel = true;
            } else if (option == "--link") {
                link = QString::fromLocal8Bit(value);
            } else if (option == "--id") {
                config.unitId = value;
            } else if (option == "--address") {
                config.address = int(number("--address", value, 0, 7));
            } else if (option == "--baud") {
                config.answerOnlyAtBaud = std::uint32_t(number("--baud", value, 0, 4000000));
            } else if (option == "--store") {
                config.storePath = QString::fromLocal8Bit(value);
            } else if (option == "--inputs") {
                // Parsed in base 16, so "--inputs 1F02" gives 0x1F02: I1 answers 02 and I2 answers
                // 1F.
                config.inputs = std::uint16_t(number("--inputs", value, 0, 0xFFFF, 16));
            } else if (option == "--silent") {
                faults.silentCommands.append(value);
                // After the first value, further arguments are taken as more patterns until one
                // starts with "--". For example, "--silent ER05 EFR* --crlf" adds two patterns and
                // leaves --crlf to the next pass of the loop.
                while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                    faults.silentCommands.append(argv[++i]);
            } else if (option == "--refuse") {
                faults.refusedCommands.append(value);
                while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                    faults.refusedCommands.append(argv[++i]);
            } else if (option == "--delay") {
                faults.replyDelayMs = int(number("--delay", value, 0, 60000));
            } else if (option == "--split") {
                faults.splitReplies = true;
            } else if (option == "--split-pause") {
                faults.splitPauseMs = int(number("--split-pause", value, 0, 60000));
            } else if (option == "--moving") {
                config.movingMotors = true;
            } else if (option == "--crlf") {
                faults.crlf = true;
            } else if (option == "--garbage") {
                faults.garbage = true;
            } else if (option == "--overlong") {
                faults.overlongChars = int(number("--overlong", value, 0, 100000));
            } else if (option == "--silent-after") {
                // Counting starts from the unit's construction, since these faults are part of the
                // config rather than set later through setFaults.
                faults.silentAfterReplies = int(number("--silent-after", value, 0, 1000000000));
            } else {
                throw UsageError{"unknown option " + option};
            }
        }
        // Checked after the loop, so --model and --link may appear in any order.
        if (!haveModel || link.isEmpty())
            throw UsageError{"--model and --link are required"};
    } catch (const UsageError &e) {
        std::fprintf(stderr, "kemrul-unitsim: %s\n%s", e.text.c_str(), Usage);
        // Exit status 2 marks a command-line error, 1 a failure while serving, and 0 a clean stop
        // or --help.
        return 2;
    }

    // Block the stop signals before the host's thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // Any std::exception thrown while setting up or running the host goes to the handler below
        // and exits with status 1.
        kemrul::sim::PtyHost host(config, link);
        // stdout is flushed at once because it is fully buffered when it is a pipe. A parent
        // process waiting for the device path would otherwise not see it until exit.
        std::printf("%s\n", host.devicePath().toLocal8Bit().constData());
        std::fflush(stdout);
        // A store file failure is reported on stderr but does not stop the simulator.
        const QString storeError = host.withUnit([](kemrul::sim::UnitSim &u) { return u.storeError(); });
        if (!storeError.isEmpty())
            std::fprintf(stderr, "kemrul-unitsim: %s\n", storeError.toLocal8Bit().constData());
        int signal = 0;
        // The main thread sleeps here until SIGTERM or SIGINT arrives. Leaving the try block then
        // destroys the host before main returns 0.
        sigwait(&stopSignals, &signal);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kemrul-unitsim: %s\n", e.what());
        return 1;
    }
    return 0;
}
