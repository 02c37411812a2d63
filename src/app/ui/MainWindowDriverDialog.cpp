// The main window's side of the driver dialog: the drivers page's "Změnit" buttons, and the
// dialog showing a record the transfers have just filled.

#include "app/ui/MainWindow.h"

#include "driver/DriverDefinition.h"
#include "driver/DriverRegisters.h"
#include "driver/ui/DriverDialog.h"

#include <QPushButton>

namespace kemrul {

void MainWindow::setDriverDialog(DriverDialog *dialog)
{
    m_driverDialog = dialog;
    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        auto *button = control<QPushButton>(QStringLiteral("SbtnDrvCfg") + QLatin1Char(DriverAxisLetters[axis]));
        if (!button)
            continue;
        connect(button, &QPushButton::clicked, this, [this, axis] {
            if (!m_driverDialog)
                return;
            m_driverDialog->execForAxis(axis);
            // The dialog changed the record in place; the page's summary and motor name follow it.
            UpdateDriverLabels();
            ShowMotorName(*this, axis);
        });
    }
}

DriverDialog *MainWindow::driverDialog() const
{
    return m_driverDialog;
}

void MainWindow::ShowDriverConfig(int axis)
{
    if (m_driverDialog)
        m_driverDialog->ShowDriverConfig(axis);
}

} // namespace kemrul
