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

struct OptionGroupRow
{
    const char *name;
    const char *caption;
    int columns;
    int initialItem; // -1: nothing selected
    bool enabled;
    std::array<const char *, 10> items; // unused slots stay null
};

// The option radio groups of the main window.
constexpr OptionGroupRow OptionGroups[] = {
    {"OUT1", "OUT1", 1, 0, true,
     {"Nepoužito", "Laser", "Chlazení", "Ofuk", "Kryt Stroje", "Uvolnění nástroje", "Kryt nástrojů", "Brzda",
      "Signalizace INTA"}},
    {"OUT2", "OUT2", 1, 0, true,
     {"Nepoužito", "Laser", "Chlazení", "Ofuk", "Kryt Stroje", "Uvolnění nástroje", "Kryt nástrojů", "Brzda",
      "Signalizace INTA"}},
    {"OUT3", "OUT3", 1, 0, true,
     {"Nepoužito", "Laser", "Chlazení", "Ofuk", "Kryt Stroje", "Uvolnění nástroje", "Kryt nástrojů", "Brzda",
      "Signalizace INTA", "Chyba polohy"}},
    {"PWM", "PWM", 1, 0, true, {"Lineární", "Nelineární"}},
    {"CLKXpolarity", "STEP X polarita", 2, 0, true, {"Vzestupná", "Sestupná"}},
    {"CLKYpolarity", "STEP Y polarita", 2, 0, true, {"Vzestupná", "Sestupná"}},
    {"CLKZpolarity", "STEP Z polarita", 2, 0, true, {"Vzestupná", "Sestupná"}},
    {"CLKApolarity", "STEP A polarita", 2, 0, true, {"Vzestupná", "Sestupná"}},
    {"DIRXpolarity", "DIR X polarita", 2, 0, true, {"Kladná", "Záporná"}},
    {"DIRYpolarity", "DIR Y polarita", 2, 0, true, {"Kladná", "Záporná"}},
    {"DIRZpolarity", "DIR Z polarita", 2, 0, true, {"Kladná", "Záporná"}},
    {"DIRApolarity", "DIR A polarita", 2, 0, true, {"Kladná", "Záporná"}},
    {"RbtnSpindlePolarity", "Vřeteno polarita", 2, 0, true, {"Vzestupná", "Sestupná"}},
    {"RbtnSpindlePWMPolarity", "PWM polarita", 2, 0, true, {"Vzestupná", "Sestupná"}},
    {"AxisLink", "Osa A", 2, 0, true, {"A => A", "X => A", "Y => A", "Z => A"}},
    {"RgroupComSpd", "Komunikace", 1, -1, false, {"19 200 - 115 200  Bd", "115 200 - 921 600 Bd"}},
    {"MpgStep", "Velikost kroku", 1, 0, false,
     {"X1=0,01mm      X10=0,1mm      X100=1mm       ", "X1=0,001mm    X10=0,01mm    X100=0,1mm        "}},
    {"RadioGroup2", "Typ MPG ovladače", 1, -1, false,
     {"MPG-4  (X, Y, Z, Otáčky vřetene)", "MPG-6  (X, Y, Z, A, Otáčky vřetene)"}},
    {"MpgUsage", "Použít MPG", 1, 0, true, {"Nepoužito", "Mpg - omezení limit", "Mpg - bez omezení limit"}},
};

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

constexpr const char *StartInputItems[] = {"nepoužito", "INT 3", "INT 4", "INT 5", "INT 6", "INT 7"};

template <std::size_t N>
QStringList texts(const char *const (&items)[N])
{
    QStringList list;
    for (const char *item : items)
        list << text(item);
    return list;
}

} // namespace

RadioGroup *optionGroup(const char *name, QWidget *parent)
{
    const auto row = std::find_if(std::begin(OptionGroups), std::end(OptionGroups),
                                  [name](const OptionGroupRow &r) { return qstrcmp(r.name, name) == 0; });
    Q_ASSERT_X(row != std::end(OptionGroups), "optionGroup", name);
    auto *group = new RadioGroup(text(row->caption), parent);
    group->setObjectName(text(row->name));
    QStringList items;
    for (const char *item : row->items) {
        if (item)
            items << text(item);
    }
    group->setItems(items);
    group->setColumns(row->columns);
    group->setItemIndex(row->initialItem);
    group->setEnabled(row->enabled);
    return group;
}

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

QLineEdit *numberEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(text(name));
    edit->setFixedWidth(86);
    return edit;
}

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
    return new QLabel(text(caption), parent);
}

QGroupBox *groupBox(const char *name, const char *caption, QWidget *parent)
{
    auto *box = new QGroupBox(text(caption), parent);
    box->setObjectName(text(name));
    return box;
}

QStringList outputPinItems() { return OutputPinItems(); }
QStringList inputPinItems() { return InputPinItems(); }
QStringList pwmFrequencyItems() { return PwmFrequencyItems(); }
QStringList startInputItems() { return texts(StartInputItems); }

} // namespace kemrul::ui::pages

namespace kemrul::ui {

void buildMainPages(QTabWidget *pageControl)
{
    using namespace pages;
    if (pageControl->objectName().isEmpty())
        pageControl->setObjectName(QStringLiteral("PageControl"));
    pageControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 25px; min-width: 120px; }"));
    pageControl->setUsesScrollButtons(false);

    struct PageRow
    {
        const char *name;
        const char *caption;
        QWidget *(*build)();
    };
    // The pages in their order; the model profiles show and hide them.
    static constexpr PageRow Pages[] = {
        {"TabSheetVystupy", "Výstupy/Polarita", buildOutputsPage},
        {"TabSheetVstupy", "Vstupy/Komunikace", buildInputsPage},
        {"TabSheetMpg", "MPG/Stroj", buildMpgPage},
        {"debug", "debug", buildDebugPage},
        {"TabSheetPin", "Piny", buildPinsPage},
        {"TabSheetDrivers", "Drivery", buildDriversPage},
    };
    for (const PageRow &row : Pages) {
        QWidget *page = row.build();
        page->setObjectName(text(row.name));
        pageControl->addTab(page, text(row.caption));
    }
}

} // namespace kemrul::ui
