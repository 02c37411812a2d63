/*
 * Builds the compare dialog's table of differing settings and derives the captions operators know
 * controls by. CompareDialog copies the rows and shows one checkable line per row; once the dialog
 * closes, checkedKeys maps the check column back to the copied rows by index. OperatorLabel finds
 * a control with findControl and composes a caption from its group box title and the grid labels
 * around it, falling back to the control's name.
 */
#include "app/ui/CompareDialog.h"

#include "app/ui/ControlAccess.h"
#include "base/ui/RadioGroup.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kemrul {

namespace {

// Operator texts of the dialog.
const char *const kTitle = QT_TRANSLATE_NOOP("kemrul::CompareDialog", "Porovnání se souborem %1");
const char *const kIntro = QT_TRANSLATE_NOOP("kemrul::CompareDialog", "Hodnoty, ve kterých se okno liší od souboru %1. Vybrané hodnoty ze souboru se "
                           "načtou do okna a zapíší se až uložením.");
// The first column holds the check boxes and has no heading text.
const char *const kColumns[] = {"", QT_TRANSLATE_NOOP("kemrul::CompareDialog", "Nastavení"),
                                QT_TRANSLATE_NOOP("kemrul::CompareDialog", "V okně"),
                                QT_TRANSLATE_NOOP("kemrul::CompareDialog", "V souboru")};
const char *const kApply = QT_TRANSLATE_NOOP("kemrul::CompareDialog", "&Použít vybrané");
const char *const kClose = QT_TRANSLATE_NOOP("kemrul::CompareDialog", "&Zavřít");

QString uiText(const char *text)
{
    return QCoreApplication::translate("kemrul::CompareDialog", text);
}

// Gives the trimmed text of a QLabel at a layout slot; an empty slot or any other widget gives an
// empty string.
QString labelText(QLayoutItem *item)
{
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text().trimmed() : QString();
}

} // namespace

QString OperatorLabel(QWidget *root, const QString &controlName)
{
    QWidget *w = ui::findControl(root, controlName);
    if (!w)
        return controlName;
    // A group box is named by its own title alone.
    if (auto *group = qobject_cast<QGroupBox *>(w))
        return group->title().isEmpty() ? controlName : group->title();
    QStringList parts;
    QWidget *parent = w->parentWidget();
    // The enclosing box's title comes first: box "Axis X", row label "Speed" and column label
    // "Max" give "Axis X: Speed Max".
    if (auto *box = qobject_cast<QGroupBox *>(parent); box && !box->title().isEmpty())
        parts << box->title();
    // Only a grid layout on the direct parent is examined; a control placed in another kind of
    // layout gets just the box title, or its own name.
    if (auto *grid = parent ? qobject_cast<QGridLayout *>(parent->layout()) : nullptr) {
        const int index = grid->indexOf(w);
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        if (index >= 0) {
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            QStringList place;
            // The label left of the control names its row; the one on top, its column.
            if (column > 0)
                place << labelText(grid->itemAtPosition(row, column - 1));
            // Row 0 of the same column is taken as the heading, so a control on row 0 gets no
            // column label.
            if (row > 0)
                place << labelText(grid->itemAtPosition(0, column));
            // Drops the empty texts of missing or non-label neighbours before joining.
            place.removeAll(QString());
            if (!place.isEmpty())
                parts << place.join(QLatin1Char(' '));
        }
    }
    return parts.isEmpty() ? controlName : parts.join(QStringLiteral(": "));
}

CompareDialog::CompareDialog(const QString &fileName, const std::vector<Row> &rows, QWidget *parent)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(uiText(kTitle).arg(fileName));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(uiText(kIntro).arg(fileName));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_table = new QTableWidget(static_cast<int>(rows.size()), 4, this);
    m_table->setObjectName(QStringLiteral("GridCompare"));
    QStringList headings;
    for (const char *c : kColumns)
        headings << uiText(c);
    m_table->setHorizontalHeaderLabels(headings);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // Every row starts checked, so accepting straight away takes all the file values.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Checked);
        m_table->setItem(r, 0, check);
        const Row &row = rows[static_cast<std::size_t>(r)];
        const QString texts[] = {row.label, row.windowValue, row.fileValue};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // The setting column's tooltip shows the key; the value columns repeat their own text
            // so that long values can be read in full.
            item->setToolTip(c == 0 ? row.key : texts[c]);
            m_table->setItem(r, c + 1, item);
        }
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table);

    auto *buttons = new QDialogButtonBox(this);
    m_apply = buttons->addButton(uiText(kApply), QDialogButtonBox::AcceptRole);
    m_apply->setObjectName(QStringLiteral("BtnApplySelected"));
    QPushButton *close = buttons->addButton(uiText(kClose), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("BtnCloseCompare"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 420);
}

QStringList CompareDialog::checkedKeys() const
{
    QStringList keys;
    // Row r matches m_rows[r] because the table is built in row order and nothing here sorts it or
    // removes rows.
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (m_table->item(r, 0)->checkState() == Qt::Checked)
            keys << m_rows[static_cast<std::size_t>(r)].key;
    }
    return keys;
}

} // namespace kemrul
