/*
 * Supplies the main window's tab pages and the widget factories the page builders share. Two
 * constant tables drive the factories. optionGroup looks up a radio group's caption, items, column
 * count, initial selection and enabled state by name. framed looks up an indicator frame's
 * starting pen colour. Each factory that is given a name sets the widget's objectName from it, and
 * findControl and gatherSnapshot locate controls by that name. buildMainPages runs the page
 * builders in a fixed order and appends each page as a tab.
 */
#include "app/ui/MainPages.h"

#include "app/ui/MainPagesParts.h"
#include "unit/RegisterMap.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <iterator>

namespace kemrul::ui::pages {

namespace {

// Settings for one radio group, looked up by name in optionGroup. Caption and items are source
// texts marked for translation.
struct OptionGroupRow
{
    const char *name;
    const char *caption;
    int columns;
    int initialItem; // -1: nothing selected
    bool enabled;
    // Aggregate initialisation sets the slots after the listed items to null. The PWM row, for
    // example, lists two items and leaves eight null slots, which optionGroup skips.
    std::array<const char *, 10> items; // unused slots stay null
};

// The option radio groups of the main window.
constexpr OptionGroupRow OptionGroups[] = {
    {"OUT1", QT_TRANSLATE_NOOP("kemrul::MainPages", "OUT1"), 1, 0, true,
     {"Nepoužito", QT_TRANSLATE_NOOP("kemrul::MainPages", "Laser"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Chlazení"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Ofuk"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Kryt Stroje"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Uvolnění nástroje"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Kryt nástrojů"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Brzda"),
      QT_TRANSLATE_NOOP("kemrul::MainPages", "Signalizace INTA")}},
    {"OUT2", QT_TRANSLATE_NOOP("kemrul::MainPages", "OUT2"), 1, 0, true,
     {"Nepoužito", QT_TRANSLATE_NOOP("kemrul::MainPages", "Laser"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Chlazení"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Ofuk"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Kryt Stroje"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Uvolnění nástroje"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Kryt nástrojů"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Brzda"),
      QT_TRANSLATE_NOOP("kemrul::MainPages", "Signalizace INTA")}},
    {"OUT3", QT_TRANSLATE_NOOP("kemrul::MainPages", "OUT3"), 1, 0, true,
     {"Nepoužito", QT_TRANSLATE_NOOP("kemrul::MainPages", "Laser"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Chlazení"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Ofuk"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Kryt Stroje"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Uvolnění nástroje"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Kryt nástrojů"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Brzda"),
      QT_TRANSLATE_NOOP("kemrul::MainPages", "Signalizace INTA"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Chyba polohy")}},
    {"PWM", QT_TRANSLATE_NOOP("kemrul::MainPages", "PWM"), 1, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Lineární"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Nelineární")}},
    {"CLKXpolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "STEP X polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Vzestupná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Sestupná")}},
    {"CLKYpolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "STEP Y polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Vzestupná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Sestupná")}},
    {"CLKZpolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "STEP Z polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Vzestupná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Sestupná")}},
    {"CLKApolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "STEP A polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Vzestupná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Sestupná")}},
    {"DIRXpolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "DIR X polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Kladná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Záporná")}},
    {"DIRYpolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "DIR Y polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Kladná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Záporná")}},
    {"DIRZpolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "DIR Z polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Kladná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Záporná")}},
    {"DIRApolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "DIR A polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Kladná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Záporná")}},
    {"RbtnSpindlePolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vřeteno polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Vzestupná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Sestupná")}},
    {"RbtnSpindlePWMPolarity", QT_TRANSLATE_NOOP("kemrul::MainPages", "PWM polarita"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Vzestupná"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Sestupná")}},
    {"AxisLink", QT_TRANSLATE_NOOP("kemrul::MainPages", "Osa A"), 2, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "A => A"), QT_TRANSLATE_NOOP("kemrul::MainPages", "X => A"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Y => A"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Z => A")}},
    {"RgroupComSpd", QT_TRANSLATE_NOOP("kemrul::MainPages", "Komunikace"), 1, -1, false, {QT_TRANSLATE_NOOP("kemrul::MainPages", "19 200 - 115 200  Bd"), QT_TRANSLATE_NOOP("kemrul::MainPages", "115 200 - 921 600 Bd")}},
    {"MpgStep", QT_TRANSLATE_NOOP("kemrul::MainPages", "Velikost kroku"), 1, 0, false,
     {QT_TRANSLATE_NOOP("kemrul::MainPages", "X1=0,01mm      X10=0,1mm      X100=1mm       "), QT_TRANSLATE_NOOP("kemrul::MainPages", "X1=0,001mm    X10=0,01mm    X100=0,1mm        ")}},
    {"RadioGroup2", QT_TRANSLATE_NOOP("kemrul::MainPages", "Typ MPG ovladače"), 1, -1, false,
     {QT_TRANSLATE_NOOP("kemrul::MainPages", "MPG-4  (X, Y, Z, Otáčky vřetene)"), QT_TRANSLATE_NOOP("kemrul::MainPages", "MPG-6  (X, Y, Z, A, Otáčky vřetene)")}},
    {"MpgUsage", QT_TRANSLATE_NOOP("kemrul::MainPages", "Použít MPG"), 1, 0, true, {QT_TRANSLATE_NOOP("kemrul::MainPages", "Nepoužito"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Mpg - omezení limit"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Mpg - bez omezení limit")}},
};

// Name and starting pen colour of one indicator frame, looked up by framed.
struct FrameRow
{
    const char *name;
    QRgb initialPen;
};

// Indicator frames and the colours they start with.
constexpr FrameRow Frames[] = {
    {"ShOut1", IndicatorFrame::Green},     {"ShOut2", IndicatorFrame::Green},
    {"ShOut3", IndicatorFrame::Green},     {"ShAxisLink", IndicatorFrame::Green},
    {"ShPwm", IndicatorFrame::Green},      {"ShStepXYZA", IndicatorFrame::Green},
    {"ShStepX", IndicatorFrame::Green},    {"ShStepY", IndicatorFrame::Green},
    {"ShStepZ", IndicatorFrame::Green},    {"ShStepA", IndicatorFrame::Green},
    {"ShStepSpin", IndicatorFrame::Green}, {"ShPolSpin", IndicatorFrame::Green},
    {"ShDirX", IndicatorFrame::Green},     {"ShDirY", IndicatorFrame::Green},
    {"ShDirZ", IndicatorFrame::Green},     {"ShDirA", IndicatorFrame::Green},
    {"ShBrakeDelay", IndicatorFrame::Red}, {"ShComSpd", IndicatorFrame::Lime},
    {"ShMpgGear", IndicatorFrame::Lime},   {"ShMpgLim", IndicatorFrame::Lime},
    {"ShMpgVref", IndicatorFrame::Lime},   {"ShMpguse", IndicatorFrame::Lime},
    {"ShMpgSteps", IndicatorFrame::Lime},  {"ShMpgType", IndicatorFrame::Lime},
    {"ShMpgSpeed", IndicatorFrame::Lime},  {"ShPinOsy", IndicatorFrame::Lime},
    {"ShPinIn", IndicatorFrame::Lime},     {"ShPinOut", IndicatorFrame::Lime},
};

// Only item 0 is marked for translation, but captions passes every entry through caption.
constexpr const char *StartInputItems[] = {QT_TRANSLATE_NOOP("kemrul::MainPages", "nepoužito"), "INT 3", "INT 4", "INT 5", "INT 6", "INT 7"};

// Passes each entry through caption in table order. N comes from the array, so StartInputItems
// yields six entries.
template <std::size_t N>
QStringList captions(const char *const (&items)[N])
{
    QStringList list;
    for (const char *item : items)
        list << caption(item);
    return list;
}

} // namespace

// name must match a row of OptionGroups; the assert fires otherwise. The group takes the row's
// items in table order with null slots dropped, then its column count, its initial index and its
// enabled flag. RgroupComSpd and RadioGroup2 start with index -1, so nothing is selected in them.
// RgroupComSpd, MpgStep and RadioGroup2 start disabled.
RadioGroup *optionGroup(const char *name, QWidget *parent)
{
    const auto row = std::find_if(std::begin(OptionGroups), std::end(OptionGroups),
                                  [name](const OptionGroupRow &r) { return qstrcmp(r.name, name) == 0; });
    Q_ASSERT_X(row != std::end(OptionGroups), "optionGroup", name);
    auto *group = new RadioGroup(caption(row->caption), parent);
    group->setObjectName(text(row->name));
    QStringList items;
    for (const char *item : row->items) {
        if (item)
            items << caption(item);
    }
    // setItemIndex runs after setItems, so the initial index counts into the final item list.
    group->setItems(items);
    group->setColumns(row->columns);
    group->setItemIndex(row->initialItem);
    group->setEnabled(row->enabled);
    return group;
}

// frameName must match a row of Frames. The frame starts with that row's pen: Green for the
// output, step, direction and spindle frames, Red for ShBrakeDelay, and Lime for the
// communication, MPG and pin frames. content is placed inside it through wrap.
IndicatorFrame *framed(const char *frameName, QWidget *content, QWidget *parent)
{
    const auto row = std::find_if(std::begin(Frames), std::end(Frames),
                                  [frameName](const FrameRow &r) { return qstrcmp(r.name, frameName) == 0; });
    Q_ASSERT_X(row != std::end(Frames), "framed", frameName);
    auto *frame = new IndicatorFrame(row->initialPen, parent);
    frame->setObjectName(text(row->name));
    frame->wrap(content);
    return frame;
}

// Every number field starts as "0" and has a fixed width of 86 px.
QLineEdit *numberEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(text(name));
    edit->setFixedWidth(86);
    return edit;
}

// The combo starts with no current item (index -1), so the caller or a later step has to choose
// one. The popup shows every item without scrolling.
QComboBox *listCombo(const char *name, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(text(name));
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setMaxVisibleItems(items.size());
    return combo;
}

QLabel *label(const char *caption, QWidget *parent)
{
    return new QLabel(pages::caption(caption), parent);
}

// The group box is named so that lookups by objectName find it. Its caption goes through caption
// like every other label.
QGroupBox *groupBox(const char *name, const char *caption, QWidget *parent)
{
    auto *box = new QGroupBox(pages::caption(caption), parent);
    box->setObjectName(text(name));
    return box;
}

// Each of the first three returns the list from its matching function. startInputItems builds its
// list here from StartInputItems.
QStringList outputPinItems() { return OutputPinItems(); }
QStringList inputPinItems() { return InputPinItems(); }
QStringList pwmFrequencyItems() { return PwmFrequencyItems(); }
QStringList startInputItems() { return captions(StartInputItems); }

} // namespace kemrul::ui::pages

namespace kemrul::ui {

// Each page is built by its own function, named from the table and appended as a tab, so a tab's
// index follows table order. For example, TabSheetVystupy is 0 and debug is 3.
void buildMainPages(QTabWidget *pageControl)
{
    using namespace pages;
    // An existing name is kept, so a caller that has already named the widget is not overridden.
    if (pageControl->objectName().isEmpty())
        pageControl->setObjectName(QStringLiteral("PageControl"));
    // Sets a fixed tab height and a minimum tab width. With scroll buttons off, the tab bar offers
    // no arrows for stepping through the tabs.
    pageControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 25px; min-width: 120px; }"));
    pageControl->setUsesScrollButtons(false);

    struct PageRow
    {
        const char *name;
        const char *caption;
        // The builders shown create their page without a parent. addTab reparents the page into
        // pageControl, which then owns it.
        QWidget *(*build)();
    };
    // The pages in their order; the model profiles show and hide them.
    static constexpr PageRow Pages[] = {
        {"TabSheetVystupy", QT_TRANSLATE_NOOP("kemrul::MainPages", "Výstupy/Polarita"), buildOutputsPage},
        {"TabSheetVstupy", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstupy/Komunikace"), buildInputsPage},
        {"TabSheetMpg", QT_TRANSLATE_NOOP("kemrul::MainPages", "MPG/Stroj"), buildMpgPage},
        {"debug", QT_TRANSLATE_NOOP("kemrul::MainPages", "debug"), buildDebugPage},
        {"TabSheetPin", QT_TRANSLATE_NOOP("kemrul::MainPages", "Piny"), buildPinsPage},
        {"TabSheetDrivers", QT_TRANSLATE_NOOP("kemrul::MainPages", "Drivery"), buildDriversPage},
    };
    for (const PageRow &row : Pages) {
        QWidget *page = row.build();
        page->setObjectName(text(row.name));
        pageControl->addTab(page, caption(row.caption));
    }
}

} // namespace kemrul::ui
