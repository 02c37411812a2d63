#pragma once

#include "unit/UiSteps.h"

class QWidget;

namespace kemrul::ui {

// Applies one step of the core to the control it names, found by objectName under root
// (dialogs parented to root are not searched). Returns false for the steps the window handles
// itself (Log, LogControlText, Call). A step naming a missing control, or a control of a kind
// the step does not fit, is reported with qWarning and counts as handled.
//
// SelectItem: RadioGroup (through setItemIndex, so its clicked() runs), QComboBox, and a lone
// radio button or check box (index 0 or above checks it, -1 unchecks it).
bool applyControlStep(QWidget *root, const UiStep &step);

// Every named control under root: RadioGroup and QComboBox -> itemIndex, QLineEdit -> text,
// lone radio button and check box -> checked, QTableWidget -> cells (every row and column).
ControlSnapshot gatherSnapshot(QWidget *root);

// The control under root with that objectName, skipping separate windows; nullptr when none.
QWidget *findControl(QWidget *root, const QString &name);

} // namespace kemrul::ui
