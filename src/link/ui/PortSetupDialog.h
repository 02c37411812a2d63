#pragma once

#include "base/RunState.h"
#include "link/LinkSpeeds.h"
#include "link/SerialDevices.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace kemrul {

// Replies get at least this long after an open from the dialog.
constexpr std::uint32_t MinimumReplyTimeoutMs = 10;

// The port setup dialog. Its radio buttons are also the record of which link is in use: the
// main window asks usbSelected() (or finds RBtnUSB by name). The unit search drives it through
// selectPort / selectUsb / selectSpeed and the open and close slots.
class PortSetupDialog : public QDialog
{
    Q_OBJECT
public:
    // `mainWindow` gets the link titles (may be null); `showHelp` shows the help window modally.
    PortSetupDialog(RunState &state, QWidget *mainWindow, std::function<void()> showHelp,
               QWidget *parent = nullptr);

    bool usbSelected() const;
    // n = 1 .. 8 selects RBtnCom1 .. RBtnCom8; other numbers change nothing.
    void selectPort(int n);
    void selectUsb();
    // k = 1 .. 7 selects the k-th speed button (RBtn19200 .. RBtn921000); others change nothing.
    void selectSpeed(int k);
    // The rate of the selected speed button; DefaultBaudRate when none is selected.
    std::uint32_t selectedBaudRate() const;

    void setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }
    // The command prefix ("!" + unit address) that CboxAddress shows when the dialog is shown
    // and sets when a link is opened.
    void setPrefixAccess(std::function<QString()> get, std::function<void(const QString &)> set);
    // The address chosen, 0 .. 7.
    int selectedAddress() const;
    // The unit search opens port after port: a busy one is one failed attempt among many there,
    // not a box each time.
    void setTellOpenFailure(bool tell) { m_tellOpenFailure = tell; }

    // The main window's title while no link is open.
    static QString NoPortTitle();

    QGroupBox *GrBoxBaud = nullptr;
    QGroupBox *GrBoxPort = nullptr;
    QGroupBox *GrBoxUSB = nullptr;
    std::array<QRadioButton *, SpeedChoices.size()> speedButtons{};
    std::array<QRadioButton *, 8> comButtons{}; // RBtnCom1 .. RBtnCom8
    std::array<QLabel *, 8> comPaths{};         // the device behind each name
    QRadioButton *RBtnUSB = nullptr;
    QComboBox *CboxAddress = nullptr; // unit address 0 .. 7
    QPushButton *BtnOtherDevice = nullptr; // "Jiné zařízení…"
    QPushButton *BtnOpen = nullptr;
    QPushButton *BtnClose = nullptr;
    QPushButton *BtnHelp = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BtnFind = nullptr;
    QTreeWidget *ListView1 = nullptr;

public slots:
    void BtnOpenClick();
    void BtnCloseClick();
    void BtnHelpClick();
    void BtnFindClick();
    void ListView1Click();
    // Lists every serial device the system has and puts the chosen one behind a COM name.
    void BtnOtherDeviceClick();

public:
    // The serial devices "Jiné zařízení…" lists (tests put their own).
    std::function<QList<SerialDeviceEntry>()> serialDevices = [] { return listSerialDevices(); };

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void RBtnUSBClick();
    void showDevicePaths();
    void setLinkGroupsEnabled(bool on);
    void setMainTitle(const QString &title);

    RunState &m_state;
    QPointer<QWidget> m_mainWindow;
    std::function<void()> m_showHelp;
    std::function<QString()> m_getPrefix;
    std::function<void(const QString &)> m_setPrefix;
    bool m_tellOpenFailure = true;
};

} // namespace kemrul
