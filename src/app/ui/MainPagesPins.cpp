// Page "Piny": connector pin of every function, the spindle PWM frequency and the pin definition files.

#include "app/ui/MainPagesParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kemrul::ui::pages {

namespace {

// Builds the pins page. The first column holds the axis STEP/DIR pin grid, a label for outputs
// that share a pin, and a definition-file list with load and save buttons. The other two columns
// hold grids of label-and-combo selectors for outputs and inputs. Each selector table pairs a
// combo's object name with a caption and a function that returns its items. selectorGroup walks a
// table, laying rows down one column before the next, and calls that function for every row as the
// combo is made. The combos, list and buttons carry object names by which other code finds them.
struct PinSelectorRow
{
    const char *name;
    const char *caption;
    // This is called once per row while the combo is built, so every combo receives its own item
    // list.
    QStringList (*items)();
};

// There are twelve rows, and with two columns selectorGroup places six per column. For example,
// CboxPinLaser (index 3) lands at row 3, columns 0 and 1, while CboxPinEnable (index 10) lands at
// row 4, columns 2 and 3.
constexpr PinSelectorRow OutputSelectors[] = {
    {"CboxPinSpindle", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vřeteno"), outputPinItems},
    {"CboxPinSpindlePWM", QT_TRANSLATE_NOOP("kemrul::MainPages", "PWM vřetene"), outputPinItems},
    {"CboxPWMfreq", QT_TRANSLATE_NOOP("kemrul::MainPages", "PWM frekvence"), pwmFrequencyItems},
    {"CboxPinLaser", QT_TRANSLATE_NOOP("kemrul::MainPages", "Laser"), outputPinItems},
    {"CboxPinCool", QT_TRANSLATE_NOOP("kemrul::MainPages", "Chlazení"), outputPinItems},
    {"CboxPinAirBlow", QT_TRANSLATE_NOOP("kemrul::MainPages", "Ofuk"), outputPinItems},
    {"CboxPinZBreake", QT_TRANSLATE_NOOP("kemrul::MainPages", "Brzda Z"), outputPinItems},
    {"CboxPinCoverLock", QT_TRANSLATE_NOOP("kemrul::MainPages", "Kryt stroje"), outputPinItems},
    {"CboxPinToolClamp", QT_TRANSLATE_NOOP("kemrul::MainPages", "Upnutí nástroje"), outputPinItems},
    {"CboxPinToolCover", QT_TRANSLATE_NOOP("kemrul::MainPages", "Kryt nástrojů"), outputPinItems},
    {"CboxPinEnable", QT_TRANSLATE_NOOP("kemrul::MainPages", "Povolení driverů"), outputPinItems},
    {"CboxPinChargePump", QT_TRANSLATE_NOOP("kemrul::MainPages", "Nabíjecí pumpa"), outputPinItems},
};

// There are fourteen rows, so seven fall in each column: CboxPinIn6 (index 6) ends the first
// column at row 6, and CboxPinIn7 starts the second at row 0. The two entries on each source line
// do not form a grid row.
constexpr PinSelectorRow InputSelectors[] = {
    {"CboxPinRefX", QT_TRANSLATE_NOOP("kemrul::MainPages", "Ref X"), inputPinItems},   {"CboxPinRefY", QT_TRANSLATE_NOOP("kemrul::MainPages", "Ref Y"), inputPinItems},
    {"CboxPinRefZ", QT_TRANSLATE_NOOP("kemrul::MainPages", "Ref Z"), inputPinItems},   {"CboxPinRefA", QT_TRANSLATE_NOOP("kemrul::MainPages", "Ref A"), inputPinItems},
    {"CboxPinIn4", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 4"), inputPinItems},  {"CboxPinIn5", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 5"), inputPinItems},
    {"CboxPinIn6", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 6"), inputPinItems},  {"CboxPinIn7", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 7"), inputPinItems},
    {"CboxPinIn8", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 8"), inputPinItems},  {"CboxPinIn9", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 9"), inputPinItems},
    {"CboxPinIn10", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 10"), inputPinItems}, {"CboxPinIn11", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 11"), inputPinItems},
    {"CboxPinIn12", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 12"), inputPinItems}, {"CboxPinIn13", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstup 13"), inputPinItems},
};

QGridLayout *compactGrid(QWidget *box)
{
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    return grid;
}

// Label and selector pairs, running down each column before the next.
template <std::size_t N>
QWidget *selectorGroup(const char *name, const char *caption, const PinSelectorRow (&rows)[N], int columns)
{
    auto *box = groupBox(name, caption);
    QGridLayout *grid = compactGrid(box);
    // Ceiling division gives the rows per column. For example, N=12 with 2 columns gives (12+1)/2
    // = 6, and N=13 would give 7, leaving 6 in the last column. columns must be above zero.
    const int perColumn = int((N + columns - 1) / columns);
    for (std::size_t i = 0; i < N; ++i) {
        const int r = int(i) % perColumn;
        // Each column of entries takes two grid columns, one for the label and one for the combo,
        // so c runs 0, 2, 4 and so on.
        const int c = 2 * (int(i) / perColumn);
        grid->addWidget(label(rows[i].caption), r, c);
        grid->addWidget(listCombo(rows[i].name, rows[i].items()), r, c + 1);
    }
    // The stretch row sits just below the longest column and pushes every row to the top.
    grid->setRowStretch(perColumn, 1);
    return box;
}

QWidget *axisPinsGroup()
{
    static constexpr const char *Axes[] = {"X", "Y", "Z", "A"};
    static constexpr const char *Steps[] = {"CboxPinClkX", "CboxPinClkY", "CboxPinClkZ", "CboxPinClkA"};
    static constexpr const char *Directions[] = {"CboxPinDirX", "CboxPinDirY", "CboxPinDirZ", "CboxPinDirA"};
    auto *box = groupBox("GrBoxPinOsy", QT_TRANSLATE_NOOP("kemrul::MainPages", "Osy"));
    QGridLayout *grid = compactGrid(box);
    // Row 0 holds the STEP and DIR headings, so axis i occupies row i+1.
    grid->addWidget(label(QT_TRANSLATE_NOOP("kemrul::MainPages", "STEP")), 0, 1);
    grid->addWidget(label(QT_TRANSLATE_NOOP("kemrul::MainPages", "DIR")), 0, 2);
    for (int axis = 0; axis < 4; ++axis) {
        grid->addWidget(label(Axes[axis]), axis + 1, 0);
        // Both the STEP and the DIR combos pick from output pins, and each calls outputPinItems
        // for its own list.
        grid->addWidget(listCombo(Steps[axis], outputPinItems()), axis + 1, 1);
        grid->addWidget(listCombo(Directions[axis], outputPinItems()), axis + 1, 2);
    }
    return box;
}

QWidget *definitionFiles()
{
    auto *box = groupBox("GrBoxPinDef", QT_TRANSLATE_NOOP("kemrul::MainPages", "Definice pinů"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *files = new QListWidget;
    // The list starts empty, and this object name is how other code reaches it.
    files->setObjectName(QStringLiteral("FLBoxDef"));
    layout->addWidget(files);
    auto *buttons = new QHBoxLayout;
    auto *load = new QPushButton(caption(QT_TRANSLATE_NOOP("kemrul::MainPages", "Načíst")));
    load->setObjectName(QStringLiteral("SPINDLEPWM"));
    auto *save = new QPushButton(caption(QT_TRANSLATE_NOOP("kemrul::MainPages", "Uložit")));
    save->setObjectName(QStringLiteral("SbtnSaveDef"));
    buttons->addWidget(load);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    return box;
}

} // namespace

QWidget *buildPinsPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(6, 6, 6, 6);
    columns->setSpacing(8);

    auto *first = new QVBoxLayout;
    first->setSpacing(6);
    first->addWidget(framed("ShPinOsy", axisPinsGroup()));
    // Outputs that share a pin are listed here while they do.
    auto *shared = new QLabel;
    // The label starts empty. Word wrap lets a long list of shared pins break over several lines
    // within the column width.
    shared->setObjectName(QStringLiteral("LbSharedPins"));
    shared->setWordWrap(true);
    shared->setStyleSheet(QStringLiteral("color: #C00000;"));
    first->addWidget(shared);
    // Stretch factor 1 gives the definition file list all the height left in the first column.
    first->addWidget(definitionFiles(), 1);
    columns->addLayout(first);

    auto *second = new QVBoxLayout;
    // The output and input selector grids are both laid out in two columns of label-and-combo
    // pairs.
    second->addWidget(framed("ShPinOut", selectorGroup("GrBoxPinOut", QT_TRANSLATE_NOOP("kemrul::MainPages", "Výstupy"), OutputSelectors, 2)));
    second->addStretch();
    columns->addLayout(second);

    auto *third = new QVBoxLayout;
    third->addWidget(framed("ShPinIn", selectorGroup("GrBoxPinIn", QT_TRANSLATE_NOOP("kemrul::MainPages", "Vstupy"), InputSelectors, 2)));
    third->addStretch();
    columns->addLayout(third);
    columns->addStretch();
    return page;
}

} // namespace kemrul::ui::pages
