#pragma once

#include <QGroupBox>
#include <QStringList>
#include <QVector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace kemrul::ui {

// A captioned box of mutually exclusive radio items with one selection index, -1 for none.
// clicked() fires whenever the selection changes, from the operator or from setItemIndex, so a
// read that selects an item runs the same handler as the operator's click.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioGroup(const QString &caption = {}, QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    QStringList items() const;
    int count() const { return m_buttons.size(); }

    int itemIndex() const { return m_index; }
    // Out-of-range indexes are clamped: below -1 clears, past the end selects the last item.
    void setItemIndex(int index);

    QString itemText(int index) const;
    void setItemText(int index, const QString &text);

    int columns() const { return m_columns; }
    void setColumns(int columns);

    // The radio button of one item (nullptr when out of range); for layout and tests.
    QRadioButton *button(int index) const;

signals:
    // Hides QGroupBox::clicked(bool), which only a checkable box emits.
    void clicked();

private:
    void arrange();
    void onButtonClicked(int id);

    QButtonGroup *m_group;
    QGridLayout *m_layout;
    QVector<QRadioButton *> m_buttons;
    int m_index = -1;
    int m_columns = 1;
};

} // namespace kemrul::ui
