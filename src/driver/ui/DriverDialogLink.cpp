// The driver dialog's traffic with the driver: the status poll and the terminal. Neither holds
// the link across the window's events: the poll does one exchange per turn of the event loop,
// the terminal waits for its answer in short slices.

#include "driver/ui/DriverDialog.h"

#include "base/Prompter.h"
#include "driver/DriverHost.h"
#include "driver/DriverStatus.h"
#include "driver/DriverTransfer.h"
#include "driver/ui/StatusLamp.h"
#include "driver/ui/StatusPlot.h"
#include "driver/ui/TerminalMemo.h"

#include <QLabel>
#include <algorithm>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace kemrul {

void DriverDialog::updateBusyMark()
{
    driverMarks().busy = m_pollNext >= 0 || m_terminalHold || terminalPending();
    // The transfers would talk over a terminal line that awaits its answer.
    for (const char *name : {"BitBtnSaveQDX", "SitBtnSaveToDrv", "BitBtnLoadFromQdx", "BtnClearGstat"})
        if (auto *button = control<QPushButton>(QLatin1String(name)))
            button->setEnabled(!terminalPending());
}

void DriverDialog::PollDriverStatus()
{
    if (!m_host.portOpen() || driverMarks().busy || m_inTransfer || statusPollRunning())
        return;
    m_pollNext = 0;
    m_poll = DriverStatusPoll{};
    m_poll.axis = m_axis;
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
            m_terminalQueue.clear();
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
    QString reply;
    try {
        // A unit that keeps answering garbage would show a box on every register of every
        // poll, and the operator could never reach the dialog's own buttons: tell it once.
        FirstMessagePrompter once(prompter(), m_statusFaultTold);
        const ScopedPrompter scope(once);
        reply = DriverExchange(m_host, command);
        change = DecodeStatusReply(code, reply);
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
    ApplyStatusReply(m_poll, code, reply, change);
    if (!reply.isEmpty()) {
        // All ones is the link failing, not the driver's flags: say so while it lasts.
        m_allOnesCodes.erase(std::remove(m_allOnesCodes.begin(), m_allOnesCodes.end(), code), m_allOnesCodes.end());
        if (change.allOnes)
            m_allOnesCodes.push_back(code);
        if (auto *sign = control<QLabel>(QStringLiteral("LbStatusInvalid")))
            sign->setVisible(!m_allOnesCodes.empty());
    }
    if (last) {
        endStatusPoll();
        const auto tstep = m_poll.value("LbTStep");
        if (tstep)
            m_poll.stallGuardArmed = StallGuardArmed(driverConfig(m_axis), *tstep);
        if (auto *armed = control<ui::StatusLamp>(QStringLiteral("ShStallGuardArmed")); armed && tstep)
            armed->setColour(*m_poll.stallGuardArmed ? StatusLampLit : StatusLampUnlit);
        m_plot->addPoll(m_poll);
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
    m_terminalQueue.clear();
    m_terminalHold = false;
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
    const TerminalKey coreKey = key == ui::TerminalMemo::Key::Enter       ? TerminalKey::Enter
                                : key == ui::TerminalMemo::Key::Backspace ? TerminalKey::Backspace
                                                                          : TerminalKey::Character;
    const TerminalKeyOutcome outcome = TerminalKeyPressed(m_terminal, terminalLine(), coreKey);
    // The poll pauses from the first key of a line until Enter hands the line on; a line that
    // waits for the one before it keeps the poll paused through the queue.
    m_terminalHold = coreKey != TerminalKey::Enter;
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
        queueTerminalLine(outcome.command, m_terminal.replyMode);
    updateBusyMark();
    return outcome.refuse;
}

void DriverDialog::queueTerminalLine(const QString &command, bool waitForReply)
{
    // Each line goes out on its own, after the answer (or time-out) of the one before it.
    m_terminalQueue.push_back({command, waitForReply});
    if (!m_terminalTask)
        startNextTerminalLine();
}

void DriverDialog::startNextTerminalLine()
{
    if (m_terminalQueue.empty())
        return;
    const QueuedLine line = m_terminalQueue.front();
    m_terminalQueue.pop_front();
    // Whatever poll runs stops here: no exchange is half done between two turns of the loop.
    m_pollNext = -1;
    m_terminalTask = std::make_unique<TerminalSendTask>(m_host.driverLink(), line.command, line.waitForReply,
                                                        terminalReplyTimeoutMs);
    updateBusyMark();
    scheduleLinkStep();
}

void DriverDialog::finishTerminalLine()
{
    const QString answer = m_terminalTask->answer();
    m_terminalTask.reset();
    TermRec->appendPlainText(answer);
    for (QPlainTextEdit *memo : {static_cast<QPlainTextEdit *>(TermSend), TermRec}) {
        memo->moveCursor(QTextCursor::End);
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    }
    startNextTerminalLine();
    updateBusyMark();
    emit terminalAnswered(answer);
}

} // namespace kemrul
