#pragma once

#include "unit/SettingsFile.h"

#include <QDateTime>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

namespace kemrul {

class UnitWindow;

// The folder of the automatic backups: "backups" in the definitions folder.
QString BackupsFolder();
constexpr int KeptBackups = 50;

// The automatic backups in `folder` (<model>-<ID>-<time>.kset), newest first; files the
// operator put there are not among them.
QFileInfoList AutomaticBackups(const QString &folder);

// Writes `settings` into `folder` as <model>-<ID>-<time>.kset (time `now`), then deletes all
// but the KeptBackups newest *.kset there. Returns the path; throws Error when it cannot write.
QString WriteAutomaticBackup(const SettingsFile &settings, const QString &folder, const QDateTime &now);

// Before a save from the window: keeps the settings of the last read as an automatic backup.
// False when the backup could not be written and the operator chose not to save without it.
bool KeepBackupBeforeSave(UnitWindow &window);

} // namespace kemrul
