/*
 * Draws a vector picture of each unit model's front from a table and stacks them in one panel.
 * Each Pictures row lists the parts left to right; widthOf gives a part's width on a 100-unit
 * front, and UnitPicture::paintEvent scales the row to fit its body, then draws each part through
 * drawPart and the caption below. buildUnitPicturePanel creates one hidden UnitPicture per row,
 * all in the same place and named after the row. captionUnitPictures finds them again by those
 * names, so row names and object names must stay in step.
 */
#include "app/ui/UnitPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace kemrul::ui {

namespace {

constexpr int PictureWidth = 150;
constexpr int PictureHeight = 72;
// Strip kept free at the bottom of each picture for the caption, whose font is CaptionHeight - 4 =
// 12 pixels.
constexpr int CaptionHeight = 16;

enum class Part : char {
    Db25,     // parallel port from the machine-control computer
    Db9,      // serial link
    Hd15,     // manual pulse generator
    Usb,      // USB bridge socket
    Terminal, // pluggable screw terminal block, `count` ways
    Motor,    // four-way motor connector of an integrated driver
    Power,    // two-way supply terminal
    Led,      // status light, `count` of them in a column
};

struct PartAt
{
    Part part;
    // A count of 0 ends the row, so every used entry needs a count of at least 1, even for parts
    // that ignore it.
    int count;
};

// What the front of each picture carries, left to right. Up to eight parts per picture.
struct PictureRow
{
    const char *name;
    // Slots left out of an initialiser are zeroed, which gives count 0 and marks the end of that
    // row.
    PartAt parts[8];
};

// Each name becomes a picture's object name, and captionUnitPictures looks the pictures up by it.
constexpr PictureRow Pictures[] = {
    {"img64", {{Part::Power, 1}, {Part::Db25, 1}, {Part::Hd15, 1}, {Part::Terminal, 6}, {Part::Db9, 1}, {Part::Led, 3}}},
    {"img66", {{Part::Power, 1}, {Part::Db25, 1}, {Part::Terminal, 4}, {Part::Db9, 1}, {Part::Led, 2}}},
    {"img74", {{Part::Power, 1}, {Part::Db25, 1}, {Part::Hd15, 1}, {Part::Terminal, 8}, {Part::Db9, 1}, {Part::Led, 3}}},
    {"img76a",
     {{Part::Power, 1}, {Part::Motor, 1}, {Part::Motor, 1}, {Part::Motor, 1}, {Part::Motor, 1}, {Part::Db9, 1}, {Part::Led, 3}}},
    {"img76b",
     {{Part::Power, 1}, {Part::Motor, 1}, {Part::Motor, 1}, {Part::Motor, 1}, {Part::Motor, 1}, {Part::Usb, 1}, {Part::Led, 3}}},
    {"img84", {{Part::Power, 1}, {Part::Terminal, 4}, {Part::Terminal, 4}, {Part::Db9, 1}, {Part::Led, 2}}},
    {"img94", {{Part::Power, 1}, {Part::Db25, 1}, {Part::Hd15, 1}, {Part::Terminal, 8}, {Part::Usb, 1}, {Part::Led, 3}}},
    {"img104", {{Part::Power, 1}, {Part::Db25, 1}, {Part::Terminal, 10}, {Part::Db9, 1}, {Part::Led, 2}}},
    {"Img124", {{Part::Power, 1}, {Part::Terminal, 6}, {Part::Usb, 1}, {Part::Db9, 1}, {Part::Led, 2}}},
};

// Width of each part on a front 100 units wide, before the row is scaled to fit.
struct PartWidth
{
    Part part;
    double perItem; // Terminal: per way; Led: one column
    // A part's width is fixed + perItem * count; a 6-way terminal is 1 + 3.6 * 6 = 22.6 units, a
    // DB25 is 30.
    double fixed;
};

constexpr PartWidth PartWidths[] = {
    {Part::Db25, 0, 30}, {Part::Db9, 0, 14},     {Part::Hd15, 0, 14}, {Part::Usb, 0, 8},
    {Part::Terminal, 3.6, 1}, {Part::Motor, 0, 11}, {Part::Power, 0, 8}, {Part::Led, 0, 5},
};

// Linear search of PartWidths; a part missing from that table would get width 0.
double widthOf(const PartAt &p)
{
    for (const PartWidth &w : PartWidths)
        if (w.part == p.part)
            return w.fixed + w.perItem * p.count;
    return 0;
}

const QColor Metal(0xb8, 0xbc, 0xc2);
const QColor Dark(0x22, 0x24, 0x28);
const QColor TerminalGreen(0x2e, 0x8b, 0x57);

// The shell narrows by 8% of its width at each bottom corner. Row 0 gets pinsTop pins and the
// other rows get pinsBottom.
void drawDShell(QPainter &p, const QRectF &r, int rows, int pinsTop, int pinsBottom)
{
    QPainterPath shell;
    const double slant = r.width() * 0.08;
    shell.moveTo(r.left(), r.top());
    shell.lineTo(r.right(), r.top());
    shell.lineTo(r.right() - slant, r.bottom());
    shell.lineTo(r.left() + slant, r.bottom());
    shell.closeSubpath();
    p.setPen(QPen(Dark, 0.8));
    p.setBrush(Metal);
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(Dark);
    // The pin radius is bounded by the height per row and by the spacing of the top row. The
    // smaller bound wins, so the pins fit both ways.
    const double pin = std::min(r.height() / (rows * 3.0), r.width() / (pinsTop * 2.6));
    for (int row = 0; row < rows; ++row) {
        const int pins = row == 0 ? pinsTop : pinsBottom;
        // Rows sit at even fractions of the height; with two rows that is 1/3 and 2/3.
        const double y = r.top() + r.height() * (row + 1) / (rows + 1);
        // Lower rows are inset by a further 1.2 pin so they stay inside the narrower part of the
        // shell.
        const double inset = slant + pin * 1.5 + (row == 0 ? 0 : pin * 1.2);
        for (int i = 0; i < pins; ++i) {
            // Pins are spread evenly between the insets; a lone pin is centred, which also avoids
            // dividing by pins - 1 = 0.
            const double x = r.left() + inset + (r.width() - 2 * inset) * (pins == 1 ? 0.5 : double(i) / (pins - 1));
            p.drawEllipse(QPointF(x, y), pin, pin);
        }
    }
}

void drawTerminal(QPainter &p, const QRectF &r, int ways)
{
    p.setPen(QPen(Dark, 0.8));
    p.setBrush(TerminalGreen);
    p.drawRoundedRect(r, 1, 1);
    // Each way gets an equal pitch, holding a slotted screw head near the top and a wire opening
    // near the bottom.
    const double pitch = r.width() / ways;
    p.setBrush(Metal);
    for (int i = 0; i < ways; ++i) {
        const QPointF c(r.left() + pitch * (i + 0.5), r.top() + r.height() * 0.38);
        const double rad = std::min(pitch * 0.32, r.height() * 0.22);
        p.drawEllipse(c, rad, rad);
        p.drawLine(c + QPointF(-rad * 0.7, 0), c + QPointF(rad * 0.7, 0));
        p.drawRect(QRectF(r.left() + pitch * (i + 0.2), r.top() + r.height() * 0.7, pitch * 0.6, r.height() * 0.18));
    }
}

void drawLeds(QPainter &p, const QRectF &r, int count)
{
    static const QColor Colours[] = {QColor(0x3c, 0xe0, 0x4c), QColor(0xf5, 0xc2, 0x2b), QColor(0xe5, 0x3b, 0x30)};
    // The radius is bounded by the column width and by the vertical spacing. For three LEDs in
    // height h, it is at most h / 9.6.
    const double rad = std::min(r.width() * 0.28, r.height() / (count * 3.2));
    for (int i = 0; i < count; ++i) {
        const QPointF c(r.center().x(), r.top() + r.height() * (i + 0.5) / count);
        p.setPen(QPen(Dark, 0.6));
        // Colours cycle green, yellow, red by position, so a fourth LED would be green again.
        p.setBrush(Colours[i % 3]);
        p.drawEllipse(c, rad, rad);
    }
}

// Each case trims its slot vertically by its own fractions, so the parts sit at different heights.
// Motor always draws four ways, whatever its count.
void drawPart(QPainter &p, const PartAt &part, const QRectF &r)
{
    switch (part.part) {
    case Part::Db25: drawDShell(p, r.adjusted(0, r.height() * 0.2, 0, -r.height() * 0.2), 2, 13, 12); break;
    case Part::Db9: drawDShell(p, r.adjusted(0, r.height() * 0.25, 0, -r.height() * 0.25), 2, 5, 4); break;
    case Part::Hd15: drawDShell(p, r.adjusted(0, r.height() * 0.22, 0, -r.height() * 0.22), 3, 5, 5); break;
    case Part::Usb: {
        const QRectF socket = r.adjusted(r.width() * 0.1, r.height() * 0.3, -r.width() * 0.1, -r.height() * 0.3);
        p.setPen(QPen(Dark, 0.8));
        p.setBrush(Metal);
        p.drawRect(socket);
        p.setBrush(Dark);
        p.drawRect(socket.adjusted(socket.width() * 0.25, socket.height() * 0.2, -socket.width() * 0.25, -socket.height() * 0.45));
        break;
    }
    case Part::Terminal: drawTerminal(p, r.adjusted(0, r.height() * 0.25, 0, -r.height() * 0.2), part.count); break;
    case Part::Motor: drawTerminal(p, r.adjusted(0, r.height() * 0.15, 0, -r.height() * 0.3), 4); break;
    case Part::Power: {
        const QRectF block = r.adjusted(0, r.height() * 0.25, 0, -r.height() * 0.2);
        p.setPen(QPen(Dark, 0.8));
        p.setBrush(QColor(0x30, 0x30, 0x30));
        p.drawRoundedRect(block, 1, 1);
        p.setBrush(Metal);
        for (int i = 0; i < 2; ++i)
            p.drawEllipse(QPointF(block.center().x(), block.top() + block.height() * (0.3 + 0.4 * i)), block.width() * 0.25,
                          block.width() * 0.25);
        break;
    }
    case Part::Led: drawLeds(p, r.adjusted(0, r.height() * 0.2, 0, -r.height() * 0.2), part.count); break;
    }
}

class UnitPicture : public QWidget
{
public:
    UnitPicture(const PictureRow &row, QWidget *parent) : QWidget(parent), m_row(row)
    {
        // The object name is what captionUnitPictures finds the picture by.
        setObjectName(QString::fromLatin1(row.name));
    }

    void setCaption(const QString &caption)
    {
        m_caption = caption;
        setToolTip(caption);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The body leaves CaptionHeight free below it for the caption text.
        const QRectF body(1.5, 1.5, width() - 3, height() - CaptionHeight - 3);

        QLinearGradient face(body.topLeft(), body.bottomLeft());
        face.setColorAt(0, QColor(0x4a, 0x6d, 0x9a));
        face.setColorAt(1, QColor(0x2c, 0x45, 0x66));
        p.setPen(QPen(Dark, 1.2));
        p.setBrush(face);
        p.drawRoundedRect(body, 4, 4);
        // Mounting holes at the corners of the front plate.
        p.setBrush(QColor(0x1a, 0x2a, 0x40));
        p.setPen(Qt::NoPen);
        for (const QPointF &corner : {body.topLeft() + QPointF(4, 4), body.topRight() + QPointF(-4, 4),
                                      body.bottomLeft() + QPointF(4, -4), body.bottomRight() + QPointF(-4, -4)})
            p.drawEllipse(corner, 1.6, 1.6);

        double total = 0;
        int parts = 0;
        // Sums the widths up to the first count-0 slot. For img66: 8 + 30 + 15.4 + 14 + 5 gives
        // total = 72.4 over 5 parts.
        for (const PartAt &part : m_row.parts) {
            if (part.count == 0)
                break;
            total += widthOf(part);
            ++parts;
        }
        const QRectF row = body.adjusted(9, 5, -9, -5);
        const double gap = 3;
        // Maps the 100-unit widths onto the row width minus the gaps. At 150 pixels the row is 150
        // - 3 - 18 = 129 wide, and img66 gives (129 - 12) / 72.4 ≈ 1.62. The max keeps an empty
        // row from dividing by zero.
        const double scale = (row.width() - gap * (parts - 1)) / std::max(total, 1.0);
        double x = row.left();
        for (int i = 0; i < parts; ++i) {
            const double w = widthOf(m_row.parts[i]) * scale;
            drawPart(p, m_row.parts[i], QRectF(x, row.top(), w, row.height()));
            x += w + gap;
        }

        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(CaptionHeight - 4);
        p.setFont(font);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(0, height() - CaptionHeight, width(), CaptionHeight), Qt::AlignCenter, m_caption);
    }

private:
    // Refers into the static Pictures table, which lives as long as the program.
    const PictureRow &m_row;
    QString m_caption;
};

} // namespace

QString modelCaption(Model model, bool hasMpg)
{
    const ModelInfo &info = modelInfo(model);
    QString caption = QString::fromLatin1(info.identifier);
    // "MPG" is added only when the model's rule makes the generator optional and this unit has
    // one. Other models keep the bare identifier.
    if (info.mpg == MpgRule::Optional && hasMpg)
        caption += QStringLiteral("MPG");
    return caption;
}

void captionUnitPictures(QWidget *panel, const QString &caption)
{
    // A null panel is ignored.
    if (!panel)
        return;
    for (const PictureRow &row : Pictures)
        if (auto *picture = dynamic_cast<UnitPicture *>(panel->findChild<QWidget *>(QString::fromLatin1(row.name))))
            picture->setCaption(caption);
}

QWidget *buildUnitPicturePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("PanelUnitImg"));
    panel->setFixedSize(PictureWidth, PictureHeight);
    // Every picture is hidden and covers the whole panel at 0,0, so whichever one is shown fills
    // it alone.
    for (const PictureRow &row : Pictures) {
        auto *picture = new UnitPicture(row, panel);
        picture->setGeometry(0, 0, PictureWidth, PictureHeight);
        picture->hide();
    }
    return panel;
}

} // namespace kemrul::ui
