// The "Soubor" menu: settings files opened, saved and compared in the window; the unit's
// settings backed up into a file and restored from one.

#include "app/ui/MainWindow.h"
#include "unit/SettingsBackup.h"

#include <QMenu>
#include <QMenuBar>

namespace kemrul {

namespace {

// run is a plain function pointer, so each item's action is a captureless lambda that gets the
// window as its argument.
struct MenuItem
{
    const char *name;
    const char *caption;
    void (*run)(MainWindow &);
    bool separatorAfter;
};

// Table order is menu order. The separator after the compare item splits file work in the window
// from backup and restore of the unit.
const MenuItem kItems[] = {
    {"OtevritMnu", QT_TRANSLATE_NOOP("kemrul::MainWindow", "&Otevřít soubor…"), [](MainWindow &w) { w.openSettingsFile(); }, false},
    {"UlozitSouborMnu", QT_TRANSLATE_NOOP("kemrul::MainWindow", "&Uložit soubor"), [](MainWindow &w) { (void)w.saveEditedFile(); }, false},
    {"PorovnatMnu", QT_TRANSLATE_NOOP("kemrul::MainWindow", "&Porovnat se souborem…"), [](MainWindow &w) { w.compareWithFile(); }, true},
    {"ZalohaMnu", QT_TRANSLATE_NOOP("kemrul::MainWindow", "&Zálohovat nastavení jednotky…"), [](MainWindow &w) { BackupUnitSettings(w); }, false},
    {"ObnovaMnu", QT_TRANSLATE_NOOP("kemrul::MainWindow", "O&bnovit nastavení jednotky…"),
     [](MainWindow &w) {
         // Restore asks mayLoseChanges first, as opening a file does; backup runs without that
         // question.
         if (w.mayLoseChanges())
             RestoreUnitSettings(w);
     },
     false},
};

} // namespace

QMenu *MainWindow::addSettingsFileMenu(QAction *before)
{
    MainWindow &window = *this;
    auto *menu = new QMenu(tr("&Soubor"), &window);
    menu->setObjectName(QStringLiteral("SouborMnu"));
    for (const MenuItem &item : kItems) {
        QAction *action = menu->addAction(tr(item.caption));
        action->setObjectName(QLatin1String(item.name));
        const auto run = item.run;
        // window is captured by reference. The connection has the window as its context, and the
        // action belongs to a menu the window owns.
        QObject::connect(action, &QAction::triggered, &window, [&window, run] { run(window); });
        if (item.separatorAfter)
            menu->addSeparator();
    }
    window.menuBar()->insertMenu(before, menu);
    return menu;
}

} // namespace kemrul
