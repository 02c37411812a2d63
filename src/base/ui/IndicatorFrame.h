#pragma once

#include <QFrame>
#include <QRgb>

namespace kemrul::ui {

// A thin coloured rectangle around a settings group: lime when the group applies to the unit,
// silver when it does not. It holds the group it surrounds, so the layout keeps them together.
class IndicatorFrame : public QFrame
{
    Q_OBJECT

public:
    explicit IndicatorFrame(QRgb pen, QWidget *parent = nullptr);

    // Puts the widget inside the frame, a few pixels in from the line.
    void wrap(QWidget *content);

    QRgb penColour() const { return m_pen; }
    void setPenColour(QRgb pen);

    static constexpr QRgb Green = 0x008000;
    static constexpr QRgb Red = 0xFF0000;
    static constexpr QRgb Lime = 0x00FF00;
    static constexpr QRgb Silver = 0xC0C0C0;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_pen;
};

} // namespace kemrul::ui
