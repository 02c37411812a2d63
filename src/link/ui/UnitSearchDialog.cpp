#include "link/ui/UnitSearchDialog.h"

#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/PortSetupDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kemrul {

namespace {

QLabel *valueLabel(QWidget *parent, const char *name, const char *text)
{
    auto *label = new QLabel(QLatin1String(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(70);
    return label;
}

} // namespace

UnitSearchDialog::UnitSearchDialog(RunState &state, PortSetupDialog &setup, SearchExchanges exchanges, QWidget *parent)
    : QDialog(parent), m_state(state), m_setup(setup), m_exchanges(std::move(exchanges))
{
    setObjectName(QStringLiteral("ComSrchDg"));
    setWindowTitle(QStringLiteral("Com Search"));
    setModal(true);

    LabCom = valueLabel(this, "LabCom", "COM1");
    LabBaud = valueLabel(this, "LabBaud", "921000");
    lABaDRESS = valueLabel(this, "lABaDRESS", "0");
    auto *labels = new QGridLayout;
    const struct { const char *caption; QLabel *value; } rows[] = {
        {QT_TR_NOOP("PORT:"), LabCom}, {QT_TR_NOOP("RYCHLOST:"), LabBaud}, {QT_TR_NOOP("ADRESA:"), lABaDRESS}};
    int row = 0;
    for (const auto &r : rows) {
        labels->addWidget(new QLabel(tr(r.caption), this), row, 0);
        labels->addWidget(r.value, row, 1);
        ++row;
    }
    labels->setColumnStretch(2, 1);

    MemoResult = new QPlainTextEdit(QStringLiteral("MemoResult"), this);
    MemoResult->setObjectName(QStringLiteral("MemoResult"));
    MemoResult->setReadOnly(true);
    MemoResult->setFixedHeight(44);

    ProgressSearch = new QProgressBar(this);
    ProgressSearch->setObjectName(QStringLiteral("ProgressSearch"));
    ProgressSearch->setFormat(QStringLiteral("%v / %m"));
    ProgressSearch->setValue(0);
    BtnStop = new QPushButton(tr("Přerušit"), this);
    BtnStop->setObjectName(QStringLiteral("BtnStop"));
    BtnStop->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ProgressSearch, 1);
    bottom->addWidget(BtnStop);

    auto *main = new QVBoxLayout(this);
    main->addLayout(labels);
    main->addWidget(MemoResult);
    main->addLayout(bottom);
    setFixedSize(381, sizeHint().height());

    srchtim = new QTimer(this);
    srchtim->setObjectName(QStringLiteral("srchtim"));
    srchtim->setInterval(StartDelayMs);
    srchtim->setSingleShot(false);

    connect(srchtim, &QTimer::timeout, this, &UnitSearchDialog::srchtimTimer);
    connect(BtnStop, &QPushButton::clicked, this, &UnitSearchDialog::stopSearch);
}

void UnitSearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_searching)
        FormShow();
}

void UnitSearchDialog::FormShow()
{
    m_state.CurrentOperation = QStringLiteral("search");
    MemoResult->clear();
    ProgressSearch->setRange(0, SearchSerialAttempts);
    ProgressSearch->setValue(0);
    BtnStop->setEnabled(true);
    m_stopAsked = false;
    srchtim->start();
}

void UnitSearchDialog::srchtimTimer()
{
    srchtim->stop();
    if (m_searching)
        return;
    {
        m_searching = true;
        // An error report out of the search (the identification after a find) must not leave
        // the window searching for ever, nor the probed ports held.
        struct SearchEnd
        {
            UnitSearchDialog &d;
            ~SearchEnd()
            {
                d.m_searching = false;
                d.m_probe.reset();
            }
        } end{*this};
        m_outcome = SearchSerialPorts(m_state, *this);
    }
    done(m_outcome == SearchOutcome::Found ? QDialog::Accepted : QDialog::Rejected);
}

void UnitSearchDialog::stopSearch()
{
    m_stopAsked = true;
    BtnStop->setEnabled(false);
}

void UnitSearchDialog::reject()
{
    // Escape or the frame's close: the search ends first, then the window goes.
    if (m_searching) {
        stopSearch();
        return;
    }
    // Closed before the search began: as good as stopped at once.
    if (srchtim->isActive()) {
        srchtim->stop();
        m_outcome = SearchStopped(m_state, *this);
    }
    QDialog::reject();
}

void UnitSearchDialog::closeEvent(QCloseEvent *event)
{
    if (m_searching) {
        stopSearch();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void UnitSearchDialog::selectSerial(int portNumber, int speedNumber)
{
    m_setup.selectPort(portNumber);
    m_setup.selectSpeed(speedNumber);
    // Ports asked all at once are never opened here one by one: the values an open of this
    // attempt would have set, so that a search that found nothing ends on the last one tried.
    m_state.PortName = QStringLiteral("COM%1").arg(portNumber);
    m_state.BaudRate = m_setup.selectedBaudRate();
}

void UnitSearchDialog::selectUsb(const QString &description, int index, int speedNumber)
{
    m_setup.selectUsb();
    m_state.SelectedUsbDevice = description;
    m_state.SelectedUsbIndex = index;
    m_setup.selectSpeed(speedNumber);
}

bool UnitSearchDialog::openLink()
{
    // The search tells what it found at its end; an open that throws still tells again after.
    m_setup.setTellOpenFailure(false);
    const auto tellAgain = qScopeGuard([this] { m_setup.setTellOpenFailure(true); });
    m_setup.BtnOpenClick();
    // A bridge that opened but failed a set-up step is no open link: the port setup says so.
    return m_setup.usbSelected() ? m_state.PortOpen && usbLink().isOpen() : asyncLink().isOpen();
}

void UnitSearchDialog::closeLink()
{
    m_setup.BtnCloseClick();
    // The port setup's close leaves a bridge whose set-up failed to the next open; the search
    // lets it go now, so that no other program finds it held.
    usbLink().close();
}

void UnitSearchDialog::showAttempt(const SearchAttempt &attempt)
{
    LabCom->setText(attempt.port);
    LabBaud->setText(QString::number(attempt.shownSpeed));
    lABaDRESS->setText(QString::number(attempt.address));
    ProgressSearch->setMaximum(attempt.total);
    ProgressSearch->setValue(attempt.number);
}

void UnitSearchDialog::setAddress(int address)
{
    if (m_exchanges.setPrefix)
        m_exchanges.setPrefix(QStringLiteral("!%1").arg(address));
}

QString UnitSearchDialog::askUnit()
{
    return m_exchanges.askUnit ? m_exchanges.askUnit() : QString();
}

QList<ProbeReply> UnitSearchDialog::probeSerialPorts(int speedNumber)
{
    if (!m_probe)
        m_probe = std::make_unique<SerialProbe>(searchPortNames());
    const std::uint32_t baud = SpeedChoices[static_cast<std::size_t>(speedNumber - 1)].baudRate;
    // As an open from the port setup would have it.
    const std::uint32_t timeoutMs = std::max(m_state.ReplyTimeoutMs, MinimumReplyTimeoutMs);
    const QByteArray frame = m_exchanges.searchFrame ? m_exchanges.searchFrame() : QByteArray();
    return m_probe->probe(static_cast<std::int32_t>(baud), frame, timeoutMs);
}

void UnitSearchDialog::endProbes()
{
    m_probe.reset();
}

void UnitSearchDialog::identifyUnit()
{
    if (m_exchanges.identifyUnit)
        m_exchanges.identifyUnit();
}

void UnitSearchDialog::addResult(const QString &line)
{
    MemoResult->appendPlainText(line);
}

bool UnitSearchDialog::keepGoing()
{
    // The labels repaint and the stop button is heard; nothing here waits.
    QCoreApplication::processEvents();
    return !m_stopAsked;
}

} // namespace kemrul
