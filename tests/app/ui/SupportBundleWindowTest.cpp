// "Help → Uložit diagnostiku…": the support bundle from the window, after a start-up against
// the simulated unit, so the log and the last-port file have something in them.

#include "app/ui/MainWindow.h"

#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kemrul;

// Runs a start-up with a real MainWindow against a simulated ZO64MPG unit, checks the layout of
// the Help menu, and then triggers the save action twice through the recording prompter: first
// with no file name queued, which counts as a cancel, then with a name queued.
TEST(SupportBundleWindow, TheHelpMenuSavesTheBundleWhereTheOperatorChose)
{
    test::UiEnvironment env;
    test::SimUnit unit("ZO64MPG");
    MainWindow w(QStringList{});
    w.startUpReplyTimeoutMs = 500;
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);

    auto *menu = w.findChild<QMenu *>(QStringLiteral("HelpMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title().remove(QLatin1Char('&')), "Help");
    // Help is the last menu on the bar and holds exactly two actions, in the order checked below.
    EXPECT_EQ(w.menuBar()->actions().last(), menu->menuAction());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0], w.HelpMnu);
    EXPECT_EQ(w.HelpMnu->text().remove(QLatin1Char('&')), "Help");
    EXPECT_EQ(menu->actions()[1], w.DiagnostikaMnu);
    EXPECT_EQ(w.DiagnostikaMnu->text().remove(QLatin1Char('&')), "Uložit diagnostiku…");

    // Cancelled: nothing written, nothing said.
    env.prompter.clear();
    w.DiagnostikaMnu->trigger();
    EXPECT_EQ(env.prompter.fileDialogTitles, QStringList{"Uložit diagnostiku"});
    EXPECT_TRUE(env.prompter.texts().isEmpty());

    const QString path = env.home() + QStringLiteral("/diagnostika.zip");
    env.prompter.clear();
    // The name is queued without an extension; the expected path and message show that ".zip" is
    // added to it.
    env.prompter.fileNames = {env.home() + QStringLiteral("/diagnostika")};
    w.DiagnostikaMnu->trigger();
    EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Diagnostika uložena do souboru ") + path});
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(env.logLines().last(), QStringLiteral("[DIAGNOSTIKA]:") + path);

    // The archive as another zip reader sees it.
    QProcess list;
    // unzip -Z1 prints one entry name per line, which is then split into a list; the test needs an
    // unzip program to be available and fails if it does not finish within 10 s.
    list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    ASSERT_TRUE(list.waitForFinished(10000));
    EXPECT_EQ(list.exitCode(), 0);
    const QStringList names = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char *name : {"about.txt", "kemrulconfig.log", "def/lastport", "versions.txt", "devices.txt"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name << ": " << names.join(QLatin1Char(' ')).toStdString();
}
