/*
 * Tests the configuration program's main window, help window, port setup dialog and message
 * prompter against a simulated unit, and also run the program itself as a separate process. A
 * fixture builds a MainWindow with a chosen reply time-out. Each test runs the start-up by showing
 * the window or calling runStartUp, then checks state(), controls looked up by object name, the
 * log lines and prompter messages gathered by test::UiEnvironment, and the command lines the
 * SimUnit received. The serial link behind asyncLink() is shared across windows. So each fixture
 * closes it on teardown, and tests that open a second window or unit call AsyncClose first.
 */
#include "app/ui/MainWindow.h"

#include "base/Error.h"
#include "app/ui/HelpWindow.h"
#include "base/ui/QtPrompter.h"
#include "app/ui/Application.h"
#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/PortSetupDialog.h"
#include "support/CtlRun.h"
#include "support/SimUnit.h"
#include "support/StartUp.h"
#include "support/StoredSettings.h"
#include "support/UiTestHelpers.h"
#include "unit/ConnectionLoss.h"
#include "unit/Identification.h"
#include "unit/RegisterMap.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QWindow>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace kemrul;

namespace {

// Title expected after a start-up that found a unit on COM1 at 115200; the creation title differs
// (see the first test).
const QString NoUnitStartTitle = QStringLiteral("Kemrul config v2.3-COM1 - 115200");

class MainWindowTest : public ::testing::Test
{
protected:
    // Closes the shared serial link so a port left open by a test cannot answer in the next one.
    ~MainWindowTest() override { AsyncClose(); }

    // A main window as the program creates it; the start-up sequence has not run yet. Where a
    // simulated unit answers it gets a roomy time-out; where none does, the usual one.
    MainWindow &window(const QStringList &arguments = {}, std::uint32_t replyTimeoutMs = RoomyTimeoutMs)
    {
        // Assigning replaces any earlier window, which is destroyed only after the new one exists;
        // tests that build several windows rely on this.
        m_window = std::make_unique<MainWindow>(arguments);
        // Both time-outs are set: the first governs the start-up search, the second every later
        // exchange. A test changing one must decide about the other.
        m_window->startUpReplyTimeoutMs = replyTimeoutMs;
        m_window->state().ReplyTimeoutMs = replyTimeoutMs;
        return *m_window;
    }
    // 500 ms leaves a simulated unit room to answer on a loaded machine; 50 ms keeps a search that
    // finds nothing short.
    static constexpr std::uint32_t RoomyTimeoutMs = 500;
    static constexpr std::uint32_t UsualTimeoutMs = 50;

    // Looks the page up by object name. A name that is not one of PageControl's pages gives index
    // -1, which these tests expect to read as not visible.
    bool pageVisible(const char *page) const
    {
        QTabWidget *tabs = m_window->PageControl;
        return tabs->isTabVisible(tabs->indexOf(m_window->control(QLatin1String(page))));
    }

    // Reads column 1 of the inputs grid, where the poll writes each input's state; a missing cell
    // yields an empty string rather than a null dereference.
    QString stav(int row) const
    {
        auto *grid = m_window->control<QTableWidget>(QStringLiteral("StrGridVstupy"));
        const QTableWidgetItem *item = grid->item(row, 1);
        return item ? item->text() : QString();
    }

    // Holds the log, the definitions folder, the last-port file and a recording prompter that the
    // tests inspect instead of real message boxes.
    test::UiEnvironment env;
    std::unique_ptr<MainWindow> m_window;
};

// Construction alone must not start the poll timer or touch the port; only the log opening lines
// are written.
TEST_F(MainWindowTest, CreationSetsTheNoUnitTitleAndStartsTheLogRun)
{
    MainWindow &w = window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kemrul config v3.7 - Žádná jednotka"));
    EXPECT_FALSE(w.Tim->isActive());
    EXPECT_EQ(w.Tim->interval(), 100);
    // Opens large enough for its pages: nothing is squeezed below what it needs.
    const QSize client = w.centralWidget()->size();
    // expandedTo returns the client size unchanged only if no dimension is smaller than the
    // minimum size hint.
    EXPECT_EQ(client.expandedTo(w.centralWidget()->minimumSizeHint()), client);
    EXPECT_EQ(w.PageControl->currentWidget(), w.control(QStringLiteral("TabSheetDrivers")));
    // The mnemonic ampersand is stripped before comparing, so the caption check ignores which
    // letter is the shortcut.
    EXPECT_EQ(w.ReadSetting->text().remove(QLatin1Char('&')), QStringLiteral("Načíst z QDX   "));
    EXPECT_EQ(w.btexit->toolTip(), QStringLiteral("Ukončí program"));
    EXPECT_EQ(env.logLines(), (QStringList{"======", "KemrulConfig start"}));
    EXPECT_TRUE(QDir(env.definitionsFolder()).exists());
}

// Files are created empty because only their names and extensions decide which list shows them.
TEST_F(MainWindowTest, FileListsShowTheDefinitionFiles)
{
    QDir().mkpath(env.definitionsFolder());
    for (const char *name : {"a.pindef", "b.machdef", "c.motdef", "d.pindef"}) {
        QFile f(env.definitionsFolder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    MainWindow &w = window();
    auto names = [&](const char *list) {
        QStringList items;
        auto *box = w.control<QListWidget>(QLatin1String(list));
        for (int i = 0; i < box->count(); ++i)
            items << box->item(i)->text();
        return items;
    };
    // Each list filters by extension: a.pindef and d.pindef land in FLBoxDef, b.machdef in
    // FLBoxMach, and c.motdef in neither of these two lists.
    EXPECT_EQ(names("FLBoxDef"), (QStringList{"a.pindef", "d.pindef"}));
    EXPECT_EQ(names("FLBoxMach"), (QStringList{"b.machdef"}));
}

TEST_F(MainWindowTest, StartUpWithAUnitIdentifiesReadsAndRemembersThePort)
{
    // A simulated unit answering with this identity; while it lives, the window's search finds it.
    test::SimUnit unit("ZO64MPG V1");
    MainWindow &w = window();
    ASSERT_TRUE(test::showAndWaitForStartUp(w)); // the first showing runs the start-up sequence

    EXPECT_TRUE(w.startUpDone());
    EXPECT_EQ(w.windowTitle(), NoUnitStartTitle);
    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_TRUE(w.state().HasMpg);
    EXPECT_EQ(w.EditVerKt->text(), QStringLiteral("ZO64MPG V1"));
    EXPECT_EQ(w.EditKtID->text(), QStringLiteral("12345678"));
    const QStringList log = env.logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("QDX:ZO64MPG V1")));
    EXPECT_TRUE(log.contains(QStringLiteral("ID:12345678")));
    EXPECT_TRUE(log.contains(QStringLiteral("[QDX READ]")));
    // The last-port file is rewritten in upper case, one KEY=value pair per line with CRLF
    // endings.
    EXPECT_EQ(env.lastPort(), QByteArray("PORT=COM1\r\nBAUD=115200\r\n"));
    EXPECT_FALSE(pageVisible("debug"));
    EXPECT_FALSE(w.state().DebugMode);
    EXPECT_TRUE(env.prompter.messages.empty());
    // The read went out after the identification, over the open port.
    const QList<QByteArray> lines = unit->receivedLines();
    // At least three lines: the two identification commands, then at least one command of the
    // read.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("!0Q"));
    EXPECT_EQ(lines[1], QByteArray("!0?"));
}

// Notes what the operator sees when the first exchange of the start-up goes out.
class WatchedTermForm : public MainWindow
{
public:
    using MainWindow::MainWindow;

    struct Seen
    {
        bool visible = false;
        bool exposed = false;
        QString status;
        bool busyCursor = false;
    };
    std::optional<Seen> atFirstExchange;

    // Overridden because the start-up asks for the link at each exchange. Only the first call is
    // recorded, so later exchanges cannot overwrite what the operator saw at the start. The base
    // link is still returned, so the exchanges themselves are unchanged.
    Link *linkInUse() override
    {
        if (!atFirstExchange) {
            Seen seen;
            seen.visible = isVisible();
            // windowHandle() may be null before the window is shown, so it is checked first.
            seen.exposed = windowHandle() && windowHandle()->isExposed();
            seen.status = statusBar()->currentMessage();
            const QCursor *cursor = QGuiApplication::overrideCursor();
            // Only the application-wide override cursor is inspected; a cursor set on a single
            // widget would not count.
            seen.busyCursor = cursor && cursor->shape() == Qt::WaitCursor;
            atFirstExchange = seen;
        }
        return MainWindow::linkInUse();
    }
};

TEST_F(MainWindowTest, TheWindowIsOnScreenBeforeTheStartUpExchangesAndBusyDuringThem)
{
    test::SimUnit unit("ZO64MPG");
    // Built directly instead of through window() so the watching subclass is the one shown.
    WatchedTermForm w{QStringList()};
    w.startUpReplyTimeoutMs = RoomyTimeoutMs;
    QSignalSpy finished(&w, &MainWindow::startUpFinished);

    // show() must return before any exchange; the start-up is expected to run later from the event
    // loop.
    w.show();
    EXPECT_FALSE(w.startUpDone());
    EXPECT_FALSE(w.atFirstExchange.has_value()) << "the exchanges ran before the window was shown";
    // qWaitFor keeps the event loop running, so the deferred start-up proceeds while the test
    // waits, for at most 30 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.startUpDone(); }, 30000));

    ASSERT_TRUE(w.atFirstExchange.has_value());
    EXPECT_TRUE(w.atFirstExchange->visible);
    EXPECT_TRUE(w.atFirstExchange->exposed);
    EXPECT_EQ(w.atFirstExchange->status, QStringLiteral("Čtení jednotky…"));
    EXPECT_TRUE(w.atFirstExchange->busyCursor);

    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_TRUE(env.logLines().contains(QStringLiteral("[QDX READ]")));
    // After the start-up the busy status text and wait cursor are both removed, and
    // startUpFinished fired exactly once.
    EXPECT_EQ(w.statusBar()->currentMessage(), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(MainWindowTest, TheStartUpReadIsNotUndoneByTheInputPageSetUp)
{
    test::SimUnit unit("ZO64MPG");
    unit->withUnit([](sim::UnitSim &u) {
        u.image()[0x07] = 0x05; // reference start on INT 5
        u.image()[0x08] = 0x03; // inputs 0 and 1 enabled
        u.image()[0x0A] = 0x80; // input 7 inverted
    });
    MainWindow &w = window();
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);

    // Grid rows are input number plus one. So with byte 0x08 = 0x03, rows 1 and 2 show "1" in
    // column 4 and row 3 shows "0". Input 7's inversion shows as "1" in row 8, column 3.
    auto *grid = w.control<QTableWidget>(QStringLiteral("StrGridVstupy"));
    EXPECT_EQ(grid->item(1, 4)->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->item(2, 4)->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->item(3, 4)->text(), QStringLiteral("0"));
    EXPECT_EQ(grid->item(8, 3)->text(), QStringLiteral("1"));
    // Byte 0x07 = 5 makes the label beside input 5 name the reference start, while other inputs
    // such as 3 keep an empty label.
    EXPECT_EQ(w.control<QLabel>(QStringLiteral("in5descp"))->text(), QStringLiteral("Vstup pro start referencí"));
    EXPECT_EQ(w.control<QLabel>(QStringLiteral("in3descp"))->text(), QString());
}

// A failure after the identification (here the last-port file cannot be replaced) reaches the
// operator through the general error report; the rest of the sequence does not run.
TEST_F(MainWindowTest, AFailingStartUpStepIsReportedToTheOperator)
{
    // Creating a directory inside the last-port path makes that path a directory, so the file
    // cannot be replaced.
    QDir().mkpath(env.lastPortPath() + QStringLiteral("/blocked"));
    test::SimUnit unit("KT84");
    MainWindow &w = window();
    ASSERT_TRUE(test::showAndWaitForStartUp(w));

    EXPECT_TRUE(w.state().UnitIdentified);
    ASSERT_EQ(env.prompter.messages.size(), 1u);
    EXPECT_EQ(env.prompter.messages[0].kind, MessageKind::Error);
    // The title stays the no-unit title because the step that would set it comes after the failing
    // one.
    EXPECT_EQ(w.windowTitle(), MainWindow::noUnitTitle());
    // The window is not left busy.
    EXPECT_EQ(w.statusBar()->currentMessage(), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Through the windows and the unit: what one window saves, a window of the next run reads back.
TEST_F(MainWindowTest, SavedSettingsComeBackInTheNextRun)
{
    test::SimUnit unit("ZO64MPG");
    MainWindow &first = window();
    first.runStartUp();
    ASSERT_TRUE(first.state().UnitIdentified);
    // Touches settings across several pages, including one inputs-grid cell, so the round trip
    // covers combo items, edits and the grid.
    first.apply({UiStep::selectItem(QStringLiteral("AxisLink"), 2), UiStep::selectItem(QStringLiteral("OUT3"), 7),
                 UiStep::selectItem(QStringLiteral("MpgUsage"), 1), UiStep::selectItem(QStringLiteral("StartNum"), 4),
                 UiStep::setText(QStringLiteral("BreakDelay"), QStringLiteral("25")),
                 UiStep::setText(QStringLiteral("HiLimitX"), QStringLiteral("512.5")),
                 UiStep::setCell(QStringLiteral("StrGridVstupy"), 3, 3, QStringLiteral("1"))});
    // Cleared so the only message left to check is the save confirmation.
    env.prompter.clear();
    first.BtnSend1->click();
    EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Uložení proběhlo v pořádku")});
    const ControlSnapshot saved = first.snapshot();
    // Closing the link lets the second window's start-up open the port afresh, as a new run of the
    // program would.
    AsyncClose();

    MainWindow &second = window();
    second.runStartUp();
    ASSERT_TRUE(second.state().UnitIdentified);
    const ControlSnapshot read = second.snapshot();
    for (const test::StoredSetting &setting : test::storedSettingsOf(QStringLiteral("ZO64MPG")))
        EXPECT_EQ(test::storedValue(read, setting).toStdString(), test::storedValue(saved, setting).toStdString());
    EXPECT_EQ(read.item(QStringLiteral("AxisLink")), 2);
    EXPECT_EQ(read.textOf(QStringLiteral("BreakDelay")), QStringLiteral("25"));
    // The reference-start input chosen through StartNum in the first run is labelled again after
    // the read.
    EXPECT_EQ(second.control<QLabel>(QStringLiteral("in6descp"))->text(), QStringLiteral("Vstup pro start referencí"));
}

TEST_F(MainWindowTest, StartUpWithoutAUnitShowsNotFoundAndLeavesLastPortAlone)
{
    // No SimUnit exists here, so the short time-out keeps the fruitless search brief.
    MainWindow &w = window({}, UsualTimeoutMs);
    w.runStartUp();

    // Nothing answered and nothing is open: no port to name.
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Kemrul config v3.7 - Žádný port"));
    EXPECT_FALSE(w.state().UnitIdentified);
    EXPECT_EQ(w.EditVerKt->text(), QStringLiteral("Jednotka nenalezena"));
    EXPECT_EQ(w.EditKtID->text(), QStringLiteral("Nezjištěno"));
    // A failed search must not create or overwrite the last-port file.
    EXPECT_FALSE(QFile::exists(env.lastPortPath()));
    EXPECT_FALSE(asyncLink().isOpen());
    EXPECT_FALSE(w.control(QStringLiteral("PWM"))->isEnabled());
    EXPECT_FALSE(w.control(QStringLiteral("MpgUsage"))->isEnabled());
    EXPECT_FALSE(env.logLines().contains(QStringLiteral("[QDX READ]")));

    // Start-up runs once: a later showing does not run it again.
    const int lines = env.logLines().size();
    w.show();
    // Gives any deferred start-up the chance to run; the log length staying the same shows it did
    // not.
    QTest::qWait(100);
    EXPECT_EQ(env.logLines().size(), lines);
}

TEST_F(MainWindowTest, OnlyTheExactArgumentDebugShowsTheDebugPage)
{
    struct Case
    {
        QStringList arguments;
        bool debug;
    };
    // Only a single, lower-case "debug" enables debug mode: another case or a preceding argument
    // does not.
    const Case cases[] = {
        {{"debug"}, true},
        {{"DEBUG"}, false},
        {{"Debug"}, false},
        {{}, false},
        {{"x", "debug"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // window() replaces the previous case's window, so every case starts from a fresh one.
        MainWindow &w = window(c.arguments, UsualTimeoutMs);
        w.runStartUp();
        EXPECT_EQ(w.state().DebugMode, c.debug);
        EXPECT_EQ(pageVisible("debug"), c.debug);
    }
}

TEST_F(MainWindowTest, DebugModeUnlocksTheLowerSoftLimitsOfAnMpgUnit)
{
    test::SimUnit unit("ZO64MPG");
    unit->withUnit([](sim::UnitSim &u) { u.image()[0x06] = 0x02; }); // MPG used, limits on
    MainWindow &w = window({"debug"});
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);
    EXPECT_TRUE(pageVisible("debug"));
    for (const char *name : {"LoLimitX", "LoLimitY", "LoLimitZ"})
        EXPECT_TRUE(w.control(QLatin1String(name))->isEnabled()) << name;
    AsyncClose();

    test::SimUnit again("ZO64MPG");
    again->withUnit([](sim::UnitSim &u) { u.image()[0x06] = 0x02; });
    // "DEBUG" does not enable debug mode, so this window shows the locking that applies without
    // it.
    MainWindow &plain = window({"DEBUG"});
    plain.runStartUp();
    ASSERT_TRUE(plain.state().UnitIdentified);
    EXPECT_FALSE(pageVisible("debug"));
    // Without debug mode the MPG group and "Mpg - omezení limit" leave them locked.
    ASSERT_EQ(plain.snapshot().item(QStringLiteral("MpgUsage")), 1);
    // MPG usage item 1 unlocks the upper limits while the lower ones stay locked.
    EXPECT_TRUE(plain.control(QStringLiteral("HiLimitX"))->isEnabled());
    for (const char *name : {"LoLimitX", "LoLimitY", "LoLimitZ"})
        EXPECT_FALSE(plain.control(QLatin1String(name))->isEnabled()) << name;
}

// The A-axis MPG fields are never read or written: nothing may be typed into them, whatever
// unlocks the rest of the page.
TEST_F(MainWindowTest, FieldsTheUnitDoesNotStoreCannotBeEdited)
{
    test::SimUnit unit("ZO64MPG");
    unit->withUnit([](sim::UnitSim &u) { u.image()[0x06] = 0x01; }); // MPG used, limits off
    MainWindow &w = window({"debug"});
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);
    ASSERT_TRUE(w.control(QStringLiteral("GearX"))->isEnabled());
    // Factory values rerun the rules that normally enable fields, so the A-axis fields must stay
    // locked even after them.
    w.Button1->click(); // factory values run the usage rule and the identification once more
    // Forces MPG usage and the MPG group on, the strongest unlocking available, before the checks.
    w.apply(ApplyMpgUsage(2, true));
    w.apply(EnableMpgGroup(true));
    for (const char *name : {"LoLimitA", "HiLimitA", "GearA", "RefSpeedA"}) {
        SCOPED_TRACE(name);
        auto *edit = w.control<QLineEdit>(QLatin1String(name));
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->isEnabled());
        // Disabled and read-only together, with a tooltip explaining why. Typing "12" must leave
        // the text unchanged.
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->toolTip().isEmpty());
        const QString before = edit->text();
        QTest::keyClicks(edit, QStringLiteral("12"));
        EXPECT_EQ(edit->text(), before);
    }
}

TEST_F(MainWindowTest, LastPortInSmallLettersOpensThatPortAtThatSpeed)
{
    // Keys and value in lower case with CRLF endings test that the reader ignores case.
    env.writeLastPort("port=com3\r\nbaud=57600\r\n");
    test::SimUnit unit("DI94MPG", 3);
    MainWindow &w = window();
    w.runStartUp();

    EXPECT_EQ(unit->lineSpeed(), 57600u);
    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_EQ(w.state().PortName, QStringLiteral("COM3"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kemrul config v2.3-COM3 - 57600"));
    // The file is written back in the normalised upper-case form.
    EXPECT_EQ(env.lastPort(), QByteArray("PORT=COM3\r\nBAUD=57600\r\n"));
    EXPECT_TRUE(env.logLines().contains(QStringLiteral("LastPort Read. Port:COM3 Baud:57600")));
}

TEST_F(MainWindowTest, LastPortNamingUsbOpensNoSerialPort)
{
    // A port named USB opens no serial port, so the simulated serial unit hears nothing and stays
    // unidentified.
    env.writeLastPort("PORT=USB\r\nBAUD=115200\r\n");
    test::SimUnit unit("ZO64MPG");
    MainWindow &w = window({}, UsualTimeoutMs);
    w.runStartUp();

    EXPECT_TRUE(unit->receivedLines().isEmpty());
    EXPECT_FALSE(w.state().UnitIdentified);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Kemrul config v3.7 - Žádný port"));
}

// Every model, through the window's own identification over a real serial link.
TEST_F(MainWindowTest, IdentificationAdaptsTheWindowToEveryModel)
{
    // One row per identity. It gives the expected capabilities, the single family flag or none,
    // the one picture shown, which pages and output controls are available, and whether MPG usage
    // can be edited.
    struct Case
    {
        const char *identity;
        bool hasMpg;
        bool pins;
        std::optional<ModelFamily> flag;
        const char *picture;
        bool inputsPage, mpgPage, pinPage, driversPage;
        bool pwm, out2, mpgUsage;
    };
    const Case cases[] = {
        {"ZO64MPG", true, false, ModelFamily::ZO64, "img64", true, true, false, false, true, true, true},
        {"ZO64", false, false, ModelFamily::ZO64, "img64", true, true, false, false, true, true, false},
        {"ZI66", false, false, ModelFamily::ZI66, "img66", false, false, false, false, false, false, false},
        // Only characters 3 to 7 count; after another model, so that a miss cannot pass unseen.
        {"DA1040", false, true, std::nullopt, "img104", false, false, true, false, false, false, false},
        {"RI74MPG", true, false, ModelFamily::RI74, "img74", true, true, false, false, true, true, true},
        {"RI74XYZ", false, false, ModelFamily::RI74, "img74", true, true, false, false, true, true, false},
        {"DU76", false, false, ModelFamily::DU76, "img76a", false, false, false, true, true, true, false},
        {"KT84", false, false, std::nullopt, "img84", false, false, false, false, false, false, false},
        {"DI94MPG", true, false, ModelFamily::DI94, "img94", true, true, false, false, true, true, true},
        {"DA104", false, true, std::nullopt, "img104", false, false, true, false, false, false, false},
        {"DO114 V2", true, false, ModelFamily::DO114, "img64", true, true, false, false, true, true, true},
        {"ZA124", false, false, ModelFamily::ZA124, "Img124", false, false, false, false, false, false, false},
        {"KT134", false, false, ModelFamily::ZA124, "Img124", false, false, false, false, false, false, false},
    };
    // Every model picture; for each case exactly the expected one must be visible and all others
    // hidden.
    const char *const pictures[] = {"img64", "img66", "img74", "img76a", "img76b", "img84", "img94", "img104", "Img124"};

    MainWindow &w = window();
    // Marks the port as open so IdentifyUnit talks to the unit directly, without a start-up.
    w.state().PortOpen = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identity);
        test::SimUnit unit(c.identity);
        // The link is reopened per case because the previous case's unit is destroyed at the end
        // of the loop body.
        ASSERT_TRUE(AsyncOpen(QStringLiteral("COM1"), 115200, 'n', 1, 8));
        w.IdentifyUnit();

        EXPECT_TRUE(w.state().UnitIdentified);
        EXPECT_EQ(w.state().HasMpg, c.hasMpg);
        EXPECT_EQ(w.state().PinAssignable, c.pins);
        ModelFlagSet expected;
        if (c.flag)
            expected.set(*c.flag);
        // Comparing whole sets catches a flag left over from the previous case, not just a missing
        // one.
        EXPECT_TRUE(w.state().ModelFlags == expected); // one family at a time
        EXPECT_EQ(w.EditVerKt->text(), QLatin1String(c.identity));
        for (const char *picture : pictures)
            EXPECT_EQ(!w.control(QLatin1String(picture))->isHidden(), qstrcmp(picture, c.picture) == 0) << picture;
        // Captioned with the model identified ("DO114 V2" shows DO114, never the ZO64 it shares with).
        const QString caption = w.control(QLatin1String(c.picture))->toolTip();
        // The caption is a prefix of the identity, e.g. "DO114" for "DO114 V2". KT134 is shown
        // with the ZA124 picture but captioned with its own name.
        EXPECT_TRUE(QLatin1String(c.identity).startsWith(caption) || caption == QStringLiteral("KT134")) << caption.toStdString();
        EXPECT_EQ(pageVisible("TabSheetVstupy"), c.inputsPage);
        EXPECT_EQ(pageVisible("TabSheetMpg"), c.mpgPage);
        EXPECT_EQ(pageVisible("TabSheetPin"), c.pinPage);
        EXPECT_EQ(pageVisible("TabSheetDrivers"), c.driversPage);
        EXPECT_EQ(w.control(QStringLiteral("PWM"))->isEnabled(), c.pwm);
        EXPECT_EQ(w.control(QStringLiteral("OUT2"))->isEnabled(), c.out2);
        EXPECT_EQ(w.control(QStringLiteral("MpgUsage"))->isEnabled(), c.mpgUsage);
        AsyncClose();
    }
}

// Hiding the page that shows must not leave the operator on whichever page Qt picks next.
TEST_F(MainWindowTest, APageHiddenByAProfileGivesWayToTheFirstVisiblePage)
{
    struct Case
    {
        const char *identity;
        QStringList arguments;
        const char *page;
    };
    // For ZO64MPG and DA104 the initially current drivers page is hidden, so the first visible
    // page, the outputs page, becomes current.
    const Case cases[] = {
        {"ZO64MPG", {}, "TabSheetVystupy"},
        {"ZO64MPG", {"debug"}, "TabSheetVystupy"},
        {"DA104", {}, "TabSheetVystupy"},
        {"DU76", {}, "TabSheetDrivers"}, // still shown: it stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identity + (" " + c.arguments.join(' ')).toStdString());
        test::SimUnit unit(c.identity);
        MainWindow &w = window(c.arguments);
        w.runStartUp();
        ASSERT_TRUE(w.state().UnitIdentified);
        EXPECT_EQ(w.PageControl->currentWidget(), w.control(QLatin1String(c.page)));
        AsyncClose();
    }

    // The operator on "MPG/Stroj" when another profile hides it.
    MainWindow &w = window({"debug"}, UsualTimeoutMs);
    w.runStartUp();
    w.control<QAbstractButton>(QStringLiteral("SpeedButton1"))->click(); // "64"
    w.PageControl->setCurrentWidget(w.control(QStringLiteral("TabSheetMpg")));
    // The "104" profile hides the MPG page the operator is on, so the view must move to the
    // outputs page.
    w.control<QAbstractButton>(QStringLiteral("SpeedButton6"))->click(); // "104"
    EXPECT_EQ(w.PageControl->currentWidget(), w.control(QStringLiteral("TabSheetVystupy")));
}

TEST_F(MainWindowTest, AnUnknownIdentityKeepsThePreviousProfile)
{
    MainWindow &w = window();
    w.state().PortOpen = true;
    {
        test::SimUnit unit("DO114");
        // The known DO114 identity sets the profile that the unknown identity below must leave in
        // place.
        AsyncOpen(QStringLiteral("COM1"), 115200, 'n', 1, 8);
        w.IdentifyUnit();
        AsyncClose();
    }
    ASSERT_TRUE(w.state().HasMpg);
    // Lower-case "zo64" does not match any model, so nothing of the DO114 profile may change.
    test::SimUnit unit("zo64MPG");
    AsyncOpen(QStringLiteral("COM1"), 115200, 'n', 1, 8);
    w.IdentifyUnit();

    // An unmatched identity still counts as identified and is shown verbatim in EditVerKt.
    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_TRUE(w.state().HasMpg);
    EXPECT_TRUE(w.state().ModelFlags.has(ModelFamily::DO114));
    EXPECT_TRUE(pageVisible("TabSheetMpg"));
    EXPECT_FALSE(w.control(QStringLiteral("img64"))->isHidden());
    EXPECT_EQ(w.EditVerKt->text(), QStringLiteral("zo64MPG"));
}

TEST_F(MainWindowTest, DebugModelButtonsApplyProfilesWithoutTouchingTheCapabilities)
{
    MainWindow &w = window({"debug"}, UsualTimeoutMs);
    w.runStartUp();
    // Copied so the capability fields can be compared after the profile buttons.
    const RunState before = w.state();

    w.control<QAbstractButton>(QStringLiteral("SpeedButton7"))->click(); // "114" applies DA104
    EXPECT_TRUE(pageVisible("TabSheetPin"));
    EXPECT_FALSE(w.control(QStringLiteral("img104"))->isHidden());
    EXPECT_EQ(w.state().UnitIdentified, before.UnitIdentified);
    EXPECT_EQ(w.state().HasMpg, before.HasMpg);
    EXPECT_EQ(w.state().PinAssignable, before.PinAssignable);
    // The DA104 profile has no family flag in the identification table, so the flag set stays as
    // it was.
    EXPECT_TRUE(w.state().ModelFlags == before.ModelFlags);

    w.control<QAbstractButton>(QStringLiteral("SpeedButton1"))->click(); // "64"
    // The "64" profile sets its family flag, yet HasMpg, a capability, keeps its earlier value.
    EXPECT_TRUE(w.state().ModelFlags.has(ModelFamily::ZO64));
    EXPECT_FALSE(pageVisible("TabSheetPin"));
    EXPECT_TRUE(pageVisible("TabSheetMpg"));
    EXPECT_EQ(w.state().HasMpg, before.HasMpg);
}

TEST_F(MainWindowTest, ThePollShowsTheInputStatesOnTheInputsPage)
{
    test::SimUnit unit("ZO64MPG");
    // Low byte 0x1F sets bits 0 to 4, so rows 1 to 5 read "1" and rows 6 to 8 read "0". High byte
    // 0x02 gives row 9 "0" and row 10 "1".
    unit->setInputs(0x021F); // I1 answers 1F, I2 answers 02
    MainWindow &w = window();
    w.runStartUp();
    ASSERT_TRUE(w.state().HasMpg);

    // Page index 1 is the inputs page; selecting it starts the poll timer and sets the operation
    // word to "stav".
    w.PageControl->setCurrentIndex(1);
    EXPECT_TRUE(w.Tim->isActive());
    EXPECT_EQ(w.state().CurrentOperation, QStringLiteral("stav"));
    EXPECT_EQ(w.ReadInputStatus(), 0x021F);
    const char *expected[] = {"1", "1", "1", "1", "1", "0", "0", "0", "0", "1"};
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(stav(row), QLatin1String(expected[row - 1])) << "row " << row;

    // A reply that does not come shows every input as "0"; the poll goes on.
    sim::UnitFaults faults;
    faults.silentCommands = {"I2"};
    unit->setFaults(faults);
    // A poll tick run by hand so the silent I2 takes effect without waiting for the timer.
    w.TimTimer();
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(stav(row), QStringLiteral("0")) << "row " << row;
    EXPECT_TRUE(w.Tim->isActive());

    // Leaving the inputs page stops the timer.
    w.PageControl->setCurrentIndex(0);
    EXPECT_FALSE(w.Tim->isActive());
}

// An identification while the poll runs (Port menu, factory values) leaves "check" as the
// operation word; the next poll still asks for the inputs only.
TEST_F(MainWindowTest, ThePollAsksForTheInputsAfterAnIdentification)
{
    test::SimUnit unit("DO114");
    unit->setInputs(0x0001);
    MainWindow &w = window();
    w.runStartUp();
    w.PageControl->setCurrentIndex(1);
    ASSERT_TRUE(w.Tim->isActive());

    w.IdentifyUnit();
    ASSERT_EQ(w.state().CurrentOperation, QStringLiteral("check"));
    // Cleared so only the commands of the next tick are compared.
    unit->clearReceivedLines();
    w.TimTimer();
    // Exactly the two input queries, despite "check" still being the operation word.
    EXPECT_EQ(unit->receivedLines(), (QList<QByteArray>{"!0I1", "!0I2"}));
    // Inputs 0x0001: only the lowest bit is set, so row 1 reads "1" and row 2 "0".
    EXPECT_EQ(stav(1), QStringLiteral("1"));
    EXPECT_EQ(stav(2), QStringLiteral("0"));
}

TEST_F(MainWindowTest, WithoutAnMpgThePageChangeAndThePollDoNothing)
{
    test::SimUnit unit("ZI66");
    MainWindow &w = window();
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);
    ASSERT_FALSE(w.state().HasMpg);
    // Kept to show that selecting the inputs page without an MPG leaves the operation word
    // untouched.
    const QString operation = w.state().CurrentOperation;

    w.PageControl->setCurrentIndex(1);
    EXPECT_FALSE(w.Tim->isActive());
    EXPECT_EQ(w.state().CurrentOperation, operation);
    unit->clearReceivedLines();
    w.TimTimer();
    // A tick run by hand sends nothing when the unit has no MPG.
    EXPECT_TRUE(unit->receivedLines().isEmpty());
}

TEST_F(MainWindowTest, TheDebugPageShowsEveryTransactionAndScrollsOneLinePerEvent)
{
    test::SimUnit unit("ZO64MPG");
    MainWindow &w = window({"debug"});
    ASSERT_TRUE(test::showAndWaitForStartUp(w));
    ASSERT_TRUE(w.state().UnitIdentified);
    w.PageControl->setCurrentWidget(w.control(QStringLiteral("debug")));

    auto *commands = w.control<QPlainTextEdit>(QStringLiteral("MemoMakro1"));
    auto *replies = w.control<QPlainTextEdit>(QStringLiteral("MemoRec"));
    auto *time = w.control<QLabel>(QStringLiteral("LbTime1"));
    auto *posuvnik = w.control<QScrollBar>(QStringLiteral("posuvnik"));
    // After the start-up read, all three views sit at their bottom.
    EXPECT_EQ(posuvnik->value(), posuvnik->maximum());

    // The engine's command list after the start-up is the read's list; the commands memo must show
    // it line for line.
    const QStringList sent = w.engine().CommandList; // the start-up read
    ASSERT_GE(sent.size(), 20);
    EXPECT_EQ(commands->toPlainText().split('\n'), sent);
    EXPECT_EQ(replies->toPlainText().split('\n').size(), sent.size());
    EXPECT_TRUE(time->text().endsWith(QStringLiteral("us")));
    EXPECT_EQ(replies->verticalScrollBar()->value(), replies->verticalScrollBar()->maximum());

    // A transaction that ends early: fewer replies than commands, the time stays.
    const QString lastTime = time->text();
    sim::UnitFaults faults;
    // Silencing "?" ends the identification after its first reply. The memos then show both
    // commands but only the "Q" reply, and the time label keeps its earlier value.
    faults.silentCommands = {"?"};
    unit->setFaults(faults);
    w.IdentifyUnit();
    EXPECT_EQ(commands->toPlainText(), QStringLiteral("Q\n?"));
    EXPECT_EQ(replies->toPlainText(), QStringLiteral("0,12345678"));
    EXPECT_EQ(time->text(), lastTime);

    // Scrolling: the maximum follows the command count; every event moves the views one line.
    unit->setFaults({});
    w.IdentifyUnit();
    ASSERT_TRUE(w.state().HasMpg);
    // Runs a full read directly so the command list is long enough for scrolling beyond one line.
    w.state().CurrentOperation = QStringLiteral("read");
    w.engine().RunTransaction();
    const int lines = w.engine().CommandList.size();
    commands->verticalScrollBar()->setValue(0);
    replies->verticalScrollBar()->setValue(0);
    posuvnik->setValue(0);
    // Sets the remembered slider position to 0, against which the next events move the memos.
    w.posuvnikScroll(0); // remembered position 0

    posuvnik->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The scroll bar's maximum is the command count minus 14, presumably the lines visible at
    // once.
    EXPECT_EQ(posuvnik->maximum(), lines - 14);
    EXPECT_EQ(commands->verticalScrollBar()->value(), 1);
    EXPECT_EQ(replies->verticalScrollBar()->value(), 1);

    // Pressing, moving and releasing is one event, so the memos move one line (to 2) rather than
    // jumping to the end.
    posuvnik->setSliderDown(true); // dragging the thumb to the bottom in one move
    posuvnik->setSliderPosition(posuvnik->maximum());
    posuvnik->setSliderDown(false);
    EXPECT_EQ(commands->verticalScrollBar()->value(), 2);
    EXPECT_EQ(replies->verticalScrollBar()->value(), 2);

    posuvnik->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(commands->verticalScrollBar()->value(), 1);
}

TEST_F(MainWindowTest, FewCommandsKeepTheScrollMaximumAtOne)
{
    MainWindow &w = window({"debug"}, UsualTimeoutMs);
    // With two commands, count minus 14 is negative; the maximum is kept at 1 instead.
    w.runStartUp(); // "check" only: two commands
    auto *posuvnik = w.control<QScrollBar>(QStringLiteral("posuvnik"));
    w.posuvnikScroll(1);
    EXPECT_EQ(posuvnik->maximum(), 1);
}

TEST_F(MainWindowTest, ExitButtonClosesTheLinkAndLogsTheEnd)
{
    test::SimUnit unit("KT84");
    MainWindow &w = window();
    w.runStartUp();
    // KT84 answers, so the start-up leaves the port open for the exit button to close.
    ASSERT_TRUE(asyncLink().isOpen());

    w.btexit->click();
    EXPECT_FALSE(asyncLink().isOpen());
    EXPECT_EQ(env.logLines().last(), QStringLiteral("Kemrul config end"));
}

TEST_F(MainWindowTest, ClosingTheWindowClosesTheLinkAndLogsTheEndOnce)
{
    test::SimUnit unit("KT84");
    MainWindow &w = window();
    ASSERT_TRUE(test::showAndWaitForStartUp(w));
    ASSERT_TRUE(asyncLink().isOpen());
    const QStringList before = env.logLines();

    w.close();
    EXPECT_FALSE(asyncLink().isOpen());
    EXPECT_EQ(env.logLines(), before + QStringList{QStringLiteral("Kemrul config end")});
    // A second close must not log the end again.
    w.close();
    EXPECT_EQ(env.logLines().count(QStringLiteral("Kemrul config end")), 1);
}

// The general error report: an error escaping a handler is shown once and the loop goes on.
TEST_F(MainWindowTest, AnErrorThrownFromAHandlerIsShownAndTheWindowStaysUsable)
{
    MainWindow &w = window({"debug"}, UsualTimeoutMs);
    ASSERT_TRUE(test::showAndWaitForStartUp(w));
    // Parented to the central widget so it is destroyed with the window; shown because
    // QTest::mouseClick needs a visible widget.
    auto *failing = new QPushButton(QStringLiteral("fail"), w.centralWidget());
    failing->setGeometry(0, 0, 40, 20);
    failing->show();
    int thrown = 0;
    // The first click throws the program's Error, later clicks a standard exception; both must
    // reach the prompter with their own text.
    QObject::connect(failing, &QPushButton::clicked, failing, [&thrown] {
        if (thrown++ == 0)
            throw Error(QStringLiteral("Přetečení hodnoty"));
        throw std::runtime_error("disk full");
    });
    env.prompter.clear();

    QTest::mouseClick(failing, Qt::LeftButton);
    ASSERT_EQ(env.prompter.messages.size(), 1u);
    EXPECT_EQ(env.prompter.messages[0].text, QStringLiteral("Přetečení hodnoty"));
    EXPECT_EQ(env.prompter.messages[0].kind, MessageKind::Error);

    QTest::mouseClick(failing, Qt::LeftButton);
    ASSERT_EQ(env.prompter.messages.size(), 2u);
    EXPECT_EQ(env.prompter.messages[1].text, QStringLiteral("disk full"));

    // Still answering: a model button applies its profile.
    auto *button = w.control<QAbstractButton>(QStringLiteral("SpeedButton6"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(pageVisible("TabSheetPin"));
    // The profile button works and adds no message, so the error report left nothing behind.
    EXPECT_EQ(env.prompter.messages.size(), 2u);
}

TEST_F(MainWindowTest, TheBrakeDelayRuleRunsOnTheEdit)
{
    MainWindow &w = window();
    auto *edit = w.control<QLineEdit>(QStringLiteral("BreakDelay"));
    // setText triggers the edit rule at once: "75" comes back as "50", and the state holds 50.
    edit->setText(QStringLiteral("75"));
    EXPECT_EQ(edit->text(), QStringLiteral("50"));
    EXPECT_EQ(w.state().BrakeDelayValue, 50);
    // A non-integer is refused: the text returns to the last valid "50" and the operator is told.
    edit->setText(QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("50"));
    EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Zadávat lze jen celá čísla")});
}

TEST_F(MainWindowTest, OptionChangesAreLoggedOnlyWithoutAnOperation)
{
    MainWindow &w = window();
    // Empty operation word: option changes are logged.
    w.state().CurrentOperation.clear();
    w.apply({UiStep::selectItem(QStringLiteral("AxisLink"), 2), UiStep::selectItem(QStringLiteral("MpgUsage"), 1)});
    // With an operation running, AxisLink item 3 is not logged ("Axis A = Z" absent) though item 2
    // was.
    w.state().CurrentOperation = QStringLiteral("read");
    w.apply({UiStep::selectItem(QStringLiteral("AxisLink"), 3)});
    const QStringList log = env.logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Axis A = Y")));
    EXPECT_TRUE(log.contains(QStringLiteral("MPG on, limits on")));
    EXPECT_FALSE(log.contains(QStringLiteral("Axis A = Z")));
    // MPG usage applies its rules whatever the operation: item 1 unlocks the upper limits.
    EXPECT_TRUE(w.control(QStringLiteral("HiLimitX"))->isEnabled());
}

TEST(HelpWindow, ShowsTheConnectorPinsAndTheUsageNote)
{
    HelpWindow help;
    EXPECT_EQ(help.windowTitle(), QStringLiteral("FormHelp"));
    // The connector memo has ten lines, from its heading to pin 9.
    const QStringList pins = help.Memo1->toPlainText().split('\n');
    EXPECT_EQ(pins.size(), 10);
    EXPECT_EQ(pins.first(), QStringLiteral("CAN 9 pinů"));
    EXPECT_EQ(pins.last(), QStringLiteral("9=RI  vstup"));
    const QStringList note = help.Memo2->toPlainText().split('\n');
    // The usage note has eleven lines, beginning with an empty line.
    ASSERT_EQ(note.size(), 11);
    EXPECT_EQ(note[0], QString());
    EXPECT_EQ(note[7], QStringLiteral("Po spuštění programu není otevřen žádný port. "));
    EXPECT_EQ(note[10], QStringLiteral("parametry."));
    EXPECT_TRUE(help.Memo1->isReadOnly());
    EXPECT_TRUE(help.Memo2->isReadOnly());
}

TEST(QtPrompterFilter, TurnsDescriptionAndMaskPairsIntoQtFilters)
{
    const struct
    {
        const char *filter;
        const char *qt;
    } cases[] = {
        {"Definice pinů|*.def", "Definice pinů (*.def)"},
        {"Konfigurace|*.cfg|Vše|*.*", "Konfigurace (*.cfg);;Vše (*.*)"},
        {"Motory|*.motdef;*.txt", "Motory (*.motdef *.txt)"},
        {"*.machdef", "*.machdef"},
        {"Machine definition (*.machdef)|*.machdef", "Machine definition (*.machdef)"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt)) << c.filter;
}

// The program itself: two runs append to one log, each run beginning with "======".
TEST_F(MainWindowTest, TwoRunsOfTheProgramAppendToOneLog)
{
    test::SimUnit unit("ZO64MPG");
    // The same simulated unit serves both runs; the log file is shared, so each run appends its
    // own opening lines.
    for (int run = 0; run < 2; ++run) {
        const QString picture = env.home() + QStringLiteral("/shot.png");
        // Launches the program itself; --screenshot makes it draw the window into the file and
        // exit.
        const test::CtlRun program = test::kemrulconfig({QStringLiteral("--screenshot"), picture});
        EXPECT_EQ(program.exitCode, 0) << program.err.toStdString();
        EXPECT_GT(QFileInfo(picture).size(), 0);
    }
    const QStringList log = env.logLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), QStringLiteral("======"));
    // Two separators and two start lines: the second run appended rather than replaced.
    EXPECT_EQ(log.count(QStringLiteral("======")), 2);
    EXPECT_EQ(log.count(QStringLiteral("KemrulConfig start")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("QDX:ZO64MPG")));
    EXPECT_EQ(env.lastPort(), QByteArray("PORT=COM1\r\nBAUD=115200\r\n"));
}

// "--pages": one picture per page the identified model shows, none of a hidden page.
TEST_F(MainWindowTest, TheProgramDrawsEveryVisiblePage)
{
    test::SimUnit unit("ZO64MPG");
    const QString prefix = env.home() + QStringLiteral("/screens/ZO64MPG");
    // --pages writes one picture per visible page, each named with this prefix and the page's
    // short name.
    const test::CtlRun program = test::kemrulconfig(
        {QStringLiteral("--screenshot"), env.home() + QStringLiteral("/shot.png"), QStringLiteral("--pages"), prefix});
    EXPECT_EQ(program.exitCode, 0) << program.err.toStdString();
    const QStringList written = QDir(env.home() + QStringLiteral("/screens")).entryList(QDir::Files, QDir::Name);
    // Sorted by name; the pin and drivers pages are hidden for ZO64MPG, so only these three
    // pictures appear.
    EXPECT_EQ(written, (QStringList{"ZO64MPG-Mpg.png", "ZO64MPG-Vstupy.png", "ZO64MPG-Vystupy.png"}));
}

// Off screen nobody can close a message box: a start-up that has something to tell the operator
// must still take its picture and end.
TEST_F(MainWindowTest, TheScreenshotRunNeverWaitsForAMessageBox)
{
    // A directory at the log's path makes the log impossible to write, which gives the start-up an
    // error to report.
    ASSERT_TRUE(QDir().mkpath(env.home() + QStringLiteral("/kemrulconfig.log"))); // the log cannot be written
    const QString picture = env.home() + QStringLiteral("/shot.png");
    const test::CtlRun program = test::kemrulconfig({QStringLiteral("debug"), QStringLiteral("--screenshot"), picture});
    // Exit code -1 is taken to mean the program did not finish, either blocked on a box or
    // crashed.
    ASSERT_NE(program.exitCode, -1) << "the program waits for a message box, or crashed";
    const QString errors = program.err;
    EXPECT_EQ(program.exitCode, 0) << errors.toStdString();
    EXPECT_GT(QFileInfo(picture).size(), 0);
    // Off screen the error goes to standard error instead of a message box.
    EXPECT_TRUE(errors.contains(QStringLiteral("Nelze zapsat do záznamu činnosti"))) << errors.toStdString();
}

} // namespace

namespace {

class ProgramWindowsTest : public ::testing::Test
{
protected:
    // Closes the shared link, as MainWindowTest does, so ports do not carry over between tests.
    ~ProgramWindowsTest() override { AsyncClose(); }
    test::UiEnvironment env;
};

TEST_F(ProgramWindowsTest, ThePortMenuShowsTheSetupAndThenIdentifies)
{
    // Builds the main window together with its port setup and help windows, linked as the program
    // links them.
    ProgramWindows windows = createProgramWindows({});
    MainWindow &w = *windows.term;
    w.runStartUp();
    ASSERT_FALSE(w.state().UnitIdentified);
    // The start-up search found nothing: the last speed it tried stays chosen.
    EXPECT_TRUE(windows.setup->speedButtons[6]->isChecked());

    test::SimUnit unit("DA104", 2);
    w.state().ReplyTimeoutMs = 500; // room for the unit on a busy machine
    PortSetupDialog *setup = windows.setup.get();
    bool shown = false;
    // The menu blocks in the dialog's exec(). A zero-delay timer fires inside that modal loop,
    // where it selects port 2 and speed index 4, opens the port and accepts.
    QTimer::singleShot(0, setup, [&] {
        shown = setup->isVisible();
        setup->selectPort(2);
        setup->selectSpeed(4);
        setup->BtnOpenClick();
        setup->accept();
    });
    w.PortMnu->trigger();

    EXPECT_TRUE(shown);
    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_TRUE(w.state().PinAssignable);
    EXPECT_EQ(w.EditVerKt->text(), QStringLiteral("DA104"));
    // The title now names the port chosen in the dialog and its speed.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kemrul config v3.7 - port COM2 - 115200"));
    EXPECT_EQ(w.linkInUse(), &asyncLink());
}

// The menu activated again while its dialog is up (through the dialog's own event loop, or with
// the dialog hidden behind another window) must not identify without a dialog: exec() on a
// dialog already in exec() returns at once.
TEST_F(ProgramWindowsTest, ThePortMenuNeverIdentifiesWithoutItsDialog)
{
    test::SimUnit unit("ZO64MPG");
    ProgramWindows windows = createProgramWindows({});
    MainWindow &w = *windows.term;
    PortSetupDialog *setup = windows.setup.get();
    // The dialog belongs to the main window, so it is shown over it.
    EXPECT_EQ(setup->parentWidget(), &w);
    w.state().ReplyTimeoutMs = 500;
    w.state().PortOpen = true;
    ASSERT_TRUE(AsyncOpen(QStringLiteral("COM1"), 115200, 'n', 1, 8));
    unit->clearReceivedLines();

    // -1 until the timer runs; it records how many lines the unit had received while the dialog
    // was still up.
    qsizetype sentWhileUp = -1;
    bool stillUp = false;
    QTimer::singleShot(0, setup, [&] {
        // Nested triggers inside the dialog's loop; each must return without sending anything.
        for (int click = 0; click < 4; ++click)
            w.PortMnu->trigger();
        sentWhileUp = unit->receivedLines().size();
        stillUp = setup->isVisible();
        setup->accept();
    });
    w.PortMnu->trigger();

    EXPECT_EQ(sentWhileUp, 0);
    EXPECT_TRUE(stillUp);
    // One identification, once the dialog was closed.
    EXPECT_EQ(unit->receivedLines(), (QList<QByteArray>{"!0Q", "!0?"}));
    EXPECT_TRUE(w.state().UnitIdentified);
}

// The unit's device goes away while the window polls the inputs page: the port closes, the
// poll stops, the operator is told once, and the port setup opens the port again when it is back.
TEST_F(ProgramWindowsTest, AVanishedDeviceClosesThePortOnceAndThePortMenuOpensItAgain)
{
    // Held in an optional so reset() can remove the unit mid-test.
    auto unit = std::make_optional<test::SimUnit>("ZO64MPG");
    ProgramWindows windows = createProgramWindows({});
    MainWindow &w = *windows.term;
    w.startUpReplyTimeoutMs = 500;
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);
    w.PageControl->setCurrentIndex(1);
    ASSERT_TRUE(w.Tim->isActive());
    env.prompter.clear();

    // Destroying the simulated unit makes the device vanish while the poll is running.
    unit.reset();
    // About eight poll periods of 100 ms; the port must close after the first failure, and the
    // message must not repeat.
    QTest::qWait(800); // several poll periods
    EXPECT_FALSE(w.state().PortOpen);
    EXPECT_FALSE(w.Tim->isActive());
    EXPECT_FALSE(asyncLink().isOpen());
    EXPECT_EQ(env.prompter.texts(), QStringList{ConnectionLostText});
    EXPECT_EQ(env.logLines().count(ConnectionLostText), 1);

    test::SimUnit back("ZO64MPG");
    w.state().ReplyTimeoutMs = 500;
    PortSetupDialog *setup = windows.setup.get();
    bool openOffered = false;
    QTimer::singleShot(0, setup, [&] {
        // The open button must be offered although the previous port vanished.
        openOffered = setup->BtnOpen->isEnabled();
        setup->BtnOpenClick();
        setup->accept();
    });
    w.PortMnu->trigger();
    EXPECT_TRUE(openOffered);
    EXPECT_TRUE(w.state().PortOpen);
    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_TRUE(w.Tim->isActive());
    back->clearReceivedLines();
    // The poll restarts by itself after reopening; seeing the I2 query proves a later tick reached
    // the unit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return back->receivedLines().contains("!0I2"); }, 2000))
        << "the poll did not resume";
    // Still only the one connection-lost message from before.
    EXPECT_EQ(env.prompter.texts(), QStringList{ConnectionLostText});
}

TEST_F(ProgramWindowsTest, WithUsbSelectedTheUsbLinkIsInUse)
{
    ProgramWindows windows = createProgramWindows({});
    MainWindow &w = *windows.term;
    // Before anything is chosen, the serial link is the one in use.
    EXPECT_EQ(w.linkInUse(), &asyncLink());
    windows.setup->selectUsb();
    EXPECT_TRUE(w.usbSelected());
    EXPECT_EQ(w.linkInUse(), &usbLink());
}

TEST_F(ProgramWindowsTest, TheHelpMenuAndTheSetupHelpShowTheHelpWindow)
{
    ProgramWindows windows = createProgramWindows({});
    int shown = 0;
    // The help window is modal, so each trigger blocks. The closer is scheduled before each
    // trigger and counts the window as shown only if it is visible when it runs.
    auto closeHelp = [&] {
        QTimer::singleShot(0, windows.help.get(), [&] {
            if (windows.help->isVisible())
                ++shown;
            windows.help->accept();
        });
    };
    closeHelp();
    windows.term->HelpMnu->trigger();
    closeHelp();
    windows.setup->BtnHelpClick();
    EXPECT_EQ(shown, 2);
}

} // namespace

namespace {

// The real prompter: one modal box titled with the application title, closed here by its button.
TEST(QtPrompterBoxes, MessagesHaveOneOkButtonAndQuestionsAnswerYesOrNo)
{
    QtPrompter prompter;
    struct Seen
    {
        QString title, text;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    } seen;
    // The zero-delay timer fires inside the box's modal loop. There it records what the box shows
    // and clicks the requested button to end it. The ASSERT only leaves the lambda.
    auto pressWhenShown = [&seen](QMessageBox::StandardButton press) {
        QTimer::singleShot(0, [&seen, press] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.buttons.clear();
            for (QAbstractButton *b : box->buttons())
                seen.buttons << b->text();
            seen.icon = box->icon();
            box->button(press)->click();
        });
    };

    pressWhenShown(QMessageBox::Ok);
    prompter.message(MessageKind::Information, QStringLiteral("Uložení proběhlo v pořádku"));
    EXPECT_EQ(seen.title, QStringLiteral("Kemrul Config"));
    EXPECT_EQ(seen.text, QStringLiteral("Uložení proběhlo v pořádku"));
    // A message box has a single button.
    EXPECT_EQ(seen.buttons.size(), 1);

    pressWhenShown(QMessageBox::Yes);
    // Yes makes ask return true and No false; a question box has two buttons and the question
    // icon.
    EXPECT_TRUE(prompter.ask(QStringLiteral("Přepsat?")));
    EXPECT_EQ(seen.buttons.size(), 2);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    pressWhenShown(QMessageBox::No);
    EXPECT_FALSE(prompter.ask(QStringLiteral("Přepsat?")));
}

// Each kind has its icon, and a short text does not make the box too narrow for its title.
TEST(QtPrompterBoxes, TheIconFollowsTheKindAndTheTitleFits)
{
    // Plain and Information share the information icon; Error uses the critical icon.
    const struct
    {
        MessageKind kind;
        QMessageBox::Icon icon;
    } cases[] = {
        {MessageKind::Plain, QMessageBox::Information},
        {MessageKind::Information, QMessageBox::Information},
        {MessageKind::Warning, QMessageBox::Warning},
        {MessageKind::Error, QMessageBox::Critical},
    };
    QtPrompter prompter;
    for (const auto &c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int width = 0;
        int titleWidth = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            width = box->width();
            titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
            box->button(QMessageBox::Ok)->click();
        });
        prompter.message(c.kind, QStringLiteral("OK"));
        EXPECT_EQ(icon, c.icon) << static_cast<int>(c.kind);
        // The box is at least 100 px wider than its title text, so a short message like "OK"
        // cannot make the title be cut off.
        EXPECT_GE(width, titleWidth + 100) << static_cast<int>(c.kind);
    }
}

} // namespace
