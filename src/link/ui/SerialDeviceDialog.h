#pragma once

#include "link/SerialDevices.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace kemrul {

// "Jiné zařízení…": every serial device the system has, for the operator to put behind one of
// the COM names. The operator goes on seeing COM names everywhere else.
class SerialDeviceDialog : public QDialog
{
    Q_OBJECT
public:
    SerialDeviceDialog(const QList<SerialDeviceEntry> &devices, int comNumber, QWidget *parent = nullptr);

    // The device chosen (empty when none) and the COM name's number, 1 .. 8.
    QString chosenPath() const;
    int chosenComNumber() const;

    QTreeWidget *ListDevices = nullptr;
    QComboBox *CboxComSlot = nullptr;
    QPushButton *BtnAssign = nullptr;
    QPushButton *BtnCancel = nullptr;
};

} // namespace kemrul
