#pragma once

#include "unit/Identification.h"

#include <QString>

class QWidget;

namespace kemrul::ui {

// The panel PanelUnitImg with one hidden picture per model (img64 .. Img124), all in the same
// place; the model profile shows the one that fits. Each is a vector drawing of the unit's
// front, painted at whatever size it gets.
QWidget *buildUnitPicturePanel(QWidget *parent);

// The caption under the pictures: the model that was identified, with "MPG" when the model
// comes with and without one and this unit has it ("ZO64MPG", "DO114", "ZO64").
QString modelCaption(Model model, bool hasMpg);

// Puts the caption under every picture of the panel (only the shown one is seen).
void captionUnitPictures(QWidget *panel, const QString &caption);

} // namespace kemrul::ui
