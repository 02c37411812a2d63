// The windows in English: the translation built into the program puts them into English, and
// nothing but the windows changes; without it every text is the Czech it is written in.
#include "app/ui/HelpWindow.h"
#include "app/ui/MainPages.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Translation.h"
#include "driver/ui/DriverDialog.h"
#include "link/ui/PortSetupDialog.h"

#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace kemrul;

namespace {

// The texts one freshly built window and its dialogs show, gathered so one comparison per language
// covers buttons, menus, the help line, the port dialog, page captions, the driver dialog's save
// button, the title and the input grid headings.
struct Shown
{
    QStringList buttons;
    QStringList menus;
    QString help;
    QStringList portSetup;
    QStringList pages;
    QString driverSave;
    QString title;
    QStringList inputHeadings;
};

// A main window of its own, in a home of its own.
Shown shownByANewWindow()
{
    test::UiEnvironment env;
    MainWindow w(QStringList{});
    Shown s;
    // The six main buttons in a fixed order, which must match the order of the first list in the
    // expected values.
    for (QPushButton *b : {w.reset, w.ReadCFG, w.ReadSetting, w.BtnSend1, w.Button1, w.btexit})
        s.buttons << b->text();
    for (const char *name : {"SouborMnu", "PortMenu", "HelpMenu"})
        s.menus << w.findChild<QMenu *>(QLatin1String(name))->title();
    // The fourth menu entry is an action's text rather than a menu title, so the menu list holds
    // four texts.
    s.menus << w.DiagnostikaMnu->text();
    // Only the first three page captions are compared; the remaining pages are not part of this
    // check.
    for (int i = 0; i < 3; ++i)
        s.pages << w.PageControl->tabText(i);
    s.title = w.windowTitle();
    auto *inputs = w.findChild<QTableWidget *>(QStringLiteral("StrGridVstupy"));
    // The headings exist only once setUpInputGrid has filled row 0, so without this call item(0,
    // c) would have nothing to read.
    ui::setUpInputGrid(inputs); // as the start-up does
    for (int c = 0; c < inputs->columnCount(); ++c)
        s.inputHeadings << inputs->item(0, c)->text();
    // The dialog gets an empty callback because only its title and button texts are read.
    PortSetupDialog setup(w.state(), nullptr, [] {});
    s.portSetup << setup.windowTitle() << setup.BtnOpen->text() << setup.BtnClose->text();
    DriverDialog driver(w);
    s.driverSave = driver.findChild<QPushButton *>(QStringLiteral("BitBtnSaveFile"))->text();
    HelpWindow help;
    // section(…, 1, 1) takes the second line of the help text, index 1, and that single line is
    // what the expected values hold.
    s.help = help.findChild<QPlainTextEdit *>(QStringLiteral("Memo2"))->toPlainText().section(QLatin1Char('\n'), 1, 1);
    return s;
}

// Start-up against the simulated unit, then the log without its time stamps.
QStringList startUpLog(const char *model)
{
    test::UiEnvironment env;
    test::SimUnit unit(model);
    MainWindow w(QStringList{});
    // Caps how long start-up waits for each reply, at 500 ms, so the start-up against the
    // simulator finishes quickly.
    w.startUpReplyTimeoutMs = 500;
    w.runStartUp();
    // An EXPECT rather than an ASSERT, because this function returns a value; the log is returned
    // even when the unit was not identified.
    EXPECT_TRUE(w.state().UnitIdentified);
    return env.logLines();
}

// The fixture supplies installTranslation and removeTranslation, which the tests use to switch the
// language of the windows.
class EnglishWindow : public test::TranslationTest
{
};

// The same window's texts, seen in one language.
void expectShown(const Shown &seen, const Shown &expected)
{
    // One comparison per field, so a failure names the field that differs; SCOPED_TRACE at each
    // call site tells which language was expected.
    EXPECT_EQ(seen.buttons, expected.buttons);
    EXPECT_EQ(seen.menus, expected.menus);
    EXPECT_EQ(seen.help, expected.help);
    EXPECT_EQ(seen.portSetup, expected.portSetup);
    EXPECT_EQ(seen.pages, expected.pages);
    EXPECT_EQ(seen.driverSave, expected.driverSave);
    EXPECT_EQ(seen.title, expected.title);
    EXPECT_EQ(seen.inputHeadings, expected.inputHeadings);
}

TEST_F(EnglishWindow, TheTranslationPutsTheWindowsIntoEnglishAndLeavesTheLogAlone)
{
    // Expected Czech texts in the field order of Shown; the trailing spaces in the third button
    // text are part of the expected value.
    const Shown czech{{"&Restart QDX", "z PE&LMAR", "&Načíst z QDX   ", "&Uložit do QDX", "&Tovární nastavení", "&Konec"},
                      {"&Soubor", "&Port", "&Help", "Uložit &diagnostiku…"},
                      "Program slouží ke konfiguraci výstupů jednotky QDX64",
                      {"Nastavení sériového portu", "Otevřít port", "Zavřít port"},
                      {"Výstupy/Polarita", "Vstupy/Komunikace", "MPG/Stroj"},
                      "Uložit do souboru",
                      "Kemrul config v3.7 - Žádná jednotka",
                      {"č.", "Stav", "Jméno", "Polarita", "Povoleno"}};
    // The English texts; "&Restart QDX", "&Port" and "&Help" are the same in both languages, and
    // the title keeps the product name and version.
    const Shown english{{"&Restart QDX", "from PE&LMAR", "&Read from QDX", "&Save to QDX", "&Factory settings", "E&xit"},
                        {"&File", "&Port", "&Help", "Save &diagnostics…"},
                        "The program configures the outputs of the QDX64 unit",
                        {"Serial port settings", "Open port", "Close port"},
                        {"Outputs/Polarity", "Inputs/Communication", "MPG/Machine"},
                        "Save to file",
                        "Kemrul config v3.7 - No unit",
                        {"No.", "State", "Name", "Polarity", "Enabled"}};

    // Captured before any translation is installed, so it can be compared later with the log
    // written under English.
    const QStringList czechLog = startUpLog("DU76");
    {
        SCOPED_TRACE("Czech");
        expectShown(shownByANewWindow(), czech);
    }
    // An ASSERT, because the English checks that follow mean nothing if the translation was not
    // installed.
    ASSERT_TRUE(installTranslation(UiLanguage::English));
    {
        SCOPED_TRACE("English");
        expectShown(shownByANewWindow(), english);
    }
    // What the unit layer writes into the log is the same in either language.
    EXPECT_EQ(startUpLog("DU76"), czechLog);

    // Removing the translation has to bring new windows back to the Czech they are written in.
    removeTranslation();
    SCOPED_TRACE("Czech again");
    expectShown(shownByANewWindow(), czech);
}

} // namespace

namespace {

QStringList questionButtons()
{
    // A bare question box with the standard Yes and No buttons, whose texts come from Qt itself
    // rather than from the program's own texts.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
}

TEST_F(EnglishWindow, QtsOwnButtonsSpeakTheLanguageOfTheWindows)
{
    // Qt's own buttons only come out in Czech once Czech is installed explicitly, even though the
    // program's texts are already written in Czech.
    ASSERT_TRUE(installTranslation(UiLanguage::Czech));
    EXPECT_EQ(questionButtons(), (QStringList{"&Ano", "&Ne"}));
    ASSERT_TRUE(installTranslation(UiLanguage::English));
    EXPECT_EQ(questionButtons(), (QStringList{"&Yes", "&No"}));
}

} // namespace
