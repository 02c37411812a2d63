#pragma once

#include <QString>

namespace kemrul {

class Link;
class UnitWindow;

// What the activity log is told when the unit's device went away; the operator reads it in the
// window's language.
extern const QString ConnectionLostText;

// After every transaction: when the link reports its device gone while the port still counts
// as open, the port counts as closed from now on (the port setup can open it again), the
// input poll stops and the operator is told once. True when that happened now.
bool HandleLostDevice(UnitWindow &window, const Link *link);

} // namespace kemrul
