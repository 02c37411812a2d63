// Page "MPG/Stroj": MPG usage and type, soft limits, gears, reference and MPG speeds.

#include "app/ui/MainPagesParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kemrul::ui::pages {

namespace {

// Builds the MPG page as three columns of framed groups. The first column holds the option groups
// for MPG usage, step and type. The second holds the soft-limit and MPG speed edit grids, and the
// third the per-axis gear and reference-speed edits. Each hand-built group lays out label and
// numberEdit pairs in a compactGrid and marks every edit with an object name, by which other code
// later finds it. The lower limits start disabled. After the whole tree is assembled, lockUnstored
// searches the finished page by name and greys the A-axis edits, so it has to run last.
QGridLayout *compactGrid(QWidget *box)
{
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    return grid;
}

// Entry i captions the axis whose edits sit at entry i of every per-axis name array. The loops run
// over 0..3, so each of those arrays keeps four names in X, Y, Z, A order.
constexpr const char *AxisCaptions[] = {"X", "Y", "Z", "A"};

// The unit keeps no A-axis values: the fields stay for the layout, shown but never editable.
constexpr const char *Unstored[] = {"LoLimitA", "HiLimitA", "GearA", "RefSpeedA"};

// Looks each name up among all descendants of the page. A name that no edit carries is skipped
// without notice, so this only works once every group holding these edits has been parented to the
// page.
void lockUnstored(QWidget *page)
{
    for (const char *name : Unstored) {
        if (auto *edit = page->findChild<QLineEdit *>(text(name))) {
            edit->setReadOnly(true);
            edit->setEnabled(false); // explicitly: enabling the page or the group leaves it greyed
            // The tooltip is the only sign to the operator of why the field is greyed, because the
            // edit still shows the value it holds.
            edit->setToolTip(caption(QT_TRANSLATE_NOOP("kemrul::MainPages", "Jednotka tuto hodnotu neukládá")));
        }
    }
}

QWidget *limitsGroup()
{
    // These name tables follow the order of AxisCaptions, so Lower[1] is the Y minimum.
    static constexpr const char *Lower[] = {"LoLimitX", "LoLimitY", "LoLimitZ", "LoLimitA"};
    static constexpr const char *Upper[] = {"HiLimitX", "HiLimitY", "HiLimitZ", "HiLimitA"};
    auto *box = groupBox("GrBoxMpgLim", QT_TRANSLATE_NOOP("kemrul::MainPages", "Softwarové limity [mm]"));
    QGridLayout *grid = compactGrid(box);
    // Row 0 holds the column headings, so axis rows start at 1. For example, Y (axis 1) goes to
    // row 2, with its caption in column 0, Min in column 1 and Max in column 2.
    grid->addWidget(label(QT_TRANSLATE_NOOP("kemrul::MainPages", "Min")), 0, 1);
    grid->addWidget(label(QT_TRANSLATE_NOOP("kemrul::MainPages", "Max")), 0, 2);
    for (int axis = 0; axis < 4; ++axis) {
        grid->addWidget(label(AxisCaptions[axis]), axis + 1, 0);
        QLineEdit *lower = numberEdit(Lower[axis]);
        // The lower soft limits of X, Y and Z are for debug mode only; start-up unlocks them there.
        lower->setEnabled(false);
        grid->addWidget(lower, axis + 1, 1);
        // The upper limits are left enabled here. HiLimitA is greyed later by lockUnstored,
        // together with the other unstored A fields.
        grid->addWidget(numberEdit(Upper[axis]), axis + 1, 2);
    }
    return box;
}

// One edit per axis under a caption: gears and reference speeds.
QWidget *axisEditsGroup(const char *name, const char *caption, const char *const (&edits)[4])
{
    auto *box = groupBox(name, caption);
    QGridLayout *grid = compactGrid(box);
    // The parameter is a reference to an array of exactly four names, so passing a table of any
    // other length fails to compile rather than overrunning this 0..3 loop.
    for (int axis = 0; axis < 4; ++axis) {
        grid->addWidget(label(AxisCaptions[axis]), axis, 0);
        grid->addWidget(numberEdit(edits[axis]), axis, 1);
    }
    // The empty column 2 takes all spare width, which keeps the caption and edit at their natural
    // width on the left.
    grid->setColumnStretch(2, 1);
    return box;
}

QWidget *speedGroup()
{
    struct Row
    {
        const char *caption, *edit;
    };
    // The rows are laid out top to bottom in this order, one grid row each, with the caption in
    // column 0 and the edit in column 1.
    static constexpr Row Rows[] = {
        {QT_TRANSLATE_NOOP("kemrul::MainPages", "Max. rychlost [mm/s]"), "MpgMaxSpeed"},
        {QT_TRANSLATE_NOOP("kemrul::MainPages", "Zrychlení [mm/s²]"), "MpgAcc"},
        {QT_TRANSLATE_NOOP("kemrul::MainPages", "Zastavení po nečinnosti [ms]"), "TimeOver"},
        {QT_TRANSLATE_NOOP("kemrul::MainPages", "Otáčky vřetene pro X10"), "DefSpinSpeed"},
    };
    auto *box = groupBox("GrBoxMpgSpeed", QT_TRANSLATE_NOOP("kemrul::MainPages", "Rychlost MPG"));
    QGridLayout *grid = compactGrid(box);
    int row = 0;
    for (const Row &r : Rows) {
        grid->addWidget(label(r.caption), row, 0);
        grid->addWidget(numberEdit(r.edit), row, 1);
        ++row;
    }
    return box;
}

} // namespace

QWidget *buildMpgPage()
{
    static constexpr const char *Gears[] = {"GearX", "GearY", "GearZ", "GearA"};
    static constexpr const char *ReferenceSpeeds[] = {"RefSpeedX", "RefSpeedY", "RefSpeedZ", "RefSpeedA"};

    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(6, 6, 6, 6);
    columns->setSpacing(8);

    auto *first = new QVBoxLayout;
    first->setSpacing(6);
    // Each option group is built from the option table by its name and wrapped in the indicator
    // frame of the given name.
    first->addWidget(framed("ShMpguse", optionGroup("MpgUsage")));
    first->addWidget(framed("ShMpgSteps", optionGroup("MpgStep")));
    first->addWidget(framed("ShMpgType", optionGroup("RadioGroup2")));
    // The trailing stretch in each column keeps the groups packed at the top instead of spread
    // over the page height.
    first->addStretch();
    columns->addLayout(first);

    auto *second = new QVBoxLayout;
    second->setSpacing(6);
    second->addWidget(framed("ShMpgLim", limitsGroup()));
    second->addWidget(framed("ShMpgSpeed", speedGroup()));
    second->addStretch();
    columns->addLayout(second);

    auto *third = new QVBoxLayout;
    third->setSpacing(6);
    third->addWidget(framed("ShMpgGear", axisEditsGroup("GrBoxMpgGear", QT_TRANSLATE_NOOP("kemrul::MainPages", "Převod [kroků/mm]"), Gears)));
    third->addWidget(framed("ShMpgVref", axisEditsGroup("GrBoxMpgVref", QT_TRANSLATE_NOOP("kemrul::MainPages", "Rychlost reference [mm/s]"), ReferenceSpeeds)));
    third->addStretch();
    columns->addLayout(third);
    // The final stretch keeps the three columns at their natural width on the left of the page.
    columns->addStretch();
    // This has to come after all groups are added, because HiLimitA, GearA and RefSpeedA are
    // created enabled and only become locked here.
    lockUnstored(page);
    return page;
}

} // namespace kemrul::ui::pages
