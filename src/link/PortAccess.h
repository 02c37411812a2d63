#pragma once

#include <QString>

namespace kemrul {

// After an open failed: whether the device at `path` is there but this user may not use it.
bool accessRefused(const QString &path);

// What the operator reads when the system refused access to a port: what happened and how to
// get access. `port` as the operator knows it, `path` the device behind it.
QString accessRefusedText(const QString &port, const QString &path);

// What the "nothing found" box adds: how to get access when some port refused it, otherwise
// what to check.
QString notFoundHint(bool someAccessRefused);

} // namespace kemrul
