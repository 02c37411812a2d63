// The "Soubor" menu: back up the unit's settings into a file, restore them from one.

#include "app/ui/MainWindow.h"
#include "unit/SettingsBackup.h"

#include <QMenu>
#include <QMenuBar>

namespace kemrul {

namespace {

struct MenuItem
{
    const char *name;
    const char *caption;
    void (*run)(UnitWindow &);
};

const MenuItem kItems[] = {
    {"ZalohaMnu", "Zálohovat nastavení jednotky…", BackupUnitSettings},
    {"ObnovaMnu", "Obnovit nastavení jednotky…", RestoreUnitSettings},
};

} // namespace

QMenu *MainWindow::addSettingsFileMenu(QAction *before)
{
    MainWindow &window = *this;
    auto *menu = new QMenu(QStringLiteral("Soubor"), &window);
    menu->setObjectName(QStringLiteral("SouborMnu"));
    for (const MenuItem &item : kItems) {
        QAction *action = menu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.name));
        const auto run = item.run;
        QObject::connect(action, &QAction::triggered, &window, [&window, run] { run(window); });
    }
    window.menuBar()->insertMenu(before, menu);
    return menu;
}

} // namespace kemrul
