// The link's messages in English: the operator reads them in the window's language, while the
// activity log keeps the very lines it has in Czech, whatever the language.
#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Translation.h"
#include "link/Async.h"
#include "link/PortLock.h"
#include "link/UsbLink.h"
#include "link/ui/PortSetupDialog.h"
#include "sim/PtyHost.h"
#include "support/ScopedEnv.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"
#include "unit/ConnectionLoss.h"
#include "unit/Reconnect.h"

#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kemrul;

namespace {

// Collects what one scenario left behind, so the same scenario can be compared across languages.
struct Told
{
    // The prompt texts shown to the operator, in order.
    QStringList prompts;
    // The activity log's lines, which must not change with the language.
    QStringList log;
    QString shown; // the title or status line the event left
};

// The names of the run's own device and folders, which differ from run to run.
QStringList withoutPlaces(QStringList lines, const QString &device, const QString &home)
{
    // The device is replaced first, because the device path can lie inside the home folder, as the
    // stable name below does. Replacing home first would leave the device path unmatched.
    for (QString &line : lines) {
        if (!device.isEmpty())
            line.replace(device, QStringLiteral("<device>"));
        line.replace(home, QStringLiteral("<home>"));
    }
    return lines;
}

// The port setup opens COM1 while another program holds its device.
Told openAPortAnotherProgramHolds()
{
    test::UiEnvironment env;
    test::SimUnit unit("ZO64MPG", 1);
    SerialLink holder;
    // The holder opens the simulated unit's device first, so the dialog's open finds it in use.
    EXPECT_TRUE(holder.open(unit.devicePath(), 115200, 'n', 1, 8));
    RunState state;
    QWidget mainWindow;
    PortSetupDialog dialog(state, &mainWindow, [] {});
    dialog.BtnOpen->click();
    EXPECT_FALSE(state.PortOpen);
    AsyncClose();
    return {withoutPlaces(env.prompter.texts(), unit.devicePath(), env.home()),
            withoutPlaces(env.logLines(), unit.devicePath(), env.home()), mainWindow.windowTitle()};
}

// The port setup opens COM2 while the ports file is a folder: the port's device is not known.
Told openAPortBehindAnUnreadablePortsFile()
{
    test::UiEnvironment env;
    test::ScopedEnv com2{"KEMRUL_COM2", ""};
    // Creating the ports path as a folder is what makes the ports file unreadable.
    EXPECT_TRUE(QDir().mkpath(env.definitionsFolder() + QStringLiteral("/ports")));
    RunState state;
    QWidget mainWindow;
    PortSetupDialog dialog(state, &mainWindow, [] {});
    dialog.selectPort(2);
    dialog.BtnOpen->click();
    EXPECT_FALSE(state.PortOpen);
    // Home is converted to native separators so it matches the folder as the message prints it.
    const QString home = QDir::toNativeSeparators(env.home());
    return {withoutPlaces(env.prompter.texts(), {}, home), withoutPlaces(env.logLines(), {}, home),
            mainWindow.windowTitle()};
}

// The unit on COM1 is pulled out and another one is plugged in its place.
Told anotherUnitInTheLostOnesPlace()
{
    test::UiEnvironment env;
    // The stable name lies inside home, and COM1 is pointed at it. Each PtyHost then appears at
    // that same name.
    const QString stableName = env.home() + QStringLiteral("/usb-Kemrul_QDX104-if00-port0");
    test::ScopedEnv com1{"KEMRUL_COM1", stableName.toLocal8Bit()};
    auto plugIn = [&](const QByteArray &identity, const QByteArray &id) {
        sim::UnitConfig config;
        config.identity = identity;
        config.unitId = id;
        return std::make_unique<sim::PtyHost>(config, stableName);
    };
    std::unique_ptr<sim::PtyHost> unit = plugIn("ZO64MPG", "12345678");
    env.writeLastPort("PORT=COM1\r\nBAUD=115200\r\n");
    ProgramWindows windows = createProgramWindows({});
    MainWindow &w = *windows.term;
    // A short start-up time-out keeps the first identification quick.
    w.startUpReplyTimeoutMs = 500;
    w.runStartUp();
    EXPECT_TRUE(w.state().UnitIdentified);

    // Destroying the host unplugs the unit. The status read that follows finds it gone and closes
    // the port.
    unit.reset();
    w.state().CurrentOperation = QStringLiteral("stav");
    w.ReadInputStatus();
    EXPECT_FALSE(w.state().PortOpen);
    // A different unit plugged in at the same name. The window reconnects by itself within 5 s.
    unit = plugIn("KT84", "87654321");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().PortOpen; }, 5000));
    // The status line is read before the windows are destroyed.
    const QString status = w.statusBar()->currentMessage();
    windows.reset();
    usbLink().close();
    AsyncClose();
    // The prompts are not filtered, because the expected texts hold no device path or home folder.
    return {env.prompter.texts(), withoutPlaces(env.logLines(), stableName, env.home()), status};
}

class EnglishLinkMessages : public test::TranslationTest
{
};

// Each case runs twice, first with no translation and then in English. The prompt changes, while
// the log and the "no port" title must match their Czech counterparts exactly.
TEST_F(EnglishLinkMessages, AFailedOpenIsToldInEnglishAndLoggedAsInCzech)
{
    struct Case
    {
        const char *what;
        Told (*open)();
        QString czech;
        QString english;
    };
    const Case cases[] = {
        {"another program holds the port", openAPortAnotherProgramHolds,
         portBusyText(QStringLiteral("COM1"), QStringLiteral("<device>")),
         "Another program is using the port COM1 (<device>). Close it and open the port again."},
        {"the ports file is a folder", openAPortBehindAnUnreadablePortsFile,
         QString::fromUtf8("Soubor portů <home>/def/ports nelze přečíst (není to obyčejný soubor): port COM2 nebyl otevřen."),
         "The port file <home>/def/ports cannot be read (it is not a regular file): the port COM2 was not opened."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing any installed translation gives the Czech baseline.
        removeTranslation();
        const Told czech = c.open();
        EXPECT_EQ(czech.prompts, QStringList{c.czech});
        EXPECT_TRUE(czech.log.contains(c.czech)) << czech.log.join('|').toStdString();
        EXPECT_EQ(czech.shown, QString::fromUtf8("Kemrul  config v3.7 - Žádný port"));

        ASSERT_TRUE(installTranslation(UiLanguage::English));
        const Told english = c.open();
        EXPECT_EQ(english.prompts, QStringList{c.english});
        EXPECT_EQ(english.log, czech.log) << english.log.join('|').toStdString();
        EXPECT_EQ(english.shown, "Kemrul  config v3.7 - No port");
    }
}

TEST_F(EnglishLinkMessages, ALostUnitAndAnotherInItsPlaceAreToldInEnglishAndLoggedAsInCzech)
{
    const Told czech = anotherUnitInTheLostOnesPlace();
    // Two prompts are expected: the connection was lost, then a different unit answered.
    ASSERT_EQ(czech.prompts.size(), 2) << czech.prompts.join('|').toStdString();
    EXPECT_EQ(czech.prompts[0], ConnectionLostText);
    EXPECT_TRUE(czech.prompts[1].startsWith(QString::fromUtf8("Spojení obnoveno, ale odpovídá jiná jednotka: KT84")));
    for (const QString &line : {ConnectionLostText, ReconnectedText, czech.prompts[1]})
        EXPECT_TRUE(czech.log.contains(line)) << line.toStdString();
    // The status bar is left showing the reconnected text.
    EXPECT_EQ(czech.shown, ReconnectedText);

    ASSERT_TRUE(installTranslation(UiLanguage::English));
    const Told english = anotherUnitInTheLostOnesPlace();
    ASSERT_EQ(english.prompts.size(), 2) << english.prompts.join('|').toStdString();
    EXPECT_EQ(english.prompts[0], "The connection to the unit was lost");
    EXPECT_TRUE(english.prompts[1].startsWith("Connection restored, but another unit answers: KT84, ID 87654321"))
        << english.prompts[1].toStdString();
    EXPECT_EQ(english.shown, "Connection restored");
    // The English run's log must equal the Czech run's log line for line.
    EXPECT_EQ(english.log, czech.log) << english.log.join('|').toStdString();
}

} // namespace
