// Page "Vstupy/Komunikace": the input grid, the reference-start input and the speed range.

#include "app/ui/MainPages.h"
#include "app/ui/MainPagesParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kemrul::ui::pages {

namespace {

// One heading row plus the ten inputs listed in setUpInputGrid. The column widths add up to 287
// px, ten less than GridWidth. The fixed height is GridRows * GridRowHeight plus the frame, so
// every row shows without scrolling.
constexpr int GridRows = 11;
constexpr int GridColumns = 5;
constexpr int GridRowHeight = 21;
constexpr int GridWidth = 297;
constexpr int ColumnWidths[GridColumns] = {22, 40, 75, 75, 75};

// Row 0 and columns 0 and 1 are fixed: headings, input numbers and the live state.
bool isFixedCell(int row, int column)
{
    // For example, (0, 3) is a heading and (5, 1) is a live state, so both are fixed. (3, 2) holds
    // a name and is editable.
    return row == 0 || column < 2;
}

// Columns "Polarita" and "Povoleno": each cell is one bit of a stored byte.
constexpr int BitColumns[] = {3, 4};

// An editor that takes a single 0 or 1 and leaves the cell as it was for anything else.
class BitCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setMaxLength(1);
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[01]")), editor));
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const auto *edit = qobject_cast<QLineEdit *>(editor);
        // The validator treats an empty editor as intermediate input, so hasAcceptableInput fails
        // and the old cell text stays. Only a typed 0 or 1 reaches the model.
        if (edit && edit->hasAcceptableInput())
            model->setData(index, edit->text(), Qt::EditRole);
    }
};

// Returns the existing item unchanged, or creates a new one. Only a newly made fixed cell has its
// flags reduced to enabled (neither selectable nor editable) and takes the palette's button brush.
// These settings are therefore applied once, when the item is first created.
QTableWidgetItem *gridItem(QTableWidget *grid, int row, int column)
{
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (isFixedCell(row, column)) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(grid->palette().brush(QPalette::Button));
        }
        grid->setItem(row, column, item);
    }
    return item;
}

QTableWidget *inputGrid()
{
    auto *grid = new QTableWidget(GridRows, GridColumns);
    grid->setObjectName(QStringLiteral("StrGridVstupy"));
    // Row 0 holds the headings as cells, so cell (row, column) reads as the documentation counts.
    grid->horizontalHeader()->hide();
    grid->horizontalHeader()->setMinimumSectionSize(16);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(GridRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTextElideMode(Qt::ElideNone);
    // AnyKeyPressed lets typing on a selected editable cell open its editor directly.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    for (int r = 0; r < GridRows; ++r) {
        for (int c = 0; c < GridColumns; ++c)
            gridItem(grid, r, c);
    }
    for (int c = 0; c < GridColumns; ++c)
        grid->setColumnWidth(c, ColumnWidths[c]);
    // A single delegate serves both bit columns. The grid owns it through its parent.
    auto *bitDelegate = new BitCellDelegate(grid);
    for (int c : BitColumns)
        grid->setItemDelegateForColumn(c, bitDelegate);
    grid->setFixedSize(GridWidth, GridRows * GridRowHeight + 2 * grid->frameWidth());
    return grid;
}

// The labels in3descp .. in7descp stand level with the grid rows of inputs 3 .. 7 (rows 4 .. 8).
QWidget *inputDescriptions()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    // Skips rows 0 to 3 (the heading and inputs 0 to 2). Each label is one row high, so in3descp
    // lines up with row 4.
    layout->addSpacing(4 * GridRowHeight);
    static constexpr const char *Names[] = {"in3descp", "in4descp", "in5descp", "in6descp", "in7descp"};
    for (const char *name : Names) {
        auto *description = new QLabel;
        description->setObjectName(text(name));
        description->setFixedHeight(GridRowHeight);
        description->setMinimumWidth(170);
        layout->addWidget(description);
    }
    layout->addStretch();
    return column;
}

} // namespace

QWidget *buildInputsPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(8);

    auto *left = new QVBoxLayout;
    auto *gridRow = new QHBoxLayout;
    gridRow->setSpacing(6);
    gridRow->addWidget(inputGrid(), 0, Qt::AlignTop);
    gridRow->addWidget(inputDescriptions());
    left->addLayout(gridRow);
    auto *startRow = new QHBoxLayout;
    startRow->addWidget(label(QT_TRANSLATE_NOOP("kemrul::MainPages", "Start referencí:")));
    // StartNum comes from listCombo with no current item. Further down, buildInputsPage finds it
    // under the page and sets it to 0. That lookup works only because the layouts have reparented
    // the combo to the page by then.
    startRow->addWidget(listCombo("StartNum", startInputItems()));
    startRow->addStretch();
    left->addSpacing(6);
    left->addLayout(startRow);
    left->addStretch();
    columns->addLayout(left);

    auto *right = new QVBoxLayout;
    // The communication speed group starts disabled, with nothing selected, inside its ShComSpd
    // frame.
    right->addWidget(framed("ShComSpd", optionGroup("RgroupComSpd")));
    right->addStretch();
    columns->addLayout(right);
    columns->addStretch();

    // Item 0 until a read or the operator chooses an input.
    page->findChild<QComboBox *>(QStringLiteral("StartNum"))->setCurrentIndex(0);
    return page;
}

} // namespace kemrul::ui::pages

namespace kemrul::ui {

// Leaves the grid untouched when it has fewer than 11 rows or 5 columns. Otherwise it resets the
// column widths and writes the headings into row 0. For rows 1 to 10 it writes the input number,
// the default name and "0" in both bit columns; column 1, the state, is not written. Row 9, for
// example, gets "14" and "Tl.Sens". Existing items are reused, so fixed cells keep their flags.
void setUpInputGrid(QTableWidget *grid)
{
    using pages::gridItem;
    static constexpr const char *Headings[] = {
        QT_TRANSLATE_NOOP("kemrul::MainPages", "č."), QT_TRANSLATE_NOOP("kemrul::MainPages", "Stav"),
        QT_TRANSLATE_NOOP("kemrul::MainPages", "Jméno"), QT_TRANSLATE_NOOP("kemrul::MainPages", "Polarita"),
        QT_TRANSLATE_NOOP("kemrul::MainPages", "Povoleno")};
    static constexpr const char *InputNumbers[] = {"0", "1", "2", "3", "4", "5", "6", "7", "14", "15"};
    static constexpr const char *InputNames[] = {"RefX", "RefY", "RefZ", "-", "-", "-", "-", "-", "Tl.Sens", "Sensor"};
    if (grid->rowCount() < pages::GridRows || grid->columnCount() < pages::GridColumns)
        return;
    for (int c = 0; c < pages::GridColumns; ++c) {
        grid->setColumnWidth(c, pages::ColumnWidths[c]);
        gridItem(grid, 0, c)->setText(pages::caption(Headings[c]));
    }
    for (int r = 1; r < pages::GridRows; ++r) {
        gridItem(grid, r, 0)->setText(pages::text(InputNumbers[r - 1]));
        gridItem(grid, r, 2)->setText(pages::text(InputNames[r - 1]));
        gridItem(grid, r, 3)->setText(QStringLiteral("0"));
        gridItem(grid, r, 4)->setText(QStringLiteral("0"));
    }
}

} // namespace kemrul::ui
