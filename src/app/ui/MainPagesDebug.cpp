// Page "debug": command and reply views, transaction time, model buttons and the command prefix.

#include "app/ui/MainPagesParts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace kemrul::ui::pages {

namespace {

// The system's fixed font may be one that fontconfig marks "dual" width (Noto Sans Mono), which
// Qt does not treat as fixed pitch: then a font the build installs.
QFont fixedPitchFont()
{
    // Tries the system fixed font first. If QFontInfo reports that the resolved font is not fixed
    // pitch, each listed family is tried at the same point size, and the first one that resolves
    // as fixed pitch is returned. When none does, the system font is returned anyway.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    for (const char *family : {"DejaVu Sans Mono", "Liberation Mono", "Courier New"}) {
        QFont candidate(text(family), font.pointSize());
        candidate.setStyleHint(QFont::TypeWriter);
        if (QFontInfo(candidate).fixedPitch())
            return candidate;
    }
    return font;
}

QPlainTextEdit *listView(const char *name)
{
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(text(name));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(fixedPitchFont());
    // Both views scroll only together, through posuvnik.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return memo;
}

} // namespace

QWidget *buildDebugPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    grid->addWidget(label(QT_TRANSLATE_NOOP("kemrul::MainPages", "Příkaz")), 0, 0);
    grid->addWidget(label(QT_TRANSLATE_NOOP("kemrul::MainPages", "Odpověď")), 0, 1);
    grid->addWidget(listView("MemoMakro1"), 1, 0);
    grid->addWidget(listView("MemoRec"), 1, 1);

    auto *scroll = new QScrollBar(Qt::Vertical);
    scroll->setObjectName(QStringLiteral("posuvnik"));
    // posuvnik sits in column 2 beside the two views and is the only vertical scroll control they
    // have.
    scroll->setRange(0, 1);
    grid->addWidget(scroll, 1, 2);

    auto *horizontal = new QScrollBar(Qt::Horizontal);
    horizontal->setObjectName(QStringLiteral("ScrollBar2"));
    grid->addWidget(horizontal, 2, 0, 1, 2);

    auto *side = new QGridLayout;
    side->setSpacing(4);
    auto *time = new QLabel(QStringLiteral("lbtime"));
    time->setObjectName(QStringLiteral("LbTime1"));
    side->addWidget(time, 0, 0, 1, 2);
    static constexpr const char *ModelButtons[][2] = {
        {"SpeedButton1", "64"}, {"SpeedButton2", "66"},  {"SpeedButton3", "74"},  {"SpeedButton4", "84"},
        {"SpeedButton5", "94"}, {"SpeedButton6", "104"}, {"SpeedButton7", "114"}, {"SpeedButton8", "124"},
    };
    // Places eight buttons in two columns, starting at row 1. Button i goes to row 1 + i / 2 and
    // column i % 2, so SpeedButton6 (i = 5) lands at row 3, column 1. Captions are the second
    // strings of ModelButtons.
    for (int i = 0; i < 8; ++i) {
        auto *button = new QPushButton(text(ModelButtons[i][1]));
        button->setObjectName(text(ModelButtons[i][0]));
        button->setFixedSize(48, 24);
        side->addWidget(button, 1 + i / 2, i % 2);
    }
    // Empty row 5 takes the spare height, which pushes rows 6 to 8 to the bottom of the side
    // column.
    side->setRowStretch(5, 1);

    // EditPrefix, MemoSend and LabelSum are hidden but stay children of the page, so lookups by
    // objectName still find them. EditPrefix starts as "!0".
    auto *prefix = new QLineEdit(QStringLiteral("!0"));
    prefix->setObjectName(QStringLiteral("EditPrefix"));
    prefix->hide();
    side->addWidget(prefix, 6, 0, 1, 2);
    auto *send = new QPlainTextEdit;
    send->setObjectName(QStringLiteral("MemoSend"));
    send->hide();
    side->addWidget(send, 7, 0, 1, 2);
    auto *sum = new QLabel;
    sum->setObjectName(QStringLiteral("LabelSum"));
    sum->hide();
    side->addWidget(sum, 8, 0, 1, 2);
    // The side column spans all three grid rows in column 3. Columns 0 and 1 stretch equally, so
    // the two views share the width.
    grid->addLayout(side, 0, 3, 3, 1);

    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

} // namespace kemrul::ui::pages
