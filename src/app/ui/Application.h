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

class TTermForm;
class TFormSetup;
class TFormHelp;
class TComSrchDg;
class TDrvCfgDialog;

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

    std::unique_ptr<TTermForm> term;
    std::unique_ptr<TFormSetup> setup;
    std::unique_ptr<TFormHelp> help;
    std::unique_ptr<TComSrchDg> search;
    std::unique_ptr<TDrvCfgDialog> driverDialog;
};

// `arguments`: the command-line arguments after the program name.
ProgramWindows createProgramWindows(const QStringList &arguments);

} // namespace kemrul
