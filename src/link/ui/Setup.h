#pragma once

#include "base/RunState.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace kemrul {

// The link speeds offered, in the order of the speed radio buttons. 921000, not 921600:
// the units run at the rate the caption names.
struct SpeedChoice
{
    const char *button;
    std::uint32_t baudRate;
};

inline constexpr std::array<SpeedChoice, 7> SpeedChoices{{
    {"RBtn19200", 19200},
    {"RBtn38400", 38400},
    {"RBtn57600", 57600},
    {"RBtn115200", 115200},
    {"RBtn230400", 230400},
    {"RBtn460800", 460800},
    {"RBtn921000", 921000},
}};

// Speed when no speed button is selected.
constexpr std::uint32_t DefaultBaudRate = 115200;
// Replies get at least this long after an open from the dialog.
constexpr std::uint32_t MinimumReplyTimeoutMs = 10;

// The port setup dialog. Its radio buttons are also the record of which link is in use: the
// main window asks usbSelected() (or finds RBtnUSB by name). The unit search drives it through
// selectPort / selectUsb / selectSpeed and the open and close slots.
class TFormSetup : public QDialog
{
    Q_OBJECT
public:
    // `mainWindow` gets the link titles (may be null); `showHelp` shows the help window modally.
    TFormSetup(RunState &state, QWidget *mainWindow, std::function<void()> showHelp,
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

    QGroupBox *GrBoxBaud = nullptr;
    QGroupBox *GrBoxPort = nullptr;
    QGroupBox *GrBoxUSB = nullptr;
    std::array<QRadioButton *, SpeedChoices.size()> speedButtons{};
    std::array<QRadioButton *, 8> comButtons{}; // RBtnCom1 .. RBtnCom8
    std::array<QLabel *, 8> comPaths{};         // the device behind each name
    QRadioButton *RBtnUSB = nullptr;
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
};

} // namespace kemrul
