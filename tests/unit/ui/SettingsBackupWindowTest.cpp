// The "Soubor" menu of the main window against the simulated unit: a backup leaves the controls
// alone, every save keeps the settings last read first, and a restore brings the unit and the
// window back to the file and says it verified them.

#include "app/ui/MainWindow.h"

#include "link/Async.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"
#include "unit/SettingsBackup.h"
#include "unit/SettingsFile.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kemrul;

namespace {

QAction *menuAction(MainWindow &w, const char *name)
{
    return w.findChild<QAction *>(QLatin1String(name));
}

QStringList settingLines(const SettingsFile &file)
{
    QStringList out;
    for (const SettingLine &s : file.settings)
        out << s.key + QLatin1Char('=') + s.value;
    return out;
}

QStringList windowSettings(MainWindow &w)
{
    return settingLines(SettingsFromControls(w.snapshot(), w.state(), QStringLiteral("0,"), QStringLiteral("0,"),
                                             w.settingsSection()->held(w.state())));
}

} // namespace

TEST(SettingsBackupWindow, BackupSaveAndRestoreFromTheFileMenu)
{
    for (const char *model : {"ZO64MPG", "DA104", "DU76"}) {
        SCOPED_TRACE(model);
        test::UiEnvironment env;
        test::SimUnit unit(model);
        MainWindow w(QStringList{});
        w.startUpReplyTimeoutMs = 500;
        w.runStartUp();
        ASSERT_TRUE(w.state().UnitIdentified);

        auto *menu = w.findChild<QMenu *>(QStringLiteral("SouborMnu"));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(w.menuBar()->actions().first(), menu->menuAction()) << "the file menu comes first";
        EXPECT_EQ(menu->title().remove(QLatin1Char('&')), "Soubor");
        EXPECT_EQ(menuAction(w, "ZalohaMnu")->text().remove(QLatin1Char('&')), "Zálohovat nastavení jednotky…");
        EXPECT_EQ(menuAction(w, "ObnovaMnu")->text().remove(QLatin1Char('&')), "Obnovit nastavení jednotky…");

        // A stored byte no control can show (a pin outside the selector's list) comes back as the
        // window shows it: a save first puts the unit in the window's own encodings.
        w.BtnSend1->click();
        const auto savedImage = unit->withUnit([](sim::UnitSim &u) { return u.image(); });
        const QStringList asRead = windowSettings(w);
        const QString path = env.home() + QStringLiteral("/unit.kset");
        env.prompter.clear();
        env.prompter.fileNames = {env.home() + QStringLiteral("/unit")};
        menuAction(w, "ZalohaMnu")->trigger();
        EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Nastavení jednotky uloženo do souboru ") + path});
        EXPECT_EQ(settingLines(ReadSettingsFile(path, w.settingsSection())), asRead);

        // Changed and saved: the settings read at start-up are kept first.
        w.apply({UiStep::selectItem(QStringLiteral("AxisLink"), 3), UiStep::setText(QStringLiteral("BreakDelay"), QStringLiteral("44"))});
        env.prompter.clear();
        w.BtnSend1->click();
        EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Uložení proběhlo v pořádku")});
        const QStringList backups = QDir(BackupsFolder()).entryList({QStringLiteral("*.kset")});
        ASSERT_EQ(backups.size(), 2);
        for (const QString &backup : backups)
            EXPECT_EQ(settingLines(ReadSettingsFile(BackupsFolder() + QLatin1Char('/') + backup, w.settingsSection())), asRead);
        EXPECT_NE(unit->withUnit([](sim::UnitSim &u) { return u.image(); }), savedImage);

        env.prompter.clear();
        env.prompter.fileNames = {path};
        env.prompter.answers = {true};
        menuAction(w, "ObnovaMnu")->trigger();
        EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Nastavení obnoveno a ověřeno")});
        EXPECT_EQ(windowSettings(w), asRead);
        EXPECT_EQ(unit->withUnit([](sim::UnitSim &u) { return u.image(); }), savedImage);
        EXPECT_EQ(QDir(BackupsFolder()).entryList({QStringLiteral("*.kset")}).size(), 3);
        AsyncClose();
    }
}
