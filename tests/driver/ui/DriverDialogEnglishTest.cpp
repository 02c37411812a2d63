// The driver dialog in English: what the operator reads follows the translation, while the
// activity log of the same transfers stays the Czech it always was.
#include "tests/driver/ui/DriverDialogFixture.h"

#include "app/ui/Translation.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace kemrul;

namespace {

struct Seen
{
    QStringList outcomes;  // the outcome line after each transfer
    QStringList boxes;     // the prompter's messages
    QStringList questions; // and its questions
    QString irunTip;
    QString motorName;     // axis Y's label once the dialog is cancelled
    QStringList log;       // the [DRIVER] lines without time stamps
};

// Axis Y: a save to the unit whose CHOPCONF store goes unanswered, the same save with the port
// closed, a definition file saved with Cfg ID 0 (the question is answered no), then Cancel.
Seen savesOfAxisY()
{
    test::UiEnvironment env;
    driverConfigs() = DriverConfigTable{};
    driverMarks() = DriverMarks{};
    test::SimUnit unit("DU76");
    test::DialogHost host;
    EXPECT_TRUE(AsyncOpen(unit.portName(), 115200, 'n', 1, 8));
    host.link = &asyncLink();
    host.open = true;
    host.exchangeTimeoutMs = 40;
    host.storeTimeoutMs = 300;
    Seen seen;
    {
        DriverDialog dialog(host);
        host.dialog = &dialog;
        dialog.setCurrentAxis(1);
        dialog.show();
        dialog.TimStatusRead->stop();
        auto *outcome = dialog.control<QLabel>(QStringLiteral("LbTransferOutcome"));
        auto *saveToUnit = dialog.control<QPushButton>(QStringLiteral("BitBtnSaveQDX"));

        sim::UnitFaults faults;
        faults.silentCommands = {"MYEW6C*"};
        unit.host().setFaults(faults);
        saveToUnit->click();
        seen.outcomes << outcome->text();
        host.open = false;
        saveToUnit->click();
        seen.outcomes << outcome->text();
        dialog.control<QPushButton>(QStringLiteral("BitBtnSaveFile"))->click();
        seen.irunTip = dialog.control(QStringLiteral("cboxirun"))->toolTip();
        dialog.reject();
        host.dialog = nullptr;
    }
    AsyncClose();
    seen.boxes = env.prompter.texts();
    seen.questions = env.prompter.questions;
    seen.motorName = host.motorNames.value(1);
    for (const QString &line : env.logLines())
        if (line.contains(QLatin1String("[DRIVER]")))
            seen.log << line;
    driverConfigs() = DriverConfigTable{};
    driverMarks() = DriverMarks{};
    return seen;
}

class DriverDialogEnglish : public test::TranslationTest
{
};

TEST_F(DriverDialogEnglish, TheOperatorReadsEnglishWhileTheLogKeepsItsCzech)
{
    const Seen czech = savesOfAxisY();
    ASSERT_EQ(czech.outcomes.size(), 2);
    EXPECT_TRUE(czech.outcomes[0].startsWith("Uložení do QDX: SELHALO, jednotka nepotvrdila každý příkaz (osa Y): !0MYEW6C,"))
        << czech.outcomes[0].toStdString();
    EXPECT_EQ(czech.outcomes[1], "Uložení do QDX: port není otevřen, nic neodesláno (osa Y)");
    ASSERT_EQ(czech.boxes.size(), 1);
    EXPECT_TRUE(czech.boxes[0].startsWith("Chyba ulozeni:\n!0MYEW6C,")) << czech.boxes[0].toStdString();
    ASSERT_EQ(czech.questions.size(), 1);
    EXPECT_TRUE(czech.questions[0].startsWith("Cfg ID 0 znamená neznámý motor"));
    EXPECT_TRUE(czech.irunTip.startsWith("Proud motorem za chodu"));
    EXPECT_EQ(czech.motorName, "neznámý");
    // The log line is the outcome line itself, in Czech.
    ASSERT_EQ(czech.log.size(), 2);
    EXPECT_TRUE(czech.log[0].endsWith("[DRIVER] " + czech.outcomes[0])) << czech.log[0].toStdString();
    EXPECT_TRUE(czech.log[1].endsWith("[DRIVER] " + czech.outcomes[1])) << czech.log[1].toStdString();

    ASSERT_TRUE(installTranslation(UiLanguage::English));
    const Seen english = savesOfAxisY();
    ASSERT_EQ(english.outcomes.size(), 2);
    // Only the words change: the unconfirmed command stays as it went out.
    EXPECT_EQ(english.outcomes[0], "Saving to QDX: FAILED, the unit did not confirm every command (axis Y)"
                                       + czech.outcomes[0].mid(czech.outcomes[0].indexOf(": !0MYEW6C,")));
    EXPECT_EQ(english.outcomes[1], "Saving to QDX: port not open, nothing sent (axis Y)");
    ASSERT_EQ(english.boxes.size(), 1);
    EXPECT_EQ(english.boxes[0], "Save error:" + czech.boxes[0].mid(czech.boxes[0].indexOf('\n')));
    ASSERT_EQ(english.questions.size(), 1);
    EXPECT_TRUE(english.questions[0].startsWith("Cfg ID 0 means an unknown motor")) << english.questions[0].toStdString();
    EXPECT_EQ(english.irunTip, "Motor current while running (peak value). Set it from the motor's rating plate.");
    EXPECT_EQ(english.motorName, "unknown");
    EXPECT_EQ(english.log.join(QLatin1Char('\n')).toStdString(), czech.log.join(QLatin1Char('\n')).toStdString());
}

} // namespace
