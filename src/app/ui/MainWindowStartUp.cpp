// The start-up sequence: draw the window first, then open the last port, identify, search and read.
#include "app/ui/MainWindow.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "app/LastPort.h"
#include "base/Prompter.h"
#include "app/ui/ControlAccess.h"
#include "app/ui/MainPages.h"
#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/PortSetupDialog.h"
#include "unit/ConnectionLoss.h"
#include "unit/Identification.h"
#include "unit/SettingsFlows.h"

#include <QGuiApplication>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

namespace kemrul {

namespace {

// How long start-up waits for the window to reach the screen before it runs anyway.
constexpr int ExposeWaitStepMs = 20;
constexpr int ExposeWaitAttempts = 50;

// Enabled in debug mode only.
const char *const kDebugUnlocked[] = {"LoLimitX", "LoLimitY", "LoLimitZ"};
const char *const kStartDescriptions[] = {"in3descp", "in4descp", "in5descp", "in6descp", "in7descp"};

} // namespace

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_startUpBegun || event->spontaneous())
        return;
    // The exchanges hold the event loop: the window reaches the screen first.
    QTimer::singleShot(0, this, [this] { startUpWhenDrawn(ExposeWaitAttempts); });
}

void MainWindow::startUpWhenDrawn(int attemptsLeft)
{
    if (m_startUpBegun)
        return;
    const QWindow *window = windowHandle();
    if (window && !window->isExposed() && attemptsLeft > 0) {
        QTimer::singleShot(ExposeWaitStepMs, this, [this, attemptsLeft] { startUpWhenDrawn(attemptsLeft - 1); });
        return;
    }
    runStartUp();
}

void MainWindow::runStartUp()
{
    if (m_startUpBegun)
        return;
    m_startUpBegun = true;

    auto finish = [this] {
        setStartUpBusy(false);
        m_startUpDone = true;
        emit startUpFinished();
    };
    try {
        prepareStartUp();
        openLastPort();
        setStartUpBusy(true);
        identifyAtStartUp();
        if (!m_state.UnitIdentified)
            searchAtStartUp();
        if (m_state.UnitIdentified)
            readAtStartUp();
        showLinkInTitle();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void MainWindow::setStartUpBusy(bool busy)
{
    if (busy == m_startUpBusy)
        return;
    m_startUpBusy = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        statusBar()->showMessage(startUpStatus());
        // Nothing is painted while an exchange waits: the line must be on screen before it.
        if (isVisible())
            repaint();
    } else {
        QGuiApplication::restoreOverrideCursor();
        statusBar()->clearMessage();
    }
}

void MainWindow::prepareStartUp()
{
    auto *debugPage = control(QStringLiteral("debug"));
    const int debugIndex = debugPage ? PageControl->indexOf(debugPage) : -1;
    if (debugIndex >= 0)
        PageControl->setTabVisible(debugIndex, false);

    m_state.PortName = QStringLiteral("COM1");
    m_state.BaudRate = 115200;
    if (m_setup) {
        for (std::size_t k = 0; k < SpeedChoices.size(); ++k)
            if (qstrcmp(SpeedChoices[k].button, "RBtn115200") == 0)
                m_setup->selectSpeed(static_cast<int>(k) + 1);
    }
    m_state.ReplyTimeoutMs = startUpReplyTimeoutMs;
    if (auto *posuvnik = control<QScrollBar>(QStringLiteral("posuvnik")))
        posuvnik->setValue(posuvnik->maximum());
    m_state.ReplyReading = true;
    m_state.PolarityBits = {};
    m_state.ModelFlags.clear();

    if (m_arguments.value(0) == QLatin1String("debug")) {
        m_state.DebugMode = true;
        if (debugIndex >= 0)
            PageControl->setTabVisible(debugIndex, true);
        for (const char *name : kDebugUnlocked)
            if (auto *w = control(QLatin1String(name)))
                w->setEnabled(true);
    }

    apply({UiStep::selectItem(QStringLiteral("MpgUsage"), 0)});
    if (auto *grid = control<QTableWidget>(QStringLiteral("StrGridVstupy")))
        ui::setUpInputGrid(grid);
    for (const char *name : kStartDescriptions)
        apply({UiStep::setText(QLatin1String(name), QString())});
}

void MainWindow::openLastPort()
{
    if (lastPortExists())
        ReadLastPort(m_state);
    if (m_state.PortName == QLatin1String("USB"))
        return;
    // A busy port, or one whose device the unreadable ports file hides, is said; the search
    // that follows looks further.
    if (!AsyncOpen(m_state.PortName, static_cast<std::int32_t>(m_state.BaudRate), 'n', 1, 8)
        && !AsyncOpenFailureText().isEmpty()) {
        WriteActivityLog(AsyncOpenFailureText());
        prompter().message(MessageKind::Error, AsyncOpenFailureShownText());
    }
}

void MainWindow::identifyAtStartUp()
{
    m_state.PortOpen = true;
    IdentifyUnit();
}

void MainWindow::searchAtStartUp()
{
    AsyncClose();
    // Closed is closed: a search that finds nothing must not leave the port marked open.
    m_state.PortOpen = false;
    if (!m_search)
        return;
    // The search dialog shows its own progress.
    setStartUpBusy(false);
    m_search->exec();
    setStartUpBusy(true);
}

void MainWindow::readAtStartUp()
{
    ReadSettingClick();
    WriteLastPort(m_state);
}

void MainWindow::showLinkInTitle()
{
    // After a search that found nothing or was stopped, PortName is only the last port tried.
    const bool open = m_state.PortOpen && (usbSelected() ? usbLink().isOpen() : asyncLink().isOpen());
    if (!open) {
        setWindowTitle(PortSetupDialog::NoPortTitle());
        return;
    }
    setWindowTitle(QStringLiteral("Kemrul config v2.3-") + m_state.PortName + QStringLiteral(" - ")
                   + QString::number(m_state.BaudRate));
}

} // namespace kemrul
