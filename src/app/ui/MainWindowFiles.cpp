/*
 * Connects the main window's definition-file lists and buttons. Pin and machine definitions are
 * loaded from the name selected in their list and saved under it, and the lists are refilled after
 * each save so a new file shows up. The Pelmar import and the per-axis motor picker also run from
 * buttons. A DefinitionFiles object parented to the window keeps what must last between clicks:
 * the import inputs and the motor picker, created on first use. connectDefinitionFiles binds each
 * named button to one of its methods and skips any button the window does not have.
 */
#include "app/ui/MainWindow.h"
#include "files/DefinitionFiles.h"
#include "files/MachineDefinition.h"
#include "files/PelmarImport.h"
#include "files/PinDefinition.h"
#include "files/ui/MotorPickerDialog.h"
#include "driver/DriverHost.h"
#include "base/Prompter.h"
#include "unit/SharedPins.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPushButton>

namespace kemrul::ui {

namespace {

// Pairs a list control's name with the file format it lists; kLists drives refreshDefinitionLists.
struct DefinitionList
{
    const char *list;
    const DefinitionFormat *format;
};

const DefinitionList kLists[] = {
    {"FLBoxDef", &PinDefinitionFormat},
    {"FLBoxMach", &MachineDefinitionFormat},
};

// Gives the first selected item's text, or an empty name when the list is absent or nothing is
// selected; the empty name still goes on to DefinitionPathToLoad or DefinitionPathToSave.
QString selectedName(MainWindow &window, const char *list)
{
    auto *box = window.control<QListWidget>(QLatin1String(list));
    if (!box)
        return {};
    const QList<QListWidgetItem *> selected = box->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// Clears the list before refilling it, so names of deleted files drop out and none appear twice.
void refreshList(MainWindow &window, const char *list, const DefinitionFormat &format)
{
    if (auto *box = window.control<QListWidget>(QLatin1String(list))) {
        box->clear();
        box->addItems(DefinitionFileNames(format));
    }
}

// State the buttons keep between clicks, owned by the window.
class DefinitionFiles : public QObject
{
public:
    // Parented to the window, so Qt deletes it with the window and the m_window reference stays
    // valid for its whole life.
    explicit DefinitionFiles(MainWindow &window) : QObject(&window), m_window(window) {}

    void loadPins()
    {
        const QString path = DefinitionPathToLoad(selectedName(m_window, "FLBoxDef"));
        if (path.isEmpty())
            return;
        QStringList unlisted;
        // ReadPinDefinition fills `unlisted` with the pins no list offers; the warning shows one
        // per line after the file's steps are applied.
        m_window.apply(ReadPinDefinition(path, &unlisted));
        if (!unlisted.isEmpty()) {
            prompter().message(MessageKind::Warning,
                               MainWindow::tr("Tyto piny žádný seznam nemá, výběr je „není“:\n%1").arg(unlisted.join(QLatin1Char('\n'))));
        }
    }

    void savePins()
    {
        // The operator may cancel on shared pins; the write takes a fresh snapshot of the
        // controls.
        const std::vector<SharedPin> shared = SharedOutputPins(m_window.snapshot());
        if (!shared.empty()
            && !prompter().confirm(MessageKind::Warning, MainWindow::tr("Více výstupů má stejný pin:\n%1\n\nPřesto uložit soubor?")
                                                             .arg(SharedPinsText(shared))))
            return;
        const QString path = DefinitionPathToSave(selectedName(m_window, "FLBoxDef"), PinDefinitionFormat);
        if (!path.isEmpty())
            WritePinDefinition(path, m_window.snapshot());
        // Refreshed even when no path was chosen, which is harmless.
        refreshList(m_window, "FLBoxDef", PinDefinitionFormat);
    }

    void importPelmar()
    {
        // Only a unit with an MPG imports; the others only log that.
        if (m_window.state().HasMpg && !m_window.mayLoseChanges())
            return;
        ImportPelmarConfiguration(m_window, m_inputs);
    }

    void loadMachine()
    {
        const QString path = DefinitionPathToLoad(selectedName(m_window, "FLBoxMach"));
        if (!path.isEmpty())
            LoadMachineDefinition(m_window, path);
    }

    void saveMachine()
    {
        const QString path = DefinitionPathToSave(selectedName(m_window, "FLBoxMach"), MachineDefinitionFormat);
        if (!path.isEmpty())
            WriteMachineDefinition(path, driverConfigs());
        refreshList(m_window, "FLBoxMach", MachineDefinitionFormat);
    }

    void pickMotor(int axis) { motorPicker().execForAxis(axis); }

    // Created on first use and parented to the window; its callback loads the picked motor file
    // into the given axis of the window.
    MotorPickerDialog &motorPicker()
    {
        if (!m_motorPicker) {
            m_motorPicker = new MotorPickerDialog(
                [this](int axis, const QString &path) {
                    LoadMotorDefinition(m_window, &m_window, axis, path);
                },
                &m_window);
        }
        return *m_motorPicker;
    }

private:
    MainWindow &m_window;
    PelmarInputs m_inputs;
    MotorPickerDialog *m_motorPicker = nullptr;
};

// `handler` is a pointer to a DefinitionFiles member, called on `files`; using `files` as the
// connection context ends the connection when that object is destroyed.
template <typename Handler>
void onClick(MainWindow &window, const char *button, DefinitionFiles *files, Handler handler)
{
    if (auto *b = window.control<QAbstractButton>(QLatin1String(button)))
        QObject::connect(b, &QAbstractButton::clicked, files, [files, handler] { (files->*handler)(); });
}

} // namespace

} // namespace kemrul::ui

namespace kemrul {

using ui::DefinitionFiles;

void MainWindow::connectDefinitionFiles()
{
    MainWindow &window = *this;
    auto *files = new DefinitionFiles(window);
    ui::onClick(window, "SPINDLEPWM", files, &DefinitionFiles::loadPins);
    ui::onClick(window, "SbtnSaveDef", files, &DefinitionFiles::savePins);
    ui::onClick(window, "ReadCFG", files, &DefinitionFiles::importPelmar);
    ui::onClick(window, "SbtnLoadDrvDef", files, &DefinitionFiles::loadMachine);
    ui::onClick(window, "SbtnSaveDrvDef", files, &DefinitionFiles::saveMachine);
    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        // One button per driver axis, named by the axis letter; a missing one leaves that axis
        // without a picker.
        const QString button = QStringLiteral("SbtnCfgmot") + QLatin1Char(DriverAxisLetters[axis]);
        if (auto *b = window.control<QAbstractButton>(button))
            QObject::connect(b, &QAbstractButton::clicked, files, [files, axis] { files->pickMotor(axis); });
    }
}

void MainWindow::refreshDefinitionLists()
{
    MainWindow &window = *this;
    for (const ui::DefinitionList &list : ui::kLists)
        ui::refreshList(window, list.list, *list.format);
}

void MainWindow::UpdateDriverLabels()
{
    apply(DriverLabelSteps(driverConfigs()));
    // Goes through the event loop, so several label updates in a row cost one recount.
    scheduleChangeMarks(); // the driver records may have changed under the labels
}

} // namespace kemrul
