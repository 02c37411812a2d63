/*
 * Drives the main window's definition-file handling through its buttons and lists. It covers pin
 * definitions being loaded, rejected and saved, a PELMAR config import, machine definitions that
 * map each axis to a motor file by CfgId, the motor picker dialog, and the shared-pin warning.
 * Files live in the environment's definitions folder. The fake prompter supplies scripted answers
 * and file names and records every message, question and file-dialog title. The global driver
 * table is reset around each test because it outlives each window.
 */
#include "app/ui/MainWindow.h"

#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"
#include "support/WriteFile.h"
#include "link/Async.h"
#include "base/ui/RadioGroup.h"
#include "driver/DriverRegisters.h"
#include "files/ui/MotorPickerDialog.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace kemrul;

namespace {

class MainWindowFilesTest : public ::testing::Test
{
protected:
    MainWindowFilesTest()
    {
        QDir().mkpath(env.definitionsFolder());
        driverConfigs() = {};
    }
    ~MainWindowFilesTest() override { driverConfigs() = {}; }

    QString label(const char *name) const { return m_window->control<QLabel>(QLatin1String(name))->text(); }

    void defFile(const QString &name, const QByteArray &content) const
    {
        test::writeFile(env.definitionsFolder() + QLatin1Char('/') + name, content);
    }
    QByteArray defContent(const QString &name) const
    {
        QFile f(env.definitionsFolder() + QLatin1Char('/') + name);
        // A missing file reads as "(none)", which lets a test check that nothing was written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

    MainWindow &window()
    {
        m_window = std::make_unique<MainWindow>(QStringList{});
        return *m_window;
    }

    QListWidget *list(const char *name) const { return m_window->control<QListWidget>(QLatin1String(name)); }
    QStringList entries(const char *name) const
    {
        QStringList out;
        for (int i = 0; i < list(name)->count(); ++i)
            out << list(name)->item(i)->text();
        return out;
    }
    // The load and save buttons act on the current list item, so the entry is made current here.
    void select(const char *listName, const QString &entry) const
    {
        const auto found = list(listName)->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list(listName)->setCurrentItem(found.first());
    }
    // Through the event loop's error report, as the operator's click goes.
    void press(const char *button) const
    {
        QTest::mouseClick(m_window->control<QPushButton>(QLatin1String(button)), Qt::LeftButton);
    }
    QComboBox *combo(const char *name) const { return m_window->control<QComboBox>(QLatin1String(name)); }

    test::UiEnvironment env;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowFilesTest, LoadingAPinDefinitionSetsTheSelectorsAndLogsThePolarityChange)
{
    defFile("stroj.pindef", "Name=Custom\r\nClkX=14\r\nClkXPolarity=1\r\nRefY=15\r\nCool=15\r\nPwmFreq=12\r\n");
    MainWindow &w = window();
    // Cool and PWM frequency start at other indexes, so the test can see what the load changes.
    combo("CboxPinCool")->setCurrentIndex(3);
    combo("CboxPWMfreq")->setCurrentIndex(2);
    select("FLBoxDef", "stroj.pindef");
    press("SPINDLEPWM");

    EXPECT_EQ(combo("CboxPinClkX")->currentText(), QStringLiteral("14"));
    EXPECT_EQ(combo("CboxPinRefY")->currentText(), QStringLiteral("15"));
    EXPECT_EQ(combo("CboxPinCool")->currentText(), QStringLiteral("není"));
    // PwmFreq=12 matches no entry, so the selector is left with no current item.
    EXPECT_EQ(combo("CboxPWMfreq")->currentIndex(), -1);
    // ClkXPolarity=1 selects the second radio item, and the change is logged as falling.
    EXPECT_EQ(w.control<ui::RadioGroup>(QStringLiteral("CLKXpolarity"))->itemIndex(), 1);
    EXPECT_TRUE(env.logLines().contains(QStringLiteral("ClkX pol:falling")));
    // Cool=15 names an input pin: the output selector cannot take it, and the operator is told.
    EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Tyto piny žádný seznam nemá, výběr je „není“:\nCool=15")});
}

TEST_F(MainWindowFilesTest, ABadPinFileIsReportedAndChangesNoSelector)
{
    defFile("zly.pindef", "ClkX=14\r\nClkY=3.5\r\n");
    window();
    combo("CboxPinClkX")->setCurrentIndex(3);
    select("FLBoxDef", "zly.pindef");
    press("SPINDLEPWM");
    // ClkY=3.5 is not a whole pin number. The whole file is refused, so even the valid ClkX=14
    // never reaches its selector.
    EXPECT_EQ(combo("CboxPinClkX")->currentIndex(), 3);
    ASSERT_EQ(env.prompter.messages.size(), 1u);
    EXPECT_EQ(env.prompter.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(env.prompter.messages[0].text.contains(QStringLiteral("ClkY=3.5")));
}

TEST_F(MainWindowFilesTest, LoadWithoutSelectionOrWithAVanishedFileIsTold)
{
    defFile("pryc.pindef", "ClkX=1\r\n");
    window();
    // The first press has no selection. The second press finds the selected file gone, so two
    // messages are expected in that order.
    press("SPINDLEPWM");
    select("FLBoxDef", "pryc.pindef");
    QFile::remove(env.definitionsFolder() + QStringLiteral("/pryc.pindef"));
    press("SPINDLEPWM");
    EXPECT_EQ(env.prompter.texts(),
              (QStringList{QStringLiteral("Není vybrána žádná konfigurace"),
                           QStringLiteral("Soubor ") + env.definitionsFolder() + QStringLiteral("/pryc.pindef nenalezen")}));
}

TEST_F(MainWindowFilesTest, SavingANewPinDefinitionPutsItIntoTheList)
{
    window();
    combo("CboxPinDirA")->setCurrentIndex(11); // pin 16
    // A name without an extension gets .pindef added, and the new file appears in the list.
    env.prompter.fileNames.push_back(env.definitionsFolder() + QStringLiteral("/nova"));
    press("SbtnSaveDef");
    EXPECT_EQ(env.prompter.fileDialogTitles, QStringList{QStringLiteral("Uložit nastavení")});
    EXPECT_EQ(entries("FLBoxDef"), QStringList{QStringLiteral("nova.pindef")});
    EXPECT_TRUE(defContent("nova.pindef").contains("\r\nDirA=16\r\n"));
}

TEST_F(MainWindowFilesTest, OverwritingASelectedPinDefinitionAsksFirst)
{
    defFile("stara.pindef", "ClkX=1\r\n");
    window();
    select("FLBoxDef", "stara.pindef");
    // Declining the question keeps the file unchanged, and the question is asked as a warning.
    env.prompter.answers = {false};
    press("SbtnSaveDef");
    EXPECT_EQ(defContent("stara.pindef"), QByteArray("ClkX=1\r\n"));
    EXPECT_EQ(env.prompter.questions, QStringList{QStringLiteral("Přepsat?")});
    EXPECT_EQ(env.prompter.questionKinds, std::vector<MessageKind>{MessageKind::Warning});

    select("FLBoxDef", "stara.pindef");
    env.prompter.answers = {true};
    press("SbtnSaveDef");
    // Accepting overwrites the selected file without opening a file dialog. The unset ClkX is
    // written as 0, after the name line and a blank line.
    EXPECT_TRUE(defContent("stara.pindef").startsWith("Name=Custom\r\n\r\nClkX=0\r\n"));
    EXPECT_TRUE(env.prompter.fileDialogTitles.isEmpty());
}

TEST_F(MainWindowFilesTest, PelmarImportFillsTheMpgPageAndTheInputsGrid)
{
    defFile("stroj.cfg", "INTR14=1,1,DVERE\r\nkrnammx=800\r\nLimitZ=-120\r\n");
    MainWindow &w = window();
    w.state().HasMpg = true;
    env.prompter.fileNames.push_back(env.definitionsFolder() + QStringLiteral("/stroj.cfg"));
    press("ReadCFG");
    // krnammx=800 lands in GearX with six decimals, and LimitZ=-120 shows in HiLimitZ without its
    // sign.
    EXPECT_EQ(w.control<QLineEdit>(QStringLiteral("GearX"))->text(), QStringLiteral("800.000000"));
    EXPECT_EQ(w.control<QLineEdit>(QStringLiteral("HiLimitZ"))->text(), QStringLiteral("120"));
    auto *grid = w.control<QTableWidget>(QStringLiteral("StrGridVstupy"));
    // INTR14 fills grid row 9, with the name DVERE in column 2 and the value 1 in column 4.
    EXPECT_EQ(grid->item(9, 2)->text(), QStringLiteral("DVERE"));
    EXPECT_EQ(grid->item(9, 4)->text(), QStringLiteral("1"));
    EXPECT_TRUE(env.logLines().contains(QStringLiteral("READ FROM PELMAR:") + QDir::toNativeSeparators(env.definitionsFolder() + QStringLiteral("/stroj.cfg"))));
}

TEST_F(MainWindowFilesTest, AMachineDefinitionSavedAndLoadedBringsBackEachAxisMotor)
{
    defFile("velky.motdef", "CfgId=21\r\nIRun=31\r\nIHold=15\r\nMRes=8\r\n");
    defFile("maly.motdef", "CfgId=22\r\nIRun=7\r\nMRes=4\r\n");
    driverConfig(0).CfgId = 21;
    driverConfig(2).CfgId = 22;
    window();
    env.prompter.fileNames.push_back(env.definitionsFolder() + QStringLiteral("/dilna"));
    press("SbtnSaveDrvDef");
    EXPECT_EQ(entries("FLBoxMach"), QStringList{QStringLiteral("dilna.machdef")});
    // Each axis writes its CfgId in X, Y, Z, A order; Y and A have no record and write 0.
    EXPECT_EQ(defContent("dilna.machdef"), QByteArray("MotorX=21\r\nMotorY=0\r\nMotorZ=22\r\nMotorA=0\r\n"));

    select("FLBoxMach", "dilna.machdef");
    press("SbtnLoadDrvDef");
    // Loading maps each CfgId back to the motor file with the same CfgId: 21 is velky and 22 is
    // maly. Y's 0 matches no file and stays neznámý, with no message. The shown values are IRun 31
    // → 4.400, IHold 15 → 2.200, IRun 7 → 1.100 A peak, MRes 8 → 1/1 and MRes 4 → 1/16.
    EXPECT_EQ(label("LbMotorX"), QStringLiteral("velky"));
    EXPECT_EQ(label("LbIrunX"), QStringLiteral("4.400 [A peak]"));
    EXPECT_EQ(label("LbIholdX"), QStringLiteral("2.200 [A peak]"));
    EXPECT_EQ(label("LbMresX"), QStringLiteral("1/1"));
    EXPECT_EQ(label("LbMotorY"), QStringLiteral("neznámý"));
    EXPECT_EQ(label("LbMotorZ"), QStringLiteral("maly"));
    EXPECT_EQ(label("LbIrunZ"), QStringLiteral("1.100 [A peak]"));
    EXPECT_EQ(label("LbMresZ"), QStringLiteral("1/16"));
    EXPECT_TRUE(env.prompter.messages.empty());
}

TEST_F(MainWindowFilesTest, TheMotorPickerLoadsTheChosenDefinitionIntoItsAxis)
{
    defFile("velky.motdef", "CfgId=21\r\nIRun=15\r\nMRes=2\r\n");
    window();
    // OK by its button or by Enter in the list loads; Cancel and Escape change nothing.
    struct Case
    {
        const char *how;
        bool loads;
    };
    const Case cases[] = {{"OK", true}, {"Enter", true}, {"Cancel", false}, {"Escape", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        driverConfigs() = {};
        QString caption;
        // Queued before the press, this runs inside the picker's modal loop. It records the
        // picker's title, selects the only motor and closes the picker the way the case names;
        // Cancel is the button named SbtnSaveDrvDef.
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<MotorPickerDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            caption = picker->windowTitle();
            picker->FlBoxMotorSel->setCurrentRow(0);
            const QByteArray how = c.how;
            if (how == "OK")
                picker->SbtnOk->click();
            else if (how == "Cancel")
                picker->SbtnSaveDrvDef->click();
            else
                QTest::keyClick(picker->FlBoxMotorSel, how == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        });
        // A key the picker ignored would leave it open and this test waiting for ever.
        bool leftOpen = false;
        // After 3 s this timer rejects a picker that is still open and flags it, so the press can
        // return.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [&leftOpen] {
            if (auto *picker = qobject_cast<MotorPickerDialog *>(QApplication::activeModalWidget())) {
                leftOpen = true;
                picker->reject();
            }
        });
        stuck.start(3000);
        press("SbtnCfgmotA");
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(caption, QStringLiteral("MotorSelDialog"));
        if (c.loads) {
            // The chosen file goes into axis 3 (A) and is packed. MRes=2 shows as 1/64 and IRun 15
            // as 2.200 A peak.
            EXPECT_EQ(driverConfig(3).CfgId, 21);
            EXPECT_EQ(driverConfig(3).image(DriverRegister::CHOPCONF), 0x02000000u); // packed
            EXPECT_EQ(label("LbMotorA"), QStringLiteral("velky"));
            EXPECT_EQ(label("LbIrunA"), QStringLiteral("2.200 [A peak]"));
            EXPECT_EQ(label("LbMresA"), QStringLiteral("1/64"));
        } else {
            // Without a load, the reset default record stays, and the label keeps neznámý.
            EXPECT_EQ(driverConfig(3), DriverAxisConfig{});
            EXPECT_EQ(label("LbMotorA"), QStringLiteral("neznámý"));
        }
        // The label is set back by hand so every case starts from the same text, whatever the
        // previous case showed.
        m_window->control<QLabel>("LbMotorA")->setText(QStringLiteral("neznámý"));
    }
}

TEST_F(MainWindowFilesTest, AReadOfAUnitWithDriversRefreshesTheDriverSummary)
{
    test::SimUnit unit("DU76");
    MainWindow &w = window();
    w.startUpReplyTimeoutMs = 500;
    w.runStartUp();
    // After start-up with the simulated DU76 and the link closed, each axis label must still show
    // an A peak current and a 1/ resolution.
    AsyncClose();
    ASSERT_TRUE(w.state().UnitIdentified);
    for (const char *axis : {"X", "Y", "Z", "A"}) {
        EXPECT_TRUE(label(qPrintable(QStringLiteral("LbIrun") + QLatin1String(axis))).endsWith(QStringLiteral(" [A peak]")));
        EXPECT_TRUE(label(qPrintable(QStringLiteral("LbMres") + QLatin1String(axis))).startsWith(QStringLiteral("1/")));
    }
}

} // namespace

TEST_F(MainWindowFilesTest, APinFileNamesInOneMessageThePinsNoListHolds)
{
    // ClkX=99 and RefX=5 fit no list and are named together in one warning. Cool=0 and In4=12 are
    // not reported, and DirX=3 sets its selector.
    defFile("cizi.pindef", "ClkX=99\r\nDirX=3\r\nRefX=5\r\nCool=0\r\nIn4=12\r\n");
    MainWindow &w = window();
    combo("CboxPinClkX")->setCurrentIndex(2);
    select("FLBoxDef", "cizi.pindef");
    press("SPINDLEPWM");
    EXPECT_EQ(combo("CboxPinClkX")->currentIndex(), 0) << "still \"není\", as the file format says";
    EXPECT_EQ(combo("CboxPinDirX")->currentIndex(), 3);
    ASSERT_EQ(env.prompter.messages.size(), 1u);
    EXPECT_EQ(env.prompter.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(env.prompter.messages[0].text, QStringLiteral("Tyto piny žádný seznam nemá, výběr je „není“:\nClkX=99\nRefX=5"));
    (void)w;
}

TEST_F(MainWindowFilesTest, OutputsOnOnePinAreShownAndAPinFileSaveAsksFirst)
{
    MainWindow &w = window();
    // With PinAssignable set, index 5 is pin 5 for both ClkX and DirY, so two outputs share it.
    // Laser at index 2 shares with none.
    w.state().PinAssignable = true;
    combo("CboxPinClkX")->setCurrentIndex(5); // pin 5
    combo("CboxPinDirY")->setCurrentIndex(5);
    combo("CboxPinLaser")->setCurrentIndex(2);
    // Pending events get a turn before the label and colours are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(label("LbSharedPins"), QStringLiteral("Výstupy na stejném pinu:\nPin 5: STEP X, DIR Y"));
    // Combos of outputs on a shared pin get dark red text (0xC0, 0, 0); others keep their colour.
    EXPECT_EQ(combo("CboxPinClkX")->palette().color(QPalette::Text), QColor(0xC0, 0, 0));
    EXPECT_NE(combo("CboxPinLaser")->palette().color(QPalette::Text), QColor(0xC0, 0, 0));

    env.prompter.fileNames.push_back(env.definitionsFolder() + QStringLiteral("/dvakrat"));
    // The save lists the shared pins in its question and asks before writing.
    press("SbtnSaveDef");
    EXPECT_EQ(env.prompter.questions,
              QStringList{QStringLiteral("Více výstupů má stejný pin:\nPin 5: STEP X, DIR Y\n\nPřesto uložit soubor?")});
    EXPECT_EQ(defContent("dvakrat.pindef"), QByteArray("(none)")) << "no is the default";

    // Moving DirY to another pin clears both the label and the red text.
    combo("CboxPinDirY")->setCurrentIndex(6);
    QCoreApplication::processEvents();
    EXPECT_EQ(label("LbSharedPins"), QString());
    EXPECT_NE(combo("CboxPinClkX")->palette().color(QPalette::Text), QColor(0xC0, 0, 0));
}
