/*
 * Builds the port setup dialog and turns its choices into an open link. The checked radio buttons,
 * the address combo and the clicked USB row are the whole selection. BtnOpenClick copies them into
 * the shared RunState (port name, rate, prefix) and opens a serial port through AsyncOpen or the
 * FTDI bridge through Open_USB. BtnCloseClick closes whichever one RBtnUSB names. For USB, a row
 * must first be clicked (ListView1Click) or set by the search, because the open uses the stored
 * description and index. Each showing re-reads RunState, the prefix and the port map.
 */
#include "link/ui/PortSetupDialog.h"

#include "base/ActivityLog.h"
#include "base/Prompter.h"
#include "link/Async.h"
#include "link/PortAccess.h"
#include "link/PortMap.h"
#include "link/UsbLink.h"
#include "link/ui/SerialDeviceDialog.h"

#include <QDir>
#include <QFileInfo>

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kemrul {

namespace {

// Matches the eight-entry comButtons and comPaths arrays; the loops run n = 1 .. 8 and index with
// n - 1.
constexpr int ComPortCount = 8;
// Addresses 0 .. 7; FormShow takes a prefix address only inside this range.
constexpr int UnitAddressCount = 8;
// Pixel width of each path label, and also the width that showDevicePaths elides to.
constexpr int DevicePathWidth = 180;

QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With auto-default off, Enter does not go to whichever button has focus but to BitBtnOK, the
    // one default button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The title BtnCloseClick sets; the failed opens in BtnOpenClick write their own text.
QString PortSetupDialog::NoPortTitle()
{
    return tr("Kemrul config v3.7 - Žádný port");
}

PortSetupDialog::PortSetupDialog(RunState &state, QWidget *mainWindow, std::function<void()> showHelp, QWidget *parent)
    : QDialog(parent), m_state(state), m_mainWindow(mainWindow), m_showHelp(std::move(showHelp))
{
    setObjectName(QStringLiteral("FormSetup"));
    setWindowTitle(tr("Nastavení sériového portu"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // Speeds
    GrBoxBaud = new QGroupBox(tr(" Rychlost "), this);
    GrBoxBaud->setObjectName(QStringLiteral("GrBoxBaud"));
    auto *baudLayout = new QVBoxLayout(GrBoxBaud);
    auto *baudGroup = new QButtonGroup(this);
    // One button per SpeedChoices entry, in its order, named by its `button` field and captioned
    // with the rate, e.g. "19200 Bd".
    for (std::size_t k = 0; k < SpeedChoices.size(); ++k) {
        const SpeedChoice &s = SpeedChoices[k];
        speedButtons[k] = radio(GrBoxBaud, QLatin1String(s.button), QString::number(s.baudRate) + QStringLiteral(" Bd"));
        baudGroup->addButton(speedButtons[k]);
        baudLayout->addWidget(speedButtons[k]);
    }
    // Beside the speed: a unit at another address answers only to its own prefix.
    CboxAddress = new QComboBox(GrBoxBaud);
    CboxAddress->setObjectName(QStringLiteral("CboxAddress"));
    for (int a = 0; a < UnitAddressCount; ++a)
        CboxAddress->addItem(QString::number(a));
    auto *addressLabel = new QLabel(tr("Adresa:"), GrBoxBaud);
    addressLabel->setBuddy(CboxAddress);
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(addressLabel);
    addressRow->addWidget(CboxAddress);
    baudLayout->addSpacing(6);
    baudLayout->addLayout(addressRow);
    baudLayout->addStretch();
    // k is 1-based: 4 checks speedButtons[3], the 115200 Bd button.
    selectSpeed(4);

    // Ports: one choice among the eight serial names and USB.
    GrBoxPort = new QGroupBox(QStringLiteral(" Port "), this);
    GrBoxPort->setObjectName(QStringLiteral("GrBoxPort"));
    auto *portLayout = new QGridLayout(GrBoxPort);
    auto *portGroup = new QButtonGroup(this);
    // COM n sits in grid row n - 1, with its button in column 0 and its path label in column 1.
    for (int n = 1; n <= ComPortCount; ++n) {
        QRadioButton *b = radio(GrBoxPort, QStringLiteral("RBtnCom%1").arg(n), QStringLiteral("COM%1").arg(n));
        auto *path = new QLabel(GrBoxPort);
        path->setObjectName(QStringLiteral("LbPathCom%1").arg(n));
        // A fixed width, so that the dialog keeps its size whatever the paths are.
        path->setFixedWidth(DevicePathWidth);
        comButtons[n - 1] = b;
        comPaths[n - 1] = path;
        portGroup->addButton(b);
        portLayout->addWidget(b, n - 1, 0);
        portLayout->addWidget(path, n - 1, 1);
    }
    RBtnUSB = radio(GrBoxPort, QStringLiteral("RBtnUSB"), QStringLiteral("USB"));
    portGroup->addButton(RBtnUSB);
    // USB goes in the row below COM8, and BtnOtherDevice goes in the next row across both columns.
    portLayout->addWidget(RBtnUSB, ComPortCount, 0);
    BtnOtherDevice = button(GrBoxPort, QStringLiteral("BtnOtherDevice"), tr("Jiné zařízení…"));
    BtnOtherDevice->setToolTip(tr("Přiřadí kterékoli sériové zařízení systému jednomu z portů COM"));
    portLayout->addWidget(BtnOtherDevice, ComPortCount + 1, 0, 1, 2);
    portLayout->setColumnStretch(1, 1);
    // COM1 is checked at the start, and the labels are filled before the first showing.
    selectPort(1);
    showDevicePaths();

    // USB devices
    GrBoxUSB = new QGroupBox(QStringLiteral(" USB "), this);
    GrBoxUSB->setObjectName(QStringLiteral("GrBoxUSB"));
    auto *usbLayout = new QVBoxLayout(GrBoxUSB);
    BtnFind = button(GrBoxUSB, QStringLiteral("BtnFind"), tr("Najít USB řadiče FTDI "));
    ListView1 = new QTreeWidget(GrBoxUSB);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Device Number"), QStringLiteral("Device Description")});
    ListView1->setColumnWidth(0, 100);
    ListView1->setColumnWidth(1, 248);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The two column widths set above, plus a margin of 8.
    ListView1->setMinimumWidth(100 + 248 + 8);
    usbLayout->addWidget(BtnFind, 0, Qt::AlignLeft);
    usbLayout->addWidget(ListView1);

    // Buttons
    BtnOpen = button(this, QStringLiteral("BtnOpen"), tr("Otevřít port"));
    BtnClose = button(this, QStringLiteral("BtnClose"), tr("Zavřít port"));
    BtnClose->setEnabled(false);
    BtnHelp = button(this, QStringLiteral("BtnHelp"), QStringLiteral("Help"));
    BitBtnOK = button(this, QStringLiteral("BitBtnOK"), QStringLiteral("OK"));
    BitBtnOK->setDefault(true);

    auto *groups = new QHBoxLayout;
    groups->addWidget(GrBoxPort);
    groups->addWidget(GrBoxBaud);
    groups->addWidget(GrBoxUSB, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnOpen);
    buttons->addWidget(BtnClose);
    buttons->addStretch();
    buttons->addWidget(BtnHelp);
    buttons->addWidget(BitBtnOK);
    auto *main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addLayout(buttons);
    // The dialog takes the fixed size its layout asks for, which is why the path labels have a
    // fixed width.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnOpen, &QPushButton::clicked, this, &PortSetupDialog::BtnOpenClick);
    connect(BtnClose, &QPushButton::clicked, this, &PortSetupDialog::BtnCloseClick);
    connect(BtnHelp, &QPushButton::clicked, this, &PortSetupDialog::BtnHelpClick);
    // OK only closes the dialog; it neither opens nor closes the link.
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnFind, &QPushButton::clicked, this, &PortSetupDialog::BtnFindClick);
    connect(ListView1, &QTreeWidget::itemClicked, this, &PortSetupDialog::ListView1Click);
    connect(BtnOtherDevice, &QPushButton::clicked, this, &PortSetupDialog::BtnOtherDeviceClick);
    // A programmatic selection (the unit search) refreshes the list just as the operator's click.
    connect(RBtnUSB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBtnUSBClick();
    });
}

bool PortSetupDialog::usbSelected() const
{
    return RBtnUSB->isChecked();
}

void PortSetupDialog::selectPort(int n)
{
    // Numbers outside 1 .. 8 leave the current choice as it is.
    if (n >= 1 && n <= ComPortCount)
        comButtons[n - 1]->setChecked(true);
}

void PortSetupDialog::selectUsb()
{
    RBtnUSB->setChecked(true);
}

void PortSetupDialog::selectSpeed(int k)
{
    if (k >= 1 && k <= static_cast<int>(SpeedChoices.size()))
        speedButtons[k - 1]->setChecked(true);
}

std::uint32_t PortSetupDialog::selectedBaudRate() const
{
    // All speed buttons share one QButtonGroup, so at most one is checked. The first checked one
    // wins.
    for (std::size_t k = 0; k < SpeedChoices.size(); ++k) {
        if (speedButtons[k]->isChecked())
            return SpeedChoices[k].baudRate;
    }
    return DefaultBaudRate;
}

void PortSetupDialog::setPrefixAccess(std::function<QString()> get, std::function<void(const QString &)> set)
{
    // Either function may be empty; FormShow and BtnOpenClick check each one before calling it.
    m_getPrefix = std::move(get);
    m_setPrefix = std::move(set);
}

int PortSetupDialog::selectedAddress() const
{
    // currentIndex() is -1 when no item is current; the result is then clamped to 0.
    return std::max(CboxAddress->currentIndex(), 0);
}

void PortSetupDialog::showEvent(QShowEvent *event)
{
    // The buttons and address are refreshed before the base class handles the show.
    FormShow();
    QDialog::showEvent(event);
}

void PortSetupDialog::FormShow()
{
    // Open and Close follow m_state.PortOpen, which the unit search may change while the dialog is
    // hidden.
    BtnOpen->setEnabled(!m_state.PortOpen);
    BtnClose->setEnabled(m_state.PortOpen);
    showDevicePaths(); // the port map may have changed since the last showing
    // The address in use now: the search may have found a unit at another one.
    const QString prefix = m_getPrefix ? m_getPrefix() : QString();
    bool ok = false;
    // "!3" gives mid(1) = "3", so address 3 and combo index 3. "3", an empty prefix or "!x" leave
    // ok false and the combo unchanged.
    const int address = prefix.startsWith(QLatin1Char('!')) ? prefix.mid(1).toInt(&ok) : -1;
    if (ok && address >= 0 && address < UnitAddressCount)
        CboxAddress->setCurrentIndex(address);
}

void PortSetupDialog::showDevicePaths()
{
    for (int n = 1; n <= ComPortCount; ++n) {
        const QString path = devicePathForPort(QStringLiteral("COM%1").arg(n));
        // Which names lead to a device that is there now.
        const bool present = QFileInfo::exists(path);
        // A long path must not stretch the fixed-size dialog; the tool tip has it whole.
        QLabel *label = comPaths[n - 1];
        // ElideLeft keeps the end of a long path (the device name) and drops its start.
        label->setText(label->fontMetrics().elidedText(path, Qt::ElideLeft, DevicePathWidth));
        label->setToolTip(path);
        // Present: in bold; missing: greyed, still readable and not disabled.
        label->setProperty("devicePresent", present);
        label->setStyleSheet(present ? QStringLiteral("font-weight: bold") : QStringLiteral("color: palette(mid)"));
        comButtons[n - 1]->setToolTip(path);
    }
}

void PortSetupDialog::setLinkGroupsEnabled(bool on)
{
    // While a link is open the groups stay disabled, so the port, speed, address and USB row
    // cannot change under it.
    GrBoxPort->setEnabled(on);
    GrBoxBaud->setEnabled(on);
    GrBoxUSB->setEnabled(on);
}

void PortSetupDialog::setMainTitle(const QString &title)
{
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(title);
}

void PortSetupDialog::BtnOpenClick()
{
    // The buttons switch to the open state before the attempt and stay that way if it fails; only
    // BtnCloseClick enables the groups again.
    setLinkGroupsEnabled(false);
    BtnOpen->setEnabled(false);
    BtnClose->setEnabled(true);

    // Keep a time-out the shell chose, but never one too short for any reply to arrive.
    if (m_state.ReplyTimeoutMs < MinimumReplyTimeoutMs)
        m_state.ReplyTimeoutMs = MinimumReplyTimeoutMs;

    // With USB checked no COM button is checked, so PortName keeps its earlier value.
    for (int n = 1; n <= ComPortCount; ++n) {
        if (comButtons[n - 1]->isChecked())
            m_state.PortName = QStringLiteral("COM%1").arg(n);
    }
    m_state.BaudRate = selectedBaudRate();
    // Written before the open; address 2 gives "!2".
    if (m_setPrefix)
        m_setPrefix(QStringLiteral("!%1").arg(selectedAddress()));

    if (!usbSelected()) {
        // Another program on the same device would answer in our place, a port whose device is
        // not known (the ports file unreadable) might be another unit, and a port the system
        // refuses to this user needs its access first: all are said, and the port is not open.
        // Any other port that will not open is not reported: the identification that follows
        // finds no unit.
        if (!AsyncOpen(m_state.PortName, static_cast<std::int32_t>(m_state.BaudRate), 'n', 1, 8)) {
            const QString path = devicePathForPort(m_state.PortName);
            const QString failure = AsyncOpenFailureText();
            // accessRefused is only asked when AsyncOpen gave no failure text.
            const bool refused = failure.isEmpty() && accessRefused(path);
            // When neither holds, control falls through and PortOpen is set true as for a working
            // port.
            if (!failure.isEmpty() || refused) {
                m_state.PortOpen = false;
                setMainTitle(tr("Kemrul  config v3.7 - Žádný port")); // sic: two blanks
                if (refused) {
                    prompter().message(MessageKind::Error, accessRefusedText(m_state.PortName, path));
                } else if (m_tellOpenFailure) {
                    WriteActivityLog(failure);
                    prompter().message(MessageKind::Error, AsyncOpenFailureShownText());
                }
                return;
            }
        }
        m_state.PortOpen = true;
        // E.g. "Kemrul config v3.7 - port COM3 - 115200".
        setMainTitle(tr("Kemrul config v3.7 - port %1 - %2").arg(m_state.PortName, QString::number(m_state.BaudRate)));
        return;
    }

    // The USB layer has shown what failed; the groups stay disabled until BtnClose.
    if (!Open_USB(m_state.SelectedUsbDevice, m_state.BaudRate, m_state.SelectedUsbIndex)) {
        m_state.PortOpen = false;
        setMainTitle(tr("Kemrul  config v3.7 - Žádný port")); // sic: two blanks
        return;
    }
    // Before the link counts as open, the bridge is reset and purged, then given ReplyTimeoutMs
    // for both of its time-outs.
    Reset_USB();
    Purge_USB();
    SetTimeouts_USB(m_state.ReplyTimeoutMs, m_state.ReplyTimeoutMs);
    m_state.PortOpen = true;
    setMainTitle(tr("Kemrul config v3.7 - port USB, řadič FTDI, D2XX - %1").arg(m_state.BaudRate));
}

void PortSetupDialog::BtnCloseClick()
{
    // The dialog always returns to the closed state, even when no link was open.
    setLinkGroupsEnabled(true);
    BtnOpen->setEnabled(true);
    BtnClose->setEnabled(false);
    if (m_state.PortOpen) {
        // The groups were disabled while the link was open, so RBtnUSB still names the kind of
        // link that was opened.
        if (usbSelected())
            Close_USB();
        else
            AsyncClose();
    }
    m_state.PortOpen = false;
    setMainTitle(NoPortTitle());
}

void PortSetupDialog::BtnHelpClick()
{
    if (m_showHelp)
        m_showHelp();
}

void PortSetupDialog::RBtnUSBClick()
{
    // Each time USB becomes checked, the bridge list is read afresh.
    BtnFindClick();
}

void PortSetupDialog::BtnFindClick()
{
    // Cleared first, so a failed count leaves the list empty rather than stale.
    ListView1->clear();
    std::uint32_t count = 0;
    // A nonzero result means the count failed, and no rows are added.
    if (GetFTDeviceCount(count) != 0)
        return;
    for (std::uint32_t index = 0; index < count; ++index) {
        // A description that cannot be had shows empty: a stale one would open another device.
        QString description;
        GetFTDeviceDescription(index, description);
        auto *row = new QTreeWidgetItem(ListView1);
        // Rows are numbered from 1 but sit at index 0 onward, so "Device 1" is bridge index 0.
        row->setText(0, QStringLiteral("Device %1").arg(index + 1));
        row->setText(1, description);
        row->setToolTip(1, description);
    }
}

void PortSetupDialog::BtnOtherDeviceClick()
{
    // COM1 is offered when USB is checked and no COM button is.
    int current = 1;
    for (int n = 1; n <= ComPortCount; ++n) {
        if (comButtons[n - 1]->isChecked())
            current = n;
    }
    SerialDeviceDialog chooser(serialDevices(), current, this);
    // A cancelled dialog or one with no current row leaves the port map and the selection as they
    // are.
    if (chooser.exec() != QDialog::Accepted || chooser.chosenPath().isEmpty())
        return;
    const int n = chooser.chosenComNumber();
    QString reason;
    // The assignment is written to the ports file; on failure the reason is shown and the map
    // stays as it was.
    if (!mapPortToDevice(n, chooser.chosenPath(), &reason)) {
        prompter().message(MessageKind::Error, tr("Soubor portů %1 nelze zapsat (%2); přiřazení zůstává, jak bylo.")
                                                   .arg(QDir::toNativeSeparators(portsFilePath()), reason));
        return;
    }
    // The labels are refreshed first so that the newly mapped COM name shows its new path, then
    // that name is checked.
    showDevicePaths();
    selectPort(n);
}

void PortSetupDialog::ListView1Click()
{
    const QTreeWidgetItem *item = ListView1->currentItem();
    // Because rows are appended in enumeration order, the row's position is the bridge index that
    // Open_USB gets.
    if (item && item->isSelected()) {
        m_state.SelectedUsbDevice = item->text(1);
        m_state.SelectedUsbIndex = ListView1->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
    }
}

} // namespace kemrul
