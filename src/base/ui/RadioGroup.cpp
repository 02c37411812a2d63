/*
 * Makes one radio button per item in an exclusive QButtonGroup, with each button's id equal to its
 * index, and lays them out column by column in a grid. m_index mirrors the selection: an operator
 * click arrives through idClicked and a selection from code through setItemIndex, and each emits
 * clicked() only when the index changes. setItems throws away the old buttons and resets the
 * selection to -1 without emitting.
 */
#include "base/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace kemrul::ui {

RadioGroup::RadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_layout->setHorizontalSpacing(4);
    m_layout->setVerticalSpacing(0);
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::onButtonClicked);
}

void RadioGroup::setItems(const QStringList &items)
{
    for (QRadioButton *b : std::as_const(m_buttons)) {
        // Taken out of the group before deletion, so the group keeps no pointer to a deleted
        // button.
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    // The selection resets silently; clicked() is not emitted here.
    m_index = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        m_buttons.append(b);
    }
    arrange();
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (const QRadioButton *b : m_buttons)
        texts << b->text();
    return texts;
}

void RadioGroup::setItemIndex(int index)
{
    // Example: with 3 items, 7 becomes 2 and -5 becomes -1; with no items, any index becomes -1,
    // because size minus one is -1.
    if (index < -1)
        index = -1;
    if (index >= m_buttons.size())
        index = m_buttons.size() - 1;
    if (index == m_index)
        return;
    // Unchecking has to go through every button because the group is exclusive until the loop
    // ends.
    if (index < 0) {
        // An exclusive group refuses to uncheck its last button.
        m_group->setExclusive(false);
        for (QRadioButton *b : std::as_const(m_buttons))
            b->setChecked(false);
        m_group->setExclusive(true);
    } else {
        m_buttons[index]->setChecked(true);
    }
    m_index = index;
    emit clicked();
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index]->text() : QString();
}

void RadioGroup::setItemText(int index, const QString &text)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons[index]->setText(text);
}

void RadioGroup::setColumns(int columns)
{
    // At least one column, so the division in arrange() never divides by zero.
    m_columns = qMax(1, columns);
    arrange();
}

QRadioButton *RadioGroup::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void RadioGroup::arrange()
{
    for (QRadioButton *b : std::as_const(m_buttons))
        m_layout->removeWidget(b);
    // Items run down the first column, then the next, as a classic radio group lays them out.
    const int rows = (m_buttons.size() + m_columns - 1) / m_columns;
    // Example: 5 items in 2 columns give rows = 3, with items 0 to 2 in column 0 and items 3 and 4
    // in column 1; with no items the loop does not run.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_layout->addWidget(m_buttons[i], rows ? i % rows : 0, rows ? i / rows : 0);
}

void RadioGroup::onButtonClicked(int id)
{
    // The button is already checked when Qt reports the click; only a new selection counts.
    if (id == m_index)
        return;
    // The id equals the item index, as assigned in setItems.
    m_index = id;
    emit clicked();
}

} // namespace kemrul::ui
