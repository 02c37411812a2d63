#pragma once

#include <QString>

namespace kemrul::paths {

// The application folder: KEMRUL_HOME when set, else the executable's folder; no trailing separator.
QString applicationFolder();
// Its "def" subfolder: definition files, the last-port file and the port map.
QString definitionsFolder();
// applicationFolder() + "/kemrulconfig.log"
QString activityLogPath();
// Creates the definitions folder when it is missing. A failure is told to the operator once per
// run through the prompter and the utility goes on; returns whether the folder exists.
bool ensureDefinitionsFolder();

} // namespace kemrul::paths
