/*
 * Runs the setup dialog's USB path against a unit whose device path and line speed the tests
 * check. The environment's USB list of description=path pairs, separated by ';', fills ListView1
 * when USB is chosen or a search runs; a chosen row records its description in
 * state.SelectedUsbDevice, and Open then opens the USB link at the chosen speed instead of a
 * serial port. Teardown closes the USB link first and then the asynchronous one, so neither stays
 * open after a test.
 */
#include "link/ui/PortSetupDialog.h"

#include "link/Async.h"
#include "link/UsbLink.h"
#include "sim/PtyHost.h"
#include "support/UiTestHelpers.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

struct PortSetupUsb : ::testing::Test
{
    test::UiEnvironment env;
    sim::PtyHost unit;
    RunState state;
    QWidget mainWindow;
    PortSetupDialog dialog{state, &mainWindow, [] {}};

    ~PortSetupUsb() override
    {
        usbLink().close();
        AsyncClose();
    }

    bool groupsEnabled() const
    {
        return dialog.GrBoxPort->isEnabled() && dialog.GrBoxBaud->isEnabled() && dialog.GrBoxUSB->isEnabled();
    }
    // Makes the row current and then calls the click slot directly, as a mouse click would, so the
    // description is taken from that row.
    void chooseRow(int row)
    {
        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(row));
        dialog.ListView1Click();
    }
};

} // namespace

TEST_F(PortSetupUsb, ChoosingUsbListsTheDevicesAndARowOpensAtTheChosenSpeed)
{
    // The first entry's path leads nowhere and the second reaches the unit, so only row 1 can
    // open.
    env.setUsbDevices(("FT232R USB UART=/nowhere;ONDRIX USB-232=" + unit.devicePath()).toUtf8());
    state.PortName = QStringLiteral("COM4");
    dialog.findChild<QRadioButton *>(QStringLiteral("RBtnUSB"))->click();
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 2);
    // The first column numbers the devices from 1, not 0.
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->text(0), QStringLiteral("Device 1"));
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(0), QStringLiteral("Device 2"));
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(1), QStringLiteral("ONDRIX USB-232"));

    chooseRow(1);
    EXPECT_EQ(state.SelectedUsbDevice, QStringLiteral("ONDRIX USB-232"));
    dialog.selectSpeed(6);
    dialog.BtnOpenClick();
    EXPECT_TRUE(env.prompter.messages.empty()) << env.prompter.texts().join(';').toStdString();
    EXPECT_TRUE(state.PortOpen);
    EXPECT_TRUE(usbLink().isOpen());
    EXPECT_FALSE(asyncLink().isOpen()); // no serial port while USB is chosen
    // PortName keeps COM4: opening over USB does not replace it.
    EXPECT_EQ(state.PortName, QStringLiteral("COM4"));
    EXPECT_EQ(state.BaudRate, 460800u);
    EXPECT_EQ(unit.lineSpeed(), 460800u);
    // The USB title names the USB driver in place of a port name, followed by the speed.
    EXPECT_EQ(mainWindow.windowTitle(), QString::fromUtf8("Kemrul config v3.7 - port USB, řadič FTDI, D2XX - 460800"));

    dialog.BtnCloseClick();
    EXPECT_FALSE(usbLink().isOpen());
    EXPECT_FALSE(state.PortOpen);
    EXPECT_TRUE(groupsEnabled());
    EXPECT_EQ(mainWindow.windowTitle(), QString::fromUtf8("Kemrul config v3.7 - Žádný port"));
}

TEST_F(PortSetupUsb, AFailedOpenIsShownAndCloseOnlyFreesTheChoices)
{
    env.setUsbDevices("Vistan=/nowhere/ttyUSB9");
    dialog.selectUsb();
    chooseRow(0);
    dialog.BtnOpenClick();
    // A failed open shows one message box and, as on the serial path, leaves the groups and Open
    // locked until Close.
    EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Open_USB - Device Not Found....")});
    EXPECT_FALSE(state.PortOpen);
    EXPECT_EQ(mainWindow.windowTitle(), QString::fromUtf8("Kemrul  config v3.7 - Žádný port"));
    EXPECT_FALSE(groupsEnabled());
    EXPECT_FALSE(dialog.BtnOpen->isEnabled());

    env.prompter.clear();
    dialog.BtnCloseClick();
    EXPECT_TRUE(groupsEnabled());
    EXPECT_TRUE(dialog.BtnOpen->isEnabled());
    EXPECT_TRUE(env.prompter.messages.empty()); // nothing was open, nothing is closed
}

// Each search replaces the whole list, and an empty device list gives no rows and no message box.
TEST_F(PortSetupUsb, FindingAgainReplacesTheListAndNoDeviceLeavesItEmpty)
{
    env.setUsbDevices("Vistan=/a;QDX104=/b");
    dialog.BtnFindClick();
    EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 2);
    env.setUsbDevices("");
    dialog.BtnFindClick();
    EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(env.prompter.messages.empty());
}
