#pragma once

#include <QApplication>
#include <QStringList>
#include <memory>

namespace kemrul {

// The application's general error report: an error that escapes an event handler is shown
// in one modal box through the prompter and the event loop goes on. Nothing done is undone.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    static constexpr const char *Title = "Kemrul Config";
};

// Shows the text of an error caught at the event boundary.
void reportError(const QString &text);

class MainWindow;
class PortSetupDialog;
class HelpWindow;
class UnitSearchDialog;
class DriverDialog;

// The program's windows, created in their fixed order and wired to each other. The main
// window's start-up sequence runs when it is first shown.
struct ProgramWindows
{
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(ProgramWindows &&) noexcept;
    ProgramWindows &operator=(ProgramWindows &&) noexcept;

    // Closes every window, the dialogs before the main window that owns them.
    void reset();

    std::unique_ptr<MainWindow> term;
    std::unique_ptr<PortSetupDialog> setup;
    std::unique_ptr<HelpWindow> help;
    std::unique_ptr<UnitSearchDialog> search;
    std::unique_ptr<DriverDialog> driverDialog;
};

// `arguments`: the command-line arguments after the program name.
ProgramWindows createProgramWindows(const QStringList &arguments);

} // namespace kemrul
