/*
 * A fixed 14-pixel round lamp painted in one colour; setColour schedules a repaint only when the
 * colour changes.
 */
#include "driver/ui/StatusLamp.h"

#include <QPainter>

namespace kemrul::ui {

StatusLamp::StatusLamp(QRgb colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setFixedSize(sizeHint());
}

void StatusLamp::setColour(QRgb colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void StatusLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(QColor::fromRgb(m_colour));
    // The one-pixel inset keeps the outline inside the widget.
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

} // namespace kemrul::ui
