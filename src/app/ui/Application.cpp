/*
 * Sets up a QApplication subclass that turns exceptions escaping event handlers into an error box,
 * and builds the program's windows in a fixed order. createProgramWindows creates the main window
 * first, then the dialogs parented to it, and wires them with lambdas that call back into the main
 * window for the command prefix, transactions and unit identification. ProgramWindows owns every
 * window through unique_ptr, and its reset tears them down dialogs first.
 */
#include "app/ui/Application.h"

#include "base/Error.h"
#include "base/Prompter.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainWindow.h"
#include "link/ui/UnitSearchDialog.h"
#include "driver/ui/DriverDialog.h"
#include "link/ui/PortSetupDialog.h"

#include <QLineEdit>

#include <exception>

namespace kemrul {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(Title));
    setApplicationVersion(QStringLiteral(KEMRUL_VERSION));
}

void reportError(const QString &text)
{
    prompter().message(MessageKind::Error, text);
}

// Catches Error and any std::exception thrown during dispatch; exceptions of other types still
// propagate.
bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error &e) {
        reportError(e.text());
    } catch (const std::exception &e) {
        reportError(QString::fromLocal8Bit(e.what()));
    }
    // The report has dealt with the event.
    return true;
}

ProgramWindows::ProgramWindows() = default;
ProgramWindows::~ProgramWindows()
{
    reset();
}

ProgramWindows::ProgramWindows(ProgramWindows &&) noexcept = default;

// reset runs first: moving term before the dialogs would delete the old main window, and with it
// the dialogs that the other pointers still hold.
ProgramWindows &ProgramWindows::operator=(ProgramWindows &&other) noexcept
{
    if (this != &other) {
        reset();
        term = std::move(other.term);
        setup = std::move(other.setup);
        help = std::move(other.help);
        search = std::move(other.search);
        driverDialog = std::move(other.driverDialog);
    }
    return *this;
}

void ProgramWindows::reset()
{
    // The dialogs are the main window's children: they go first, or it would delete them too.
    driverDialog.reset();
    search.reset();
    help.reset();
    setup.reset();
    term.reset();
}

ProgramWindows createProgramWindows(const QStringList &arguments)
{
    ProgramWindows w;
    w.term = std::make_unique<MainWindow>(arguments);
    MainWindow *term = w.term.get();
    // The dialogs belong to the main window, so that they always open over it, never behind it
    // or wherever the window manager likes. They go before it (reverse member order).
    w.setup = std::make_unique<PortSetupDialog>(term->state(), term, [term] { term->HelpMnuClick(); }, term);
    w.help = std::make_unique<HelpWindow>(term);
    // Shared by the port setup dialog and the search dialog; it writes into the main window's
    // EditPrefix field and does nothing when that field is absent.
    auto setPrefix = [term](const QString &text) {
        if (auto *prefix = term->control<QLineEdit>(QStringLiteral("EditPrefix")))
            prefix->setText(text);
    };
    w.setup->setPrefixAccess([term] { return term->commandPrefix(); }, setPrefix);
    SearchExchanges exchanges;
    exchanges.setPrefix = setPrefix;
    // Runs one transaction on the main window's engine and returns the first reply, or a default
    // value when ReplyList is empty.
    exchanges.askUnit = [term] {
        term->engine().RunTransaction();
        return term->engine().ReplyList.value(0);
    };
    exchanges.identifyUnit = [term] { term->IdentifyUnit(); };
    exchanges.searchFrame = [term] { return TransactionEngine::searchFrame(term->commandPrefix()); };
    w.search = std::make_unique<UnitSearchDialog>(term->state(), *w.setup, std::move(exchanges), term);
    // The main window receives raw pointers only; ownership stays with w.
    term->setSetupDialog(w.setup.get());
    term->setHelpWindow(w.help.get());
    term->setSearchDialog(w.search.get());
    w.driverDialog = std::make_unique<DriverDialog>(*term);
    term->setDriverDialog(w.driverDialog.get());
    return w;
}

} // namespace kemrul
