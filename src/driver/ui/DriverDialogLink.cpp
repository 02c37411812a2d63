// The driver dialog's traffic with the driver: the status poll and the terminal. Neither holds
// the link across the window's events: the poll does one exchange per turn of the event loop,
// the terminal waits for its answer in short slices.

#include "driver/ui/DriverDialog.h"

#include "base/Prompter.h"
#include "driver/DriverHost.h"
#include "driver/DriverStatus.h"
#include "driver/DriverTransfer.h"
#include "driver/ui/StatusLamp.h"
#include "driver/ui/TerminalMemo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace kemrul {

void DriverDialog::updateBusyMark()
{
    driverMarks().busy = m_pollNext >= 0 || m_terminalHold || m_terminalTask != nullptr;
}

void DriverDialog::PollDriverStatus()
{
    if (!m_host.portOpen() || driverMarks().busy || m_inTransfer || statusPollRunning())
        return;
    m_pollNext = 0;
    updateBusyMark();
    scheduleLinkStep();
}

void DriverDialog::scheduleLinkStep()
{
    if (!m_linkStep->isActive())
        m_linkStep->start();
}

void DriverDialog::runLinkStep()
{
    if (m_inTransfer) {
        // Back once the transfer is done; a short pause instead of spinning on its box.
        QTimer::singleShot(StatusIntervalMs / 4, this, &DriverDialog::scheduleLinkStep);
        return;
    }
    if (m_terminalTask) {
        bool more = false;
        try {
            more = m_terminalTask->step();
        } catch (...) {
            m_terminalTask.reset();
            m_terminalHold = false;
            updateBusyMark();
            throw;
        }
        if (more)
            scheduleLinkStep();
        else
            finishTerminalLine();
        return;
    }
    if (statusPollRunning())
        pollOneRegister();
}

void DriverDialog::pollOneRegister()
{
    const QString code = QLatin1String(StatusPollCodes[std::size_t(m_pollNext)]);
    const QString command = DriverCommand(m_axis, QStringLiteral("IR"), code);
    ++m_pollNext;
    const bool last = m_pollNext >= int(StatusPollCodes.size());
    StatusChange change;
    try {
        // A unit that keeps answering garbage would show a box on every register of every
        // poll, and the operator could never reach the dialog's own buttons: tell it once.
        FirstMessagePrompter once(prompter(), m_statusFaultTold);
        const ScopedPrompter scope(once);
        change = DecodeStatusReply(code, DriverExchange(m_host, command));
        m_statusFaultTold = once.told();
    } catch (...) {
        endStatusPoll();
        throw;
    }
    for (const auto &lamp : change.lamps)
        if (auto *w = control<ui::StatusLamp>(lamp.control))
            w->setColour(lamp.lit ? StatusLampLit : StatusLampUnlit);
    for (const auto &figure : change.figures)
        if (auto *w = control<QLabel>(figure.control))
            w->setText(figure.text);
    if (last) {
        endStatusPoll();
        emit statusPollFinished();
    } else if (statusPollRunning()) {
        scheduleLinkStep();
    }
}

void DriverDialog::endStatusPoll()
{
    m_pollNext = -1;
    updateBusyMark();
}

void DriverDialog::stopLinkWork()
{
    m_linkStep->stop();
    m_pollNext = -1;
    m_terminalTask.reset();
    m_terminalHold = false;
    m_enterPending = false;
    updateBusyMark();
}

QString DriverDialog::terminalLine() const
{
    const QTextBlock block = TermSend->document()->findBlockByNumber(m_terminal.lineCounter);
    return block.isValid() ? block.text() : QString();
}

int DriverDialog::terminalRoomLeft() const
{
    return TerminalRoomLeft(int(terminalLine().size()));
}

bool DriverDialog::terminalKey(int keyValue)
{
    const auto key = ui::TerminalMemo::Key(keyValue);
    m_terminalHold = true;
    updateBusyMark();
    if (key == ui::TerminalMemo::Key::Enter && m_terminalTask) {
        // The previous line still awaits its answer; this Enter is taken when it has come.
        m_enterPending = true;
        return true;
    }
    const TerminalKey coreKey = key == ui::TerminalMemo::Key::Enter       ? TerminalKey::Enter
                                : key == ui::TerminalMemo::Key::Backspace ? TerminalKey::Backspace
                                                                          : TerminalKey::Character;
    const TerminalKeyOutcome outcome = TerminalKeyPressed(m_terminal, terminalLine(), coreKey);
    if (outcome.appendLine) {
        QTextCursor end(TermSend->document());
        end.movePosition(QTextCursor::End);
        if (!end.block().text().isEmpty())
            end.insertBlock();
        end.insertText(outcome.line);
        end.insertBlock();
        TermSend->setTextCursor(end);
    }
    if (outcome.send)
        sendTerminalLine(outcome.command);
    return outcome.refuse;
}

void DriverDialog::sendTerminalLine(const QString &command)
{
    // Whatever poll runs stops here: no exchange is half done between two turns of the loop.
    m_pollNext = -1;
    m_terminalTask = std::make_unique<TerminalSendTask>(m_host.driverLink(), command, m_terminal.replyMode,
                                                        terminalReplyTimeoutMs);
    updateBusyMark();
    scheduleLinkStep();
}

void DriverDialog::finishTerminalLine()
{
    const QString answer = m_terminalTask->answer();
    m_terminalTask.reset();
    m_terminalHold = false;
    updateBusyMark();
    TermRec->appendPlainText(answer);
    for (QPlainTextEdit *memo : {static_cast<QPlainTextEdit *>(TermSend), TermRec}) {
        memo->moveCursor(QTextCursor::End);
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    }
    emit terminalAnswered(answer);
    if (m_enterPending) {
        m_enterPending = false;
        if (terminalKey(int(ui::TerminalMemo::Key::Enter)) == false) {
            QTextCursor end = TermSend->textCursor();
            end.insertBlock();
        }
    }
}

} // namespace kemrul
