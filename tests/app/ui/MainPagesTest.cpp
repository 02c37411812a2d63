/*
 * Builds the main window's client area the way the shell does and checks it control by control.
 * The checks cover the six pages and their captions, that every named control exists exactly once
 * with the expected class, the items of option groups and combo boxes, the starting selections and
 * texts, and the cells and editability of the input grid. Another check lays out each page and
 * requires that its leaf controls stay inside the page and do not overlap. RadioGroup's change
 * signal, out-of-range index and column layout, and the captions on the unit pictures, are checked
 * on their own. Controls are looked up by object name through findControl, so a renamed control
 * fails here as missing.
 */
#include "app/ui/ControlAccess.h"
#include "base/ui/IndicatorFrame.h"
#include "app/ui/MainPages.h"
#include "base/ui/RadioGroup.h"
#include "app/ui/UnitPictures.h"
#include "unit/Identification.h"

#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <array>
#include <memory>

using kemrul::ui::findControl;
using kemrul::ui::IndicatorFrame;
using kemrul::ui::RadioGroup;

namespace {

// Converts UTF-8 literals, so that expected texts with Czech diacritics compare equal to widget
// texts.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

QStringList list(std::initializer_list<const char *> items)
{
    QStringList texts;
    for (const char *item : items)
        texts << u(item);
    return texts;
}

// The main window's client area as the shell builds it: the page control above the picture panel.
struct MainWindowPages
{
    // root owns the whole widget tree; it is declared before pages, so root.get() is already valid
    // when pages is created with it as parent.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QTabWidget *pages = new QTabWidget(root.get());

    MainWindowPages()
    {
        // The fixed client size and page height from MainPages; the fit-and-overlap test measures
        // against these sizes.
        root->setFixedSize(kemrul::ui::MainClientWidth, kemrul::ui::MainClientHeight);
        pages->setGeometry(0, 0, kemrul::ui::MainClientWidth, kemrul::ui::PageControlHeight);
        kemrul::ui::buildMainPages(pages);
        // The picture panel is placed at 700,405 inside root, next to the page control, as the
        // shell places it.
        kemrul::ui::buildUnitPicturePanel(root.get())->move(700, 405);
        // The grid is set up here as start-up does, so its heading row is filled before any test
        // reads it.
        kemrul::ui::setUpInputGrid(as<QTableWidget>("StrGridVstupy"));
    }

    // as<T> yields null when the control is missing or is not a T, so callers that dereference the
    // result need the control to exist.
    QWidget *find(const char *name) const { return findControl(root.get(), u(name)); }
    template <class T>
    T *as(const char *name) const { return qobject_cast<T *>(find(name)); }
};

TEST(MainPages, SixPagesInOrderWithTheirCaptions)
{
    MainWindowPages w;
    const QStringList names{"TabSheetVystupy", "TabSheetVstupy", "TabSheetMpg", "debug", "TabSheetPin", "TabSheetDrivers"};
    const QStringList captions = list({"Výstupy/Polarita", "Vstupy/Komunikace", "MPG/Stroj", "debug", "Piny", "Drivery"});
    // An ASSERT, so the loop below never indexes past the pages that exist.
    ASSERT_EQ(w.pages->count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.pages->widget(i)->objectName(), names[i]);
        EXPECT_EQ(w.pages->tabText(i), captions[i]);
    }
    EXPECT_EQ(w.pages->objectName(), "PageControl");
}

// Every control the model profiles, the stored parameters, the pin and machine files and the
// debug page name, with the kind generic code expects of it.
TEST(MainPages, EveryNamedControlExistsWithItsKind)
{
    struct Expect
    {
        const char *className;
        std::vector<const char *> names;
    };
    // Class names are checked with QObject::inherits, so a base such as QAbstractButton or QWidget
    // accepts any subclass, and kemrul classes must be given with their namespace.
    const std::vector<Expect> table = {
        {"kemrul::ui::RadioGroup",
         {"OUT1", "OUT2", "OUT3", "PWM", "CLKXpolarity", "CLKYpolarity", "CLKZpolarity", "CLKApolarity",
          "DIRXpolarity", "DIRYpolarity", "DIRZpolarity", "DIRApolarity", "RbtnSpindlePolarity",
          "RbtnSpindlePWMPolarity", "AxisLink", "RgroupComSpd", "MpgStep", "RadioGroup2", "MpgUsage"}},
        {"QRadioButton", {"RadioPolarityInverze", "RadioPolarityNormal"}},
        {"QGroupBox", {"GrBoxStepPoolPol", "GrBoxMpgVref", "GrBoxDrvX", "GrBoxDrvY", "GrBoxDrvZ", "GrBoxDrvA"}},
        {"QLineEdit",
         {"BreakDelay", "LoLimitX", "LoLimitY", "LoLimitZ", "LoLimitA", "HiLimitX", "HiLimitY", "HiLimitZ",
          "HiLimitA", "GearX", "GearY", "GearZ", "GearA", "RefSpeedX", "RefSpeedY", "RefSpeedZ", "RefSpeedA",
          "MpgAcc", "MpgMaxSpeed", "TimeOver", "DefSpinSpeed", "EditPrefix"}},
        {"QComboBox",
         {"StartNum", "CboxPinClkX", "CboxPinClkY", "CboxPinClkZ", "CboxPinClkA", "CboxPinDirX", "CboxPinDirY",
          "CboxPinDirZ", "CboxPinDirA", "CboxPinSpindle", "CboxPinLaser", "CboxPinCool", "CboxPinAirBlow",
          "CboxPinToolCover", "CboxPinCoverLock", "CboxPinToolClamp", "CboxPinChargePump", "CboxPinSpindlePWM",
          "CboxPinEnable", "CboxPinZBreake", "CboxPinRefX", "CboxPinRefY", "CboxPinRefZ", "CboxPinRefA",
          "CboxPinIn4", "CboxPinIn5", "CboxPinIn6", "CboxPinIn7", "CboxPinIn8", "CboxPinIn9", "CboxPinIn10",
          "CboxPinIn11", "CboxPinIn12", "CboxPinIn13", "CboxPWMfreq"}},
        {"QTableWidget", {"StrGridVstupy"}},
        {"QListWidget", {"FLBoxDef", "FLBoxMach"}},
        {"QLabel",
         {"in3descp", "in4descp", "in5descp", "in6descp", "in7descp", "LbTime1", "LabelSum", "LbMotorX", "LbMotorY",
          "LbMotorZ", "LbMotorA", "LbIrunX", "LbIrunY", "LbIrunZ", "LbIrunA", "LbIholdX", "LbIholdY", "LbIholdZ",
          "LbIholdA", "LbMresX", "LbMresY", "LbMresZ", "LbMresA", "LabStateX", "LabStateY", "LabStateZ",
          "LabStateA", "LbStateX", "LbStateY", "LbStateZ", "LbStateA"}},
        {"QAbstractButton",
         {"SPINDLEPWM", "SbtnSaveDef", "SbtnCfgmotX", "SbtnCfgmotY", "SbtnCfgmotZ", "SbtnCfgmotA", "SbtnDrvCfgX",
          "SbtnDrvCfgY", "SbtnDrvCfgZ", "SbtnDrvCfgA", "SbtnLoadDrvDef", "SbtnSaveDrvDef", "SpeedButton1",
          "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5", "SpeedButton6", "SpeedButton7",
          "SpeedButton8"}},
        {"QPlainTextEdit", {"MemoMakro1", "MemoRec", "MemoSend"}},
        {"QScrollBar", {"posuvnik", "ScrollBar2"}},
        {"kemrul::ui::IndicatorFrame",
         {"ShOut1", "ShOut2", "ShOut3", "ShAxisLink", "ShPwm", "ShStepXYZA", "ShStepX", "ShStepY", "ShStepZ",
          "ShStepA", "ShStepSpin", "ShPolSpin", "ShDirX", "ShDirY", "ShDirZ", "ShDirA", "ShBrakeDelay", "ShComSpd",
          "ShMpgGear", "ShMpgLim", "ShMpgVref", "ShMpguse", "ShMpgSteps", "ShMpgType", "ShMpgSpeed", "ShPinOsy",
          "ShPinIn", "ShPinOut"}},
        {"QWidget", {"PanelUnitImg"}},
        {"QWidget", {"img64", "img66", "img74", "img76a", "img76b", "img84", "img94", "img104", "Img124"}},
    };
    MainWindowPages w;
    for (const Expect &e : table) {
        for (const char *name : e.names) {
            // findChildren searches the whole tree under root, so a name used twice anywhere gives
            // a size of 2 and fails.
            const auto found = w.root->findChildren<QWidget *>(u(name));
            ASSERT_EQ(found.size(), 1) << name << " should exist exactly once";
            EXPECT_TRUE(found.first()->inherits(e.className)) << name << " is a " << found.first()->metaObject()->className();
        }
    }
}

TEST(MainPages, OptionGroupsAndCombosCarryTheirItems)
{
    // The output choices; OUT3 has one more item at the end of this same list.
    const QStringList outputs = list({"Nepoužito", "Laser", "Chlazení", "Ofuk", "Kryt Stroje", "Uvolnění nástroje",
                                      "Kryt nástrojů", "Brzda", "Signalizace INTA"});
    // Thirteen items, "není" first, so index 10 is pin "14" and index 5 is pin "5".
    const QStringList outputPins = list({"není", "1", "2", "3", "4", "5", "6", "7", "8", "9", "14", "16", "17"});
    // Six items, "není" first, so index 5 is pin "15".
    const QStringList inputPins = list({"není", "10", "11", "12", "13", "15"});
    struct Case
    {
        const char *name;
        QStringList items;
    };
    const std::vector<Case> cases = {
        {"OUT1", outputs},
        {"OUT2", outputs},
        {"OUT3", outputs + list({"Chyba polohy"})},
        {"PWM", list({"Lineární", "Nelineární"})},
        {"CLKApolarity", list({"Vzestupná", "Sestupná"})},
        {"DIRYpolarity", list({"Kladná", "Záporná"})},
        {"RbtnSpindlePWMPolarity", list({"Vzestupná", "Sestupná"})},
        {"AxisLink", list({"A => A", "X => A", "Y => A", "Z => A"})},
        {"RgroupComSpd", list({"19 200 - 115 200  Bd", "115 200 - 921 600 Bd"})},
        {"MpgStep", list({"X1=0,01mm      X10=0,1mm      X100=1mm       ", "X1=0,001mm    X10=0,01mm    X100=0,1mm        "})},
        {"RadioGroup2", list({"MPG-4  (X, Y, Z, Otáčky vřetene)", "MPG-6  (X, Y, Z, A, Otáčky vřetene)"})},
        {"MpgUsage", list({"Nepoužito", "Mpg - omezení limit", "Mpg - bez omezení limit"})},
        {"StartNum", list({"nepoužito", "INT 3", "INT 4", "INT 5", "INT 6", "INT 7"})},
        {"CboxPWMfreq", list({"50 Hz", "250 Hz", "800 Hz", "1.6 kHz", "2.5 kHz", "4 kHz", "6 kHz", "8 kHz", "10 kHz",
                              "12 kHz", "14 kHz", "16 kHz"})},
    };
    MainWindowPages w;
    for (const Case &c : cases) {
        QStringList items;
        // A control that is neither a RadioGroup nor a combo box leaves items empty, and the
        // comparison then fails with the control's name.
        if (auto *group = w.as<RadioGroup>(c.name)) {
            items = group->items();
        } else if (auto *combo = w.as<QComboBox>(c.name)) {
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
        }
        EXPECT_EQ(items, c.items) << c.name;
    }
    // For each axis, the clock and direction combos must hold as many items as outputPins, with
    // "14" at index 10, and the reference combo must have "15" at index 5.
    for (const char *axis : {"X", "Y", "Z", "A"}) {
        for (const char *stem : {"CboxPinClk", "CboxPinDir"}) {
            const QByteArray name = QByteArray(stem) + axis;
            auto *combo = w.as<QComboBox>(name.constData());
            ASSERT_TRUE(combo) << name.constData();
            EXPECT_EQ(combo->count(), outputPins.size());
            EXPECT_EQ(combo->itemText(10), "14");
        }
        const QByteArray ref = QByteArray("CboxPinRef") + axis;
        EXPECT_EQ(w.as<QComboBox>(ref.constData())->itemText(5), "15");
    }
    for (const char *name : {"CboxPinSpindle", "CboxPinLaser", "CboxPinZBreake", "CboxPinChargePump"}) {
        auto *combo = w.as<QComboBox>(name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, outputPins) << name;
    }
    for (int n = 4; n <= 13; ++n) {
        // The literal plus QByteArray::number yields a QByteArray, so n = 4 looks up "CboxPinIn4",
        // and so on up to "CboxPinIn13".
        auto *combo = w.as<QComboBox>(QByteArray("CboxPinIn" + QByteArray::number(n)).constData());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, inputPins) << n;
    }
}

TEST(MainPages, InitialSelectionsEnablingAndTexts)
{
    MainWindowPages w;
    // These groups start with their first item selected.
    for (const char *name : {"OUT1", "OUT2", "OUT3", "PWM", "CLKXpolarity", "DIRApolarity", "RbtnSpindlePolarity",
                             "AxisLink", "MpgStep", "MpgUsage"})
        EXPECT_EQ(w.as<RadioGroup>(name)->itemIndex(), 0) << name;
    // These two start with nothing selected: itemIndex is -1 and no button is checked.
    for (const char *name : {"RgroupComSpd", "RadioGroup2"}) {
        auto *group = w.as<RadioGroup>(name);
        EXPECT_EQ(group->itemIndex(), -1) << name;
        for (int i = 0; i < group->count(); ++i)
            EXPECT_FALSE(group->button(i)->isChecked()) << name << i;
    }
    // Disabled at the start, unlike OUT1, which is checked right after.
    for (const char *name : {"RgroupComSpd", "MpgStep", "RadioGroup2"})
        EXPECT_FALSE(w.find(name)->isEnabled()) << name;
    EXPECT_TRUE(w.find("OUT1")->isEnabled());
    EXPECT_TRUE(w.as<QRadioButton>("RadioPolarityNormal")->isChecked());
    EXPECT_FALSE(w.as<QRadioButton>("RadioPolarityInverze")->isChecked());
    EXPECT_EQ(w.as<QRadioButton>("RadioPolarityNormal")->text(), u("Sestupná hrana"));
    EXPECT_EQ(w.as<QRadioButton>("RadioPolarityInverze")->text(), u("Vzestupná hrana"));

    auto *brakeDelay = w.as<QLineEdit>("BreakDelay");
    EXPECT_EQ(brakeDelay->text(), "0");
    // A maximum length of 2 lets the brake delay take at most two characters.
    EXPECT_EQ(brakeDelay->maxLength(), 2);
    auto *prefix = w.as<QLineEdit>("EditPrefix");
    EXPECT_EQ(prefix->text(), "!0");
    EXPECT_TRUE(prefix->isHidden());
    EXPECT_TRUE(w.find("MemoSend")->isHidden());
    EXPECT_TRUE(w.find("LabelSum")->isHidden());
    EXPECT_EQ(w.as<QLabel>("LbTime1")->text(), "lbtime");
    for (const char *name : {"MemoMakro1", "MemoRec"}) {
        auto *memo = w.as<QPlainTextEdit>(name);
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        // Some monospaced families (Noto Sans Mono) do not carry the fixed-pitch mark; the widths tell.
        const QFontMetrics metrics(memo->font());
        // 'i' and 'W' must advance the same width, which holds only for a monospaced font.
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W'))) << name;
    }
    EXPECT_EQ(w.as<QScrollBar>("posuvnik")->orientation(), Qt::Vertical);
    EXPECT_EQ(w.as<QScrollBar>("ScrollBar2")->orientation(), Qt::Horizontal);
    // Eight speed buttons, SpeedButton1 to SpeedButton8, carry the model numbers in this order.
    const QStringList modelCaptions{"64", "66", "74", "84", "94", "104", "114", "124"};
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "SpeedButton" + QByteArray::number(i + 1);
        EXPECT_EQ(w.as<QAbstractButton>(name.constData())->text(), modelCaptions[i]);
    }
    EXPECT_EQ(w.as<QLabel>("LbMotorZ")->text(), u("neznámý"));
    EXPECT_EQ(w.as<QAbstractButton>("SbtnCfgmotA")->text(), "Vybrat motor");
    EXPECT_EQ(w.as<QAbstractButton>("SbtnDrvCfgY")->text(), u("Změnit"));
    EXPECT_EQ(w.as<QLabel>("LabStateX")->text(), "Stav");
    EXPECT_EQ(w.as<QGroupBox>("GrBoxDrvZ")->title(), "Motor Z");
    EXPECT_EQ(w.as<QAbstractButton>("SPINDLEPWM")->text(), u("Načíst"));
    EXPECT_EQ(w.as<QAbstractButton>("SbtnSaveDrvDef")->text(), u("Uložit"));
    EXPECT_EQ(w.as<QGroupBox>("GrBoxStepPoolPol")->title(), "STEP XYZA polarita");

    struct FrameColour
    {
        const char *name;
        QRgb pen;
    };
    // Pen colours as RGB values: 0x008000 for output and direction frames, 0xFF0000 for the brake
    // delay frame, and 0x00FF00 for the others listed.
    for (const FrameColour &f : {FrameColour{"ShOut1", 0x008000}, FrameColour{"ShDirA", 0x008000},
                                 FrameColour{"ShBrakeDelay", 0xFF0000}, FrameColour{"ShComSpd", 0x00FF00},
                                 FrameColour{"ShMpgSpeed", 0x00FF00}, FrameColour{"ShPinOut", 0x00FF00}})
        EXPECT_EQ(w.as<IndicatorFrame>(f.name)->penColour(), f.pen) << f.name;
    // A frame stands around its own group.
    EXPECT_TRUE(w.find("ShBrakeDelay")->isAncestorOf(w.find("BreakDelay")));
    // isAncestorOf holds for nested children too, so the control may sit inside further containers
    // within its frame.
    EXPECT_TRUE(w.find("ShStepXYZA")->isAncestorOf(w.find("RadioPolarityNormal")));
    EXPECT_TRUE(w.find("ShMpgVref")->isAncestorOf(w.find("RefSpeedY")));
    EXPECT_TRUE(w.find("ShPolSpin")->isAncestorOf(w.find("RbtnSpindlePWMPolarity")));

    // Each picture starts hidden, has the panel's size and is a direct child of the panel, so any
    // one shown fills it.
    for (const char *picture : {"img64", "img76b", "Img124"}) {
        QWidget *drawing = w.find(picture);
        EXPECT_TRUE(drawing->isHidden()) << picture;
        EXPECT_EQ(drawing->size(), w.find("PanelUnitImg")->size()) << picture;
        EXPECT_EQ(drawing->parentWidget(), w.find("PanelUnitImg"));
    }
}

TEST(MainPages, InputGridMatchesTheDocumentedCells)
{
    MainWindowPages w;
    auto *grid = w.as<QTableWidget>("StrGridVstupy");
    // One heading row plus ten input rows, in five columns.
    ASSERT_EQ(grid->rowCount(), 11);
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_TRUE(grid->horizontalHeader()->isHidden());
    EXPECT_TRUE(grid->verticalHeader()->isHidden());

    // Called a second time, since the constructor already did it, and the cells must come out the
    // same.
    kemrul::ui::setUpInputGrid(grid);
    const QStringList headings = list({"č.", "Stav", "Jméno", "Polarita", "Povoleno"});
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid->item(0, c)->text(), headings[c]);
    // The input numbers skip 8 to 13, so rows 9 and 10 are inputs 14 and 15.
    const QStringList numbers{"0", "1", "2", "3", "4", "5", "6", "7", "14", "15"};
    const QStringList names{"RefX", "RefY", "RefZ", "-", "-", "-", "-", "-", "Tl.Sens", "Sensor"};
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(grid->item(r, 0)->text(), numbers[r - 1]);
        EXPECT_EQ(grid->item(r, 2)->text(), names[r - 1]);
        EXPECT_EQ(grid->item(r, 3)->text(), "0");
        EXPECT_EQ(grid->item(r, 4)->text(), "0");
    }
    // Every heading fits its column, and the five columns fit the grid without a scroll bar.
    int columns = 0;
    for (int c = 0; c < 5; ++c) {
        // Each column is at least as wide as its heading's text measured in the grid's font.
        EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(headings[c])) << c;
        columns += grid->columnWidth(c);
    }
    // The column widths plus the frame on both sides must fit the grid's width, otherwise a
    // horizontal scroll bar would appear.
    EXPECT_LE(columns + 2 * grid->frameWidth(), grid->width());

    // Headings, input numbers and the live state are fixed; names and flags are the operator's.
    for (int r = 0; r < 11; ++r) {
        for (int c = 0; c < 5; ++c) {
            const bool editable = grid->item(r, c)->flags().testFlag(Qt::ItemIsEditable);
            // Editable only below the heading row and from column 2 on; for example (0,2) and
            // (3,1) are fixed, and (3,2) is editable.
            EXPECT_EQ(editable, r > 0 && c >= 2) << r << "," << c;
        }
    }
}

// Leaf controls on every page stay inside the page and never overlap another leaf.
TEST(MainPages, ControlsFitTheirPageWithoutOverlapping)
{
    MainWindowPages w;
    // The window is shown and each page made current, with posted events flushed and its layout
    // activated, so the geometries measured are the laid-out ones.
    w.root->show();
    for (int i = 0; i < w.pages->count(); ++i) {
        w.pages->setCurrentIndex(i);
        QWidget *page = w.pages->widget(i);
        QApplication::sendPostedEvents();
        page->layout()->activate();
        struct Placed
        {
            QWidget *widget;
            QRect rect;
        };
        std::vector<Placed> leaves;
        const auto all = page->findChildren<QWidget *>();
        for (QWidget *c : all) {
            // Only these kinds count as leaves; containers such as group boxes and frames are left
            // out.
            const bool leaf = qobject_cast<QAbstractButton *>(c) || qobject_cast<QLineEdit *>(c)
                              || qobject_cast<QComboBox *>(c) || qobject_cast<QLabel *>(c)
                              || qobject_cast<QScrollBar *>(c) || qobject_cast<QAbstractScrollArea *>(c);
            // Children and grandchildren of a scroll area are skipped, since they lie inside the
            // scroll area, which is itself counted as one leaf.
            if (!leaf || !c->isVisibleTo(page) || qobject_cast<QAbstractScrollArea *>(c->parentWidget())
                || qobject_cast<QAbstractScrollArea *>(c->parentWidget() ? c->parentWidget()->parentWidget() : nullptr))
                continue;
            // The rectangle is mapped into page coordinates, so controls nested in group boxes
            // compare on the same footing.
            leaves.push_back({c, QRect(c->mapTo(page, QPoint(0, 0)), c->size())});
        }
        // More than three leaves must remain, so a filter that dropped nearly everything cannot
        // pass the check trivially.
        ASSERT_GT(leaves.size(), 3u) << i;
        for (std::size_t a = 0; a < leaves.size(); ++a) {
            EXPECT_TRUE(page->rect().contains(leaves[a].rect))
                << page->objectName().toStdString() << ": " << leaves[a].widget->objectName().toStdString() << " "
                << leaves[a].widget->metaObject()->className() << " outside the page";
            // Each pair is tested once, with b always after a.
            for (std::size_t b = a + 1; b < leaves.size(); ++b) {
                EXPECT_FALSE(leaves[a].rect.intersects(leaves[b].rect))
                    << page->objectName().toStdString() << ": " << leaves[a].widget->metaObject()->className() << " "
                    << leaves[a].widget->objectName().toStdString() << " overlaps "
                    << leaves[b].widget->metaObject()->className() << " " << leaves[b].widget->objectName().toStdString();
            }
        }
        // Setting this environment variable saves a picture of each page as it is checked.
        if (qEnvironmentVariableIsSet("KEMRUL_SCREENSHOTS"))
            w.root->grab().save(QStringLiteral("/tmp/kemrul-page-%1.png").arg(page->objectName()));
    }
}

TEST(RadioGroup, ClickedFiresOncePerRealChange)
{
    RadioGroup group(u("Osa A"));
    group.setItems({"a", "b", "c"});
    QSignalSpy spy(&group, &RadioGroup::clicked);

    // The count covers changes made by the program as well as clicks by the operator.
    group.setItemIndex(1);
    EXPECT_EQ(spy.count(), 1);
    group.setItemIndex(1);
    EXPECT_EQ(spy.count(), 1) << "same item again is no change";

    group.button(2)->click(); // the operator
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_EQ(spy.count(), 2);
    group.button(2)->click();
    EXPECT_EQ(spy.count(), 2) << "clicking the selected item changes nothing";

    // Clearing the selection with -1 counts as a change and leaves every button unchecked.
    group.setItemIndex(-1);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(group.itemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(group.button(i)->isChecked());
    group.button(0)->click();
    EXPECT_EQ(group.itemIndex(), 0);
    EXPECT_EQ(spy.count(), 4);

    // Past the end selects the last item, as a pin file's over-large polarity index expects.
    group.setItemIndex(7);
    // With three items, index 7 is taken as 2, the last one.
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_TRUE(group.button(2)->isChecked());
    EXPECT_FALSE(group.button(0)->isChecked());
    EXPECT_EQ(spy.count(), 5);
}

TEST(RadioGroup, ItemTextsAndColumns)
{
    RadioGroup group(u("OUT1"));
    group.setItems({"Nepoužito", "Laser", "Chlazení"});
    group.setItemIndex(1);
    group.setItemText(0, u("Vřeteno"));
    EXPECT_EQ(group.itemText(0), u("Vřeteno"));
    EXPECT_EQ(group.itemIndex(), 1) << "renaming keeps the selection";
    // Index 5 lies beyond the three items, so the call leaves the item count at 3.
    group.setItemText(5, "x"); // out of range: ignored
    EXPECT_EQ(group.count(), 3);

    group.setColumns(2);
    group.show();
    // Positions are only valid once the group is shown and its layout has been activated.
    group.layout()->activate();
    // Two columns: items 0 and 1 down the first, item 2 at the top of the second.
    EXPECT_EQ(group.button(2)->y(), group.button(0)->y());
    EXPECT_GT(group.button(2)->x(), group.button(0)->x());
    EXPECT_GT(group.button(1)->y(), group.button(0)->y());
}

// The caption names the model identified, never another model that shares its picture.
TEST(UnitPictures, TheCaptionNamesTheIdentifiedModel)
{
    const struct
    {
        kemrul::Model model;
        bool hasMpg;
        const char *caption;
    } cases[] = {
        {kemrul::Model::ZO64, true, "ZO64MPG"}, {kemrul::Model::ZO64, false, "ZO64"},
        {kemrul::Model::DO114, true, "DO114"},  {kemrul::Model::KT134, false, "KT134"},
        {kemrul::Model::DA104, false, "DA104"}, {kemrul::Model::DI94, true, "DI94MPG"},
    };
    // MPG is appended only for some models: ZO64 and DI94 with an MPG get the suffix, and DO114
    // with an MPG does not.
    for (const auto &c : cases)
        EXPECT_EQ(kemrul::ui::modelCaption(c.model, c.hasMpg), u(c.caption)) << c.caption;

    // Every picture the model table names is drawn, and takes the caption.
    QWidget root;
    QWidget *panel = kemrul::ui::buildUnitPicturePanel(&root);
    // Every picture gets this caption as its tool tip, whatever model it draws.
    kemrul::ui::captionUnitPictures(panel, QStringLiteral("RI74MPG"));
    for (const kemrul::ModelInfo &info : kemrul::ModelTable) {
        auto *picture = panel->findChild<QWidget *>(u(info.picture));
        ASSERT_NE(picture, nullptr) << info.picture;
        EXPECT_EQ(picture->toolTip(), QStringLiteral("RI74MPG"));
        // A picture that grabs to a non-null pixmap has rendered something.
        EXPECT_FALSE(picture->grab().isNull());
    }
}

} // namespace
