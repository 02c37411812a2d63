/*
 * Builds a modal picker that lists the driver definition files of the definitions folder and hands
 * the chosen one to a callback. execForAxis records the axis, lists the files again and runs the
 * dialog. OK passes that axis and the selected file's full path to the callback and then accepts.
 * The button captioned "Cancel" only rejects.
 */
#include "files/ui/MotorPickerDialog.h"

#include "base/AppPaths.h"
#include "driver/DriverDefinition.h"
#include "files/DefinitionFiles.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kemrul {

MotorPickerDialog::MotorPickerDialog(Load load, QWidget *parent) : QDialog(parent), m_load(std::move(load))
{
    setObjectName(QStringLiteral("MotorSelDialog"));
    setWindowTitle(tr("MotorSelDialog"));
    setModal(true);

    FlBoxMotorSel = new QListWidget(this);
    FlBoxMotorSel->setObjectName(QStringLiteral("FlBoxMotorSel"));
    SbtnOk = new QPushButton(tr("OK"), this);
    SbtnOk->setObjectName(QStringLiteral("SbtnOk"));
    SbtnSaveDrvDef = new QPushButton(tr("Cancel"), this);
    SbtnSaveDrvDef->setObjectName(QStringLiteral("SbtnSaveDrvDef"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SbtnOk);
    buttons->addWidget(SbtnSaveDrvDef);
    auto *column = new QVBoxLayout(this);
    column->addWidget(FlBoxMotorSel, 1);
    column->addLayout(buttons);
    resize(260, 300);

    connect(SbtnOk, &QPushButton::clicked, this, &MotorPickerDialog::SbtnOkClick);
    // Cancel closes the dialog without calling the load callback.
    connect(SbtnSaveDrvDef, &QPushButton::clicked, this, &QDialog::reject);
    refreshList();
}

void MotorPickerDialog::refreshList()
{
    // The driver dialog may have saved new definitions since the last showing.
    FlBoxMotorSel->clear();
    FlBoxMotorSel->addItems(DefinitionFileNames(DriverDefinitionExtension));
}

int MotorPickerDialog::execForAxis(int axis)
{
    m_axis = axis;
    refreshList();
    return exec();
}

QString MotorPickerDialog::selectedPath() const
{
    const QList<QListWidgetItem *> selected = FlBoxMotorSel->selectedItems();
    if (selected.isEmpty())
        return {};
    // The list shows bare file names, so the full path is the definitions folder plus the entry's
    // text.
    return paths::definitionsFolder() + QLatin1Char('/') + selected.first()->text();
}

void MotorPickerDialog::SbtnOkClick()
{
    // The callback runs before accept(), while the dialog is still shown, and gets an empty path
    // when nothing is selected; an empty callback is skipped.
    if (m_load)
        m_load(m_axis, selectedPath());
    accept();
}

} // namespace kemrul
