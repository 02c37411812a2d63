#pragma once

#include "base/RunState.h"
#include "unit/AutomaticBackup.h"
#include "unit/SettingsFile.h"

#include <QString>
#include <QStringList>

namespace kemrul {

class ControlStore;
class TransactionEngine;
class UnitWindow;

// Reads the identified unit's settings into `store` the way the window's read does: the "read"
// transaction, the decoder, normalisation. `state` is the engine's; the decoder works on a copy
// of it, so only the store's own state takes what the handlers keep. True when every command
// was answered and the read ran to its end.
bool ReadSettingsIntoStore(TransactionEngine &engine, RunState &state, ControlStore &store);

// The folder every settings-file dialog starts in: the last one a settings file was chosen in
// during this run, the automatic backups' folder before that (created when missing).
QString SettingsFilesFolder();
// An empty name forgets the folder.
void RememberSettingsFolder(const QString &chosenFile);
// A settings file named without an extension gets ".kset".
QString WithSettingsSuffix(const QString &path);

// "Zálohovat nastavení jednotky…": identify, read into a store (the controls stay as they are),
// write the chosen file.
void BackupUnitSettings(UnitWindow &window);

// "Obnovit nastavení jednotky…": the chosen file into the controls, save, read back and compare.
void RestoreUnitSettings(UnitWindow &window);

} // namespace kemrul
