// A full unit search that finds nothing, as `kemrulctl search` runs it: over eight port names
// none of which exists, over eight of which two are silent pseudo-terminals, and over eight
// silent pseudo-terminals. Prints wall and processor time of the search process beside 56 reply
// time-outs (all eight ports of one address and speed asked at once) and 448 (one at a time).
#include "sim/PtyHost.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// posix_spawn is handed this environment, so the search sees the KEMRUL_ variables that main sets.
extern char **environ;

namespace {

constexpr int ReplyTimeoutMs = 50;
// Attempts is eight times Steps. With the 50 ms time-out the two printed columns are 56 × 50 =
// 2800 ms and 448 × 50 = 22400 ms.
constexpr int Attempts = 448;
constexpr int Steps = 56;
constexpr int Runs = 3;

struct Figures
{
    double wallMs = 0;
    double cpuMs = 0;
    // -1 stays when the spawn failed or the child did not exit normally.
    int exitCode = -1;
};

double ms(const timeval &t)
{
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

Figures runSearch()
{
    // Kept in a variable because argv points into its buffer through data().
    std::string timeout = std::to_string(ReplyTimeoutMs);
    std::vector<char *> argv{const_cast<char *>(KEMRUL_CTL_PATH), const_cast<char *>("--timeout"), timeout.data(),
                             const_cast<char *>("search"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The search's stdout and stderr go to /dev/null, so only the bench's table appears.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // On spawn failure the figures come back with exitCode -1, which scenario reports and treats
    // as fatal.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return f;
    }
    int status = 0;
    rusage usage{};
    // wait4 blocks until the child ends and fills in the child's own resource usage. Its user and
    // system times are summed as CPU time.
    wait4(pid, &status, 0, &usage);
    f.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    f.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return f;
}

void scenario(const char *name)
{
    for (int run = 1; run <= Runs; ++run) {
        const Figures f = runSearch();
        // Only exit code 1, nothing found, counts as a valid run. Anything else stops the bench
        // before its figures are printed.
        if (f.exitCode != 1) {
            std::fprintf(stderr, "%s: the search ended with %d, expected 1 (nothing found)\n", name, f.exitCode);
            std::exit(1);
        }
        // CPU % is 100 × CPU / wall. For example, 140 ms of CPU over 2800 ms of wall time prints
        // 5.00.
        std::printf("%-34s %3d %10.1f %10.1f %8.2f %14d %14d\n", name, run, f.wallMs, f.cpuMs, 100.0 * f.cpuMs / f.wallMs,
                    Steps * ReplyTimeoutMs, Attempts * ReplyTimeoutMs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("KEMRUL_HOME", home.path().toLocal8Bit());
    // With USB devices emptied and COM1 to COM8 named after files that do not exist in the scratch
    // folder, the first scenario sees eight missing ports.
    qputenv("KEMRUL_USB_DEVICES", QByteArray());
    for (int n = 1; n <= 8; ++n)
        qputenv(("KEMRUL_COM" + std::to_string(n)).c_str(), (home.path() + QStringLiteral("/none%1").arg(n)).toLocal8Bit());

    std::printf("unit search that finds nothing, reply time-out %d ms\n", ReplyTimeoutMs);
    std::printf("%-34s %3s %10s %10s %8s %14s %14s\n", "ports", "run", "wall ms", "CPU ms", "CPU %", "56 x time-out",
                "448 x time-out");
    scenario("8 missing");

    kemrul::sim::UnitConfig silent;
    // "*" makes the unit silent to every command.
    silent.faults.silentCommands = {"*"};
    // These units must stay alive while their paths are in the environment. Declared in main, they
    // last through both later scenarios. The third scenario then moves COM2 and COM6 to new units.
    kemrul::sim::PtyHost second(silent);
    kemrul::sim::PtyHost sixth(silent);
    qputenv("KEMRUL_COM2", second.devicePath().toLocal8Bit());
    qputenv("KEMRUL_COM6", sixth.devicePath().toLocal8Bit());
    scenario("6 missing, 2 silent (COM2, COM6)");

    // The vector keeps all eight silent units open until main returns.
    std::vector<std::unique_ptr<kemrul::sim::PtyHost>> all;
    for (int n = 1; n <= 8; ++n) {
        all.push_back(std::make_unique<kemrul::sim::PtyHost>(silent));
        qputenv(("KEMRUL_COM" + std::to_string(n)).c_str(), all.back()->devicePath().toLocal8Bit());
    }
    scenario("8 silent");
    return 0;
}
