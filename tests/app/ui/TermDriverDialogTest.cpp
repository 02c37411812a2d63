/*
 * Checks that each axis's change button opens the one shared driver dialog modally, showing that
 * button's axis. A zero-delay timer records what the dialog shows once it is up and then rejects
 * it, so click returns and the next axis can be tried.
 */
#include "app/ui/Application.h"
#include "app/ui/Term.h"
#include "driver/DriverRegisters.h"
#include "driver/ui/DrvCfgDg.h"
#include "support/UiTestHelpers.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kemrul;

TEST(TermDriverDialog, ChangeButtonsShowTheDialogModallyForTheirAxis)
{
    test::UiEnvironment env;
    ProgramWindows windows = createProgramWindows({});
    TDrvCfgDialog *dialog = windows.term->driverDialog();
    ASSERT_NE(dialog, nullptr);
    for (int axis : {2, 0, 3, 1}) {
        SCOPED_TRACE(axis);
        int shownFor = -1;
        bool modal = false;
        QTimer::singleShot(0, dialog, [&] {
            shownFor = dialog->isVisible() ? dialog->currentAxis() : -1;
            modal = dialog->isModal();
            dialog->reject();
        });
        // The button name is SbtnDrvCfg followed by the axis's letter taken from
        // DriverAxisLetters.
        windows.term->control<QPushButton>(QStringLiteral("SbtnDrvCfg") + QLatin1Char(DriverAxisLetters[axis]))->click();
        EXPECT_EQ(shownFor, axis);
        EXPECT_TRUE(modal);
        EXPECT_FALSE(dialog->isVisible());
    }
}
