#include "app/ui/UnitPictures.h"

#include "unit/Identification.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kemrul::ui {

namespace {

constexpr int PictureWidth = 150;
constexpr int PictureHeight = 72;

struct PictureRow
{
    const char *name;
    const char *model;
    int terminals;    // screw terminals along the lower edge
    bool parallelPort; // DB-25 connector on the left
};

// One picture per model; img76b exists for completeness but no profile shows it.
constexpr PictureRow Pictures[] = {
    {"img64", "ZO64", 6, true},    {"img66", "ZI66", 4, true},   {"img74", "RI74", 8, true},
    {"img76a", "DU76", 10, false}, {"img76b", "DU76", 10, false}, {"img84", "KT84", 4, true},
    {"img94", "DI94", 8, true},    {"img104", "DA104", 6, true}, {"Img124", "ZA124", 8, false},
};

QPixmap drawUnit(const PictureRow &row)
{
    QPixmap pixmap(PictureWidth, PictureHeight);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF body(4.5, 4.5, PictureWidth - 9, PictureHeight - 9);
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), 1.5));
    p.setBrush(QColor(0x3c, 0x5a, 0x82));
    p.drawRoundedRect(body, 6, 6);

    if (row.parallelPort) {
        // A DB-25 shell seen from the side: a trapezoid with a row of pins.
        QPainterPath shell;
        shell.moveTo(10, 14);
        shell.lineTo(26, 18);
        shell.lineTo(26, 50);
        shell.lineTo(10, 54);
        shell.closeSubpath();
        p.setBrush(QColor(0xc8, 0xc8, 0xc8));
        p.drawPath(shell);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x50, 0x50, 0x50));
        for (int i = 0; i < 7; ++i)
            p.drawEllipse(QPointF(18, 20 + i * 4.5), 1.2, 1.2);
    }

    const qreal pitch = (body.width() - 40) / qMax(1, row.terminals);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    p.setBrush(QColor(0x2e, 0x8b, 0x57));
    for (int i = 0; i < row.terminals; ++i)
        p.drawRect(QRectF(body.left() + 34 + i * pitch, body.bottom() - 12, pitch - 2, 9));

    const QRectF captionRect(body.left() + 26, body.top() + 4, body.width() - 30, 30);
    QString caption = pictureCaption(QString::fromLatin1(row.name));
    if (caption.isEmpty())
        caption = QString::fromLatin1(row.model);
    QFont font = p.font();
    font.setBold(true);
    int pixelSize = 18;
    font.setPixelSize(pixelSize);
    while (pixelSize > 9 && QFontMetricsF(font).horizontalAdvance(caption) > captionRect.width() - 4)
        font.setPixelSize(--pixelSize);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(captionRect, Qt::AlignCenter, caption);
    return pixmap;
}

} // namespace

QString pictureCaption(const QString &picture)
{
    QStringList models;
    for (const ModelInfo &info : ModelTable) {
        if (picture == QLatin1String(info.picture))
            models << QString::fromLatin1(info.identifier);
    }
    return models.join(QLatin1Char(' '));
}

QWidget *buildUnitPicturePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("PanelUnitImg"));
    panel->setFixedSize(PictureWidth, PictureHeight);
    for (const PictureRow &row : Pictures) {
        auto *picture = new QLabel(panel);
        picture->setObjectName(QString::fromLatin1(row.name));
        picture->setPixmap(drawUnit(row));
        picture->setGeometry(0, 0, PictureWidth, PictureHeight);
        picture->hide();
    }
    return panel;
}

} // namespace kemrul::ui
