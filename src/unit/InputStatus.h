#pragma once

#include "unit/UiSteps.h"

#include <QStringList>
#include <cstdint>

namespace kemrul {

// The "stav" replies as one value: "I1" carries the low byte, "I2" the high byte, each read as
// hexadecimal after its status and comma. A reply that is missing or not hexadecimal makes the
// whole value 0; each reply is one byte, so only its low 8 bits count.
std::uint16_t decodeInputStatus(const QStringList &replyList);

// The "Stav" column of StrGridVstupy: bits 0..7 into rows 1..8, bit 8 into row 9 (input 14),
// bit 9 into row 10 (input 15), each "0" or "1".
UiSteps inputStatusSteps(std::uint16_t value);

} // namespace kemrul
