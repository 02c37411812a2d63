// Soak: 10 000 input-poll transactions and 1 000 open/close cycles of the serial link against
// the simulated unit on a pseudo-terminal. Prints open descriptors, resident memory and CPU time
// at the start and after each part; they should not grow beyond noise.
#include "link/Async.h"
#include "protocol/Transaction.h"
#include "sim/PtyHost.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int PollCycles = 10000;
constexpr int OpenCloseCycles = 1000;

struct Host : kemrul::TransactionHost
{
    kemrul::Link *link = nullptr;
    QString commandPrefix() override { return QStringLiteral("!0"); }
    kemrul::Link *linkInUse() override { return link; }
};

void report(const char *when)
{
    const int fds = static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const double cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    std::printf("%-28s fds %4d   rss %7.1f MiB   cpu %7.2f s\n", when, fds,
                double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0), cpu);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kemrul::sim::UnitConfig config;
    config.inputs = 0x021F;
    kemrul::sim::PtyHost unit(config);
    const QString device = unit.devicePath();

    kemrul::RunState state;
    state.ReplyTimeoutMs = 1000;
    Host host;
    kemrul::TransactionEngine engine(state, host);
    kemrul::SerialLink link;
    if (!link.open(device, 115200, 'n', 1, 8)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(device));
        return 1;
    }
    host.link = &link;
    report("start");

    int failed = 0;
    for (int i = 0; i < PollCycles; ++i) {
        state.CurrentOperation = QStringLiteral("stav");
        engine.RunTransaction();
        if (engine.ReplyList.size() != 2)
            ++failed;
        // The unit keeps every line it got; the soak is about the utility's side.
        if (i % 1000 == 999)
            unit.clearReceivedLines();
    }
    report("after 10000 poll cycles");

    for (int i = 0; i < OpenCloseCycles; ++i) {
        link.close();
        if (!link.open(device, 115200, 'n', 1, 8))
            ++failed;
        state.CurrentOperation = QStringLiteral("check");
        engine.RunTransaction();
        if (engine.ReplyList.size() != 2)
            ++failed;
    }
    unit.clearReceivedLines();
    report("after 1000 open/close");
    std::printf("exchanges without a reply: %d\n", failed);
    return failed == 0 ? 0 : 1;
}
