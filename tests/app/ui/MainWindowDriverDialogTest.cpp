/*
 * Checks that each axis's driver-config button on the main window opens the shared DriverDialog
 * modally for that axis, and that the drivers page then follows the global driver record. Before
 * each click, a zero-delay timer is queued on the dialog. It runs inside the dialog's modal loop,
 * edits the record and closes the dialog, so the checks after the click see the finished result.
 * The global table is reset before and after the test because it outlives the window.
 */
#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "driver/DriverRegisters.h"
#include "driver/ui/DriverDialog.h"
#include "support/UiTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kemrul;

TEST(MainWindowDriverDialog, ChangeButtonsShowTheDialogModallyForTheirAxis)
{
    test::UiEnvironment env;
    driverConfigs() = DriverConfigTable{};
    ASSERT_TRUE(QDir().mkpath(env.definitionsFolder()));
    QFile motor(env.definitionsFolder() + QStringLiteral("/motor7.motdef"));
    ASSERT_TRUE(motor.open(QIODevice::WriteOnly));
    motor.write("CfgId=7\r\n");
    motor.close();
    ProgramWindows windows = createProgramWindows({});
    DriverDialog *dialog = windows.term->driverDialog();
    ASSERT_NE(dialog, nullptr);
    // The axes go out of order, so a dialog that stayed on the previous or first axis would fail
    // the check.
    for (int axis : {2, 0, 3, 1}) {
        SCOPED_TRACE(axis);
        int shownFor = -1;
        bool modal = false;
        const QString letter(QLatin1Char(DriverAxisLetters[axis]));
        auto *irun = windows.term->control<QLabel>(QStringLiteral("LbIrun") + letter);
        ASSERT_NE(irun, nullptr);
        const QString before = irun->text();
        QTimer::singleShot(0, dialog, [&] {
            shownFor = dialog->isVisible() ? dialog->currentAxis() : -1;
            modal = dialog->isModal();
            // IRun 31 shows as 4.400 A peak, and CfgId 7 matches the CfgId in motor7.motdef, so
            // the motor label reads motor7.
            driverConfig(axis).field(DriverField::IRun) = 31;
            driverConfig(axis).CfgId = 7;
            dialog->accept();
        });
        windows.term->control<QPushButton>(QStringLiteral("SbtnDrvCfg") + letter)->click();
        EXPECT_EQ(shownFor, axis);
        EXPECT_TRUE(modal);
        EXPECT_FALSE(dialog->isVisible());
        // The drivers page shows what the dialog left in the record.
        EXPECT_NE(irun->text(), before);
        EXPECT_TRUE(irun->text().startsWith(QStringLiteral("4.400"))) << irun->text().toStdString();
        EXPECT_EQ(windows.term->control<QLabel>(QStringLiteral("LbMotor") + letter)->text(), "motor7");

        // Cancel puts the record back, and the drivers page follows it.
        QTimer::singleShot(0, dialog, [&] {
            // The record is zeroed inside the dialog and then rejected; the checks below expect
            // the accepted values still on the page.
            driverConfig(axis).field(DriverField::IRun) = 0;
            driverConfig(axis).CfgId = 0;
            dialog->reject();
        });
        windows.term->control<QPushButton>(QStringLiteral("SbtnDrvCfg") + letter)->click();
        EXPECT_TRUE(irun->text().startsWith(QStringLiteral("4.400"))) << irun->text().toStdString();
        EXPECT_EQ(windows.term->control<QLabel>(QStringLiteral("LbMotor") + letter)->text(), "motor7");
    }
    driverConfigs() = DriverConfigTable{};
}
