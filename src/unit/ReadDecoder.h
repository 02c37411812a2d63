#pragma once

#include "base/RunState.h"
#include "unit/UiSteps.h"

#include <QStringList>

namespace kemrul {

// What the replies of a "read" make of the window, in the order the window applies it.
struct ReadDecode
{
    UiSteps steps;
    // Register path with entry 0 "***" or empty: the read stops after the PWM decode
    // (no exchange log, no poll restart, no normalisation).
    bool endedEarly = false;
};

// Decodes the replies by position (pin path when PinAssignable, otherwise register path).
// Fills PolarityBits on a format-B unit. A non-hexadecimal byte where a "$" number is read
// (input table, format B) throws Error.
ReadDecode DecodeRead(const QStringList &replyList, const ControlSnapshot &controls, RunState &state);

// The same, into `out`: when it throws, `out` keeps the steps decoded before the fault, so the
// caller can apply them as far as the read got.
void DecodeReadInto(ReadDecode &out, const QStringList &replyList, const ControlSnapshot &controls, RunState &state);

} // namespace kemrul
