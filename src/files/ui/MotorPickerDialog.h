#pragma once

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;

namespace kemrul {

// The motor picker: the driver definitions of the definitions folder, one of which OK loads into
// the axis whose "Vybrat motor" opened it.
class MotorPickerDialog : public QDialog
{
    Q_OBJECT
public:
    // `load` does OK's work for an axis and a definition's full path (empty with no selection).
    using Load = std::function<void(int axis, const QString &path)>;

    explicit MotorPickerDialog(Load load, QWidget *parent = nullptr);

    // Lists the definitions anew and shows the dialog modally for the axis (0..3).
    int execForAxis(int axis);
    // The axis of the last execForAxis.
    int axis() const { return m_axis; }
    // Full path of the selected entry; empty with none.
    QString selectedPath() const;
    void refreshList();

    QListWidget *FlBoxMotorSel = nullptr;
    QPushButton *SbtnOk = nullptr;
    QPushButton *SbtnSaveDrvDef = nullptr; // "Cancel"

public slots:
    void SbtnOkClick();

private:
    Load m_load;
    int m_axis = 0;
};

} // namespace kemrul
