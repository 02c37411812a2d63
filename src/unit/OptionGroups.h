#pragma once

#include "base/RunState.h"

#include <QString>
#include <QStringList>

namespace kemrul {

// Option groups: each change of selection writes one log line while CurrentOperation is empty.
// Radio groups pass their item index; the lone radio buttons RadioPolarityInverze and
// RadioPolarityNormal pass 1 when they become selected (0 gives no line).
struct OptionGroup
{
    const char *control;
    const char *lines[10]; // per item, index 0 first; nullptr: the item logs nothing
};
QStringList optionGroupNames();

// The log line of this item of this option group; empty when there is none.
QString optionLogLine(const QString &control, int item);

// Writes the item's line when CurrentOperation is empty (the option handlers call this).
void LogOptionChange(const RunState &state, const QString &control, int item);

} // namespace kemrul
