/*
 * Tests of the driver dialog that act as the operator: they show it for an axis, click pages in
 * the list, pick list entries, type into edits, press buttons and keys. Each test then checks the
 * shared per-axis record from driverConfig, the hex and binary register texts, labels, the host's
 * motor names, the prompter's recorded questions and file dialogs, and the lines a simulated unit
 * received. The fixture resets driverConfigs and driverMarks before and after every test, so each
 * starts from an all-zero record. Tests that talk to a unit call startUnit and switch host.open to
 * let transfers through or hold them back.
 */
#include "tests/driver/ui/DriverDialogFixture.h"

#include "driver/DriverControls.h"
#include "driver/DriverDefinition.h"
#include "driver/ui/TerminalMemo.h"
#include "base/ui/QtPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>

using namespace kemrul;
using kemrul::test::DriverDialogTest;

namespace {

// Captions shared by several tests; they must match a list row exactly, because choosePage
// searches with MatchExactly and asserts a single hit.
const QString ChopConfPage = QStringLiteral("0x6C (CHOPCONF)");
const QString CoolConfPage = QStringLiteral("0x6D (COOLCONF)");
const QString TCoolThrsPage = QStringLiteral("0x14 (TCOOLTHRS)");

// Walks the parent chain upward from w; true when ancestor is w itself or any parent, and false
// for a null w or a widget outside that tree.
bool within(QWidget *w, QWidget *ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

} // namespace

// The list shows every register page in the order of its code, followed by Terminal; the tab bar
// is hidden because the list takes its place.
TEST_F(DriverDialogTest, PageListReplacesTheTabsAndEveryRegisterPageCarriesItsControls)
{
    showFor(0);
    QStringList captions;
    for (int i = 0; i < dialog->LboxTabs->count(); ++i)
        captions << dialog->LboxTabs->item(i)->text();
    EXPECT_EQ(captions, (QStringList{"0x00 (GCONF)", "0x09 (SHORT_CONF)", "0x10 (IHOLD IRUN)", "0x11 (TPOWERDOWN)",
                                     "0x13 (TPWMTHRS)", "0x14 (TCOOLTHRS)", "0x15 (THIGH)", "0x6C (CHOPCONF)",
                                     "0x6D (COOLCONF)", "0x70 (PWMCONF)", "Terminal"}));
    EXPECT_FALSE(dialog->PageControl->tabBar()->isVisible());
    EXPECT_EQ(dialog->LboxTabs->currentRow(), 0); // the page shown

    for (const DriverRegisterRow &reg : driverRegisterRows()) {
        SCOPED_TRACE(reg.name);
        const QString code = QLatin1String(reg.codeText);
        // The page of a register is its position in driverRegistersByCode, so this relies on the
        // pages being added in that same order.
        const int pageIndex = int(std::distance(
            driverRegistersByCode().begin(),
            std::find(driverRegistersByCode().begin(), driverRegistersByCode().end(), reg.id)));
        QWidget *page = dialog->PageControl->widget(pageIndex);
        auto *hex = dialog->control<QLineEdit>("EditRegHex" + code);
        auto *bin = dialog->control<QLineEdit>("EditRegBin" + code);
        ASSERT_TRUE(hex && bin);
        EXPECT_TRUE(hex->isReadOnly() && bin->isReadOnly());
        EXPECT_TRUE(within(hex, page) && within(bin, page));
        // A freshly reset record packs to zero: eight hex digits and 32 binary digits.
        EXPECT_EQ(hex->text(), "00000000");
        EXPECT_EQ(bin->text(), QString(32, '0'));
        auto *group = page->findChild<QGroupBox *>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), QLatin1String(driverPageRow(code)->groupCaption));
        EXPECT_NE(page->findChild<QLabel *>("LabCode" + code), nullptr);
        // The register's page is made current first: the last case of
        // EveryChangeGoesIntoTheRecordAndTheRegisterTextsAtOnce shows that input on a page other
        // than the current one is not taken.
        dialog->LboxTabsClick(pageIndex);
        for (const DriverFieldRow &field : driverFieldRows()) {
            if (field.reg != reg.id)
                continue;
            QWidget *w = dialog->control(QLatin1String(field.control));
            ASSERT_NE(w, nullptr) << field.control;
            EXPECT_TRUE(within(w, page)) << field.control;
            // A choice reaches the record and comes back from it: the first and the last entry
            // differ there, and showing the record again selects the entry chosen.
            if (auto *combo = qobject_cast<QComboBox *>(w)) {
                const int last = combo->count() - 1;
                choose(field.control, 0);
                // Axis 0 is the axis the dialog was shown for, so its record is the one the
                // choices reach.
                const std::int32_t first = driverConfig(0).field(field.id);
                choose(field.control, last);
                EXPECT_NE(driverConfig(0).field(field.id), first) << field.control;
                dialog->ShowDriverConfig(0);
                EXPECT_EQ(combo->currentIndex(), last) << field.control;
            }
        }
    }
    // The captions come from the dialog's own texts; the trailing spaces on the save button are
    // part of the expected caption.
    EXPECT_EQ(dialog->control<QCheckBox>("ChBGConfbit2")->text(), "en_pwm_mode (stealthchop)");
    EXPECT_EQ(dialog->control<QPushButton>("BitBtnSaveQDX")->text(), "Uložit do QDX     ");
}

// Beside a machine the screen is often 1280 x 800 or 1280 x 1024: the dialog with its frame fits,
// whichever page is shown.
TEST_F(DriverDialogTest, FitsAScreen1280PixelsWideWithItsFrame)
{
    showFor(0);
    for (int i = 0; i < dialog->LboxTabs->count(); ++i) {
        dialog->LboxTabsClick(i);
        // The size it opens at, not merely one it could be squeezed to.
        const QSize opened = dialog->sizeHint().expandedTo(dialog->minimumSize());
        // 1240 by 740 leaves 40 pixels of width and 60 of height on a 1280 by 800 screen for the
        // window frame.
        EXPECT_LE(opened.width(), 1240) << dialog->LboxTabs->item(i)->text().toStdString();
        EXPECT_LE(opened.height(), 740) << dialog->LboxTabs->item(i)->text().toStdString();
    }
}

TEST_F(DriverDialogTest, EveryChangeGoesIntoTheRecordAndTheRegisterTextsAtOnce)
{
    // One operator input on one page and what it must leave behind: the field value in the record,
    // and the hex text of the register that holds the field.
    struct Case
    {
        int axis;
        QString page;
        const char *control;
        QString input;   // a list position, or the text typed
        DriverField field;
        // The value set and packed before the dialog is shown; rejected input must leave it as it
        // is.
        std::int32_t before;
        std::int32_t after;
        const char *code;
        const char *hex;
    } cases[] = {
        {1, ChopConfPage, "CboxTBL", "3", DriverField::Tbl, 0, 3, "6C", "00018000"},
        {0, CoolConfPage, "CboxSgt", "66", DriverField::SGT, 0, 2, "6D", "00020000"},    // the entry "+2"
        {0, CoolConfPage, "CboxSgt", "0", DriverField::SGT, 0, 64, "6D", "00400000"},    // "-64"
        {0, CoolConfPage, "CboxSgt", "62", DriverField::SGT, 0, 126, "6D", "007E0000"},  // "-2"
        {0, CoolConfPage, "CboxSgt", "127", DriverField::SGT, 0, 63, "6D", "003F0000"},  // "+63"
        {3, "0x11 (TPOWERDOWN)", "CboxTpowerdown", "255", DriverField::TPowerDown, 0, 255, "11", "000000FF"},
        {2, "0x10 (IHOLD IRUN)", "cboxirun", "31", DriverField::IRun, 0, 31, "10", "00001F00"},
        {0, TCoolThrsPage, "EditTCoolThrs", "1048576", DriverField::TCoolThrs, 7, 7, "14", "00000007"},
        {0, TCoolThrsPage, "EditTCoolThrs", "1048575", DriverField::TCoolThrs, 7, 1048575, "14", "000FFFFF"},
        {0, TCoolThrsPage, "EditTCoolThrs", "12.7", DriverField::TCoolThrs, 7, 12, "14", "0000000C"},
        {0, TCoolThrsPage, "EditTCoolThrs", "3,5", DriverField::TCoolThrs, 7, 3, "14", "00000003"},
        {0, TCoolThrsPage, "EditTCoolThrs", "2*8+1", DriverField::TCoolThrs, 7, 17, "14", "00000011"},
        {0, TCoolThrsPage, "EditTCoolThrs", "-5", DriverField::TCoolThrs, 7, 7, "14", "00000007"},
        {0, TCoolThrsPage, "EditTCoolThrs", "", DriverField::TCoolThrs, 7, 7, "14", "00000007"},
        {0, TCoolThrsPage, "EditTCoolThrs", "x", DriverField::TCoolThrs, 7, 7, "14", "00000007"},
        {0, TCoolThrsPage, "EditTCoolThrs", "1e9", DriverField::TCoolThrs, 7, 7, "14", "00000007"},
        {0, TCoolThrsPage, "EditTCoolThrs", "-0", DriverField::TCoolThrs, 7, 0, "14", "00000000"},
        {0, TCoolThrsPage, "EditTCoolThrs", QString(300, '9'), DriverField::TCoolThrs, 7, 7, "14", "00000007"},
        {0, "0x13 (TPWMTHRS)", "Edittpmwthrs", "500", DriverField::TPwmThrs, 0, 500, "13", "000001F4"},
        {0, "0x15 (THIGH)", "EditTHigh", "65536", DriverField::THigh, 0, 65536, "15", "00010000"},
        // Only the chosen register's page is read: a threshold typed on another page is not.
        {0, ChopConfPage, "EditTCoolThrs", "99", DriverField::TCoolThrs, 7, 7, "14", "00000007"},
    };
    // Each case starts from a reset table, sets the field, then packs so the register texts match
    // the record before the input. Hiding and showing again makes the dialog reload that record
    // for the case's axis.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.input.left(12).toStdString());
        driverConfigs() = DriverConfigTable{};
        driverConfig(c.axis).field(c.field) = c.before;
        PackDriverRegisters(c.axis);
        dialog->hide();
        showFor(c.axis);
        choosePage(c.page);
        // For a list, the input is the entry position. For SGT, position p stands for p - 64, kept
        // in 7 bits: position 62 is -2, stored as 126, which at bit 16 gives 0x007E0000. For TBL,
        // 3 at bit 15 gives 0x00018000.
        if (qobject_cast<QComboBox *>(dialog->control(QLatin1String(c.control))))
            choose(c.control, c.input.toInt());
        else
            type(c.control, c.input);
        EXPECT_EQ(driverConfig(c.axis).field(c.field), c.after);
        EXPECT_EQ(textOf((QStringLiteral("EditRegHex") + QLatin1String(c.code)).toLatin1()), c.hex);
        // The binary text is checked against the expected hex turned into a number, so the two
        // texts must agree bit for bit.
        EXPECT_EQ(textOf((QStringLiteral("EditRegBin") + QLatin1String(c.code)).toLatin1()),
                  DisplayBinaryText(QString::fromLatin1(c.hex).toUInt(nullptr, 16)));
        // An edit whose text was not taken shows its field again.
        if (auto *edit = dialog->control<QLineEdit>(QLatin1String(c.control))) {
            // For example, "12.7" leaves "12" in the edit, and the rejected "x" or "1048576"
            // brings back "7".
            EXPECT_EQ(edit->text(), QString::number(driverConfig(c.axis).field(c.field)));
        }
        // An input may change only its own axis; every other axis stays at the default record.
        for (int other = 0; other < DriverAxisCount; ++other) {
            if (other != c.axis) {
                EXPECT_EQ(driverConfig(other), DriverAxisConfig{}) << other;
            }
        }
    }
}

// Until a page is chosen, GCONF is the current register, so its check boxes apply at once.
TEST_F(DriverDialogTest, CheckBoxesSetTheirFlagsAndGconfIsTheRegisterBeforeAnyChoice)
{
    showFor(0);
    EXPECT_EQ(dialog->currentRegister(), DriverRegister::GCONF);
    dialog->control<QCheckBox>("ChBGConfbit4")->click();
    dialog->control<QCheckBox>("ChBGConfbit17")->click();
    EXPECT_TRUE(driverConfig(0).flag(DriverField::Shaft));
    // Bit 4 and bit 17 together give 0x10 | 0x20000 = 0x00020010.
    EXPECT_EQ(textOf("EditRegHex00"), "00020010");
    dialog->control<QCheckBox>("ChBGConfbit4")->click();
    // A second click clears bit 4 alone, so bit 17 stays and the value drops to 0x00020000.
    EXPECT_EQ(textOf("EditRegHex00"), "00020000");
}

TEST_F(DriverDialogTest, AListWhoseValueNamesNoEntryShowsNoneAndKeepsTheValue)
{
    // 128 does not fit the 7-bit range of the SGT entries, so no entry is selected (index -1).
    driverConfig(0).field(DriverField::SGT) = 128; // from a file: no entry carries it
    driverConfig(0).field(DriverField::TPowerDown) = 10;
    showFor(0);
    EXPECT_EQ(dialog->control<QComboBox>("CboxSgt")->currentIndex(), -1);
    EXPECT_EQ(dialog->control<QComboBox>("CboxTpowerdown")->currentText(), "10 (218.000 ms)");
    choosePage(CoolConfPage);
    choose("CboxSedn", 2);
    // Choosing another list on the same page repacks the register but leaves SGT at the value that
    // no entry carries.
    EXPECT_EQ(driverConfig(0).field(DriverField::SGT), 128);
    EXPECT_EQ(driverConfig(0).field(DriverField::SeDn), 2);

    // A value read from the unit or a file shows its signed entry; the captions follow CHM.
    driverConfig(0).field(DriverField::SGT) = 127;
    driverConfig(0).field(DriverField::Chm) = 1;
    dialog->ShowDriverConfig(0);
    // 127 read as a 7-bit signed value is 127 - 128 = -1.
    EXPECT_EQ(dialog->control<QComboBox>("CboxSgt")->currentText(), "-1");
    EXPECT_EQ(dialog->control<QLabel>("LabCboxHstrt")->text(), "TFD (s FD3)");
    EXPECT_EQ(dialog->control<QLabel>("LabCboxHEND")->text(), "OFFSET");
    choosePage(ChopConfPage);
    choose("CboxCHM", 0);
    // Switching CHM back to 0 from the list relabels the two captions at once, with no
    // ShowDriverConfig call.
    EXPECT_EQ(dialog->control<QLabel>("LabCboxHstrt")->text(), "HSTRT");
    EXPECT_EQ(dialog->control<QLabel>("LabCboxHEND")->text(), "HEND");
}

TEST_F(DriverDialogTest, CfgIdTurnsRedOnATextItCannotTakeAndBackOnANumber)
{
    driverConfig(0).CfgId = 12;
    showFor(0);
    // The normal background is taken before any typing, so each step can be compared with it.
    const QColor normal = dialog->EditCfgId->palette().color(QPalette::Base);
    struct Step
    {
        QString text;
        bool red;
        std::int32_t cfgId;
    } steps[] = {
        {"12a", true, 12}, {"", true, 12}, {"-3", true, 12}, {"99999999999", true, 12},
        {"40", false, 40}, {"7.9", false, 7}, {QString(300, '1'), true, 7}, {"2*3", false, 6},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.text.left(12).toStdString());
        type("EditCfgId", s.text);
        EXPECT_EQ(driverConfig(0).CfgId, s.cfgId);
        EXPECT_EQ(dialog->EditCfgId->palette().color(QPalette::Base), s.red ? QColor(255, 0, 0) : normal);
    }
}

TEST_F(DriverDialogTest, OkKeepsChangesAndTheNextShowingOpensTheSamePageForTheNewAxis)
{
    driverConfig(2).field(DriverField::IRun) = 20;
    // Axis 2 gets a distinct IRun so the next showing can be seen to load its own record and not
    // axis 0's.
    showFor(0);
    choosePage(ChopConfPage);
    choose("cboxmres", 4);
    dialog->control<QPushButton>("BitBtnOK")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(driverConfig(0).field(DriverField::MRes), 4);

    // The new showing for axis 2 keeps the CHOPCONF page and register from the last one, while the
    // controls show axis 2's values: MRes 0 and IRun 20.
    showFor(2);
    EXPECT_EQ(dialog->PageControl->currentWidget()->objectName(), "TabSheet6C");
    EXPECT_EQ(dialog->LboxTabs->currentRow(), dialog->PageControl->currentIndex());
    EXPECT_EQ(dialog->control<QComboBox>("cboxmres")->currentIndex(), 0);
    EXPECT_EQ(dialog->control<QComboBox>("cboxirun")->currentIndex(), 20);
    EXPECT_EQ(dialog->currentRegister(), DriverRegister::CHOPCONF);
}

// Cancel, Esc and closing the window put the record back as it was when the dialog opened, or
// as it stood after the last transfer or file save or load of this showing.
TEST_F(DriverDialogTest, CancelEscAndClosePutTheRecordBack)
{
    ASSERT_TRUE(QDir().mkpath(env.definitionsFolder()));
    const auto unit = startUnit();
    // Each way of leaving is tried from the same starting record, captured after packing, so the
    // packed register state is part of what must come back.
    host.open = false; // no poll: the unit only answers the transfer
    struct Case
    {
        const char *how;
        std::function<void(DriverDialog &)> leave;
    } cases[] = {
        {"Cancel", [](DriverDialog &d) { d.control<QPushButton>("BitBtnCancel")->click(); }},
        {"Esc", [](DriverDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close", [](DriverDialog &d) { d.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        driverConfigs() = DriverConfigTable{};
        driverConfig(1).field(DriverField::IRun) = 10;
        driverConfig(1).CfgId = 4;
        PackDriverRegisters(1);
        // The snapshot taken here is what the dialog must restore, whatever was chosen and typed
        // before leaving.
        const DriverAxisConfig opened = driverConfig(1);
        showFor(1);
        choosePage("0x10 (IHOLD IRUN)");
        choose("cboxirun", 31);
        type("EditCfgId", "9");
        c.leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(driverConfig(1), opened);
        EXPECT_EQ(host.motorNames.value(1), "neznámý");
    }

    // A store in the unit and a file save are where Cancel goes back to.
    driverConfigs() = DriverConfigTable{};
    showFor(1);
    choosePage("0x10 (IHOLD IRUN)");
    choose("cboxirun", 20);
    // The port is open only for this click, so the store reaches the unit and no poll runs while
    // the record is changed later.
    host.open = true;
    dialog->control<QPushButton>("BitBtnSaveQDX")->click();
    host.open = false;
    // After a store, that stored record becomes what Cancel returns to, not the empty record from
    // before the showing.
    const DriverAxisConfig stored = driverConfig(1);
    choose("cboxirun", 31);
    dialog->control<QPushButton>("BitBtnCancel")->click();
    EXPECT_EQ(driverConfig(1), stored);
    EXPECT_EQ(driverConfig(1).field(DriverField::IRun), 20);

    // Clearing GSTAT talks to the driver but stores no record: Cancel still goes back.
    showFor(1);
    choose("cboxirun", 30);
    host.open = true;
    dialog->control<QPushButton>("BtnClearGstat")->click();
    host.open = false;
    dialog->control<QPushButton>("BitBtnCancel")->click();
    // IRun goes back to 20, the stored value, not 30; clearing GSTAT did not move the restore
    // point.
    EXPECT_EQ(driverConfig(1).field(DriverField::IRun), 20);

    showFor(1);
    choose("cboxirun", 25);
    type("EditCfgId", "6");
    env.prompter.fileNames = {env.definitionsFolder() + "/m6"};
    dialog->control<QPushButton>("BitBtnSaveFile")->click();
    choose("cboxirun", 3);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    // A file save also moves the restore point, so Esc returns IRun to 25, and the label follows
    // the file name.
    EXPECT_EQ(driverConfig(1).field(DriverField::IRun), 25);
    EXPECT_EQ(host.motorNames.value(1), "m6");
}

TEST_F(DriverDialogTest, SavingMotorZeroAsksFirstBecauseZeroIsTheUnknownMotor)
{
    ASSERT_TRUE(QDir().mkpath(env.definitionsFolder()));
    showFor(0);
    // The first save's question is answered no, so no file dialog opens. The second is answered
    // yes, and the name given gets .motdef added.
    env.prompter.answers = {false, true};
    env.prompter.fileNames = {env.definitionsFolder() + "/nula"};
    dialog->control<QPushButton>("BitBtnSaveFile")->click();
    EXPECT_EQ(env.prompter.questions.size(), 1);
    EXPECT_TRUE(env.prompter.questions.value(0).contains("neznámý motor"));
    EXPECT_TRUE(env.prompter.fileDialogTitles.isEmpty());
    dialog->control<QPushButton>("BitBtnSaveFile")->click();
    EXPECT_TRUE(QFile::exists(env.definitionsFolder() + "/nula.motdef"));

    // Any other number goes straight to the file dialog.
    type("EditCfgId", "3");
    env.prompter.fileNames = {env.definitionsFolder() + "/tri"};
    dialog->control<QPushButton>("BitBtnSaveFile")->click();
    // The count stays at 2 from the two Cfg ID 0 saves: saving Cfg ID 3 asks nothing.
    EXPECT_EQ(env.prompter.questions.size(), 2);
    EXPECT_TRUE(QFile::exists(env.definitionsFolder() + "/tri.motdef"));
}

// Whatever the operator uses to change the page, the page shown, the highlighted row and the
// register that "Uložit do Driveru" writes agree.
TEST_F(DriverDialogTest, CtrlTabArrowsAndClicksMoveThePageTheRowAndTheRegisterTogether)
{
    const auto unit = startUnit();
    host.open = false; // no poll
    // Clears what the unit received, presses the write button and returns the last line that
    // reached the unit, or an empty array if none did.
    const auto written = [&] {
        unit->host().clearReceivedLines();
        dialog->control<QPushButton>("SitBtnSaveToDrv")->click();
        const auto lines = unit->host().receivedLines();
        return lines.isEmpty() ? QByteArray() : lines.back();
    };
    // Page, row and current register must match. The register is checked only for register pages,
    // since the terminal page comes after them.
    const auto agree = [&](int page) {
        EXPECT_EQ(dialog->PageControl->currentIndex(), page);
        EXPECT_EQ(dialog->LboxTabs->currentRow(), page);
        if (page < DriverRegisterCount) {
            EXPECT_EQ(dialog->currentRegister(), driverRegistersByCode()[std::size_t(page)]);
        }
    };
    showFor(2);
    // The port counts as open only after the dialog is shown, so the later write-button clicks
    // reach the unit.
    host.open = true;
    dialog->activateWindow();
    QLineEdit *hex = dialog->control<QLineEdit>("EditRegHex00");
    hex->setFocus();
    QTest::keyClick(hex, Qt::Key_Tab, Qt::ControlModifier);
    agree(1);
    choose("Cboxs2vslevel", 5);
    EXPECT_EQ(driverConfig(2).field(DriverField::S2VSLEVEL), 5);
    // The line names register 09 and carries the packed value as eight hex digits: S2VSLEVEL 5
    // gives 00000005.
    EXPECT_EQ(written(), "!0MZIW09,00000005");

    QTest::keyClick(dialog->control<QLineEdit>("EditRegHex09"), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    agree(0);
    // Going back to GCONF also moves the write to register 00, whose record is still all zero.
    EXPECT_EQ(written(), "!0MZIW00,00000000");

    dialog->LboxTabs->setFocus();
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(dialog->LboxTabs, Qt::Key_Down);
    agree(7);
    choose("CboxTBL", 2);
    // TBL 2 at bit 15 gives 0x00010000 in register 6C.
    EXPECT_EQ(written(), "!0MZIW6C,00010000");
    QTest::keyClick(dialog->LboxTabs, Qt::Key_Up);
    QTest::keyClick(dialog->LboxTabs, Qt::Key_Return);
    agree(6);

    // The terminal page leaves the register as it was.
    QTest::keyClick(dialog->LboxTabs, Qt::Key_End);
    EXPECT_EQ(dialog->PageControl->currentWidget()->objectName(), "TabSheetTerminal");
    EXPECT_EQ(dialog->LboxTabs->currentRow(), DriverRegisterCount);
    // THIGH is the last register page, left current when End moves to the terminal row.
    EXPECT_EQ(dialog->currentRegister(), DriverRegister::THIGH);
}

// Escape reaches the dialog from a focused list and from the terminal alike: the record goes
// back, the poll stops and no mark is left set.
TEST_F(DriverDialogTest, EscapeFromAListOrTheTerminalLeavesAndStopsThePoll)
{
    auto unit = startUnit();
    for (const char *page : {"0x6C (CHOPCONF)", "Terminal"}) {
        SCOPED_TRACE(page);
        showFor(0);
        choosePage(page);
        choose("cboxmres", 5);
        // The port is open from startUnit, so the poll starts; it must be running before Escape
        // for its stop to be checked.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->statusPollRunning(); }, 5000));
        // Escape comes from a focused child: the CHOPCONF list on the register page, and the
        // terminal's send widget on the terminal page.
        QWidget *focus = QByteArray(page) == "Terminal" ? static_cast<QWidget *>(dialog->TermSend)
                                                        : dialog->control<QComboBox>("cboxmres");
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(driverConfig(0).field(DriverField::MRes), 0);
        EXPECT_FALSE(dialog->statusPollRunning());
        EXPECT_FALSE(driverMarks().busy);
        // No line reaches the unit during the 300 ms wait after leaving, so nothing is still
        // polling in the background.
        const qsizetype sent = unit->host().receivedLines().size();
        QTest::qWait(300);
        EXPECT_EQ(unit->host().receivedLines().size(), sent);
    }
}

TEST_F(DriverDialogTest, DefinitionFilesAreSavedAndLoadedThroughTheFileDialogs)
{
    ASSERT_TRUE(QDir().mkpath(env.definitionsFolder()));
    showFor(1);
    choosePage("0x10 (IHOLD IRUN)");
    choose("cboxirun", 17);
    type("EditCfgId", "5");
    // The prompter hands out these names one per file dialog, in order.
    env.prompter.fileNames = {env.definitionsFolder() + "/motor1", env.definitionsFolder() + "/a.motdef.bak"};
    dialog->control<QPushButton>("BitBtnSaveFile")->click();
    dialog->control<QPushButton>("BitBtnSaveFile")->click();
    EXPECT_TRUE(QFile::exists(env.definitionsFolder() + "/motor1.motdef"));
    // A name without .motdef gets it added, while "a.motdef.bak" is kept exactly as given.
    EXPECT_TRUE(QFile::exists(env.definitionsFolder() + "/a.motdef.bak"));
    EXPECT_EQ(env.prompter.fileDialogTitles, (QStringList{"Uložit nastavení", "Uložit nastavení"}));

    // Cancelled: both dialogs were shown, and no file, setting, label or message changed.
    const QStringList files = QDir(env.definitionsFolder()).entryList(QDir::Files);
    const QString hexBefore = textOf("EditRegHex10");
    const QString motorBefore = host.motorNames.value(1);
    type("EditCfgId", "6");
    // After clear the prompter gives no file names, so both file dialogs come back cancelled.
    env.prompter.clear();
    dialog->control<QPushButton>("BitBtnSaveFile")->click();
    dialog->control<QPushButton>("BitBtnLoadFromFile")->click();
    EXPECT_EQ(env.prompter.fileDialogTitles.size(), 2);
    EXPECT_TRUE(env.prompter.messages.empty()) << env.prompter.texts().join('|').toStdString();
    EXPECT_EQ(QDir(env.definitionsFolder()).entryList(QDir::Files), files);
    EXPECT_EQ(driverConfig(1).field(DriverField::IRun), 17);
    // The Cfg ID typed before the cancelled dialogs stays 6, since typing goes into the record on
    // its own.
    EXPECT_EQ(driverConfig(1).CfgId, 6);
    EXPECT_EQ(textOf("EditRegHex10"), hexBefore);
    EXPECT_EQ(host.motorNames.value(1), motorBefore);

    driverConfigs() = DriverConfigTable{};
    dialog->hide();
    showFor(3);
    env.prompter.fileNames = {env.definitionsFolder() + "/motor1.motdef"};
    dialog->control<QPushButton>("BitBtnLoadFromFile")->click();
    EXPECT_EQ(driverConfig(3).field(DriverField::IRun), 17);
    EXPECT_EQ(driverConfig(3).CfgId, 5);
    EXPECT_EQ(dialog->control<QComboBox>("cboxirun")->currentIndex(), 17);
    EXPECT_EQ(textOf("EditCfgId"), "5");
    // IRun 17 at bit 8 gives 17 << 8 = 0x1100.
    EXPECT_EQ(textOf("EditRegHex10"), "00001100");
    // The host's label for the loaded axis is the file's base name, without .motdef.
    EXPECT_EQ(host.motorNames.value(3), "motor1");
    EXPECT_FALSE(driverMarks().loading);
}

// A file dialog opened from the driver dialog belongs to it, so the main window stays behind.
TEST_F(DriverDialogTest, FileDialogsBelongToTheDriverDialog)
{
    QWidget mainWindow;
    mainWindow.show();
    QtPrompter real;
    real.setParentWindow(&mainWindow);
    ScopedPrompter scoped(real);
    dialog->setModal(true);
    showFor(0);
    for (const char *button : {"BitBtnLoadFromFile", "BitBtnSaveFile"}) {
        SCOPED_TRACE(button);
        // Cfg ID 0 would bring up the question first, and that box, not the file dialog, would be
        // the active modal widget.
        type("EditCfgId", "3"); // no question before the save dialog
        QWidget *parentSeen = nullptr;
        // The zero-delay timer fires inside the file dialog's own event loop: it records the
        // dialog's parent and rejects it, so the click returns.
        QTimer::singleShot(0, dialog.get(), [&] {
            if (auto *fileDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                parentSeen = fileDialog->parentWidget();
                fileDialog->reject();
            }
        });
        dialog->control<QPushButton>(QLatin1String(button))->click();
        EXPECT_EQ(parentSeen, dialog.get());
    }
}

TEST_F(DriverDialogTest, RegisterTextsLookReadOnly)
{
    showFor(0);
    for (const DriverRegisterRow &reg : driverRegisterRows()) {
        for (const char *stem : {"EditRegHex", "EditRegBin"}) {
            auto *edit = dialog->control<QLineEdit>(QLatin1String(stem) + QLatin1String(reg.codeText));
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->isReadOnly());
            // The read-only texts use the window colour for their background, which sets them
            // apart from the editable Cfg ID field.
            EXPECT_EQ(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Window)) << edit->objectName().toStdString();
            EXPECT_NE(edit->palette().color(QPalette::Base), dialog->EditCfgId->palette().color(QPalette::Base));
        }
    }
}

// Each transfer says in the dialog whether it was done, and leaves one line in the log.
TEST_F(DriverDialogTest, TransfersTellTheirOutcomeInTheDialogAndTheLog)
{
    auto unit = startUnit();
    // The store timeout gives the save time to wait for confirmations; commands left silent by the
    // faults below fail when it runs out.
    host.storeTimeoutMs = 300;
    showFor(1);
    // Stopping the status timer keeps poll traffic out of the unit's lines and the log, leaving
    // only the transfers.
    dialog->TimStatusRead->stop();
    auto *outcome = dialog->control<QLabel>("LbTransferOutcome");
    ASSERT_NE(outcome, nullptr);
    const auto logged = [&] {
        QStringList lines;
        for (const QString &line : env.logLines())
            if (line.contains("[DRIVER]"))
                lines << line;
        return lines;
    };

    dialog->control<QPushButton>("BitBtnSaveQDX")->click();
    EXPECT_EQ(outcome->text(), "Uložení do QDX: hotovo (osa Y)");
    choosePage("0x10 (IHOLD IRUN)");
    dialog->control<QPushButton>("SitBtnSaveToDrv")->click();
    EXPECT_EQ(outcome->text(), "Zápis registru 0x10 do driveru: hotovo (osa Y)");

    sim::UnitFaults faults;
    // Commands matching these patterns get no answer from the simulated unit, so both the CHOPCONF
    // store and the register write go unconfirmed.
    faults.silentCommands = {"MYEW6C*", "MYIW*"};
    unit->host().setFaults(faults);
    dialog->control<QPushButton>("BitBtnSaveQDX")->click();
    EXPECT_TRUE(outcome->text().startsWith("Uložení do QDX: SELHALO, jednotka nepotvrdila každý příkaz (osa Y): !0MYEW6C,"))
        << outcome->text().toStdString();
    dialog->control<QPushButton>("SitBtnSaveToDrv")->click();
    EXPECT_TRUE(outcome->text().startsWith("Zápis registru 0x10 do driveru: SELHALO, jednotka nepotvrdila každý příkaz (osa Y): !0MYIW10,"))
        << outcome->text().toStdString();
    // The write's failure lists only its own unconfirmed commands, not the 6C command from the
    // save before it.
    EXPECT_FALSE(outcome->text().contains("6C")) << "only this transfer's commands";
    EXPECT_FALSE(env.prompter.messages.empty()); // the unconfirmed commands were told too

    host.open = false;
    dialog->control<QPushButton>("BitBtnSaveQDX")->click();
    EXPECT_EQ(outcome->text(), "Uložení do QDX: port není otevřen, nic neodesláno (osa Y)");

    const QStringList lines = logged();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].endsWith("[DRIVER] Uložení do QDX: hotovo (osa Y)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[3].contains("[DRIVER] Zápis registru 0x10 do driveru: SELHALO, jednotka nepotvrdila každý příkaz (osa Y): !0MYIW10,"))
        << lines[3].toStdString();
}

TEST_F(DriverDialogTest, FieldsCarryTooltipsTheCurrentsTheirRmsAndTheTerminalItsHint)
{
    driverConfig(1).field(DriverField::IRun) = 31;
    driverConfig(1).field(DriverField::IHold) = 15;
    showFor(1);
    for (const DriverFieldRow &field : driverFieldRows()) {
        QWidget *w = dialog->control(QLatin1String(field.control));
        ASSERT_NE(w, nullptr) << field.control;
        // Every field's control carries the tooltip from driverControlTooltip for its name, and
        // none is empty.
        EXPECT_EQ(w->toolTip(), driverControlTooltip(QLatin1String(field.control))) << field.control;
        EXPECT_FALSE(w->toolTip().isEmpty()) << field.control;
    }
    EXPECT_EQ(dialog->control<QLabel>("LabRmscboxirun")->text(), "= 3.111 A RMS");
    EXPECT_EQ(dialog->control<QLabel>("LabRmscboxihold")->text(), "= 1.556 A RMS");
    choosePage("0x10 (IHOLD IRUN)");
    choose("cboxirun", 7);
    // The RMS labels scale with value + 1: 31 gives 32 steps and 3.111 A, 15 gives 16 and 1.556 A,
    // and 7 gives 8, a quarter of 3.111, so 0.778 A.
    EXPECT_EQ(dialog->control<QLabel>("LabRmscboxirun")->text(), "= 0.778 A RMS");

    auto *hint = dialog->control<QLabel>("LbTermHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().contains("mxir6f"));
    EXPECT_TRUE(hint->text().contains("IW"));
}
