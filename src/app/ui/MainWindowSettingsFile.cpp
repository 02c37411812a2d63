// Settings files in the window: open one (with no unit, edit it on its model's pages), save the
// window into one, compare the window with one and take over chosen values.

#include "app/ui/MainWindow.h"

#include "app/ui/CompareDialog.h"
#include "app/ui/UnitPictures.h"
#include "base/ActivityLog.h"
#include "base/Error.h"
#include "base/FileAccess.h"
#include "base/Prompter.h"
#include "base/ui/RadioGroup.h"
#include "unit/Identification.h"
#include "unit/RegisterMap.h"
#include "unit/SettingsBackup.h"
#include "unit/SettingsChanges.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>

namespace kemrul {

namespace {

// Operator texts.
const char *const kFilter = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Nastavení jednotky (*.kset)|*.kset");
// These texts are only marked for translation under the "kemrul::MainWindow" context; uiText looks
// them up at run time under that same context, and a text with no translation is shown as written.
const char *const kOpenTitle = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Otevřít soubor nastavení");
const char *const kSaveTitle = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Uložit soubor nastavení");
const char *const kCompareTitle = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Porovnat se souborem");
const char *const kFileTitle = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Kemrul config - soubor %1 (bez jednotky)");
const char *const kNothingShown = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Okno neukazuje nastavení žádné jednotky ani souboru.");
const char *const kSame = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Okno a soubor %1 mají stejné hodnoty.");
const char *const kSaved = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Nastavení uloženo do souboru %1");

QString uiText(const char *text)
{
    return QCoreApplication::translate("kemrul::MainWindow", text);
}

void message(const QString &text)
{
    prompter().message(MessageKind::Plain, text);
}

} // namespace

// There are two paths. With an identified unit on an open port, the file must fit that unit and
// its values become changes in the window. With no unit, the window takes on the file's model, and
// the file is held with its path for saveEditedFile.
void MainWindow::openSettingsFile()
{
    const QString tag = QStringLiteral("[FILE OPEN]");
    // This is asked before the file dialog, so on a refusal no file is asked for or read.
    if (!mayLoseChanges())
        return;
    const QString path = prompter().openFileName(uiText(kOpenTitle), uiText(kFilter), SettingsFilesFolder());
    if (path.isEmpty())
        return;
    RememberSettingsFolder(path);
    SettingsFile file;
    try {
        // A rejected file throws Error; it is logged with its path and shown, and the method
        // returns before anything is applied to the controls.
        file = ReadSettingsFile(path, &m_driverSettings);
    } catch (const Error &e) {
        WriteActivityLog(tag + QStringLiteral(":file rejected ") + nativePath(path));
        message(e.text());
        return;
    }

    if (m_state.PortOpen && m_state.UnitIdentified) {
        // With a unit, the file's values come into its window as changes the save writes.
        try {
            // The unit's identity goes in with a "0," prefix, the same form the no-unit path gives
            // its replies; a file of another model throws and nothing is applied.
            CheckSettingsFitUnit(file, m_state, QStringLiteral("0,") + EditVerKt->text());
        } catch (const Error &e) {
            WriteActivityLog(tag + QStringLiteral(":other model"));
            message(e.text());
            return;
        }
        WriteActivityLog(tag + QStringLiteral(":") + nativePath(path));
        apply(StepsOfSettings(file, m_state));
        m_driverSettings.apply(file, m_state);
        UpdateDriverLabels();
        refreshChangeMarks();
        return;
    }

    // No unit: the pages of the file's model, filled from the file.
    WriteActivityLog(tag + QStringLiteral(":") + nativePath(path) + QStringLiteral(" (no unit)"));
    // Replies built from the file for identifyFromReplies: item 0 holds the id and item 1 the
    // identity, each behind "0,". Item 1 also serves modelFromIdentity below.
    const QStringList replies{QStringLiteral("0,") + file.id, QStringLiteral("0,") + file.identity};
    const UiSteps profile = identifyFromReplies(replies, m_state);
    m_state.UnitIdentified = false; // no unit answered
    apply(profile);
    // The caption changes only for an identity that names a known model; otherwise the panel keeps
    // the caption it had.
    if (const std::optional<Model> model = modelFromIdentity(replies[1]))
        ui::captionUnitPictures(PanelUnitImg, ui::modelCaption(*model, m_state.HasMpg));
    const RunState caps = CapabilitiesOfIdentity(file.identity);
    apply(StepsOfSettings(file, caps));
    EditVerKt->setText(file.identity);
    EditKtID->setText(file.id);
    m_driverSettings.apply(file, caps);
    UpdateDriverLabels();
    // Together these mark the window as editing a file: saveEditedFile writes back to m_editedFile
    // without asking and takes the model from m_held.
    m_held = file;
    m_editedFile = path;
    setWindowTitle(uiText(kFileTitle).arg(QFileInfo(path).fileName()));
    refreshChangeMarks();
}

// Returns true only when a file was written; false when nothing is held, the save dialog is
// cancelled or writing throws.
bool MainWindow::saveEditedFile()
{
    if (!m_held) {
        message(uiText(kNothingShown));
        return false;
    }
    // The normalised values are put back into the controls before the second snapshot below, so
    // the file gets the values the window then shows.
    apply(NormaliseSettings(snapshot()));
    QString path = m_editedFile;
    if (path.isEmpty()) {
        const QString chosen = prompter().saveFileName(uiText(kSaveTitle), uiText(kFilter), SettingsFilesFolder());
        if (chosen.isEmpty())
            return false;
        RememberSettingsFolder(chosen);
        path = WithSettingsSuffix(chosen);
    }
    // Capabilities, id and identity all come from the held file, so the written file keeps the
    // held file's model.
    const RunState caps = CapabilitiesOfIdentity(m_held->identity);
    const SettingsFile file = SettingsFromControls(snapshot(), caps, QStringLiteral("0,") + m_held->id,
                                                   QStringLiteral("0,") + m_held->identity, m_driverSettings.held(caps));
    try {
        WriteSettingsFile(path, file);
    } catch (const Error &e) {
        WriteActivityLog(QStringLiteral("[FILE SAVE]:not written ") + nativePath(path));
        message(e.text());
        return false;
    }
    WriteActivityLog(QStringLiteral("[FILE SAVE]:") + nativePath(path));
    // Only a save to the edited file replaces m_held. A save under a new name just reports the
    // path; m_editedFile stays empty, so the next save asks for a name again.
    if (!m_editedFile.isEmpty()) {
        m_held = file;
        refreshChangeMarks();
    } else {
        message(uiText(kSaved).arg(nativePath(path)));
    }
    return true;
}

// The held settings give the model. A chosen file is read and checked against it, the values that
// differ from the window are listed, and a non-blocking dialog lets the operator take over chosen
// ones.
void MainWindow::compareWithFile()
{
    const QString tag = QStringLiteral("[FILE COMPARE]");
    if (!m_held) {
        message(uiText(kNothingShown));
        return;
    }
    const QString path = prompter().openFileName(uiText(kCompareTitle), uiText(kFilter), SettingsFilesFolder());
    if (path.isEmpty())
        return;
    RememberSettingsFolder(path);
    SettingsFile file;
    const RunState caps = CapabilitiesOfIdentity(m_held->identity);
    try {
        file = ReadSettingsFile(path, &m_driverSettings);
        CheckSettingsFitUnit(file, caps, QStringLiteral("0,") + m_held->identity);
    } catch (const Error &e) {
        WriteActivityLog(tag + QStringLiteral(":file rejected ") + nativePath(path));
        message(e.text());
        return;
    }
    const std::vector<SettingDifference> differences = SettingsDifferences(file, snapshot(), caps, m_driverSettings.held(caps));
    WriteActivityLog(tag + QStringLiteral(":%1 differences ").arg(differences.size()) + nativePath(path));
    const QString name = QFileInfo(path).fileName();
    if (differences.empty()) {
        message(uiText(kSame).arg(name));
        return;
    }

    // Values as the operator sees them: the item a selector shows, not its index.
    const std::vector<SettingControl> controls = SettingControls(caps);
    auto shown = [&](const QString &key, const QString &value) {
        for (const SettingControl &c : controls) {
            if (c.key == key)
                return shownValue(c.kind, c.control, value);
        }
        return value;
    };
    // Gives the operator's name for a key. A grid column key such as "col.Start" gives "Vstupy: "
    // plus the translation of "Start", the field after the first dot. A checked option takes the
    // label of GrBoxStepPoolPol, and others take their control's label. An unknown key stays as it
    // is.
    auto label = [&](const QString &key) {
        for (const SettingControl &c : controls) {
            if (c.key != key)
                continue;
            if (c.kind == SettingKind::GridColumn)
                // The column's name in the key is also its heading on the inputs page.
                return tr("Vstupy: %1").arg(QCoreApplication::translate("kemrul::MainPages",
                                                                         key.section(QLatin1Char('.'), 1).toUtf8().constData()));
            if (c.kind == SettingKind::Checked)
                return OperatorLabel(this, QStringLiteral("GrBoxStepPoolPol"));
            return OperatorLabel(this, c.control);
        }
        return key;
    };
    std::vector<CompareDialog::Row> rows;
    for (const SettingDifference &d : differences)
        rows.push_back({d.key, label(d.key), shown(d.key, d.unitValue), shown(d.key, d.fileValue)});

    // open() returns at once and the dialog deletes itself when closed, so the accept handler
    // captures copies of file, caps and path instead of this method's locals.
    auto *dialog = new CompareDialog(name, rows, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, file, caps, path] {
        const QStringList keys = dialog->checkedKeys();
        apply(StepsOfSettings(file, caps, &keys));
        const std::vector<SettingLine> held = m_driverSettings.held(caps);
        SettingsFile drivers;
        drivers.settings = held;
        // Starting from the current held driver values, WithValuesOf gets the file and the checked
        // keys. Nothing is applied to the drivers unless at least one checked key is among the
        // held driver keys.
        bool driverKeys = false;
        for (const SettingLine &line : held)
            driverKeys = driverKeys || keys.contains(line.key);
        if (driverKeys) {
            m_driverSettings.apply(WithValuesOf(drivers, file, keys), caps);
            UpdateDriverLabels();
        }
        WriteActivityLog(QStringLiteral("[FILE COMPARE]:%1 values taken from ").arg(keys.size()) + nativePath(path));
        refreshChangeMarks();
    });
    dialog->open();
}

} // namespace kemrul
