// Fault injection through the main window against the simulated unit on real pseudo-terminals.
// Every case: the wait is bounded, the operator gets the expected message, the window works
// afterwards, and the unit's record shows nothing out of order (no write during a read, no
// command of a save sent again after a failure).

#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "base/Error.h"
#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/PortSetupDialog.h"
#include "driver/ui/DriverDialog.h"
#include "link/PortLock.h"
#include "support/CtlRun.h"
#include "support/ScopedEnv.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"
#include "unit/ConnectionLoss.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace kemrul;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t TimeoutMs = 300;
// Far above any fault's own delays: reaching it means a wait that never ends.
constexpr auto HangBound = 20s;

const QString ReadFailed = QStringLiteral("Jednotka nekomunikuje nebo není podporována");
const QString Saved = QStringLiteral("Uložení proběhlo v pořádku");
const QString NotSaved = QStringLiteral("Neuloženo");

bool isWriteCommand(const QByteArray &line)
{
    const QByteArray command = line.mid(2);
    return command.startsWith("EW") || command.startsWith("EFW") || command.startsWith("EUW");
}

bool isReadCommand(const QByteArray &line)
{
    const QByteArray command = line.mid(2);
    return command.startsWith("ER") || command.startsWith("EFR") || command.startsWith("EUR");
}

double cpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

class Faults : public ::testing::Test
{
protected:
    ~Faults() override
    {
        windows.reset();
        usbLink().close();
        AsyncClose();
    }

    MainWindow &w() { return *windows.term; }

    // "Neuloženo" with the commands the unit did not confirm.
    bool notSavedSaid() { return !env.prompter.texts().filter(QRegularExpression(QStringLiteral("^") + NotSaved + "\n")).isEmpty(); }

    // The window as the program starts it, with the unit identified and read.
    void start()
    {
        windows = createProgramWindows({});
        w().startUpReplyTimeoutMs = TimeoutMs;
        w().runStartUp();
        ASSERT_TRUE(w().state().UnitIdentified);
        env.prompter.clear();
    }

    // Runs an operator action and fails the test when it does not come back in time.
    // An error thrown by a handler reaches the operator as the application's general error report
    // would show it.
    template<class F>
    void bounded(F action)
    {
        const auto begin = Clock::now();
        try {
            action();
        } catch (const Error &e) {
            env.prompter.message(MessageKind::Error, e.text());
        }
        EXPECT_LT(Clock::now() - begin, HangBound);
    }

    // The unit behaves again: a read goes through without a word and a save is confirmed.
    void usableAfterwards(sim::PtyHost &unit)
    {
        unit.setFaults({});
        env.prompter.clear();
        bounded([&] { w().ReadSetting->click(); });
        EXPECT_TRUE(w().state().UnitIdentified);
        EXPECT_TRUE(env.prompter.messages.empty()) << env.prompter.texts().join('|').toStdString();
        bounded([&] { w().BtnSend1->click(); });
        EXPECT_EQ(env.prompter.texts(), QStringList{Saved});
    }

    // Over the Port menu, as an operator would once the unit is back.
    void reopenThroughThePortMenu()
    {
        PortSetupDialog *setup = windows.setup.get();
        QTimer::singleShot(0, setup, [setup] {
            setup->BtnOpenClick();
            setup->accept();
        });
        w().PortMnu->trigger();
    }

    // The unit's side goes away once it has received `lines` lines. Its replies are slowed down
    // so that the exchange under way is still running then.
    std::thread killAfter(std::optional<test::SimUnit> &unit, int lines)
    {
        sim::UnitFaults slow;
        slow.replyDelayMs = 20;
        unit->host().setFaults(slow);
        return std::thread([&unit, lines] {
            unit->host().waitForLines(lines, 10000);
            unit.reset();
        });
    }

    test::UiEnvironment env;
    ProgramWindows windows;
};

TEST_F(Faults, WireFaultsDuringARead)
{
    struct Case
    {
        const char *name;
        sim::UnitFaults faults;
        QString message; // empty: nothing is told
        bool complete;
    };
    sim::UnitFaults underTimeout, overTimeout, split, crlf, garbage, overlong;
    underTimeout.replyDelayMs = TimeoutMs / 2;
    overTimeout.replyDelayMs = TimeoutMs + 150;
    split.splitReplies = true;
    split.splitPauseMs = TimeoutMs / 3;
    crlf.crlf = true;
    garbage.garbage = true;
    overlong.overlongChars = 400;
    const Case cases[] = {
        {"delay just under the time-out", underTimeout, QString(), true},
        {"delay just over the time-out", overTimeout, ReadFailed, false},
        {"split replies", split, QString(), true},
        {"CR LF endings", crlf, QString(), true},
        // The stray bytes reach the first byte read as a "$" number (the input table), which
        // names them and abandons the read.
        {"garbage before every reply", garbage,
         QStringLiteral("'$") + QChar(0xA5) + QChar(0xFF) + QStringLiteral("' není platné celé číslo"), false},
        // The padding follows the value: every value still reads as its first characters.
        {"over-long replies", overlong, QString(), true},
    };
    test::SimUnit unit("ZO64MPG");
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unit->setFaults(c.faults);
        unit->clearReceivedLines();
        env.prompter.clear();
        bounded([&] { w().ReadSetting->click(); });
        EXPECT_EQ(env.prompter.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << env.prompter.texts().join('|').toStdString();
        const QList<QByteArray> lines = unit->receivedLines();
        if (c.complete) {
            EXPECT_GT(lines.size(), 10);
        }
        for (const QByteArray &line : lines)
            EXPECT_FALSE(isWriteCommand(line)) << line.toStdString();
        // Late replies still on their way would answer the next commands; an operator tries
        // again after a moment, not within the same breath.
        if (c.faults.replyDelayMs > 0)
            QTest::qWait(2 * c.faults.replyDelayMs + 200);
        usableAfterwards(unit.host());
    }
}

TEST_F(Faults, OneSilentCommandInTheMiddleOfAReadOrASave)
{
    test::SimUnit unit("ZO64MPG");
    start();
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "read");
        // Find the commands of a clean run, then silence one in its middle.
        unit->clearReceivedLines();
        bounded([&] { (save ? w().BtnSend1 : w().ReadSetting)->click(); });
        QList<QByteArray> sent;
        for (const QByteArray &line : unit->receivedLines())
            if (save ? isWriteCommand(line) : isReadCommand(line))
                sent << line;
        ASSERT_GT(sent.size(), 4);
        const QByteArray silent = sent[sent.size() / 2];

        sim::UnitFaults faults;
        faults.silentCommands = {silent.mid(2)};
        unit->setFaults(faults);
        unit->clearReceivedLines();
        env.prompter.clear();
        bounded([&] { (save ? w().BtnSend1 : w().ReadSetting)->click(); });
        const QList<QByteArray> lines = unit->receivedLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.back(), silent) << "something went out after the command that got no reply";
        EXPECT_EQ(lines.count(silent), 1);
        if (save) {
            EXPECT_TRUE(notSavedSaid()) << env.prompter.texts().join('|').toStdString();
            for (const QByteArray &line : lines)
                EXPECT_EQ(lines.count(line), 1) << "sent twice: " << line.toStdString();
        } else {
            for (const QByteArray &line : lines)
                EXPECT_FALSE(isWriteCommand(line)) << line.toStdString();
        }
        usableAfterwards(unit.host());
    }
}

// The unit's side of the line is closed part-way through a read and through a save.
TEST_F(Faults, UnitKilledMidReadAndMidSave)
{
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "read");
        std::optional<test::SimUnit> unit(std::in_place, "ZO64MPG");
        start();
        const int loggedBefore = env.logLines().count(ConnectionLostText);
        unit->host().clearReceivedLines();
        std::thread killer = killAfter(unit, 12);
        bounded([&] { (save ? w().BtnSend1 : w().ReadSetting)->click(); });
        killer.join();
        EXPECT_FALSE(w().state().PortOpen);
        EXPECT_EQ(env.prompter.texts().count(ConnectionLostText), 1) << env.prompter.texts().join('|').toStdString();
        EXPECT_EQ(env.logLines().count(ConnectionLostText), loggedBefore + 1);
        if (save) {
            EXPECT_TRUE(notSavedSaid() || env.prompter.texts().contains(QStringLiteral("Jednotka nekomunikuje")))
                << env.prompter.texts().join('|').toStdString();
        }

        test::SimUnit back("ZO64MPG");
        w().state().ReplyTimeoutMs = TimeoutMs;
        reopenThroughThePortMenu();
        EXPECT_TRUE(w().state().UnitIdentified);
        usableAfterwards(back.host());
        windows.reset();
    }
}

// The device node goes while the port is open: the open port goes on working; opening it
// again finds no unit, says so, and nothing hangs.
TEST_F(Faults, DeviceNodeRemoved)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyKEMRUL"));
    sim::PtyHost unit({}, link);
    test::ScopedEnv com1("KEMRUL_COM1", QFile::encodeName(link));
    start();
    ASSERT_TRUE(QFile::remove(link));

    bounded([&] { w().ReadSetting->click(); });
    EXPECT_TRUE(env.prompter.messages.empty()) << env.prompter.texts().join('|').toStdString();

    env.prompter.clear();
    bounded([&] { reopenThroughThePortMenu(); });
    EXPECT_FALSE(w().state().UnitIdentified);
    bounded([&] { w().ReadSetting->click(); });
    EXPECT_FALSE(env.prompter.messages.empty());
    EXPECT_FALSE(env.prompter.texts().contains(ConnectionLostText));
}

// The window sits on the inputs page of a unit that vanished: told once, and no wait spins.
TEST_F(Faults, AVanishedDeviceDoesNotSpin)
{
    std::optional<test::SimUnit> unit(std::in_place, "ZO64MPG");
    start();
    w().PageControl->setCurrentIndex(1);
    ASSERT_TRUE(w().Tim->isActive());
    QTest::qWait(300);
    unit.reset();

    const double cpuBefore = cpuSeconds();
    const auto wallBefore = Clock::now();
    QTest::qWait(1500);
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    // A spinning wait costs most of a core; a sleeping one next to nothing. Loose on purpose.
    EXPECT_LT(cpu, 0.25 * wall) << "cpu " << cpu << " s in " << wall << " s";
    EXPECT_FALSE(w().Tim->isActive());
    EXPECT_EQ(env.prompter.texts(), QStringList{ConnectionLostText});
}

// The USB stand-in's device is closed part-way through a read.
TEST_F(Faults, UsbStandInClosedMidRead)
{
    std::optional<test::SimUnit> unit(std::in_place, "ZO64MPG");
    env.setUsbDevices(("Kemrul USB=" + unit->devicePath()).toUtf8());
    windows = createProgramWindows({});
    w().startUpReplyTimeoutMs = TimeoutMs;
    PortSetupDialog *setup = windows.setup.get();
    QTimer::singleShot(0, setup, [setup] {
        setup->findChild<QRadioButton *>(QStringLiteral("RBtnUSB"))->click();
        setup->ListView1->setCurrentItem(setup->ListView1->topLevelItem(0));
        setup->ListView1Click();
        setup->BtnOpenClick();
        setup->accept();
    });
    w().PortMnu->trigger();
    ASSERT_TRUE(usbLink().isOpen());
    w().state().ReplyTimeoutMs = TimeoutMs;
    ASSERT_TRUE(w().state().UnitIdentified);
    env.prompter.clear();

    unit->host().clearReceivedLines();
    std::thread killer = killAfter(unit, 12);
    bounded([&] { w().ReadSetting->click(); });
    killer.join();
    EXPECT_FALSE(usbLink().isOpen());
    EXPECT_FALSE(w().state().PortOpen);
    EXPECT_EQ(env.prompter.texts().count(ConnectionLostText), 1) << env.prompter.texts().join('|').toStdString();
}

// A second program on the unit's device under another name: kemrulctl says the port is busy and
// sends nothing while the window holds it; the window's own open says so while another holds it.
TEST_F(Faults, SecondProgramOnTheSameDeviceUnderAnotherName)
{
    test::SimUnit unit("ZO64MPG");
    QTemporaryDir dir;
    const QString otherName = dir.filePath(QStringLiteral("ttyOtherName"));
    ASSERT_TRUE(QFile::link(unit.devicePath(), otherName));
    start();

    unit->clearReceivedLines();
    QProcessEnvironment ctlEnv = QProcessEnvironment::systemEnvironment();
    ctlEnv.insert(QStringLiteral("KEMRUL_COM2"), otherName);
    const QString backup = dir.filePath(QStringLiteral("unit.kset"));
    const test::CtlRun r = test::kemrulctl({"--port", "COM2", "--timeout", "300", "backup", backup}, ctlEnv);
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("port busy"))) << r.err.toStdString();
    EXPECT_TRUE(unit->receivedLines().isEmpty());
    EXPECT_FALSE(QFile::exists(backup));
    usableAfterwards(unit.host());

    AsyncClose();
    SerialLink other;
    ASSERT_TRUE(other.open(otherName, 115200, 'n', 1, 8));
    env.prompter.clear();
    bounded([&] { reopenThroughThePortMenu(); });
    EXPECT_TRUE(env.prompter.texts().contains(portBusyText(QStringLiteral("COM1"), unit.devicePath())))
        << env.prompter.texts().join('|').toStdString();
    EXPECT_FALSE(w().state().PortOpen);
    EXPECT_FALSE(asyncLink().isOpen());

    other.close();
    bounded([&] { reopenThroughThePortMenu(); });
    EXPECT_TRUE(asyncLink().isOpen());
}

// The unit refuses writes ("1,"): the save, the restore and the driver transfer each say so,
// naming the refused commands, report no success, and still send every command once.
TEST_F(Faults, RefusedWritesInASaveARestoreAndADriverTransfer)
{
    test::SimUnit unit("DU76");
    const QString backup = env.home() + QStringLiteral("/unit.kset");
    const test::CtlRun made = test::kemrulctl({"--port", unit.devicePath(), "--timeout", "500", "backup", backup});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    start();

    sim::UnitFaults refusing;
    refusing.refusedCommands = {"EW05*", "MYEW6C*"};
    unit->setFaults(refusing);
    const auto onceEach = [&] {
        const QList<QByteArray> lines = unit->receivedLines();
        for (const QByteArray &line : lines) {
            if (isWriteCommand(line)) {
                EXPECT_EQ(lines.count(line), 1) << "sent twice: " << line.toStdString();
            }
        }
    };

    SCOPED_TRACE("save");
    unit->clearReceivedLines();
    env.prompter.clear();
    const int logBefore = env.logLines().size();
    bounded([&] { w().BtnSend1->click(); });
    QStringList texts = env.prompter.texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(NotSaved + "\n")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("\nEW05,")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("\n!0MYEW6C,")) << texts[0].toStdString();
    const QStringList logged = env.logLines().mid(logBefore).filter(QStringLiteral("[QDX SAVE]:not confirmed "));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(" !0MYEW6C,") && logged[0].contains(" EW05,")) << logged[0].toStdString();
    EXPECT_TRUE(unit->receivedLines().contains("!0EW06,00") || unit->receivedLines().size() > 20) << "the rest still went";
    onceEach();

    SCOPED_TRACE("restore");
    unit->clearReceivedLines();
    env.prompter.clear();
    env.prompter.fileNames = {backup};
    env.prompter.answers = {true}; // write the file into this unit
    bounded([&] { w().findChild<QAction *>(QStringLiteral("ObnovaMnu"))->trigger(); });
    texts = env.prompter.texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Obnovení nedokončeno"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("!0MYEW6C,")) << texts[0].toStdString();
    onceEach();

    SCOPED_TRACE("driver transfer");
    unit->clearReceivedLines();
    env.prompter.clear();
    DriverDialog &drivers = *windows.driverDialog;
    drivers.setCurrentAxis(1);
    bounded([&] { drivers.BitBtnSaveQDXClick(); });
    texts = env.prompter.texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Chyba ulozeni:\n!0MYEW6C,"))) << texts[0].toStdString();
    EXPECT_EQ(unit->receivedLines().size(), 11);

    usableAfterwards(unit.host());
}

} // namespace
