// The "Port" menu: the port setup and a new unit search.
#include "app/ui/MainWindow.h"

#include "app/LastPort.h"
#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/PortSetupDialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

namespace kemrul {

QMenu *MainWindow::addPortMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Port"));
    menu->setObjectName(QStringLiteral("PortMenu"));
    PortMnu = menu->addAction(tr("Nastavení portu…"));
    PortMnu->setObjectName(QStringLiteral("PortMnu"));
    SearchMnu = menu->addAction(tr("Hledat jednotku"));
    SearchMnu->setObjectName(QStringLiteral("SearchMnu"));
    connect(PortMnu, &QAction::triggered, this, &MainWindow::PortMnuClick);
    connect(SearchMnu, &QAction::triggered, this, &MainWindow::SearchMnuClick);
    return menu;
}

void MainWindow::SearchMnuClick()
{
    if (QWidget *up = QApplication::activeModalWidget()) {
        up->raise();
        up->activateWindow();
        return;
    }
    if (!m_search)
        return;
    Tim->stop();
    // The search opens port after port through the port setup: what is open now goes first.
    if (m_state.PortOpen && m_setup)
        m_setup->BtnCloseClick();
    AsyncClose();
    usbLink().close();
    m_state.PortOpen = false;
    m_state.UnitIdentified = false;
    m_search->exec();
    if (m_state.UnitIdentified)
        WriteLastPort(m_state);
    showLinkInTitle();
    PageControlChange(PageControl->currentIndex()); // a unit found resumes the poll
}

} // namespace kemrul
