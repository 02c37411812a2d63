// The main window's part in the integrated drivers: reload after a read, store before a write.

#include "app/ui/Term.h"

#include "driver/DriverTransfer.h"

#include <QLabel>

namespace kemrul {

void TTermForm::ReloadDriverAxis(int axis)
{
    kemrul::ReloadDriverAxis(*this, axis);
}

void TTermForm::storeDriversInUnit()
{
    for (int axis = 0; axis < DriverAxisCount; ++axis)
        SaveDriverConfigToUnit(*this, axis);
}

// Driver traffic takes the link the engine uses, serial or USB.
Link *TTermForm::driverLink()
{
    return linkInUse();
}

bool TTermForm::portOpen()
{
    return m_state.PortOpen;
}

void TTermForm::showMotorName(int axis, const QString &name)
{
    if (auto *label = control<QLabel>(QStringLiteral("LbMotor") + QLatin1Char(DriverAxisLetters[axis])))
        label->setText(name);
}

} // namespace kemrul
