#pragma once

#include "base/RunState.h"
#include "link/UnitSearch.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kemrul {

class PortSetupDialog;

// What the search asks of the main window: the command prefix, one "search" exchange, and the
// identification after a find.
struct SearchExchanges
{
    std::function<void(const QString &prefix)> setPrefix;
    std::function<QString()> askUnit;
    std::function<void()> identifyUnit;
    // The "search" transaction's frame with the prefix set last, for asking several ports at once.
    std::function<QByteArray()> searchFrame;
};

// The unit search window. Shown modally; it starts searching 10 ms later and closes when a
// unit answered, nothing did, or the operator stopped it.
class UnitSearchDialog : public QDialog, private UnitSearchHost
{
    Q_OBJECT
public:
    UnitSearchDialog(RunState &state, PortSetupDialog &setup, SearchExchanges exchanges, QWidget *parent = nullptr);

    bool searching() const { return m_searching; }
    SearchOutcome outcome() const { return m_outcome; }

    QLabel *LabCom = nullptr;
    QLabel *LabBaud = nullptr;
    QLabel *lABaDRESS = nullptr;
    QPlainTextEdit *MemoResult = nullptr;
    QProgressBar *ProgressSearch = nullptr;
    QPushButton *BtnStop = nullptr;
    QTimer *srchtim = nullptr;

    static constexpr int StartDelayMs = 10;

public slots:
    void srchtimTimer();
    // Ends the search after the attempt under way; the window closes then.
    void stopSearch();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();

    // UnitSearchHost
    void selectSerial(int portNumber, int speedNumber) override;
    void selectUsb(const QString &description, int index, int speedNumber) override;
    bool openLink() override;
    void closeLink() override;
    void showAttempt(const SearchAttempt &attempt) override;
    void setAddress(int address) override;
    QString askUnit() override;
    QList<ProbeReply> probeSerialPorts(int speedNumber) override;
    void endProbes() override;
    void identifyUnit() override;
    void addResult(const QString &line) override;
    bool keepGoing() override;

    RunState &m_state;
    PortSetupDialog &m_setup;
    SearchExchanges m_exchanges;
    bool m_searching = false;
    bool m_stopAsked = false;
    SearchOutcome m_outcome = SearchOutcome::NotFound;
    std::unique_ptr<SerialProbe> m_probe;
};

} // namespace kemrul
