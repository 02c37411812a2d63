/*
 * Drives the serial-port setup dialog through its widgets and public slots against a shared
 * RunState and a parent window whose title reports the link. Each test builds a fresh fixture: the
 * dialog, the state it writes PortName, BaudRate, PortOpen and the reply timeout into, and a help
 * callback that only counts calls. Port paths come from KEMRUL_COMn environment variables or the
 * ports file and are read again each time the dialog is shown, so tests set the environment before
 * show(). Opening locks the port, speed and USB groups until Close frees them, and the fixture's
 * destructor closes the asynchronous link so a link opened in one test does not outlast it.
 */
#include "link/ui/PortSetupDialog.h"

#include "link/Async.h"
#include "link/PortMap.h"
#include "link/ui/SerialDeviceDialog.h"
#include "support/FullDisk.h"
#include "support/ScopedEnv.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"
#include "tests/link/ui/SerialDeviceChoice.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTest>
#include <QWidget>

#include <optional>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

struct PortSetupDialogTest : ::testing::Test
{
    test::UiEnvironment env;
    RunState state;
    QWidget mainWindow;
    int helpShown = 0;
    // Declared after state and mainWindow, so both already exist when the dialog is built with
    // them, since members are constructed in declaration order. The lambda is the help action; it
    // only counts calls, for HelpAndOkButtons and the keyboard test.
    PortSetupDialog dialog{state, &mainWindow, [this] { ++helpShown; }};

    // The destructor body runs before any member is destroyed, so an open link is closed while the
    // dialog and state it belongs to still exist.
    ~PortSetupDialogTest() override { AsyncClose(); }

    // Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a
    // value; the failure message names the widget, and the returned pointer is null when the child
    // is absent.
    template <typename T>
    T *named(const QString &name) const
    {
        T *w = dialog.findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // True only when all three choice groups are enabled together; tests use it as the sign that
    // no open link is holding the choices.
    bool groupsEnabled() const
    {
        return dialog.GrBoxPort->isEnabled() && dialog.GrBoxBaud->isEnabled() && dialog.GrBoxUSB->isEnabled();
    }
};

} // namespace

// The captions are compared literally as the dialog sets them, trailing spaces included.
TEST_F(PortSetupDialogTest, StartsOnCom1At115200WithCloseDisabled)
{
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Nastavení sériového portu"));
    EXPECT_TRUE(named<QRadioButton>("RBtn115200")->isChecked());
    EXPECT_TRUE(named<QRadioButton>("RBtnCom1")->isChecked());
    EXPECT_EQ(named<QRadioButton>("RBtn921000")->text(), "921000 Bd");
    EXPECT_EQ(named<QGroupBox>("GrBoxBaud")->title(), " Rychlost ");
    EXPECT_TRUE(named<QPushButton>("BtnOpen")->isEnabled());
    EXPECT_FALSE(named<QPushButton>("BtnClose")->isEnabled());
    EXPECT_EQ(named<QPushButton>("BtnFind")->text(), QString::fromUtf8("Najít USB řadiče FTDI "));
    auto *list = named<QTreeWidget>("ListView1");
    EXPECT_EQ(list->headerItem()->text(0), "Device Number");
    EXPECT_EQ(list->headerItem()->text(1), "Device Description");
    // Both headings readable, side by side without a scroll bar.
    dialog.show();
    // Delivers the posted layout and resize events so the header has its shown sizes before the
    // widths are measured.
    QCoreApplication::sendPostedEvents();
    // Each column must be at least as wide as its heading in the header's font, and the two
    // together must fit inside the viewport.
    for (int column : {0, 1})
        EXPECT_GE(list->columnWidth(column), list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(column)))
            << column;
    EXPECT_LE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
    dialog.hide();
    // The accessor agrees with the checked speed button after the dialog is hidden again.
    EXPECT_EQ(dialog.selectedBaudRate(), 115200u);
}

// Only COM5 is set here; the other seven tool tips are compared with whatever devicePathForPort
// returns, so the test holds for any ports file.
TEST_F(PortSetupDialogTest, EachComChoiceShowsItsDevicePath)
{
    // Must come before show(), which is when the dialog reads the paths.
    qputenv("KEMRUL_COM5", "/dev/ttyS4");
    dialog.show(); // showing reads the port map anew
    for (int n = 1; n <= 8; ++n) {
        const QString path = devicePathForPort(QStringLiteral("COM%1").arg(n));
        EXPECT_EQ(named<QRadioButton>(QStringLiteral("RBtnCom%1").arg(n))->toolTip(), path);
    }
    EXPECT_EQ(named<QLabel>("LbPathCom5")->text(), "/dev/ttyS4");
    // A long path loses its beginning; the device name at its end stays readable.
    EXPECT_TRUE(named<QLabel>("LbPathCom8")->text().endsWith("such-port-8"));
    dialog.hide();
}

// The paths are information in the normal colour; however long they are, the dialog keeps its
// width, and a cut path is whole in its tool tip.
TEST_F(PortSetupDialogTest, DevicePathsNeitherStretchNorGreyTheDialog)
{
    // Sets all eight KEMRUL_COMn variables to the prefix followed by n, shows the dialog, lets
    // pending events settle and returns the width; hiding afterwards lets the next call show it
    // anew so the paths are read again.
    auto showWith = [&](const QByteArray &prefix) {
        for (int n = 1; n <= 8; ++n)
            qputenv(("KEMRUL_COM" + QByteArray::number(n)).constData(), prefix + QByteArray::number(n));
        dialog.show();
        QCoreApplication::processEvents();
        const int width = dialog.width();
        dialog.hide();
        return width;
    };
    // Long enough that the label has to shorten it; the COM3 path is this text followed by "3".
    const QByteArray longPath = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-very-long-name-";
    const int shortWidth = showWith("/dev/S");
    const int longWidth = showWith(longPath);
    // Same width for "/dev/S1" and for the long paths: the labels shorten instead of widening the
    // dialog.
    EXPECT_EQ(longWidth, shortWidth);
    auto *label = named<QLabel>("LbPathCom3");
    EXPECT_EQ(label->toolTip(), QString::fromLatin1(longPath + "3"));
    // Text differs from the tool tip, so the path was shortened, yet it still ends in "name-3";
    // isEnabled rules out greying as the way the label is drawn.
    EXPECT_NE(label->text(), label->toolTip());
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("name-3")));
    EXPECT_TRUE(label->isEnabled());
}

// Buttons are clicked rather than their slots called, so the signal connections are exercised too.
TEST_F(PortSetupDialogTest, OpenConfiguresTheChosenPortAndSpeed)
{
    // The unit on port number 3 reports the line speed it was given, which is checked against the
    // chosen 921000.
    test::SimUnit unit("ZO64MPG", 3);
    named<QRadioButton>("RBtnCom3")->click();
    named<QRadioButton>("RBtn921000")->click();
    named<QPushButton>("BtnOpen")->click();

    EXPECT_EQ(state.PortName, "COM3");
    EXPECT_EQ(state.BaudRate, 921000u);
    EXPECT_TRUE(state.PortOpen);
    EXPECT_TRUE(asyncLink().isOpen());
    EXPECT_EQ(unit->lineSpeed(), 921000u);
    // The title is the product and version, then "port", the port name and the speed.
    EXPECT_EQ(mainWindow.windowTitle(), "Kemrul config v3.7 - port COM3 - 921000");
    // While the link is open every choice and Open itself are disabled; only Close stays usable.
    EXPECT_FALSE(dialog.GrBoxPort->isEnabled());
    EXPECT_FALSE(dialog.GrBoxBaud->isEnabled());
    EXPECT_FALSE(dialog.GrBoxUSB->isEnabled());
    EXPECT_FALSE(dialog.BtnOpen->isEnabled());
    EXPECT_TRUE(dialog.BtnClose->isEnabled());

    // Close undoes each of these: the link and PortOpen go, the groups and Open come back, and the
    // title reports no port.
    named<QPushButton>("BtnClose")->click();
    EXPECT_FALSE(state.PortOpen);
    EXPECT_FALSE(asyncLink().isOpen());
    EXPECT_TRUE(groupsEnabled());
    EXPECT_TRUE(dialog.BtnOpen->isEnabled());
    EXPECT_FALSE(dialog.BtnClose->isEnabled());
    EXPECT_EQ(mainWindow.windowTitle(), QString::fromUtf8("Kemrul config v3.7 - Žádný port"));
}

// selectPort and selectSpeed take 1-based numbers: port n is COMn, while speed 1 is 19200, 6 is
// 460800 and 7 is 921000.
TEST_F(PortSetupDialogTest, SearchDrivesSpeedAndPortByNumber)
{
    struct Case
    {
        int port;
        int speed;
        const char *portName;
        std::uint32_t baud;
    } cases[] = {{8, 1, "COM8", 19200}, {2, 6, "COM2", 460800}, {5, 7, "COM5", 921000}};
    for (const Case &c : cases) {
        // Each case opens and then closes, so the next case starts from a closed link.
        dialog.selectPort(c.port);
        dialog.selectSpeed(c.speed);
        dialog.BtnOpenClick();
        EXPECT_EQ(state.PortName, c.portName);
        EXPECT_EQ(state.BaudRate, c.baud);
        dialog.BtnCloseClick();
    }
    // Port 0, port 9 and speed 8 are ignored, so the last case's COM5 and 921000 stay chosen.
    dialog.selectPort(0);
    dialog.selectPort(9);
    dialog.selectSpeed(8);
    EXPECT_TRUE(named<QRadioButton>("RBtnCom5")->isChecked());
    EXPECT_EQ(dialog.selectedBaudRate(), 921000u);
}

TEST_F(PortSetupDialogTest, MissingPortOpensAsFarAsTheTitleGoes)
{
    // Not reported: the identification afterwards finds no unit.
    dialog.BtnOpenClick();
    // No unit stands behind COM1, yet the port counts as open and the title shows it, and the
    // prompter records no message box.
    EXPECT_TRUE(state.PortOpen);
    EXPECT_EQ(mainWindow.windowTitle(), "Kemrul config v3.7 - port COM1 - 115200");
    EXPECT_TRUE(env.prompter.messages.empty());
}

TEST_F(PortSetupDialogTest, OpenRaisesOnlyTooShortReplyTimeouts)
{
    // Below 10 ms the timeout is raised to 10 at open, e.g. 0 and 9 both become 10; 10, 40 and 50
    // are left as they are.
    for (auto [before, after] : {std::pair<std::uint32_t, std::uint32_t>{0, 10}, {9, 10}, {10, 10}, {50, 50}, {40, 40}}) {
        state.ReplyTimeoutMs = before;
        dialog.BtnOpenClick();
        EXPECT_EQ(state.ReplyTimeoutMs, after) << before;
        dialog.BtnCloseClick();
    }
}

// show() sets Open and Close from state.PortOpen alone, whatever opened the link.
TEST_F(PortSetupDialogTest, ShowingMirrorsWhetherALinkIsOpen)
{
    for (bool open : {true, false}) {
        state.PortOpen = open;
        dialog.show();
        EXPECT_EQ(dialog.BtnOpen->isEnabled(), !open);
        EXPECT_EQ(dialog.BtnClose->isEnabled(), open);
        EXPECT_TRUE(groupsEnabled()); // a link opened at start-up leaves the choices free
        dialog.hide();
    }
}

// With USB chosen and no device, open fails: PortName keeps COM1 and no link opens, yet the groups
// stay locked until Close frees them; both titles are compared literally as the dialog sets them.
TEST_F(PortSetupDialogTest, UsbWithoutADeviceFailsAndKeepsThePortName)
{
    state.PortName = "COM1";
    named<QRadioButton>("RBtnUSB")->click();
    EXPECT_TRUE(dialog.usbSelected());
    dialog.BtnOpenClick();
    EXPECT_EQ(state.PortName, "COM1");
    EXPECT_FALSE(state.PortOpen);
    EXPECT_FALSE(asyncLink().isOpen());
    EXPECT_EQ(mainWindow.windowTitle(), QString::fromUtf8("Kemrul  config v3.7 - Žádný port"));
    EXPECT_FALSE(groupsEnabled());

    dialog.BtnCloseClick();
    EXPECT_TRUE(groupsEnabled());
    EXPECT_FALSE(state.PortOpen);
    EXPECT_EQ(mainWindow.windowTitle(), QString::fromUtf8("Kemrul config v3.7 - Žádný port"));
}

// BtnHelp calls the callback given at construction exactly once; OK hides the dialog with the
// Accepted result.
TEST_F(PortSetupDialogTest, HelpAndOkButtons)
{
    named<QPushButton>("BtnHelp")->click();
    EXPECT_EQ(helpShown, 1);
    dialog.show();
    named<QPushButton>("BitBtnOK")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The keyboard closes the dialog as its buttons do: Enter is OK wherever the focus is (not
// "Otevřít port"), Escape leaves; neither opens a port nor closes the one that is open.
TEST_F(PortSetupDialogTest, EnterIsOkAndEscapeLeavesTheLinkAsItWas)
{
    // The widget to give focus, the key to press there, and the result the dialog must end with.
    struct Case
    {
        const char *focus;
        Qt::Key key;
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        {"RBtnCom3", Qt::Key_Return, QDialog::Accepted}, {"RBtn57600", Qt::Key_Enter, QDialog::Accepted},
        {"BtnOpen", Qt::Key_Return, QDialog::Accepted},  {"RBtnCom3", Qt::Key_Escape, QDialog::Rejected},
        {"BtnClose", Qt::Key_Return, QDialog::Accepted}, {"BtnClose", Qt::Key_Escape, QDialog::Rejected},
    };
    // Optional so the unit is created only at the first BtnClose case and then kept for the
    // second, which finds the link still open.
    std::optional<test::SimUnit> unit;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + std::to_string(c.key));
        // The cases on BtnClose run with a link open.
        const bool open = QByteArray(c.focus) == "BtnClose";
        // Opens once; the Return on BtnClose must not have closed it, so the Escape case after it
        // starts from the same open link.
        if (open && !unit) {
            unit.emplace("ZO64MPG");
            dialog.BtnOpenClick();
            ASSERT_TRUE(asyncLink().isOpen());
        }
        dialog.show();
        QWidget *focus = named<QWidget>(QLatin1String(c.focus));
        // A disabled widget cannot take the key; BtnClose in particular is disabled until a link
        // is open, so this guards against a case that presses nothing.
        ASSERT_TRUE(focus->isEnabled());
        QTest::keyClick(focus, c.key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
        // PortOpen must be what it was before the key: closed for the first four cases, open for
        // the two BtnClose cases, so Return on BtnOpen must not open a port.
        EXPECT_EQ(state.PortOpen, open);
        EXPECT_EQ(asyncLink().isOpen(), open);
        EXPECT_EQ(helpShown, 0);
    }
}

TEST_F(PortSetupDialogTest, ChoosingAListedDeviceRecordsItsDescription)
{
    auto *list = named<QTreeWidget>("ListView1");
    // Rows are added straight to the list without a search; the second column is what a click
    // records.
    new QTreeWidgetItem(list, {"Device 1", "ONDRIX USB-232"});
    auto *second = new QTreeWidgetItem(list, {"Device 2", "Vistan"});
    list->setCurrentItem(second);
    dialog.ListView1Click();
    EXPECT_EQ(state.SelectedUsbDevice, "Vistan");

    list->clearSelection();
    list->setCurrentItem(nullptr);
    dialog.ListView1Click();
    EXPECT_EQ(state.SelectedUsbDevice, "Vistan"); // no row chosen: the choice stays

    // Selecting USB looks for devices again, so a stale list goes away.
    dialog.selectUsb();
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

// setPrefixAccess hands the dialog a getter and a setter over the local prefix; a prefix of '!'
// and a digit that is in the list selects that entry on show.
TEST_F(PortSetupDialogTest, TheAddressChoiceShowsThePrefixInUseAndSetsItOnOpen)
{
    QString prefix = QStringLiteral("!5");
    dialog.setPrefixAccess([&prefix] { return prefix; }, [&prefix](const QString &p) { prefix = p; });
    auto *address = named<QComboBox>("CboxAddress");
    ASSERT_EQ(address->count(), 8);
    EXPECT_EQ(address->itemText(7), QStringLiteral("7"));

    dialog.show(); // a search may have found the unit at another address
    EXPECT_EQ(address->currentText(), QStringLiteral("5"));
    dialog.hide();

    // Index 2 is address 2; opening writes "!2" back through the setter.
    address->setCurrentIndex(2);
    dialog.selectPort(2);
    dialog.BtnOpenClick();
    EXPECT_EQ(prefix, QStringLiteral("!2"));
    EXPECT_FALSE(address->isEnabled()) << "the choice stays while the link is open";

    // Prefixes that name no address leave the choice as it is.
    for (const char *other : {"", "!", "!9", "!x", "#3"}) {
        prefix = QLatin1String(other);
        dialog.show();
        EXPECT_EQ(address->currentIndex(), 2) << other;
        dialog.hide();
    }
}

TEST_F(PortSetupDialogTest, AnySerialDeviceGoesBehindACOMNameInThePortsFile)
{
    // COM5 is left to the ports file; COM1 leads to a device that is there.
    test::ScopedEnv com5("KEMRUL_COM5", QByteArray());
    test::SimUnit unit("ZO64MPG", 1);
    // The temporary directory holds a link named like a stable by-id path that resolves to the
    // unit's device, so the ports file can record a name that still reaches the unit.
    QTemporaryDir byId;
    const QString stable = byId.filePath(QStringLiteral("usb-FTDI_QDX104_KC0001-if00-port0"));
    ASSERT_TRUE(QFile::link(unit.devicePath(), stable));
    // serialDevices is replaced so the chooser lists exactly these two entries; the first resolves
    // to the unit and carries a description and maker, the second carries neither.
    dialog.serialDevices = [&] {
        return QList<SerialDeviceEntry>{{stable, unit.devicePath(), QStringLiteral("QDX104"), QStringLiteral("FTDI")},
                                        {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS0"), QString(), QString()}};
    };
    dialog.show();
    // devicePresent marks a label whose path reaches an existing device: COM1 reaches the unit,
    // COM2 does not.
    EXPECT_TRUE(named<QLabel>("LbPathCom1")->property("devicePresent").toBool());
    EXPECT_FALSE(named<QLabel>("LbPathCom2")->property("devicePresent").toBool());
    EXPECT_EQ(named<QPushButton>("BtnOtherDevice")->text(), QString::fromUtf8("Jiné zařízení…"));

    bool listed = false;
    // BtnOtherDeviceClick does not return until the chooser is answered, so the answer is queued
    // with a zero-delay timer that runs once the chooser is showing.
    QTimer::singleShot(0, &dialog, [&] {
        auto *chooser = dialog.findChild<SerialDeviceDialog *>();
        ASSERT_NE(chooser, nullptr);
        ASSERT_EQ(chooser->ListDevices->topLevelItemCount(), 2);
        listed = chooser->ListDevices->topLevelItem(0)->text(1) == QLatin1String("QDX104")
                 && chooser->ListDevices->topLevelItem(0)->text(2) == QLatin1String("FTDI");
        EXPECT_EQ(chooser->CboxComSlot->currentText(), QStringLiteral("COM1")); // the port chosen now
        chooser->ListDevices->setCurrentItem(chooser->ListDevices->topLevelItem(0));
        // Index 4 is COM5, as the slot list starts at COM1.
        chooser->CboxComSlot->setCurrentIndex(4);
        chooser->BtnAssign->click();
    });
    dialog.BtnOtherDeviceClick();
    EXPECT_TRUE(listed);

    QFile ports(env.definitionsFolder() + QStringLiteral("/ports"));
    ASSERT_TRUE(ports.open(QIODevice::ReadOnly));
    // The ports file holds exactly one line, COM5=path with CRLF, and devicePathForPort sees it
    // straight away.
    EXPECT_EQ(ports.readAll(), ("COM5=" + stable + "\r\n").toUtf8());
    EXPECT_EQ(devicePathForPort(QStringLiteral("COM5")), stable);
    // After the assignment the dialog chooses COM5 and its label shows the new path as present.
    EXPECT_TRUE(named<QRadioButton>("RBtnCom5")->isChecked());
    EXPECT_EQ(named<QLabel>("LbPathCom5")->toolTip(), stable);
    EXPECT_TRUE(named<QLabel>("LbPathCom5")->property("devicePresent").toBool());
    dialog.hide();

    // Cancelled: nothing changes.
    QTimer::singleShot(0, &dialog, [&] { dialog.findChild<SerialDeviceDialog *>()->BtnCancel->click(); });
    dialog.BtnOtherDeviceClick();
    ports.seek(0);
    EXPECT_EQ(ports.readAll(), ("COM5=" + stable + "\r\n").toUtf8());

    // The file cannot be written: the operator is told which one, and nothing changes.
    dialog.selectPort(1);
    const QString shownCom5 = named<QLabel>("LbPathCom5")->text();
    env.prompter.clear();
    {
        // For the life of this block FileSizeLimit(4) keeps the ports file from being written; the
        // queued answer assigns row 1 to COM5.
        const test::FileSizeLimit full(4);
        test::assignInTheChooser(dialog, 1, 5);
        dialog.BtnOtherDeviceClick();
    }
    // Exactly one error box, naming the file with native separators, the reason in parentheses and
    // a fixed closing phrase.
    ASSERT_EQ(env.prompter.messages.size(), 1u);
    EXPECT_EQ(env.prompter.messages[0].kind, MessageKind::Error);
    const QString told = env.prompter.messages[0].text;
    EXPECT_TRUE(told.startsWith(QString::fromUtf8("Soubor portů ") + QDir::toNativeSeparators(ports.fileName())
                                + QString::fromUtf8(" nelze zapsat ("))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QString::fromUtf8("); přiřazení zůstává, jak bylo."))) << told.toStdString();
    QFile after(ports.fileName()); // by its name: a replaced file is another one
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), ("COM5=" + stable + "\r\n").toUtf8());
    // Neither the chosen port, the COM5 label text nor its tool tip change.
    EXPECT_TRUE(named<QRadioButton>("RBtnCom1")->isChecked());
    EXPECT_EQ(named<QLabel>("LbPathCom5")->text(), shownCom5);
    EXPECT_EQ(named<QLabel>("LbPathCom5")->toolTip(), stable);
}
