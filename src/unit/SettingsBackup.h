#pragma once

#include "base/RunState.h"
#include "unit/SettingsFile.h"

#include <QDateTime>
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

// Commands of the engine's last transaction the unit did not confirm: never answered, or
// answered without the accepted status "0".
QStringList UnconfirmedCommands(const TransactionEngine &engine);

// The folder of the automatic backups: "backups" in the definitions folder.
QString BackupsFolder();
constexpr int KeptBackups = 50;

// Writes `settings` into `folder` as <model>-<ID>-<time>.kset (time `now`), then deletes all
// but the KeptBackups newest *.kset there. Returns the path; throws Error when it cannot write.
QString WriteAutomaticBackup(const SettingsFile &settings, const QString &folder, const QDateTime &now);

// Before a save from the window: keeps the settings of the last read as an automatic backup.
// False when the backup could not be written and the operator chose not to save without it.
bool KeepBackupBeforeSave(UnitWindow &window);

// "Zálohovat nastavení jednotky…": identify, read into a store (the controls stay as they are),
// write the chosen file.
void BackupUnitSettings(UnitWindow &window);

// "Obnovit nastavení jednotky…": the chosen file into the controls, save, read back and compare.
void RestoreUnitSettings(UnitWindow &window);

} // namespace kemrul
