// Processor time the engine spends while it waits for a reply that never comes: a transaction
// with a 2 s reply time-out against a simulated unit that stays silent, over the serial link and
// over the USB link (the unit behind a stand-in bridge). A busy poll would burn
// about 1000 ms of processor time per second of waiting; waiting in the system costs next to nothing.
#include "link/Async.h"
#include "link/UsbLink.h"
#include "protocol/Transaction.h"
#include "sim/PtyHost.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr std::uint32_t TimeoutMs = 2000;
constexpr int Runs = 3;

struct Host : kemrul::TransactionHost
{
    kemrul::Link *link = nullptr;
    QString commandPrefix() override { return QStringLiteral("!0"); }
    kemrul::Link *linkInUse() override { return link; }
};

double cpuMs(int who)
{
    rusage u{};
    ::getrusage(who, &u);
    const auto ms = [](const timeval &t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Runs the silent transaction a few times over `link` and prints the figures.
bool measure(const char *name, kemrul::Link &link)
{
    kemrul::RunState state;
    state.ReplyTimeoutMs = TimeoutMs;
    Host host;
    host.link = &link;
    kemrul::TransactionEngine engine(state, host);
    for (int run = 1; run <= Runs; ++run) {
        const double threadBefore = cpuMs(RUSAGE_THREAD);
        const double processBefore = cpuMs(RUSAGE_SELF);
        const auto start = std::chrono::steady_clock::now();
        state.CurrentOperation = QStringLiteral("search");
        engine.RunTransaction();
        const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double threadMs = cpuMs(RUSAGE_THREAD) - threadBefore;
        const double processMs = cpuMs(RUSAGE_SELF) - processBefore;
        if (!engine.ReplyList.isEmpty()) {
            std::fprintf(stderr, "the unit answered; it should stay silent\n");
            return false;
        }
        std::printf("%-7s %-5d %10.1f %22.2f %22.2f\n", name, run, wallMs, threadMs * 1000.0 / wallMs, processMs * 1000.0 / wallMs);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kemrul::sim::UnitConfig config;
    config.faults.silentCommands = {"*"};
    kemrul::sim::PtyHost unit(config);

    kemrul::SerialLink link;
    if (!link.open(unit.devicePath(), 115200, 'n', 1, 8)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(unit.devicePath()));
        return 1;
    }
    std::printf("waiting for a reply that never comes, %u ms time-out\n", TimeoutMs);
    std::printf("%-7s %-5s %10s %22s %22s\n", "link", "run", "wall ms", "CPU ms/s (this thread)", "CPU ms/s (process)");
    if (!measure("serial", link))
        return 1;
    link.close();

    qputenv("KEMRUL_USB_DEVICES", "Silent Vistan=" + unit.devicePath().toLocal8Bit());
    if (!kemrul::Open_USB(QStringLiteral("Silent Vistan"), 115200))
        return 1;
    const bool ok = measure("USB", kemrul::usbLink());
    kemrul::Close_USB();
    return ok ? 0 : 1;
}
