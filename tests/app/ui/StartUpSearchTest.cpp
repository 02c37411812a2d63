// The start-up search: the main window with every other window, against simulated units.
#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/UnitSearchDialog.h"
#include "link/ui/PortSetupDialog.h"
#include "sim/PtyHost.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

// Fixture for the start-up search tests: each test builds every program window against a
// UiEnvironment, and the destructor closes both the USB link and the async serial link so that no
// link a test opened is still open when the next test begins.
class StartUpSearch : public ::testing::Test
{
protected:
    ~StartUpSearch() override
    {
        usbLink().close();
        AsyncClose();
    }

    // Writes a last-port file naming COM1 at 115200 before the windows are created, so every
    // search starts from the same remembered port. The reply time-out is 500 ms where a unit must
    // answer and 50 ms where nothing should. The window is returned without running the start-up,
    // so a test can first set up timers or units.
    MainWindow &start(std::uint32_t replyTimeoutMs)
    {
        env.writeLastPort("PORT=COM1\r\nBAUD=115200\r\n");
        windows = createProgramWindows({});
        windows.term->startUpReplyTimeoutMs = replyTimeoutMs;
        return *windows.term;
    }
    // prefix reads the EditPrefix field, which holds "!" followed by the address of the unit in
    // use; result reads the search dialog's result memo.
    QString prefix() const { return windows.term->control<QLineEdit>(QStringLiteral("EditPrefix"))->text(); }
    QString result() const { return windows.search->MemoResult->toPlainText(); }

    test::UiEnvironment env;
    ProgramWindows windows;
};

TEST_F(StartUpSearch, AUnitElsewhereIsFoundIdentifiedReadAndRemembered)
{
    sim::UnitConfig config;
    // The unit sits on COM3 and answers only at 38400, so the search has to move past the
    // remembered COM1 at 115200 to find it.
    config.answerOnlyAtBaud = 38400;
    test::SimUnit unit(config, 3);
    MainWindow &w = start(500);
    w.runStartUp();

    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_EQ(result(), QStringLiteral("COM3, Baud: 38400, Adresa:0 - ZO64MPG"));
    EXPECT_EQ(prefix(), QStringLiteral("!0"));
    EXPECT_TRUE(w.state().PortOpen);
    EXPECT_TRUE(asyncLink().isOpen());
    EXPECT_TRUE(env.logLines().contains(QStringLiteral("[QDX READ]")));
    // The found port and speed replace the remembered ones, in the same CR LF format that start
    // wrote.
    EXPECT_EQ(env.lastPort(), QByteArray("PORT=COM3\r\nBAUD=38400\r\n"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kemrul config v2.3-COM3 - 38400"));
    EXPECT_TRUE(env.prompter.messages.empty()) << env.prompter.texts().join(';').toStdString();
}

TEST_F(StartUpSearch, AUnitBehindABridgeIsReachedOverUsbOnly)
{
    sim::UnitConfig config;
    config.identity = "DA104";
    config.answerOnlyAtBaud = 57600;
    sim::PtyHost unit(config);
    // The simulated unit is reached only through the second of the two USB device entries; the
    // first points at a path that does not exist, so the search has to pass over it.
    env.setUsbDevices(("FT232R USB UART=/nowhere;ONDRIX USB-232=" + unit.devicePath()).toUtf8());
    MainWindow &w = start(500);
    w.runStartUp();

    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_TRUE(w.state().PinAssignable);
    EXPECT_EQ(result(), QStringLiteral("USB, Baud: 57600, Adresa:0 - DA104"));
    EXPECT_EQ(w.state().PortName, QStringLiteral("USB"));
    EXPECT_TRUE(windows.setup->usbSelected());
    EXPECT_TRUE(usbLink().isOpen());
    // Only the USB link is open; the async serial link stays closed.
    EXPECT_FALSE(asyncLink().isOpen());
    EXPECT_EQ(env.lastPort(), QByteArray("PORT=USB\r\nBAUD=57600\r\n"));
    EXPECT_TRUE(env.logLines().contains(QStringLiteral("[QDX READ]")));
    // The whole read came over the bridge, two CRs to a frame.
    EXPECT_GT(unit.receivedLines().size(), 10);
    EXPECT_TRUE(env.prompter.messages.empty()) << env.prompter.texts().join(';').toStdString();
}

TEST_F(StartUpSearch, NothingFoundLeavesNoLinkOpenAndThePortDialogReadyToOpen)
{
    // With a 50 ms time-out and no unit anywhere, every attempt times out and the search runs to
    // its end.
    MainWindow &w = start(50);
    w.runStartUp();

    ASSERT_EQ(env.prompter.texts().size(), 1);
    EXPECT_TRUE(env.prompter.texts()[0].startsWith(QString::fromUtf8("Žádná jednotka nebyla nalezena\n\n")));
    EXPECT_TRUE(env.prompter.texts()[0].contains(QStringLiteral("kabel"))); // what to check
    EXPECT_FALSE(w.state().UnitIdentified);
    EXPECT_FALSE(w.state().PortOpen);
    EXPECT_TRUE(w.state().CurrentOperation.isEmpty());
    // PortName and BaudRate keep the values of the last attempt, COM8 at 921000, while PortOpen
    // stays false.
    EXPECT_EQ(w.state().PortName, QStringLiteral("COM8"));
    EXPECT_EQ(w.state().BaudRate, 921000u);
    EXPECT_EQ(prefix(), QStringLiteral("!0")); // not the last address tried: see below
    EXPECT_FALSE(asyncLink().isOpen());
    // 448 is the progress value at the end of a search that found nothing; the stop test expects a
    // value strictly between 0 and 448.
    EXPECT_EQ(windows.search->ProgressSearch->value(), 448);
    // The last attempt as shown: the seventh speed reads 921600 while the link ran at 921000.
    EXPECT_EQ(windows.search->LabCom->text(), QStringLiteral("COM8"));
    EXPECT_EQ(windows.search->LabBaud->text(), QStringLiteral("921600"));
    EXPECT_EQ(windows.search->lABaDRESS->text(), QStringLiteral("7"));
    // A failed search leaves the last-port file exactly as start wrote it.
    EXPECT_EQ(env.lastPort(), QByteArray("PORT=COM1\r\nBAUD=115200\r\n")); // not rewritten
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Kemrul config v3.7 - Žádný port"));

    // A unit plugged in later is reached from the port dialog.
    test::SimUnit unit("ZO64MPG", 2);
    // The reply time-out is raised for the manual open, so the unit plugged in later has time to
    // answer.
    w.state().ReplyTimeoutMs = 500;
    PortSetupDialog &setup = *windows.setup;
    // PortMnuClick does not return until the port dialog is closed, so a zero-delay timer drives
    // the dialog from inside its event loop: it checks the button states, picks a port and a
    // speed, opens, and then accepts so that control comes back.
    QTimer::singleShot(0, &setup, [&] {
        EXPECT_TRUE(setup.BtnOpen->isEnabled());
        EXPECT_FALSE(setup.BtnClose->isEnabled());
        setup.selectPort(2);
        setup.selectSpeed(4);
        setup.BtnOpenClick();
        setup.accept();
    });
    w.PortMnuClick();
    EXPECT_TRUE(w.state().UnitIdentified);
}

TEST_F(StartUpSearch, AfterAStoppedSearchThePortMenuSearchesAgainAndFindsAnotherAddress)
{
    MainWindow &w = start(50);
    // After 60 ms, while the first search is still running under its 50 ms time-out, the stop
    // button is pressed; runStartUp returns once the search has ended as Stopped.
    QTimer::singleShot(60, windows.search.get(), [this] { windows.search->BtnStop->click(); });
    w.runStartUp();
    ASSERT_EQ(windows.search->outcome(), SearchOutcome::Stopped);
    EXPECT_EQ(prefix(), QStringLiteral("!0"));

    sim::UnitConfig config;
    config.identity = "KT84";
    // This unit uses address 2 on COM2 and answers only at 57600, so the repeated search must try
    // addresses above 0; the prefix then becomes "!2".
    config.address = 2;
    config.answerOnlyAtBaud = 57600;
    test::SimUnit unit(config, 2);
    ASSERT_NE(w.SearchMnu, nullptr);
    EXPECT_EQ(w.SearchMnu->text(), QStringLiteral("Hledat jednotku"));
    // trigger returns only after the repeated search has ended, so the results can be checked
    // straight away.
    w.SearchMnu->trigger();

    EXPECT_EQ(windows.search->outcome(), SearchOutcome::Found);
    EXPECT_EQ(result(), QStringLiteral("COM2, Baud: 57600, Adresa:2 - KT84"));
    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_EQ(prefix(), QStringLiteral("!2"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kemrul config v2.3-COM2 - 57600"));
    EXPECT_EQ(env.lastPort(), QByteArray("PORT=COM2\r\nBAUD=57600\r\n"));
    // The port setup shows the address found.
    QTimer::singleShot(0, windows.setup.get(), [this] {
        EXPECT_EQ(windows.setup->CboxAddress->currentText(), QStringLiteral("2"));
        windows.setup->accept();
    });
    w.PortMnuClick();
    EXPECT_TRUE(w.state().UnitIdentified);
}

TEST_F(StartUpSearch, StoppingOrClosingEndsTheSearchAfterTheAttemptUnderWay)
{
    // A silent port makes every round of eight attempts take a reply time-out.
    sim::UnitConfig silent;
    // "*" makes the unit on COM5 ignore every command, so each attempt waits out its full time-out
    // and the search is still running when the timer fires.
    silent.faults.silentCommands = {"*"};
    test::SimUnit unit(silent, 5);

    // The same start-up is interrupted three ways: by the stop button, by closing the dialog and
    // by the Escape key. Each pass rebuilds the windows through start and clears the prompter, so
    // messages from one case do not count in the next.
    const struct { const char *how; } cases[] = {{"button"}, {"close"}, {"Escape"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        env.prompter.clear();
        MainWindow &w = start(50);
        UnitSearchDialog &search = *windows.search;
        // At 120 ms the test first confirms that the search is under way, then interrupts it the
        // way the current case names.
        QTimer::singleShot(120, &search, [&] {
            EXPECT_TRUE(search.searching());
            if (QByteArray(c.how) == "button")
                search.BtnStop->click();
            else if (QByteArray(c.how) == "Escape")
                QTest::keyClick(&search, Qt::Key_Escape);
            else
                search.close();
        });
        w.runStartUp();

        EXPECT_EQ(search.outcome(), SearchOutcome::Stopped);
        EXPECT_FALSE(search.isVisible());
        // A progress value between 0 and 448 shows that the search stopped partway, neither before
        // its first attempt nor at its end.
        EXPECT_LT(search.ProgressSearch->value(), 448);
        EXPECT_GT(search.ProgressSearch->value(), 0);
        EXPECT_TRUE(env.prompter.messages.empty());
        EXPECT_FALSE(w.state().PortOpen);
        EXPECT_FALSE(asyncLink().isOpen());
        EXPECT_TRUE(w.state().CurrentOperation.isEmpty());
        EXPECT_FALSE(w.state().UnitIdentified);
        // A stop is logged as the last line and shows no message box.
        EXPECT_EQ(env.logLines().last(), QString::fromUtf8("Hledání jednotky přerušeno"));
        // No port is open, whatever the last one tried was.
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Kemrul config v3.7 - Žádný port"));
    }
}

} // namespace
