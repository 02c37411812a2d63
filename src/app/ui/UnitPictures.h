#pragma once

class QWidget;

namespace kemrul::ui {

// The panel PanelUnitImg with one hidden picture per model (img64 .. Img124), all in the same
// place; the model profile shows the one that fits.
QWidget *buildUnitPicturePanel(QWidget *parent);

} // namespace kemrul::ui
