#include "base/AppPaths.h"

#include "base/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace kemrul::paths {

namespace {

QString withoutTrailingSeparator(const QString &path)
{
    // cleanPath drops trailing separators but keeps a root ("/", "C:/").
    return QDir::cleanPath(path);
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (tools, early start) ask the system.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.symLinkTarget()).absolutePath();
    return QDir::currentPath();
}

// Shared by the window and kemrulctl, whatever each program calls itself.
QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kemrulconfig");
}

// An installed copy has its data beside the executable's folder; it is never the place to
// write, even where the system lets us (an administrator's run).
QString installedData(const QString &executableFolder)
{
    return executableFolder + QStringLiteral("/../share/kemrulconfig");
}

} // namespace

QString applicationFolderFor(const QString &executableFolder, const QString &userFolder)
{
    const QFileInfo folder(executableFolder);
    if (folder.isDir() && folder.isWritable() && !QFileInfo(installedData(executableFolder)).isDir())
        return withoutTrailingSeparator(executableFolder);
    return withoutTrailingSeparator(userFolder);
}

QString samplesFolder(const QString &executableFolder)
{
    const QString samples = installedData(executableFolder) + QStringLiteral("/def");
    return QFileInfo(samples).isDir() ? QDir::cleanPath(samples) : QString();
}

QString applicationFolder()
{
    const QString home = qEnvironmentVariable("KEMRUL_HOME");
    if (!home.isEmpty())
        return withoutTrailingSeparator(QFileInfo(home).absoluteFilePath());
    return applicationFolderFor(executableFolder(), userDataFolder());
}

QString definitionsFolder()
{
    return applicationFolder() + QStringLiteral("/def");
}

QString activityLogPath()
{
    return applicationFolder() + QStringLiteral("/kemrulconfig.log");
}

bool ensureDefinitionsFolder()
{
    const QString folder = definitionsFolder();
    if (QFileInfo(folder).isDir())
        return true;
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir()) {
        // A new folder starts with the samples; the operator's own files are never replaced.
        const QString samples = samplesFolder(executableFolder());
        if (!samples.isEmpty()) {
            for (const QString &name : QDir(samples).entryList(QDir::Files))
                QFile::copy(samples + QLatin1Char('/') + name, folder + QLatin1Char('/') + name);
        }
        return true;
    }
    // Once per folder and run: callers may check before every file they write.
    static QSet<QString> reported;
    if (!reported.contains(folder)) {
        reported.insert(folder);
        prompter().message(MessageKind::Warning,
                           QCoreApplication::translate("kemrul::AppPaths", "Nelze vytvořit složku definic: %1")
                               .arg(QDir::toNativeSeparators(folder)));
    }
    return false;
}

} // namespace kemrul::paths
