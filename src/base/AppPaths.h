#pragma once

#include <QString>

namespace kemrul::paths {

// The application folder, no trailing separator: KEMRUL_HOME when set; else the executable's
// folder when it is writable and no installed copy (a build tree, a portable copy); else the
// per-user data folder, so an installed program keeps its log and definitions per user.
QString applicationFolder();
// The rule itself, for an executable in `executableFolder` and a per-user `userFolder`.
QString applicationFolderFor(const QString &executableFolder, const QString &userFolder);
// Sample definitions an installed copy brings along ("../share/kemrulconfig/def" beside the
// executable's folder); empty when there are none.
QString samplesFolder(const QString &executableFolder);
// Its "def" subfolder: definition files, the last-port file and the port map.
QString definitionsFolder();
// applicationFolder() + "/kemrulconfig.log"
QString activityLogPath();
// Creates the definitions folder when it is missing, with the sample definitions of an
// installed copy in it. A failure is told to the operator once per
// run through the prompter and the utility goes on; returns whether the folder exists.
bool ensureDefinitionsFolder();

} // namespace kemrul::paths
