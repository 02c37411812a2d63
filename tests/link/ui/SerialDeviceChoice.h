#pragma once

#include "link/ui/PortSetupDialog.h"
#include "link/ui/SerialDeviceDialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kemrul::test {

// Answers the chooser that "Jiné zařízení…" is about to show: the device in `row` of its list
// behind the port COM`n`.
inline void assignInTheChooser(PortSetupDialog &dialog, int row, int n)
{
    QTimer::singleShot(0, &dialog, [&dialog, row, n] {
        auto *chooser = dialog.findChild<SerialDeviceDialog *>();
        ASSERT_NE(chooser, nullptr);
        chooser->ListDevices->setCurrentItem(chooser->ListDevices->topLevelItem(row));
        chooser->CboxComSlot->setCurrentIndex(n - 1);
        chooser->BtnAssign->click();
    });
}

} // namespace kemrul::test
