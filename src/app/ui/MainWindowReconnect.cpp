// A unit whose device vanished: watched for, opened again at the same speed and address when the
// same device is back, and identified; nothing is written to it and nothing read unasked.
#include "app/ui/MainWindow.h"

#include "base/ActivityLog.h"
#include "base/Prompter.h"
#include "link/Async.h"
#include "link/PortMap.h"
#include "link/UsbLink.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace kemrul {

namespace {

// The same bridge is listed again: a bridge of that description where it was, or anywhere.
bool usbDeviceListed(const QString &description)
{
    std::uint32_t count = 0;
    if (usbBackend().deviceCount(count) != UsbStatus::Ok)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        QString text;
        if (usbBackend().description(i, text) == UsbStatus::Ok && text == description)
            return true;
    }
    return false;
}

} // namespace

void MainWindow::watchForReturn()
{
    m_lostIdentity = {EditKtID->text(), EditVerKt->text()};
    m_lostOverUsb = usbSelected();
    if (!m_returnWatch) {
        m_returnWatch = new QTimer(this);
        m_returnWatch->setObjectName(QStringLiteral("ReturnWatch"));
        m_returnWatch->setInterval(ReturnWatchMs);
        connect(m_returnWatch, &QTimer::timeout, this, &MainWindow::checkForReturn);
    }
    m_returnWatch->start();
}

bool MainWindow::reopenLostLink()
{
    if (m_lostOverUsb) {
        if (!usbDeviceListed(m_state.SelectedUsbDevice))
            return false;
        const char *step = nullptr;
        if (usbLink().open(m_state.SelectedUsbDevice, m_state.SelectedUsbIndex, m_state.BaudRate, step) != UsbStatus::Ok) {
            usbLink().close();
            return false;
        }
        UsbDevice *device = usbLink().device();
        device->reset();
        device->purgeReceive();
        device->purgeTransmit();
        device->setTimeouts(m_state.ReplyTimeoutMs, m_state.ReplyTimeoutMs);
        return true;
    }
    // The same path, or the same stable name (a by-id link) that now leads to a new node.
    if (!QFileInfo::exists(devicePathForPort(m_state.PortName)))
        return false;
    return AsyncOpen(m_state.PortName, static_cast<std::int32_t>(m_state.BaudRate), 'n', 1, 8);
}

void MainWindow::checkForReturn()
{
    // Opened again by the operator meanwhile: nothing left to watch for.
    if (m_state.PortOpen) {
        m_returnWatch->stop();
        return;
    }
    // Not while a box or dialog is up (the one that told of the loss, say): next time.
    if (QApplication::activeModalWidget() || !reopenLostLink())
        return;

    // Only the identification goes out: "Q" and "?".
    m_state.CurrentOperation = QStringLiteral("check");
    m_engine.RunTransaction();
    const ReconnectResult result = judgeReconnect(m_lostIdentity, m_engine.ReplyList, static_cast<int>(m_engine.CommandList.size()));
    if (result == ReconnectResult::NoAnswer) {
        // The node is back before the unit is ready: the next check tries again.
        if (m_lostOverUsb)
            usbLink().close();
        else
            AsyncClose();
        return;
    }
    m_returnWatch->stop();
    m_state.PortOpen = true;
    statusBar()->showMessage(reconnectedShownText());
    WriteActivityLog(ReconnectedText);
    if (result == ReconnectResult::OtherUnit) {
        // The window holds the other unit's settings: nothing of this one goes in unasked.
        m_state.UnitIdentified = false;
        const UnitIdentity now = identityOfReplies(m_engine.ReplyList);
        WriteActivityLog(otherUnitText(m_lostIdentity, now));
        prompter().message(MessageKind::Warning, otherUnitShownText(m_lostIdentity, now));
        return;
    }
    m_state.UnitIdentified = true;
    PageControlChange(PageControl->currentIndex()); // the input poll resumes where it ran
}

} // namespace kemrul
