/*
 * Tests the bridge between UiSteps and the Qt widgets: applyControlStep changes a control found by
 * object name, and gatherSnapshot reads the controls back into a ControlSnapshot. Window builds
 * the main pages, the unit picture panel and the input grid under one root widget, and finds
 * controls through findControl. The tests cover round trips, click signals, exclusive radio
 * buttons, page and picture visibility, colours, steps that fit no control, and dialogs that reuse
 * a control name.
 */
#include "app/ui/ControlAccess.h"
#include "base/ui/IndicatorFrame.h"
#include "app/ui/MainPages.h"
#include "base/ui/RadioGroup.h"
#include "app/ui/UnitPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>
#include <memory>

using kemrul::ControlSnapshot;
using kemrul::UiStep;
using kemrul::UiSteps;
using kemrul::ui::applyControlStep;
using kemrul::ui::findControl;
using kemrul::ui::gatherSnapshot;
using kemrul::ui::IndicatorFrame;
using kemrul::ui::RadioGroup;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

struct Window
{
    // root owns every widget through Qt parenting, so deleting it frees the pages and anything
    // added later, such as the dialog in the last test.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    // Declared after root, so root exists when pages is parented to it.
    QTabWidget *pages = new QTabWidget(root.get());

    Window()
    {
        kemrul::ui::buildMainPages(pages);
        kemrul::ui::buildUnitPicturePanel(root.get());
        // setUpInputGrid is given the grid found by name, so buildMainPages must already have
        // created it.
        kemrul::ui::setUpInputGrid(find<QTableWidget>("StrGridVstupy"));
    }
    template <class T = QWidget>
    T *find(const char *name) const { return qobject_cast<T *>(findControl(root.get(), u(name))); }
    void apply(const UiSteps &steps) const
    {
        for (const UiStep &s : steps)
            EXPECT_TRUE(applyControlStep(root.get(), s)) << s.control.toStdString();
    }
};

TEST(ControlAccess, StepsAppliedComeBackInTheSnapshot)
{
    Window w;
    w.apply({
        UiStep::selectItem("OUT3", 9),
        UiStep::selectItem("RgroupComSpd", 1),
        UiStep::selectItem("CboxPinClkX", 10),
        UiStep::selectItem("CboxPWMfreq", 11),
        UiStep::selectItem("StartNum", 3),
        UiStep::setText("HiLimitX", "350.000000"),
        UiStep::setText("EditPrefix", "!3"),
        UiStep::setCell("StrGridVstupy", 10, 4, "1"),
        UiStep::setCell("StrGridVstupy", 4, 2, "Sonda"),
        UiStep::setChecked("RadioPolarityInverze", true),
    });
    const ControlSnapshot s = gatherSnapshot(w.root.get());
    EXPECT_EQ(s.item("OUT3"), 9);
    EXPECT_EQ(s.item("RgroupComSpd"), 1);
    // RadioGroup2 was not touched, so -1 is its starting state, while MpgUsage starts at 0 and
    // BreakDelay at the text 0.
    EXPECT_EQ(s.item("RadioGroup2"), -1);
    EXPECT_EQ(s.item("CboxPinClkX"), 10);
    EXPECT_EQ(s.item("CboxPWMfreq"), 11);
    EXPECT_EQ(s.item("CboxPinDirA"), -1);
    EXPECT_EQ(s.item("StartNum"), 3);
    EXPECT_EQ(s.item("MpgUsage"), 0);
    EXPECT_EQ(s.textOf("HiLimitX"), "350.000000");
    EXPECT_EQ(s.textOf("EditPrefix"), "!3");
    EXPECT_EQ(s.textOf("BreakDelay"), "0");
    EXPECT_TRUE(s.isChecked("RadioPolarityInverze"));
    EXPECT_FALSE(s.isChecked("RadioPolarityNormal")) << "the two edge buttons exclude each other";
    EXPECT_EQ(s.cell("StrGridVstupy", 10, 4), "1");
    EXPECT_EQ(s.cell("StrGridVstupy", 4, 2), "Sonda");
    // Untouched cells keep what the grid set-up wrote, such as the heading in row 0 and the
    // numbers in column 0.
    EXPECT_EQ(s.cell("StrGridVstupy", 0, 0), u("č."));
    EXPECT_EQ(s.cell("StrGridVstupy", 9, 0), "14");
    // 11 rows of 5 cells: the same bounds that make rows 11 and -1 misfits in a later test.
    ASSERT_EQ(s.cells.value("StrGridVstupy").size(), 11);
    EXPECT_EQ(s.cells.value("StrGridVstupy")[0].size(), 5);

    // Items of a radio group are not controls of their own.
    EXPECT_FALSE(s.checked.contains(QString()));
    // Only the two polarity buttons are kept in checked; radio buttons inside a group must not
    // appear, not even under an empty name.
    EXPECT_EQ(s.checked.size(), 2);
}

TEST(ControlAccess, SelectingAGroupItemRunsItsClickHandlerOnlyOnChange)
{
    Window w;
    auto *usage = w.find<RadioGroup>("MpgUsage");
    QSignalSpy spy(usage, &RadioGroup::clicked);
    w.apply({UiStep::selectItem("MpgUsage", 2)});
    EXPECT_EQ(spy.count(), 1);
    // Selecting the item that is already selected emits no clicked signal.
    w.apply({UiStep::selectItem("MpgUsage", 2)});
    EXPECT_EQ(spy.count(), 1);
    // -1 clears the group, which counts as a change and emits clicked once more.
    w.apply({UiStep::selectItem("MpgUsage", -1)});
    EXPECT_EQ(usage->itemIndex(), -1);
    EXPECT_EQ(spy.count(), 2);
}

TEST(ControlAccess, ClearingTheSelectedEdgeButtonLeavesNeitherChecked)
{
    Window w;
    auto *normal = w.find<QRadioButton>("RadioPolarityNormal");
    auto *inverse = w.find<QRadioButton>("RadioPolarityInverze");
    // Qt does not let a checked auto-exclusive button be unchecked directly, so this checks that
    // the step still leaves both buttons off.
    w.apply({UiStep::setChecked("RadioPolarityNormal", false)});
    EXPECT_FALSE(normal->isChecked());
    EXPECT_FALSE(inverse->isChecked());
    // Still exclusive afterwards.
    w.apply({UiStep::setChecked("RadioPolarityNormal", true), UiStep::setChecked("RadioPolarityInverze", true)});
    EXPECT_FALSE(normal->isChecked());
    EXPECT_TRUE(inverse->isChecked());
}

TEST(ControlAccess, ShowPageEnableAndPicturesAndFrames)
{
    Window w;
    // The root is shown because isVisible() is true only when every ancestor is shown.
    w.root->show();
    w.apply({
        UiStep::showPage("TabSheetPin", false),
        UiStep::enable("TabSheetVstupy", false),
        UiStep::enable("GearX", false),
        UiStep::showPicture("img104", true),
        UiStep::frameColour("ShPwm", 0xC0C0C0),
        UiStep::frameColour("ShMpgSpeed", 0x00FF00),
        UiStep::setItemText("OUT1", 0, u("Vřeteno")),
        UiStep::setText("in5descp", u("Vstup pro start referencí")),
    });
    const int pinIndex = w.pages->indexOf(w.find("TabSheetPin"));
    EXPECT_FALSE(w.pages->isTabVisible(pinIndex));
    // Hiding a tab keeps its index, so pinIndex + 1 is still the next page, and it stays visible.
    EXPECT_TRUE(w.pages->isTabVisible(pinIndex + 1));
    EXPECT_FALSE(w.find("TabSheetVstupy")->isEnabled());
    EXPECT_TRUE(w.pages->isTabVisible(1)) << "disabled, not hidden";
    // The grid is a child of the disabled inputs page, so Qt disables it too.
    EXPECT_FALSE(w.find("StrGridVstupy")->isEnabled());
    EXPECT_FALSE(w.find("GearX")->isEnabled());
    EXPECT_TRUE(w.find("GearY")->isEnabled());
    EXPECT_TRUE(w.find("img104")->isVisible());
    EXPECT_TRUE(w.find("img64")->isHidden());
    EXPECT_EQ(w.find<IndicatorFrame>("ShPwm")->penColour(), 0xC0C0C0u);
    EXPECT_EQ(w.find<RadioGroup>("OUT1")->itemText(0), u("Vřeteno"));
    EXPECT_EQ(w.find<QLabel>("in5descp")->text(), u("Vstup pro start referencí"));

    w.apply({UiStep::showPage("TabSheetPin", true), UiStep::showPicture("img104", false)});
    EXPECT_TRUE(w.pages->isTabVisible(pinIndex));
    EXPECT_TRUE(w.find("img104")->isHidden());
}

TEST(ControlAccess, GridTextColourGreyAndBackToWindowText)
{
    Window w;
    auto *grid = w.find("StrGridVstupy");
    w.apply({UiStep::textColour("StrGridVstupy", 0x808080)});
    EXPECT_EQ(grid->palette().color(QPalette::Active, QPalette::Text), QColor(0x80, 0x80, 0x80));
    // Grey is set for both the active and the disabled colour group, so a disabled grid keeps the
    // same text colour.
    EXPECT_EQ(grid->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x80, 0x80, 0x80));
    // -1 drops the custom colour; Text then matches the WindowText of the application palette for
    // the grid.
    w.apply({UiStep::textColour("StrGridVstupy", -1)});
    EXPECT_EQ(grid->palette().color(QPalette::Active, QPalette::Text),
              QApplication::palette(grid).color(QPalette::Active, QPalette::WindowText));
}

TEST(ControlAccess, UnknownControlsAndMisfitsAreHarmlessWindowStepsAreDeclined)
{
    Window w;
    const ControlSnapshot before = gatherSnapshot(w.root.get());
    // Each step names a missing control, a cell outside the 11 by 5 grid, a kind of step the
    // control does not take, or an item index past the list; each is still reported as handled.
    for (const UiStep &s : {UiStep::selectItem("NoSuchControl", 1), UiStep::setText("Nothing", "x"),
                            UiStep::setCell("StrGridVstupy", 11, 0, "x"), UiStep::setCell("StrGridVstupy", -1, 0, "x"),
                            UiStep::setChecked("HiLimitX", true), UiStep::frameColour("OUT1", 0),
                            UiStep::showPage("GearX", false), UiStep::selectItem("CboxPWMfreq", 40)})
        EXPECT_TRUE(applyControlStep(w.root.get(), s));
    // The out-of-range cell writes changed nothing in the grid.
    EXPECT_EQ(gatherSnapshot(w.root.get()).cells, before.cells);
    EXPECT_EQ(gatherSnapshot(w.root.get()).item("CboxPWMfreq"), -1) << "an index past the items selects nothing";

    // Log and call steps belong to the window rather than to a control, so they are declined with
    // false.
    EXPECT_FALSE(applyControlStep(w.root.get(), UiStep::log("x")));
    EXPECT_FALSE(applyControlStep(w.root.get(), UiStep::logControlText("brake delay:", "BreakDelay")));
    EXPECT_FALSE(applyControlStep(w.root.get(), UiStep::call("MarkStartInput")));
}

// A dialog of the window may reuse a component name (the motor picker's "Cancel" is SbtnSaveDrvDef);
// steps and snapshots stay with the window's own controls.
TEST(ControlAccess, ControlsOfChildDialogsAreNotTheWindows)
{
    Window w;
    auto *dialog = new QDialog(w.root.get());
    auto *edit = new QLineEdit(QStringLiteral("dialog"), dialog);
    edit->setObjectName(QStringLiteral("HiLimitY"));
    auto *own = w.find<QLineEdit>("HiLimitY");
    // The dialog is also a child of root, so only a search that skips dialogs keeps the two
    // HiLimitY controls apart.
    ASSERT_NE(own, edit);

    applyControlStep(w.root.get(), UiStep::setText("HiLimitY", "77"));
    EXPECT_EQ(own->text(), "77");
    EXPECT_EQ(edit->text(), "dialog");
    EXPECT_EQ(gatherSnapshot(w.root.get()).textOf("HiLimitY"), "77");
}

} // namespace
