#pragma once

#include <QString>

class QWidget;

namespace kemrul::ui {

// The panel PanelUnitImg with one hidden picture per model (img64 .. Img124), all in the same
// place; the model profile shows the one that fits.
QWidget *buildUnitPicturePanel(QWidget *parent);

// The model names a picture carries: every model whose profile shows it ("ZO64 DO114"), so that
// a shared picture never names only the other model.
QString pictureCaption(const QString &picture);

} // namespace kemrul::ui
