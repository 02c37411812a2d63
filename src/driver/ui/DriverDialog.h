#pragma once

#include "driver/DriverRegisters.h"
#include "driver/DriverStatus.h"
#include "driver/DriverTerminal.h"

#include <QDialog>
#include <QPalette>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace kemrul {

class DriverHost;

namespace ui {
class StatusPlot;
class TerminalMemo;
}

// The driver configuration dialog: one register of one axis per page, the field controls built
// from the field table, the live status panel "STAV" and the terminal page. Created once and
// shown modally any number of times; every change goes into the axis's record at once.
//
// The link is never held across the window's events: the status poll does one exchange per
// turn of the event loop and the terminal waits for its answer in short slices, so the window
// keeps handling clicks and painting while the driver is slow or silent.
class DriverDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DriverDialog(DriverHost &host, QWidget *parent = nullptr);
    ~DriverDialog() override;

    // The axis the dialog edits (0..3 for X, Y, Z, A); set before showing.
    int currentAxis() const { return m_axis; }
    void setCurrentAxis(int axis);
    // The register of the page last chosen in the page list; GCONF before any choice.
    DriverRegister currentRegister() const { return m_register; }

    // The drivers page's "Změnit": shows the dialog modally for the axis.
    int execForAxis(int axis);

    void ShowDriverConfig(int axis);
    void ReadDriverPage(int axis);

    template <typename T = QWidget>
    T *control(const QString &name) const { return findChild<T *>(name); }

    // Status poll and terminal, for the window and its tests.
    bool statusPollRunning() const { return m_pollNext >= 0; }
    bool terminalSending() const { return m_terminalTask != nullptr; }
    // A terminal line is on the wire or waits for the one before it: no transfer may start.
    bool terminalPending() const { return m_terminalTask != nullptr || !m_terminalQueue.empty(); }
    const TerminalState &terminalState() const { return m_terminal; }
    // The terminal's wait for an answer; tests shorten it.
    std::uint32_t terminalReplyTimeoutMs = TerminalReplyTimeoutMs;

    QListWidget *LboxTabs = nullptr;
    QTabWidget *PageControl = nullptr;
    QLineEdit *EditCfgId = nullptr;
    QTimer *TimStatusRead = nullptr;
    ui::TerminalMemo *TermSend = nullptr;
    QPlainTextEdit *TermRec = nullptr;
    ui::StatusPlot *statusPlot() const { return m_plot; }

signals:
    // A terminal answer reached TermRec.
    void terminalAnswered(const QString &answer);
    // A status poll read its last register.
    void statusPollFinished();

public slots:
    void PollDriverStatus();
    void LboxTabsClick(int row);
    void driverControlChanged();
    void EditCfgIdChange(const QString &text);
    void SitBtnSaveToDrvClick();
    void BitBtnSaveQDXClick();
    void BitBtnLoadFromQdxClick();
    void BitBtnSaveFileClick();
    void BitBtnLoadFromFileClick();
    // Writes a 1 to each GSTAT flag, which clears the flags latched in the chip.
    void BtnClearGstatClick();
    // Cancel, Esc and closing the window: the axis record goes back to what it was when the
    // dialog opened, or after the last transfer or file save or load of this showing.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildWindow();
    QWidget *buildRegisterPage(DriverRegister reg);
    QWidget *buildTerminalPage();
    QWidget *buildStatusPanel();
    QWidget *buildSidePanel();
    void connectFieldControls();
    void fillPageList();

    bool terminalKey(int key);
    int terminalRoomLeft() const;
    QString terminalLine() const;
    void queueTerminalLine(const QString &command, bool waitForReply);
    void startNextTerminalLine();
    void finishTerminalLine();
    void pageChanged(int index);
    // The transfer's outcome in the dialog's status line and one activity-log line. `what` is
    // marked for the context "kemrul::DriverDialog"; `code`, when given, fills its %1.
    void tellOutcome(const char *what, const QString &code, bool done, const QStringList &unconfirmed = {});
    void keepRecordAsItStands();

    void scheduleLinkStep();
    void runLinkStep();
    void pollOneRegister();
    void endStatusPoll();
    void stopLinkWork();
    void updateBusyMark();
    // `movesRecord`: the transfer sets what Cancel goes back to (not so clearing GSTAT).
    void runTransfer(const std::function<void()> &transfer, bool movesRecord = true);
    static QString registerControl(const char *stem, const DriverRegisterRow &reg);

    static constexpr int StatusIntervalMs = 100;

    DriverHost &m_host;
    int m_axis = 0;
    DriverRegister m_register = DriverRegister::GCONF;
    QPalette m_cfgIdPalette;

    TerminalState m_terminal;
    bool m_terminalHold = false;  // a line is being typed: the poll waits
    struct QueuedLine
    {
        QString command;
        bool waitForReply;
    };
    // Lines ended while an earlier one awaited its answer, in the order they were typed.
    std::deque<QueuedLine> m_terminalQueue;
    std::unique_ptr<TerminalSendTask> m_terminalTask;
    // What Cancel puts back into the axis record.
    DriverAxisConfig m_recordToRestore;

    int m_pollNext = -1;          // index of the next status register; -1 when no poll runs
    DriverStatusPoll m_poll;      // the poll under way
    std::vector<QString> m_allOnesCodes; // registers whose last reply was all ones
    bool m_statusFaultTold = false; // a bad status reply was told during this showing
    bool m_inTransfer = false;    // a button's transfer owns the link (and may open a box)
    QTimer *m_linkStep = nullptr;
    ui::StatusPlot *m_plot = nullptr;
};

} // namespace kemrul
