// Start-up against the simulated unit answering at once and after 40 ms per reply: the time
// from showing the main window to its first paint, and to the end of the start-up sequence
// (identification and the read of every setting). Off screen, five runs each, medians printed.
#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "link/Async.h"
#include "sim/PtyHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Five runs per reply delay. median then takes the middle of the five sorted figures.
constexpr int Runs = 5;

// Event filter on the main window. It notes the clock's elapsed milliseconds at the first paint
// event and passes every event on. atMs stays -1 if no paint arrives.
class FirstPaint : public QObject
{
public:
    QElapsedTimer *clock = nullptr;
    qint64 atMs = -1;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // clock is dereferenced here, so it must be set before the filter is installed. The atMs <
        // 0 test keeps later repaints from overwriting the first.
        if (event->type() == QEvent::Paint && atMs < 0)
            atMs = clock->elapsed();
        return QObject::eventFilter(watched, event);
    }
};

// Sorts a copy, so the caller's samples keep their order. With five values it returns index 2. For
// an even count it takes the upper middle value, and an empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // A platform chosen by the caller is kept, so the bench can also run on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Set before the Application is constructed, so settings are read from and written to a fresh
    // temporary folder.
    qputenv("KEMRUL_HOME", QFile::encodeName(home.path()));
    kemrul::Application app(argc, argv);

    std::printf("start-up, main window shown to first paint and to the end of the start-up read\n");
    std::printf("%-18s %16s %18s %10s\n", "unit replies", "first paint ms", "read finished ms", "commands");
    for (const int delayMs : {0, 40}) {
        kemrul::sim::UnitConfig config;
        config.faults.replyDelayMs = delayMs;
        kemrul::sim::PtyHost unit(config);
        // Each delay gets its own simulated unit, whose device path is handed over as KEMRUL_COM1.
        qputenv("KEMRUL_COM1", QFile::encodeName(unit.devicePath()));
        std::vector<double> paint, finished;
        int commands = 0;
        for (int run = 0; run < Runs; ++run) {
            // Removing def/lastport before every run means no run finds the file the run before
            // may have left.
            QFile::remove(home.path() + QStringLiteral("/def/lastport"));
            // Cleared so that commands counts only this run's lines.
            unit.clearReceivedLines();
            kemrul::ProgramWindows windows = kemrul::createProgramWindows({});
            kemrul::MainWindow &term = *windows.term;
            term.startUpReplyTimeoutMs = 500; // only a reply that never comes waits this long
            QElapsedTimer clock;
            FirstPaint probe;
            probe.clock = &clock;
            term.installEventFilter(&probe);
            QEventLoop loop;
            qint64 doneMs = -1;
            QObject::connect(&term, &kemrul::MainWindow::startUpFinished, &loop, [&] {
                doneMs = clock.elapsed();
                loop.quit();
            });
            // A 60 s guard. If startUpFinished never fires, doneMs stays -1 and the check below
            // ends the bench with exit code 1.
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            // Started just before show(), so both figures run from showing the window.
            clock.start();
            term.show();
            loop.exec();
            if (doneMs < 0 || !term.state().UnitIdentified) {
                std::fprintf(stderr, "start-up did not finish with the unit identified\n");
                return 1;
            }
            paint.push_back(double(probe.atMs));
            finished.push_back(double(doneMs));
            // Only the last run's count is kept; each run cleared the unit's lines first, so each
            // count stands for one start-up.
            commands = static_cast<int>(unit.receivedLines().size());
            term.removeEventFilter(&probe);
            // The windows are released and the link closed before the next run opens them again.
            windows.reset();
            kemrul::AsyncClose();
        }
        std::printf("%-18s %16.1f %18.1f %10d\n", delayMs == 0 ? "at once" : "after 40 ms", median(paint),
                    median(finished), commands);
    }
    return 0;
}
