#pragma once

#include <QRgb>
#include <QWidget>

namespace kemrul::ui {

// A small round lamp of the driver status panel.
class StatusLamp : public QWidget
{
    Q_OBJECT

public:
    explicit StatusLamp(QRgb colour, QWidget *parent = nullptr);

    QRgb colour() const { return m_colour; }
    void setColour(QRgb colour);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_colour;
};

} // namespace kemrul::ui
