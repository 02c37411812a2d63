/*
 * Backs up a connected unit's settings to a settings file and restores them from one. Both paths
 * first check that a port is open and identify the unit through the window. They then read
 * settings through the window's transaction engine into a scratch ControlStore, so the window's
 * own controls stay as they are. PollPause keeps the inputs-page poll off while the engine is
 * busy. Backup writes a file built from that store. Restore parses and checks the file, asks for
 * confirmation, pushes the file into the window's controls and saves them, then reads the unit
 * back and reports every key whose value differs from the file.
 */
#include "unit/SettingsBackup.h"

#include "base/ActivityLog.h"
#include "base/Error.h"
#include "base/Prompter.h"
#include "protocol/Transaction.h"
#include "unit/ControlStore.h"
#include "unit/ReadDecoder.h"
#include "unit/RegisterMap.h"
#include "unit/SettingsFlows.h"
#include "unit/UnitWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kemrul {

namespace {

// PollPause stops and restarts the poll timer only when the window shows this page.
constexpr int kInputsPage = 1;

// QT_TRANSLATE_NOOP only marks these strings for translation; each is translated with
// QCoreApplication::translate where it is shown, so the literal stays the lookup key.
const char *const kFilter = QT_TRANSLATE_NOOP("kemrul::SettingsBackup", "Nastavení jednotky (*.kset)|*.kset");
const char *const kNoPort = QT_TRANSLATE_NOOP("kemrul::SettingsBackup", "Není otevřen žádný port");
const char *const kNoUnit = QT_TRANSLATE_NOOP("kemrul::SettingsBackup", "Jednotka nekomunikuje nebo není podporována");

void message(const QString &text)
{
    prompter().message(MessageKind::Plain, text);
}

// Pairs each reply with the command of the same index. Commands left without a reply are not
// logged. Any extra reply is logged with an empty command, because value() gives an empty string
// past the end.
void logExchanges(const TransactionEngine &engine)
{
    for (int i = 0; i < engine.ReplyList.size(); ++i)
        WriteActivityLog(engine.CommandList.value(i) + QStringLiteral(" = ") + engine.ReplyList[i]);
}

// The input poll stops for an exchange on the inputs page and starts again after it, as the
// read and the save do it.
class PollPause
{
public:
    // Whether the inputs page was active is stored once, here. The destructor relies on this flag,
    // not on the page shown by then, so a page change during the exchange still restarts a poll
    // this guard stopped.
    explicit PollPause(UnitWindow &window) : m_window(window), m_inputsPage(window.activePageIndex() == kInputsPage)
    {
        if (m_inputsPage)
            m_window.setPollTimerEnabled(false);
    }
    // Restarts the poll only if it was stopped here and the unit has an MPG; without an MPG the
    // timer stays off after the exchange.
    ~PollPause()
    {
        RunState &state = m_window.state();
        if (m_inputsPage && state.HasMpg) {
            m_window.setPollTimerEnabled(true);
            state.CurrentOperation = QStringLiteral("stav");
        }
    }
    // Not copyable, so each pause restarts the timer at most once.
    PollPause(const PollPause &) = delete;
    PollPause &operator=(const PollPause &) = delete;

private:
    UnitWindow &m_window;
    bool m_inputsPage;
};

// Identifies the unit for a backup or restore; false (told and logged) when there is none.
bool identified(UnitWindow &window, const QString &tag)
{
    RunState &state = window.state();
    if (!state.PortOpen) {
        WriteActivityLog(tag + QStringLiteral(":no com open"));
        message(QCoreApplication::translate("kemrul::SettingsBackup", kNoPort));
        return false;
    }
    // The identification replies stay in the engine's ReplyList. Callers read them right after
    // this check: the first entry as the ID reply and the second as the identity reply.
    window.IdentifyUnit();
    if (!state.UnitIdentified) {
        WriteActivityLog(tag + QStringLiteral(":com not OK"));
        message(QCoreApplication::translate("kemrul::SettingsBackup", kNoUnit));
        return false;
    }
    return true;
}

// Function-local static: it starts empty and lasts for the run. An empty value means no folder has
// been chosen yet.
QString &lastSettingsFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString SettingsFilesFolder()
{
    // A remembered folder that no longer exists, or is not a directory, is passed over in favour
    // of the backups folder.
    if (!lastSettingsFolder().isEmpty() && QFileInfo(lastSettingsFolder()).isDir())
        return lastSettingsFolder();
    const QString backups = BackupsFolder();
    // Created so that the dialog opens in a folder that exists.
    QDir().mkpath(backups);
    return backups;
}

void RememberSettingsFolder(const QString &chosenFile)
{
    // Keeps the chosen file's absolute folder, not the file itself.
    lastSettingsFolder() = chosenFile.isEmpty() ? QString() : QFileInfo(chosenFile).absolutePath();
}

QString WithSettingsSuffix(const QString &path)
{
    // Only a missing suffix is added: "unit" becomes "unit.kset", while "unit.txt" and "unit.kset"
    // stay as they are.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".kset") : path;
}

bool ReadSettingsIntoStore(TransactionEngine &engine, RunState &state, ControlStore &store)
{
    // Set before the transaction so that the exchange runs as the read.
    state.CurrentOperation = QStringLiteral("read");
    engine.RunTransaction();
    // Completeness is counted before decoding. A unit that stops answering partway leaves
    // ReplyList shorter than CommandList.
    const bool complete = engine.ReplyList.size() == engine.CommandList.size();
    RunState decodeState = state;
    const ReadDecode decoded = DecodeRead(engine.ReplyList, store.controls(), decodeState);
    // The steps are applied even when decoding ends early, so the store then holds whatever was
    // decoded up to that point.
    store.apply(decoded.steps);
    if (decoded.endedEarly)
        return false;
    // The numeric edits exist only with an MPG, and only a complete read fills all of them; an
    // edit never filled is no value to correct.
    if (complete && state.HasMpg)
        store.apply(NormaliseSettings(store.controls()));
    // Cleared only on the paths that reach this point; an early end returns before it.
    state.CurrentOperation.clear();
    return complete;
}

void BackupUnitSettings(UnitWindow &window)
{
    const QString tag = QStringLiteral("[QDX BACKUP]");
    if (!identified(window, tag))
        return;
    TransactionEngine &engine = window.engine();
    // Copied now because the read below refills ReplyList, which would lose the ID and identity
    // replies.
    const QStringList identification = engine.ReplyList;
    // The operator's own backups go beside the definitions, apart from the automatic ones.
    const QString chosen = prompter().saveFileName(
        QCoreApplication::translate("kemrul::SettingsBackup", "Zálohovat nastavení jednotky"),
        QCoreApplication::translate("kemrul::SettingsBackup", kFilter),
        SettingsFilesFolder());
    if (chosen.isEmpty())
        return;
    // Remembered before the suffix is added; the folder is the same either way.
    RememberSettingsFolder(chosen);
    const QString path = WithSettingsSuffix(chosen);

    RunState &state = window.state();
    // The store works on a copy of the state, so the window's controls are not touched. The engine
    // and the decoder still get the real state.
    RunState scratch = state;
    ControlStore store(scratch);
    SettingsSection *section = window.settingsSection();
    std::vector<SettingLine> sectionLines;
    bool complete = false;
    {
        // The block scope ends the pause as soon as the exchange is done, before any message box
        // is shown.
        const PollPause pause(window);
        WriteActivityLog(tag);
        complete = ReadSettingsIntoStore(engine, state, store);
        logExchanges(engine);
        // The section reads only after a complete main read. A failed section read also blocks the
        // backup.
        if (complete && section)
            complete = section->readFromUnit(state, sectionLines);
    }
    // No file is written from a partial read.
    if (!complete) {
        message(QCoreApplication::translate("kemrul::SettingsBackup",
                                            "Záloha nevznikla: jednotka neodpověděla na všechny příkazy čtení."));
        return;
    }
    // value() gives empty strings if the identification returned fewer than two replies.
    const SettingsFile file = SettingsFromControls(store.controls(), state, identification.value(0),
                                                   identification.value(1), sectionLines);
    // WriteSettingsFile throws Error on failure and nothing here catches it, so the window's copy,
    // the log line and the success message follow only a written file.
    WriteSettingsFile(path, file);
    // lastReadSettings may return null. When it returns a holder, this file becomes the window's
    // last read settings.
    if (std::optional<SettingsFile> *kept = window.lastReadSettings())
        *kept = file;
    window.settingsHeld(file);
    WriteActivityLog(tag + QStringLiteral(":") + QDir::toNativeSeparators(path));
    message(QCoreApplication::translate("kemrul::SettingsBackup", "Nastavení jednotky uloženo do souboru %1")
                .arg(QDir::toNativeSeparators(path)));
}

void RestoreUnitSettings(UnitWindow &window)
{
    const QString tag = QStringLiteral("[QDX RESTORE]");
    RunState &state = window.state();
    // The port is checked before the dialog, but identification waits until the file has parsed,
    // so a rejected file costs no exchange with the unit.
    if (!state.PortOpen) {
        WriteActivityLog(tag + QStringLiteral(":no com open"));
        message(QCoreApplication::translate("kemrul::SettingsBackup", kNoPort));
        return;
    }
    const QString path = prompter().openFileName(
        QCoreApplication::translate("kemrul::SettingsBackup", "Obnovit nastavení jednotky"),
        QCoreApplication::translate("kemrul::SettingsBackup", kFilter),
        SettingsFilesFolder());
    if (path.isEmpty())
        return;
    RememberSettingsFolder(path);
    SettingsSection *section = window.settingsSection();
    SettingsFile file;
    try {
        // Any problem with the file throws Error with a message for the operator, and nothing from
        // the file is used.
        file = ReadSettingsFile(path, section);
    } catch (const Error &e) {
        WriteActivityLog(tag + QStringLiteral(":file rejected ") + QDir::toNativeSeparators(path));
        message(e.text());
        return;
    }
    if (!identified(window, tag))
        return;
    try {
        // Uses the identity reply from the identification just run. A different model, MPG
        // presence or pin assignability throws before anything is written.
        CheckSettingsFitUnit(file, state, window.engine().ReplyList.value(1));
    } catch (const Error &e) {
        WriteActivityLog(tag + QStringLiteral(":other model"));
        message(e.text());
        return;
    }
    // Copied for the question text. mid(2) drops each reply's first two characters, as
    // SettingsFromControls does when it stores ID and identity.
    const QStringList identification = window.engine().ReplyList;
    if (!prompter().confirm(MessageKind::Warning,
                            QCoreApplication::translate("kemrul::SettingsBackup",
                                                        "Zapsat nastavení ze souboru %1 do jednotky %2 (ID %3)?")
                                .arg(QFileInfo(path).fileName(), UnitName(state, identification.value(1).mid(2)),
                                     identification.value(0).mid(2)))) {
        WriteActivityLog(tag + QStringLiteral(":not confirmed"));
        return;
    }

    WriteActivityLog(tag + QStringLiteral(":") + QDir::toNativeSeparators(path));
    // The file's values go into the window's controls in read-list order, then the section's
    // lines. SaveSettings then writes what the controls hold.
    window.apply(StepsOfSettings(file, state));
    if (section)
        section->apply(file, state);
    const SaveOutcome saved = SaveSettings(window, false);
    // Stops here without a message of its own when nothing was sent.
    if (!saved.sent)
        return;
    // Commands the unit did not confirm end the restore before verification. The list is both
    // logged and shown.
    if (!saved.unconfirmed.isEmpty()) {
        WriteActivityLog(tag + QStringLiteral(":not confirmed ") + saved.unconfirmed.join(QLatin1Char(' ')));
        message(QCoreApplication::translate("kemrul::SettingsBackup",
                                            "Obnovení nedokončeno. Jednotka nepotvrdila tyto příkazy:\n%1")
                    .arg(ListedLines(saved.unconfirmed)));
        return;
    }

    // Verification reads into a fresh store on a copy of the state, so the controls keep the
    // file's values whatever the unit returns.
    RunState scratch = state;
    ControlStore unit(scratch);
    std::vector<SettingLine> sectionLines;
    bool complete = false;
    {
        const PollPause pause(window);
        WriteActivityLog(QStringLiteral("[QDX VERIFY]"));
        complete = ReadSettingsIntoStore(window.engine(), state, unit);
        logExchanges(window.engine());
        if (complete && section)
            complete = section->readFromUnit(state, sectionLines);
    }
    if (!complete) {
        message(QCoreApplication::translate(
            "kemrul::SettingsBackup",
            "Nastavení zapsáno, ale ověření se nezdařilo: jednotka neodpověděla na všechny příkazy čtení."));
        return;
    }
    // Compares the read-back controls and section lines with the file, key by key.
    const std::vector<SettingDifference> differences = SettingsDifferences(file, unit.controls(), state, sectionLines);
    if (differences.empty()) {
        WriteActivityLog(QStringLiteral("[QDX VERIFY]:OK"));
        message(QCoreApplication::translate("kemrul::SettingsBackup", "Nastavení obnoveno a ověřeno"));
        return;
    }
    QStringList lines;
    // One readable line per differing key, with the unit's value first and the file's value
    // second.
    for (const SettingDifference &d : differences)
        lines << QCoreApplication::translate("kemrul::SettingsBackup", "%1: jednotka \"%2\", soubor \"%3\"")
                     .arg(d.key, d.unitValue, d.fileValue);
    WriteActivityLog(QStringLiteral("[QDX VERIFY]:%1 differences").arg(differences.size()));
    message(QCoreApplication::translate("kemrul::SettingsBackup", "Jednotka po obnovení drží jiné hodnoty než soubor:\n%1")
                .arg(ListedLines(lines)));
}

} // namespace kemrul
