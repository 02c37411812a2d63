// Page "Výstupy/Polarita": output functions, spindle PWM, brake delay, STEP/DIR polarities, axis A link.

#include "app/ui/MainPagesParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kemrul::ui::pages {

namespace {

// Builds the outputs and polarity page from two grids side by side. The left grid has OUT1 to OUT3
// across the top row, with the PWM, brake-delay and axis-link groups in a row below. The right
// grid stacks STEP/DIR polarity pairs for four axes and the spindle, then one common STEP-edge
// group. Most groups come from optionGroup by name inside named indicator frames; the brake delay
// and the common STEP edge are built here with fixed object names that other code looks up.
QWidget *brakeDelayGroup()
{
    auto *box = groupBox("GrBoxBreakDelay", QT_TRANSLATE_NOOP("kemrul::MainPages", "Prodleva odbrždění"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->addWidget(label(QT_TRANSLATE_NOOP("kemrul::MainPages", "(0-50) [0,1s] ")));
    auto *edit = new QLineEdit(QStringLiteral("0"));
    // MainWindow finds this edit by the name BreakDelay and passes every text change through
    // BrakeDelayRule, which may show a message or replace the text. The two-character limit below
    // only caps how many digits can be typed.
    edit->setObjectName(QStringLiteral("BreakDelay"));
    edit->setMaxLength(2);
    edit->setFixedWidth(40);
    layout->addWidget(edit);
    layout->addStretch();
    return box;
}

QWidget *commonStepPolarity()
{
    auto *box = groupBox("GrBoxStepPoolPol", QT_TRANSLATE_NOOP("kemrul::MainPages", "STEP XYZA polarita"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    auto *rising = new QRadioButton(caption(QT_TRANSLATE_NOOP("kemrul::MainPages", "Vzestupná hrana")));
    // The buttons are told apart by object name, not caption: the rising edge carries the
    // "Inverze" name and the falling edge the "Normal" name.
    rising->setObjectName(QStringLiteral("RadioPolarityInverze"));
    auto *falling = new QRadioButton(caption(QT_TRANSLATE_NOOP("kemrul::MainPages", "Sestupná hrana")));
    falling->setObjectName(QStringLiteral("RadioPolarityNormal"));
    // Both buttons end up under the same box through the layout, so they are auto-exclusive, and
    // the falling edge starts selected.
    falling->setChecked(true);
    layout->addWidget(rising);
    layout->addWidget(falling);
    return box;
}

} // namespace

QWidget *buildOutputsPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(8);

    auto *left = new QGridLayout;
    left->setSpacing(6);
    // AlignTop keeps each group at its own height instead of stretching it to the tallest group in
    // the row.
    left->addWidget(framed("ShOut1", optionGroup("OUT1")), 0, 0, Qt::AlignTop);
    left->addWidget(framed("ShOut2", optionGroup("OUT2")), 0, 1, Qt::AlignTop);
    left->addWidget(framed("ShOut3", optionGroup("OUT3")), 0, 2, Qt::AlignTop);
    auto *lower = new QHBoxLayout;
    lower->setSpacing(6);
    lower->addWidget(framed("ShPwm", optionGroup("PWM")), 0, Qt::AlignTop);
    lower->addWidget(framed("ShBrakeDelay", brakeDelayGroup()), 0, Qt::AlignTop);
    lower->addWidget(framed("ShAxisLink", optionGroup("AxisLink")), 0, Qt::AlignTop);
    lower->addStretch();
    // The lower row spans all three columns of row 1, below the three OUT groups.
    left->addLayout(lower, 1, 0, 1, 3);
    // The empty row 2 takes any extra height, so both rows stay at the top.
    left->setRowStretch(2, 1);
    columns->addLayout(left);

    struct PolarityPair
    {
        const char *stepFrame, *stepGroup, *dirFrame, *dirGroup;
    };
    // Entry i goes to grid row i, with STEP in column 0 and DIR in column 1, so the spindle pair
    // lands in row 4.
    static constexpr PolarityPair Pairs[] = {
        {"ShStepX", "CLKXpolarity", "ShDirX", "DIRXpolarity"},
        {"ShStepY", "CLKYpolarity", "ShDirY", "DIRYpolarity"},
        {"ShStepZ", "CLKZpolarity", "ShDirZ", "DIRZpolarity"},
        {"ShStepA", "CLKApolarity", "ShDirA", "DIRApolarity"},
        {"ShStepSpin", "RbtnSpindlePolarity", "ShPolSpin", "RbtnSpindlePWMPolarity"},
    };
    auto *right = new QGridLayout;
    right->setSpacing(6);
    int row = 0;
    for (const PolarityPair &p : Pairs) {
        right->addWidget(framed(p.stepFrame, optionGroup(p.stepGroup)), row, 0);
        right->addWidget(framed(p.dirFrame, optionGroup(p.dirGroup)), row, 1);
        ++row;
    }
    // The common STEP edge of the older models sits under the per-axis STEP groups of the newer ones.
    right->addWidget(framed("ShStepXYZA", commonStepPolarity()), row, 0, 1, 2);
    // After the five pairs, row is 5. The common group therefore takes row 5 across both columns,
    // and row 6 absorbs the spare height.
    right->setRowStretch(row + 1, 1);
    columns->addLayout(right);
    columns->addStretch();
    return page;
}

} // namespace kemrul::ui::pages
