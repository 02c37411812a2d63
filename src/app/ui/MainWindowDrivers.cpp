// The main window's part in the integrated drivers: reload after a read, store before a write.

#include "app/ui/MainWindow.h"

#include "driver/DriverTransfer.h"

#include <QLabel>

namespace kemrul {

void MainWindow::ReloadDriverAxis(int axis)
{
    kemrul::ReloadDriverAxis(*this, axis);
}

DriverStoreOutcome MainWindow::storeDriversInUnit()
{
    // The save names what the unit did not confirm, these with the rest.
    return SaveDriverConfigsToUnit(*this);
}

// Driver traffic takes the link the engine uses, serial or USB.
Link *MainWindow::driverLink()
{
    return linkInUse();
}

bool MainWindow::portOpen()
{
    return m_state.PortOpen;
}

void MainWindow::showMotorName(int axis, const QString &name)
{
    if (auto *label = control<QLabel>(QStringLiteral("LbMotor") + QLatin1Char(DriverAxisLetters[axis])))
        label->setText(name);
}

} // namespace kemrul
