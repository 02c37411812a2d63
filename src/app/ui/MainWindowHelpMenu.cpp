// The "Help" menu: the help window, and the support bundle an operator sends when asking for help.

#include "app/SupportBundle.h"
#include "app/ui/MainWindow.h"
#include "base/ActivityLog.h"
#include "base/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace kemrul {

void MainWindow::addHelpMenu()
{
    auto *menu = menuBar()->addMenu(tr("&Help"));
    menu->setObjectName(QStringLiteral("HelpMenu"));
    HelpMnu = menu->addAction(tr("&Help"));
    HelpMnu->setObjectName(QStringLiteral("HelpMnu"));
    HelpMnu->setShortcut(QKeySequence(Qt::Key_F1));
    HelpMnu->setShortcutContext(Qt::ApplicationShortcut);
    DiagnostikaMnu = menu->addAction(tr("Uložit &diagnostiku…"));
    DiagnostikaMnu->setObjectName(QStringLiteral("DiagnostikaMnu"));
    connect(DiagnostikaMnu, &QAction::triggered, this, &MainWindow::DiagnostikaMnuClick);
}

void MainWindow::DiagnostikaMnuClick()
{
    const QString chosen = prompter().saveFileName(tr("Uložit diagnostiku"),
                                                   tr("Archiv ZIP (*.zip)|*.zip"),
                                                   QDir::homePath() + QStringLiteral("/kemrulconfig-diagnostika.zip"));
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".zip") : chosen;
    // A failure to write reaches the operator through the general error report.
    WriteSupportBundle(path, QStringLiteral("kemrulconfig"));
    WriteActivityLog(QStringLiteral("[DIAGNOSTIKA]:") + QDir::toNativeSeparators(path));
    prompter().message(MessageKind::Information,
                       tr("Diagnostika uložena do souboru %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace kemrul
