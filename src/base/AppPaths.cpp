#include "base/AppPaths.h"

#include "base/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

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

} // namespace

QString applicationFolder()
{
    const QString home = qEnvironmentVariable("KEMRUL_HOME");
    if (!home.isEmpty())
        return withoutTrailingSeparator(QFileInfo(home).absoluteFilePath());
    return withoutTrailingSeparator(executableFolder());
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
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return true;
    // Once per folder and run: callers may check before every file they write.
    static QSet<QString> reported;
    if (!reported.contains(folder)) {
        reported.insert(folder);
        prompter().message(MessageKind::Warning,
                           QStringLiteral("Nelze vytvořit složku definic: ") + QDir::toNativeSeparators(folder));
    }
    return false;
}

} // namespace kemrul::paths
