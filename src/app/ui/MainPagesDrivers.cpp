// Page "Drivery": per axis the motor, its currents and microstepping, and the machine definition files.

#include "app/ui/MainPagesParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kemrul::ui::pages {

namespace {

QPushButton *button(const QString &name, const char *caption)
{
    auto *b = new QPushButton(pages::caption(caption));
    b->setObjectName(name);
    return b;
}

QLabel *valueLabel(const QString &name, const char *initial)
{
    auto *l = new QLabel(pages::caption(initial));
    l->setObjectName(name);
    l->setMinimumWidth(90);
    return l;
}

// Builds one axis box whose object names all end in the axis letter. For 'X' they are GrBoxDrvX,
// SbtnCfgmotX, LbMotorX, SbtnDrvCfgX, LbIrunX, LbIholdX, LbMresX, LabStateX and LbStateX.
QWidget *axisGroup(char axis)
{
    const QString a(QLatin1Char{axis});
    auto *box = new QGroupBox(QStringLiteral("Motor ") + a);
    box->setObjectName(QStringLiteral("GrBoxDrv") + a);
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(4);

    layout->addWidget(button(QStringLiteral("SbtnCfgmot") + a, QT_TRANSLATE_NOOP("kemrul::MainPages", "Vybrat motor")), 0, 0, 1, 2);
    auto *motor = valueLabel(QStringLiteral("LbMotor") + a, QT_TRANSLATE_NOOP("kemrul::MainPages", "neznámý"));
    motor->setAlignment(Qt::AlignCenter);
    layout->addWidget(motor, 1, 0, 1, 2);
    layout->addWidget(button(QStringLiteral("SbtnDrvCfg") + a, QT_TRANSLATE_NOOP("kemrul::MainPages", "Změnit")), 2, 0, 1, 2);

    struct Row
    {
        const char *caption, *stem;
    };
    static constexpr Row Rows[] = {{"IRun", "LbIrun"}, {"IHold", "LbIhold"}, {"MRES", "LbMres"}};
    // Rows 0 to 2 hold the motor button, the motor label and the change button, so the value rows
    // start at 3. Each value label starts as "-".
    int row = 3;
    for (const Row &r : Rows) {
        layout->addWidget(label(r.caption), row, 0);
        layout->addWidget(valueLabel(QLatin1String(r.stem) + a, "-"), row, 1);
        ++row;
    }
    auto *stateCaption = new QLabel(caption(QT_TRANSLATE_NOOP("kemrul::MainPages", "Stav")));
    stateCaption->setObjectName(QStringLiteral("LabState") + a);
    layout->addWidget(stateCaption, row, 0);
    layout->addWidget(valueLabel(QStringLiteral("LbState") + a, ""), row, 1);
    // After the loop, row is 6 and holds the state. Row 7 absorbs the spare height so the content
    // stays at the top, and column 1 takes the spare width for the value labels.
    layout->setRowStretch(row + 1, 1);
    layout->setColumnStretch(1, 1);
    return box;
}

// Builds a file list with load and save buttons under it, inside a group box named GrBoxMachDef.
QWidget *machineFiles()
{
    auto *box = groupBox("GrBoxMachDef", QT_TRANSLATE_NOOP("kemrul::MainPages", "Definice stroje"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *files = new QListWidget;
    files->setObjectName(QStringLiteral("FLBoxMach"));
    layout->addWidget(files);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("SbtnLoadDrvDef"), "Načíst"));
    buttons->addWidget(button(QStringLiteral("SbtnSaveDrvDef"), "Uložit"));
    layout->addLayout(buttons);
    return box;
}

} // namespace

QWidget *buildDriversPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(6, 6, 6, 6);
    columns->setSpacing(8);
    // The four axis boxes and the machine file box each get stretch 1, so the five share the width
    // equally. The axis boxes are top-aligned instead of stretched in height.
    for (char axis : {'X', 'Y', 'Z', 'A'})
        columns->addWidget(axisGroup(axis), 1, Qt::AlignTop);
    columns->addWidget(machineFiles(), 1);
    return page;
}

} // namespace kemrul::ui::pages
