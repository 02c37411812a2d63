#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QPushButton;
class QTableWidget;

namespace kemrul {

// "Porovnat se souborem…": every setting whose value differs between the window and a file,
// one row each with a check box; "Použít vybrané" accepts the dialog with the checked rows.
class CompareDialog : public QDialog
{
    Q_OBJECT
public:
    struct Row
    {
        QString key;
        QString label;       // as the operator knows the setting
        QString windowValue; // as the operator sees it
        QString fileValue;
    };

    CompareDialog(const QString &fileName, const std::vector<Row> &rows, QWidget *parent = nullptr);

    // Keys of the rows checked now, in row order.
    QStringList checkedKeys() const;

    QTableWidget *table() const { return m_table; }
    QPushButton *applyButton() const { return m_apply; }

private:
    std::vector<Row> m_rows;
    QTableWidget *m_table = nullptr;
    QPushButton *m_apply = nullptr;
};

// The caption an operator knows a control by: its box's title and the labels of its row and
// column; the control's name when it has none.
QString OperatorLabel(QWidget *root, const QString &controlName);

} // namespace kemrul
