/*
 * Paints a two-pixel outline on top of the frame's own painting and holds one wrapped widget in a
 * layout inset three pixels from the edge. Colours are stored without their alpha byte, and a
 * change repaints only when the RGB value differs.
 */
#include "base/ui/IndicatorFrame.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kemrul::ui {

namespace {
constexpr int LineWidth = 2;
constexpr int Inset = 3;
} // namespace

// Masking off alpha makes the comparison in setPenColour test RGB only.
IndicatorFrame::IndicatorFrame(QRgb pen, QWidget *parent) : QFrame(parent), m_pen(pen & 0xFFFFFF)
{
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Inset, Inset, Inset, Inset);
    layout->setSpacing(0);
}

void IndicatorFrame::wrap(QWidget *content)
{
    layout()->addWidget(content);
}

void IndicatorFrame::setPenColour(QRgb pen)
{
    pen &= 0xFFFFFF;
    if (pen == m_pen)
        return;
    m_pen = pen;
    update();
}

void IndicatorFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QPen line{QColor(m_pen)};
    line.setWidth(LineWidth);
    line.setJoinStyle(Qt::MiterJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    // Drawn half the pen width in from each edge, so the whole line falls inside the widget
    // instead of being half clipped.
    painter.drawRect(QRectF(rect()).adjusted(LineWidth / 2.0, LineWidth / 2.0, -LineWidth / 2.0, -LineWidth / 2.0));
}

} // namespace kemrul::ui
