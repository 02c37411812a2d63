// How long the driver dialog keeps an event waiting while it talks to the driver: events are
// posted every few milliseconds while the status panel polls a simulated unit that answers,
// one that never answers, and while the terminal waits its 5 s for an answer that never comes.
// The figures are the time from posting to handling (the goal is below 50 ms). The status
// panel's plot is on throughout; the last case starts it with a full minute of history and a
// unit whose motors keep moving, so every poll redraws 600 points per line.
#include "driver/DriverHost.h"
#include "driver/ui/DriverDialog.h"
#include "driver/ui/StatusPlot.h"
#include "driver/ui/TerminalMemo.h"
#include "link/Async.h"
#include "sim/PtyHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int PostEveryMs = 7;

struct Host : kemrul::DriverHost
{
    kemrul::Link *driverLink() override { return &kemrul::asyncLink(); }
    bool portOpen() override { return true; }
};

// Records how late each posted event is handled.
class Probe : public QObject
{
public:
    QElapsedTimer clock;
    std::vector<qint64> latenciesUs;

    struct Stamp : QEvent
    {
        explicit Stamp(qint64 at) : QEvent(QEvent::User), postedUs(at) {}
        qint64 postedUs;
    };
    void post() { QCoreApplication::postEvent(this, new Stamp(clock.nsecsElapsed() / 1000)); }
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        latenciesUs.push_back(clock.nsecsElapsed() / 1000 - static_cast<Stamp *>(e)->postedUs);
        return true;
    }
};

void report(const char *name, std::vector<qint64> us, int exchanges)
{
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) { return us.empty() ? 0.0 : double(us[std::size_t(q * double(us.size() - 1))]) / 1000.0; };
    std::printf("%-34s events %5zu  median %6.2f ms  p99 %6.2f ms  max %6.2f ms  status reads %d\n", name, us.size(),
                at(0.5), at(0.99), us.empty() ? 0.0 : double(us.back()) / 1000.0, exchanges);
}

int statusReads(kemrul::sim::PtyHost &unit)
{
    int n = 0;
    for (const QByteArray &line : unit.receivedLines())
        n += line.contains("IR") ? 1 : 0;
    return n;
}

void measure(const char *name, bool silent, bool terminal, int durationMs, bool fullPlot = false)
{
    kemrul::sim::UnitConfig config;
    config.identity = "DU76";
    config.movingMotors = fullPlot;
    if (silent)
        config.faults.silentCommands = {"M*"};
    kemrul::sim::PtyHost unit(config);
    kemrul::AsyncOpen(unit.devicePath(), 115200, 'n', 1, 8);
    Host host;
    kemrul::DriverDialog dialog(host);
    dialog.show();
    if (fullPlot) {
        kemrul::DriverStatusPoll poll;
        for (std::size_t i = 0; i < poll.values.size(); ++i)
            poll.values[i] = std::int64_t(i);
        for (int i = 0; i < 600; ++i)
            dialog.statusPlot()->addPoll(poll);
    }
    if (terminal) {
        dialog.LboxTabsClick(dialog.LboxTabs->count() - 1);
        for (const QChar c : QStringLiteral("mxir6f")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(dialog.TermSend, &key);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(dialog.TermSend, &enter);
    }
    Probe probe;
    probe.clock.start();
    QTimer poster;
    QObject::connect(&poster, &QTimer::timeout, &probe, [&] { probe.post(); });
    poster.start(PostEveryMs);
    QTimer::singleShot(durationMs, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    poster.stop();
    dialog.hide();
    report(name, probe.latenciesUs, statusReads(unit));
    kemrul::AsyncClose();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    measure("status poll, unit answers", false, false, 3000);
    measure("status poll, unit silent", true, false, 3000);
    measure("terminal waiting 5 s, unit silent", true, true, 4500);
    measure("status poll, moving, full plot", false, false, 3000, true);
    return 0;
}
