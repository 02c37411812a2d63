// What the operator changed, against the simulated unit: marks on values the unit does not
// hold, the count in the status line, a question before unsaved work is lost, compare and apply
// from a settings file, and a settings file edited with no unit.

#include "app/ui/CompareDialog.h"
#include "app/ui/MainWindow.h"

#include "base/ui/RadioGroup.h"
#include "driver/DriverRegisters.h"
#include "link/Async.h"
#include "sim/UnitSim.h"
#include "support/FullDisk.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"
#include "unit/AutomaticBackup.h"
#include "unit/SettingsBackup.h"
#include "unit/SettingsFile.h"
#include "unit/SettingsFlows.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace kemrul;

namespace {

// The colour of a changed value, compared below as a palette Window colour, a palette Base colour
// and a cell background.
const QColor kMark(0xFF, 0xD9, 0x66);

// The marks follow the controls from the event loop.
void settle()
{
    // Two passes, so events posted while the first pass runs are handled as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QString unsavedText(MainWindow &w)
{
    auto *label = w.findChild<QLabel *>(QStringLiteral("LbUnsaved"));
    // A missing label gives a text that matches no expected value, so the test fails instead of
    // dereferencing null.
    return label ? label->text() : QStringLiteral("<no label>");
}

void trigger(MainWindow &w, const char *action)
{
    // The ASSERT returns only from this helper; the calling test goes on after the failure is
    // recorded.
    auto *a = w.findChild<QAction *>(QLatin1String(action));
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

struct StartedWindow
{
    // Members are built in declaration order, so the environment and the simulated unit exist
    // before the window starts up.
    explicit StartedWindow(const char *model) : unit(model)
    {
        w.startUpReplyTimeoutMs = 500;
        w.runStartUp();
        settle();
    }
    // Runs before the members are destroyed, so the window and the unit still exist when
    // AsyncClose is called.
    ~StartedWindow() { AsyncClose(); }

    test::UiEnvironment env;
    test::SimUnit unit;
    MainWindow w{QStringList{}};
};

// A settings file of what the window shows, with `changes` on top (the window is put back).
QString writeWindowFile(MainWindow &w, const QString &path, const UiSteps &changes, const QString &identity)
{
    // The window's state before the changes, used afterwards to put it back.
    const ControlSnapshot before = w.snapshot();
    w.apply(changes);
    const RunState caps = CapabilitiesOfIdentity(identity);
    // The file carries "0,12345678" and the identity; 12345678 is the ID the restart and restore
    // questions show later.
    WriteSettingsFile(path, SettingsFromControls(w.snapshot(), caps, QStringLiteral("0,12345678"),
                                                 QStringLiteral("0,") + identity, w.settingsSection()->held(caps)));
    UiSteps back;
    // The window is put back from the snapshot, selections first and texts after.
    for (auto it = before.itemIndex.cbegin(); it != before.itemIndex.cend(); ++it)
        back.push_back(UiStep::selectItem(it.key(), it.value()));
    for (auto it = before.text.cbegin(); it != before.text.cend(); ++it)
        back.push_back(UiStep::setText(it.key(), it.value()));
    w.apply(back);
    // Settling lets the marks follow the restored values, so the unsaved count goes back to what
    // it was before.
    settle();
    return path;
}

} // namespace

TEST(MainWindowChanges, ChangedValuesAreMarkedAndOnlyASuccessfulSaveClearsThem)
{
    StartedWindow s("ZO64MPG");
    MainWindow &w = s.w;
    ASSERT_TRUE(w.state().UnitIdentified);
    EXPECT_EQ(w.unsavedCount(), 0);
    EXPECT_EQ(unsavedText(w), QString());

    auto *out1 = w.control<ui::RadioGroup>(QStringLiteral("OUT1"));
    auto *gear = w.control<QLineEdit>(QStringLiteral("GearX"));
    auto *grid = w.control<QTableWidget>(QStringLiteral("StrGridVstupy"));
    const int unitItem = out1->itemIndex();
    const QString unitItemText = out1->itemText(unitItem).trimmed();
    const QString unitGear = gear->text();
    const QString hint = out1->toolTip();
    const QString cell = grid->item(2, 4)->text();

    // Picks the next item and wraps around; with nine items and the unit on item 8, it clicks item
    // 0.
    out1->button((unitItem + 1) % out1->count())->click();
    gear->setText(QStringLiteral("7.000000"));
    // Flips the cell between "0" and "1", so it always differs from the unit's value.
    grid->item(2, 4)->setText(cell == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"));
    settle();
    // One option group, one text and one cell were changed: three unsaved values.
    EXPECT_EQ(w.unsavedCount(), 3);
    EXPECT_EQ(unsavedText(w), QStringLiteral("Neuložených hodnot: 3"));
    EXPECT_EQ(out1->toolTip(), QStringLiteral("V jednotce: ") + unitItemText);
    EXPECT_TRUE(out1->autoFillBackground());
    EXPECT_EQ(out1->palette().color(QPalette::Window), kMark);
    EXPECT_EQ(gear->toolTip(), QStringLiteral("V jednotce: ") + unitGear);
    EXPECT_EQ(gear->palette().color(QPalette::Base), kMark);
    EXPECT_EQ(grid->item(2, 4)->background().color(), kMark);
    EXPECT_EQ(grid->item(2, 4)->toolTip(), QStringLiteral("V jednotce: ") + cell);
    EXPECT_EQ(grid->item(3, 4)->data(Qt::BackgroundRole), QVariant()) << "an untouched cell stays as it was";

    // A value put back is no change: its mark and the tool tip it had come back.
    out1->button(unitItem)->click();
    settle();
    EXPECT_EQ(w.unsavedCount(), 2);
    EXPECT_EQ(out1->toolTip(), hint);
    EXPECT_FALSE(out1->autoFillBackground());

    // A save the unit does not confirm keeps the marks.
    sim::UnitFaults faults;
    // The simulated unit gives no answer to commands that match this pattern, so the save is never
    // confirmed.
    faults.silentCommands = {"EFW*"};
    s.unit->withUnit([&](sim::UnitSim &u) { u.setFaults(faults); });
    s.env.prompter.clear();
    w.BtnSend1->click();
    settle();
    EXPECT_EQ(w.unsavedCount(), 2) << s.env.prompter.texts().join('\n').toStdString();

    s.unit->withUnit([](sim::UnitSim &u) { u.setFaults({}); });
    s.env.prompter.clear();
    w.BtnSend1->click();
    settle();
    EXPECT_EQ(s.env.prompter.texts(), QStringList{QStringLiteral("Uložení proběhlo v pořádku")});
    EXPECT_EQ(w.unsavedCount(), 0);
    EXPECT_EQ(unsavedText(w), QString());
    // A cleared mark brings back the application's default Base colour.
    EXPECT_EQ(gear->palette().color(QPalette::Base), QApplication::palette(gear).color(QPalette::Base));
    EXPECT_EQ(grid->item(2, 4)->data(Qt::BackgroundRole), QVariant());

    // Factory values change the window, not the unit: they are unsaved work.
    w.Button1->click();
    settle();
    EXPECT_GT(w.unsavedCount(), 0);
    // The unsaved count was 0 before the factory values, so no question about losing work was
    // asked.
    EXPECT_TRUE(s.env.prompter.questions.isEmpty()) << "nothing was unsaved before them";
}

TEST(MainWindowChanges, NothingUnsavedIsLostUnasked)
{
    StartedWindow s("ZO64MPG");
    MainWindow &w = s.w;
    auto *gear = w.control<QLineEdit>(QStringLiteral("GearX"));
    const QString unitGear = gear->text();
    const QString changed = QStringLiteral("7.000000");
    RecordingPrompter &prompter = s.env.prompter;

    struct Action
    {
        const char *name;
        std::function<void()> run;
        // Each check looks for an effect of the action: the unit's value returns, the factory
        // value appears, or a file dialog was opened.
        std::function<bool()> happened; // the action ran
    };
    const std::vector<Action> actions = {
        {"read", [&] { w.ReadSetting->click(); }, [&] { return gear->text() == unitGear; }},
        {"factory values", [&] { w.Button1->click(); }, [&] { return gear->text() == QLatin1String("1.000000") || gear->text() == QLatin1String("1"); }},
        {"restore", [&] { trigger(w, "ObnovaMnu"); }, [&] { return !prompter.fileDialogTitles.isEmpty(); }},
        {"open a file", [&] { trigger(w, "OtevritMnu"); }, [&] { return !prompter.fileDialogTitles.isEmpty(); }},
        {"import", [&] { w.ReadCFG->click(); }, [&] { return !prompter.fileDialogTitles.isEmpty(); }},
    };
    for (const Action &a : actions) {
        SCOPED_TRACE(a.name);
        // Reading from the unit first leaves the gear change as the only unsaved value in each
        // round.
        ReadSettings(w);
        gear->setText(changed);
        settle();
        ASSERT_EQ(w.unsavedCount(), 1);
        prompter.clear();
        a.run(); // cancel is what an empty queue answers, as the default button
        EXPECT_EQ(prompter.questions, QStringList{QStringLiteral("Počet neuložených hodnot: 1.\nUložit je, než budou ztraceny?")});
        EXPECT_FALSE(a.happened());
        EXPECT_EQ(gear->text(), changed);

        prompter.clear();
        // Discard lets the action go on and throws away the change.
        prompter.unsavedChoices = {UnsavedChoice::Discard};
        a.run();
        EXPECT_TRUE(a.happened());
    }

    // Save answers the question by saving; the action goes on only when the save got through.
    ReadSettings(w);
    gear->setText(changed);
    settle();
    prompter.clear();
    prompter.unsavedChoices = {UnsavedChoice::Save};
    w.ReadSetting->click();
    settle();
    EXPECT_EQ(w.unsavedCount(), 0);
    // The Save choice writes 7 to the unit before the read, so the read brings back the changed
    // value.
    EXPECT_EQ(gear->text(), changed) << "the read after the save shows what was saved";

    // Closing the window: cancel keeps it, discard closes and logs the end, whichever way it closes.
    gear->setText(unitGear);
    settle();
    prompter.clear();
    w.show();
    // With no answers queued, the question is cancelled, so close returns false and the window
    // stays open.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(s.env.logLines().contains(QStringLiteral("Kemrul config end")));
    prompter.unsavedChoices = {UnsavedChoice::Discard};
    EXPECT_TRUE(w.close());
    EXPECT_EQ(s.env.logLines().last(), QStringLiteral("Kemrul config end"));
}

TEST(MainWindowChanges, RestartAndRestoreNameTheUnitAndNoIsTheDefault)
{
    StartedWindow s("RI74MPG");
    MainWindow &w = s.w;
    RecordingPrompter &prompter = s.env.prompter;
    // The file holds exactly what the window shows, with no changes on top.
    const QString path = writeWindowFile(w, s.env.home() + QStringLiteral("/unit.kset"), {}, QStringLiteral("RI74MPG"));

    prompter.clear();
    s.unit->withUnit([](sim::UnitSim &u) { u.clearReceivedLines(); });
    w.reset->click();
    // Nothing is answered, so No is taken and the restart command "!0J" is never sent.
    EXPECT_EQ(prompter.questions, QStringList{QStringLiteral("Restartovat jednotku RI74MPG (ID 12345678)?")});
    EXPECT_FALSE(s.unit->withUnit([](sim::UnitSim &u) { return u.receivedLines(); }).contains("!0J"));

    prompter.clear();
    prompter.fileNames = {path};
    trigger(w, "ObnovaMnu");
    EXPECT_EQ(prompter.questions,
              QStringList{QStringLiteral("Zapsat nastavení ze souboru unit.kset do jednotky RI74MPG (ID 12345678)?")});
    ASSERT_EQ(prompter.questionKinds.size(), 1u);
    // The restore question is asked as a warning.
    EXPECT_EQ(prompter.questionKinds[0], MessageKind::Warning);
    EXPECT_TRUE(prompter.texts().isEmpty()) << "nothing written, nothing reported";

    prompter.clear();
    // Answering yes sends the restart command to the unit.
    prompter.answers = {true};
    w.reset->click();
    EXPECT_TRUE(s.unit->withUnit([](sim::UnitSim &u) { return u.receivedLines(); }).contains("!0J"));
}

TEST(MainWindowChanges, CompareShowsTheDifferencesAndAppliesTheCheckedOnes)
{
    StartedWindow s("ZO64MPG");
    MainWindow &w = s.w;
    RecordingPrompter &prompter = s.env.prompter;
    auto *out1 = w.control<ui::RadioGroup>(QStringLiteral("OUT1"));
    auto *gear = w.control<QLineEdit>(QStringLiteral("GearX"));
    const int unitItem = out1->itemIndex();
    // Three items on from the unit's item, wrapping at the item count, so the file's item differs
    // from the unit's.
    const int fileItem = (unitItem + 3) % out1->count();
    const QString unitGear = gear->text();
    const QString path = writeWindowFile(w, s.env.home() + QStringLiteral("/other.kset"),
                                         {UiStep::selectItem(QStringLiteral("OUT1"), fileItem),
                                          UiStep::setText(QStringLiteral("GearX"), QStringLiteral("42.000000"))},
                                         QStringLiteral("ZO64MPG"));
    ASSERT_EQ(w.unsavedCount(), 0);

    prompter.clear();
    prompter.fileNames = {path};
    trigger(w, "PorovnatMnu");
    auto *dialog = w.findChild<CompareDialog *>();
    ASSERT_NE(dialog, nullptr) << prompter.texts().join('\n').toStdString();
    QTableWidget *table = dialog->table();
    // Only the two values that differ make rows: OUT1 and the X gear.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("OUT1"));
    EXPECT_EQ(table->item(0, 2)->text(), out1->itemText(unitItem).trimmed());
    EXPECT_EQ(table->item(0, 3)->text(), out1->itemText(fileItem).trimmed());
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("Převod [kroků/mm]: X"));
    EXPECT_EQ(table->item(1, 2)->text(), unitGear);
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("42.000000"));
    EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(table->item(1, 0)->checkState(), Qt::Checked);

    // The gear row is unchecked, so apply takes over only OUT1.
    table->item(1, 0)->setCheckState(Qt::Unchecked);
    dialog->applyButton()->click();
    settle();
    EXPECT_EQ(out1->itemIndex(), fileItem);
    EXPECT_EQ(gear->text(), unitGear) << "an unchecked row is left alone";
    EXPECT_EQ(w.unsavedCount(), 1) << "the value taken over waits for the save";
    EXPECT_EQ(out1->palette().color(QPalette::Window), kMark);

    // A file of another model is refused as a restore refuses it.
    const QString other = s.env.home() + QStringLiteral("/da104.kset");
    // The window is put back afterwards, so this leaves the unsaved count unchanged.
    writeWindowFile(w, other, {}, QStringLiteral("DA104"));
    prompter.clear();
    prompter.fileNames = {other};
    trigger(w, "PorovnatMnu");
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].contains(QStringLiteral("patří jednotce DA104, připojena je jednotka ZO64MPG")))
        << prompter.texts()[0].toStdString();
    settle();
    // Applying closed the first dialog, and the refused file opens no second one.
    EXPECT_TRUE(w.findChildren<CompareDialog *>().isEmpty()) << "the first one went with its button, no second one";
}

TEST(MainWindowChanges, ASettingsFileIsEditedWithoutAUnit)
{
    test::UiEnvironment env;
    // This window is built before any simulated unit exists, so its port stays closed.
    MainWindow w{QStringList{}};
    const QString path = env.home() + QStringLiteral("/da104.kset");
    {
        // The file comes from a DA104 that was once on the cable.
        test::SimUnit unit("DA104");
        MainWindow first{QStringList{}};
        first.startUpReplyTimeoutMs = 500;
        first.runStartUp();
        ASSERT_TRUE(first.state().UnitIdentified);
        // The file selects item 5 for STEP X; the first window is put back before its unit goes
        // away.
        writeWindowFile(first, path, {UiStep::selectItem(QStringLiteral("CboxPinClkX"), 5)}, QStringLiteral("DA104"));
        AsyncClose();
    }
    ASSERT_FALSE(w.state().PortOpen);

    env.prompter.fileNames = {path};
    trigger(w, "OtevritMnu");
    settle();
    EXPECT_EQ(w.editedFile(), path) << env.prompter.texts().join('\n').toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kemrul config - soubor da104.kset (bez jednotky)"));
    EXPECT_EQ(unsavedText(w), QStringLiteral("Úprava souboru da104.kset, ne jednotky"));
    // The pin page is shown for a file of a pin-assignable model even with no unit connected.
    EXPECT_TRUE(w.PageControl->isTabVisible(w.PageControl->indexOf(w.control(QStringLiteral("TabSheetPin")))));
    auto *clkX = w.control<QComboBox>(QStringLiteral("CboxPinClkX"));
    EXPECT_EQ(clkX->currentIndex(), 5);

    clkX->setCurrentIndex(2);
    settle();
    EXPECT_EQ(w.unsavedCount(), 1);
    // In file mode the tool tip gives the value in the file, not in the unit.
    EXPECT_EQ(clkX->toolTip(), QStringLiteral("V souboru: 5"));
    EXPECT_EQ(unsavedText(w), QStringLiteral("Úprava souboru da104.kset, ne jednotky · Neuložených hodnot: 1"));

    // Unit actions still say there is no port.
    env.prompter.clear();
    w.BtnSend1->click();
    EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Není otevřen žádný port")});

    // A save that cannot be written keeps the file as it was and the changes as unsaved work,
    // from the menu and from the question before closing.
    const QByteArray before = env.readAll(path);
    {
        // File writes are limited to 64 bytes inside this scope, so neither the settings file nor
        // the log can be written.
        const test::FileSizeLimit full(64);
        ASSERT_TRUE(full.active());
        env.prompter.clear();
        trigger(w, "UlozitSouborMnu");
        settle();
        // The log is over the limit too, and says so first.
        ASSERT_FALSE(env.prompter.texts().isEmpty());
        EXPECT_TRUE(env.prompter.texts().last().contains(QStringLiteral("da104.kset")))
            << env.prompter.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w.unsavedCount(), 1);
        EXPECT_EQ(env.readAll(path), before);

        env.prompter.clear();
        env.prompter.unsavedChoices = {UnsavedChoice::Save};
        w.show();
        // Save was chosen, but the write failed, so closing is refused.
        EXPECT_FALSE(w.close()) << "the save did not get through";
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(env.readAll(path), before);
    }

    env.prompter.clear();
    trigger(w, "UlozitSouborMnu");
    settle();
    EXPECT_TRUE(env.prompter.texts().isEmpty()) << env.prompter.texts().join('\n').toStdString();
    EXPECT_EQ(w.unsavedCount(), 0);
    // The saved selection is stored as its index, 2.
    EXPECT_EQ(ReadSettingsFile(path, w.settingsSection()).valueOf(QStringLiteral("CboxPinClkX")), QStringLiteral("2"));
}

TEST(MainWindowChanges, ASaveWithOutputsOnOnePinListsThemAndNoWritesNothing)
{
    StartedWindow s("DA104");
    MainWindow &w = s.w;
    ASSERT_TRUE(w.state().PinAssignable);
    // Index 5 is pin "5" in the output pin list, so STEP X and DIR Y now share that pin.
    w.control<QComboBox>(QStringLiteral("CboxPinClkX"))->setCurrentIndex(5);
    w.control<QComboBox>(QStringLiteral("CboxPinDirY"))->setCurrentIndex(5);
    settle();
    s.unit->withUnit([](sim::UnitSim &u) { u.clearReceivedLines(); });
    s.env.prompter.clear();
    w.BtnSend1->click();
    EXPECT_EQ(s.env.prompter.questions,
              QStringList{QStringLiteral("Více výstupů má stejný pin:\nPin 5: STEP X, DIR Y\n\nPřesto uložit do jednotky?")});
    // No line starting "!0EW" reached the unit, so nothing was written.
    for (const QByteArray &line : s.unit->withUnit([](sim::UnitSim &u) { return u.receivedLines(); }))
        EXPECT_FALSE(line.startsWith("!0EW")) << line.toStdString();
    settle();
    EXPECT_GT(w.unsavedCount(), 0) << "the selections wait for a save";
}

TEST(MainWindowChanges, BackupAndRestoreStartInTheFolderLastUsed)
{
    StartedWindow s("ZO64MPG");
    MainWindow &w = s.w;
    // Clears the remembered folder, so the first dialog starts from the default.
    RememberSettingsFolder(QString());
    RecordingPrompter &prompter = s.env.prompter;
    prompter.clear();
    trigger(w, "ObnovaMnu");
    ASSERT_EQ(prompter.fileDialogFolders.size(), 1);
    EXPECT_EQ(prompter.fileDialogFolders[0], BackupsFolder()) << "where the automatic backups are, the first time";

    QDir().mkpath(s.env.home() + QStringLiteral("/zalohy"));
    const QString mine = s.env.home() + QStringLiteral("/zalohy/moje.kset");
    prompter.clear();
    prompter.fileNames = {mine};
    trigger(w, "ZalohaMnu");
    ASSERT_TRUE(QFile::exists(mine)) << prompter.texts().join('\n').toStdString();
    prompter.clear();
    trigger(w, "ObnovaMnu");
    trigger(w, "PorovnatMnu");
    // A backup saved in zalohy makes both the restore and the compare dialogs start there.
    EXPECT_EQ(prompter.fileDialogFolders, QStringList(2, s.env.home() + QStringLiteral("/zalohy")));
}

TEST(MainWindowChanges, ButtonsAndMenusHaveMnemonicsAndF1OpensTheHelp)
{
    test::UiEnvironment env;
    MainWindow w{QStringList{}};
    QStringList letters;
    auto mnemonic = [&](const QString &text) {
        // The letter after the first '&' is taken and uppercased; a text without '&' fails the
        // EXPECT.
        const int at = text.indexOf(QLatin1Char('&'));
        EXPECT_GE(at, 0) << text.toStdString();
        letters << text.mid(at + 1, 1).toUpper();
    };
    for (QPushButton *b : {w.reset, w.ReadCFG, w.ReadSetting, w.BtnSend1, w.Button1, w.btexit})
        mnemonic(b->text());
    for (QAction *a : w.menuBar()->actions())
        mnemonic(a->text());
    letters.removeDuplicates();
    // Nine letters must remain after duplicates are removed.
    EXPECT_EQ(letters.size(), 9) << "one letter each: " << letters.join(' ').toStdString();
    EXPECT_EQ(w.HelpMnu->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST(MainWindowChanges, AChangedDriverRecordIsMarkedOnItsAxis)
{
    StartedWindow s("DU76");
    MainWindow &w = s.w;
    ASSERT_TRUE(w.state().UnitIdentified);
    ASSERT_EQ(w.unsavedCount(), 0);
    auto *motorY = w.control<QLabel>(QStringLiteral("LbMotorY"));
    auto *motorX = w.control<QLabel>(QStringLiteral("LbMotorX"));
    // Index 1 is axis Y: only LbMotorY is marked and LbMotorX is not.
    const int held = driverConfigs()[1].CfgId;
    // Any CfgId other than the one held counts as one unsaved value; its tool tip names the value
    // held.
    driverConfigs()[1].CfgId = held + 7;
    w.UpdateDriverLabels();
    settle();
    EXPECT_EQ(w.unsavedCount(), 1);
    EXPECT_EQ(motorY->toolTip(), QStringLiteral("V jednotce: DriverY.CfgId = %1").arg(held));
    EXPECT_TRUE(motorY->autoFillBackground());
    EXPECT_FALSE(motorX->autoFillBackground());
    driverConfigs()[1].CfgId = held;
    w.UpdateDriverLabels();
    settle();
    EXPECT_EQ(w.unsavedCount(), 0);
    // The shared driver records are emptied, so the next test starts without them.
    driverConfigs() = {};
}
