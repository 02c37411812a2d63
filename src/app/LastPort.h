#pragma once

#include "base/RunState.h"

#include <QString>

namespace kemrul {

// definitions folder + "/lastport"
QString lastPortPath();
bool lastPortExists();
// Applies PORT= and BAUD= lines (upper-cased, split at the first "="); logs "LastPort Read. ...".
// A BAUD value that is not a non-negative decimal number is ignored.
void ReadLastPort(RunState &state);
// Rewrites the file atomically with exactly "PORT=..." and "BAUD=..." CR LF lines; logs
// "lastPort Write. ...". A failed write leaves the old file whole and throws kemrul::Error.
void WriteLastPort(const RunState &state);

} // namespace kemrul
