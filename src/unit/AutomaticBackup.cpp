/*
 * Keeps the settings last read from a unit as a timestamped .kset file in a backups folder before
 * a save. WriteAutomaticBackup writes the file under a free name and reads it back to check it.
 * Only then does it delete automatic backups beyond the KeptBackups newest. AutomaticBackups finds
 * those backups by name pattern and sorts them newest first, which the pruning depends on.
 * KeepBackupBeforeSave logs the outcome and lets the operator decide whether a failed backup stops
 * the save.
 */
#include "unit/AutomaticBackup.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Conversions.h"
#include "base/Error.h"
#include "base/FileAccess.h"
#include "base/Prompter.h"
#include "unit/UnitWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kemrul {

namespace {

// Characters of a unit ID that may stand in a file name on every platform.
QString fileNamePart(const QString &text)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]"));
    QString part = CutText(text, 16);
    // Characters other than letters, digits, "_" and "-" become "_" ("AB 1/2" gives "AB_1_2"), so
    // the ID part always fits the pattern AutomaticBackups looks for; an empty result becomes
    // "bezID".
    part.replace(other, QStringLiteral("_"));
    return part.isEmpty() ? QStringLiteral("bezID") : part;
}

} // namespace

QString BackupsFolder()
{
    return paths::definitionsFolder() + QStringLiteral("/backups");
}

QFileInfoList AutomaticBackups(const QString &folder)
{
    // Only the automatic backups count: a file the operator put there is not one of them.
    static const QRegularExpression automatic(QStringLiteral("^[A-Z0-9]+-[A-Za-z0-9_-]+-\\d{8}-\\d{6}(-\\d+)?\\.kset$"));
    QFileInfoList backups;
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.kset")}, QDir::Files)) {
        if (automatic.match(info.fileName()).hasMatch())
            backups << info;
    }
    std::sort(backups.begin(), backups.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        // Equal modification times fall back to the file name in descending order, so the order is
        // fixed.
        return ta != tb ? ta > tb : a.fileName() > b.fileName();
    });
    return backups;
}

QString WriteAutomaticBackup(const SettingsFile &settings, const QString &folder, const QDateTime &now)
{
    if (!QDir().mkpath(folder))
        throw Error(QCoreApplication::translate("kemrul::AutomaticBackup", "Nelze vytvořit složku záloh: %1")
                        .arg(nativePath(folder)));
    const QString stem = QStringLiteral("%1/%2-%3-%4").arg(folder, settings.model, fileNamePart(settings.id),
                                                           now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = stem + QStringLiteral(".kset");
    // A second backup within the same second gets "-2", then "-3" and so on, up to the first free
    // name.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1-%2.kset").arg(stem).arg(n);
    SettingsFile file = settings;
    file.created = now.toUTC().toString(Qt::ISODate);
    WriteSettingsFile(path, file);
    // Old backups go only for a new one that is there whole.
    QFile written(path);
    QString reason;
    // A file that cannot be opened, or that differs byte for byte from the expected text, is
    // deleted, and no older backup is removed.
    if (!openRegularFile(written, reason) || written.readAll() != SettingsFileText(file)) {
        written.close();
        QFile::remove(path);
        throw Error(QCoreApplication::translate("kemrul::AutomaticBackup", "Zálohu nelze přečíst zpět: %1%2")
                        .arg(nativePath(path), reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    }

    // The folder is listed after writing, so the new file counts among the KeptBackups (50) kept;
    // it is spared even when its time sorts it further down.
    const QFileInfoList backups = AutomaticBackups(folder);
    for (int i = KeptBackups; i < backups.size(); ++i) {
        if (backups[i].absoluteFilePath() != QFileInfo(path).absoluteFilePath())
            QFile::remove(backups[i].absoluteFilePath());
    }
    return path;
}

bool KeepBackupBeforeSave(UnitWindow &window)
{
    const std::optional<SettingsFile> *kept = window.lastReadSettings();
    // No settings have been read yet, so there is nothing to keep and the save goes on.
    if (!kept || !*kept)
        return true;
    try {
        const QString path = WriteAutomaticBackup(**kept, BackupsFolder(), QDateTime::currentDateTime());
        WriteActivityLog(QStringLiteral("[QDX BACKUP]:") + nativePath(path));
        return true;
    } catch (const Error &e) {
        WriteActivityLog(QStringLiteral("[QDX BACKUP]:not written"));
        return prompter().ask(QCoreApplication::translate("kemrul::AutomaticBackup",
                                                          "Zálohu nastavení přečtených z jednotky nelze zapsat:\n%1\n\n"
                                                          "Uložit do jednotky i bez zálohy?")
                                  .arg(e.text()));
    }
}

} // namespace kemrul
