#include "app/CommandLine.h"
#include "app/ui/Translation.h"
#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Prompter.h"
#include "app/ui/Application.h"
#include "base/ui/QtPrompter.h"
#include "app/ui/PageScreenshots.h"
#include "app/ui/MainWindow.h"
#include "driver/ui/DriverScreenshot.h"
#include "driver/ui/DriverDialog.h"

#include <QPixmap>
#include <cstdio>

int main(int argc, char **argv)
{
    {
        // Before QApplication, which aborts without a display.
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const kemrul::EarlyAnswer early = kemrul::answerBeforeWindows(arguments);
        if (early.answered) {
            const QByteArray text = early.text.toLocal8Bit();
            std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    kemrul::Application app(argc, argv);
    kemrul::installTranslation(kemrul::UiLanguageOfEnvironment());

    // Arguments: an optional first "debug", then optionally "--screenshot PATH", which grabs the
    // main window to a picture once the start-up sequence has run and ends the program. With
    // "--driver-page CAPTION" (and "--driver-def FILE" to load into axis X first) the picture is
    // of the driver dialog on that page instead. With "--pages PREFIX" every visible page of the
    // main window is saved as well, as PREFIX-<page>.png.
    const QStringList arguments = app.arguments().mid(1);
    QString screenshot;
    const auto option = [&arguments](const char *name) {
        const int at = int(arguments.indexOf(QLatin1String(name)));
        return at < 0 ? QString() : arguments.value(at + 1);
    };
    if (arguments.contains(QLatin1String("--screenshot"))) {
        screenshot = option("--screenshot");
        if (screenshot.isEmpty()) {
            std::fprintf(stderr, "--screenshot needs a file name\n");
            return 2;
        }
    }
    const QString driverPage = option("--driver-page");
    const QString pagesPrefix = option("--pages");

    kemrul::ActivityLog log(kemrul::paths::activityLogPath());
    kemrul::setActivityLog(&log);
    kemrul::QtPrompter prompter;
    // Nobody is there to close a box while the picture is taken off screen: messages go to
    // standard error and questions are answered no, so the run always ends.
    kemrul::StderrPrompter unattended;
    kemrul::ScopedPrompter prompterInForce(screenshot.isEmpty() ? static_cast<kemrul::Prompter &>(prompter)
                                                                : unattended);

    kemrul::ProgramWindows windows = kemrul::createProgramWindows(arguments);
    kemrul::MainWindow &term = *windows.term;
    prompter.setParentWindow(&term);

    term.show();

    if (!screenshot.isEmpty()) {
        // Queued: the picture is taken once the window has dropped its start-up status.
        QObject::connect(&term, &kemrul::MainWindow::startUpFinished, &term, [&] {
            if (!driverPage.isEmpty()) {
                kemrul::grabDriverDialog(*windows.driverDialog, driverPage, option("--driver-def"), screenshot,
                                         [&](bool saved) {
                                             if (!saved)
                                                 std::fprintf(stderr, "cannot write %s\n", qPrintable(screenshot));
                                             app.exit(saved ? 0 : 1);
                                         });
                return;
            }
            bool saved = term.grab().save(screenshot, "PNG");
            if (!pagesPrefix.isEmpty())
                saved = !kemrul::grabEveryPage(term, pagesPrefix).isEmpty() && saved;
            if (!saved)
                std::fprintf(stderr, "cannot write %s\n", qPrintable(screenshot));
            app.exit(saved ? 0 : 1);
        }, Qt::QueuedConnection);
    }
    const int code = app.exec();
    kemrul::setActivityLog(nullptr);
    return code;
}
