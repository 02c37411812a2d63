#pragma once

#include "unit/UiSteps.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kemrul {

// Output functions of a unit with assignable pins that sit on one connector pin.
struct SharedPin
{
    int pin = 0;
    QStringList controls; // the selectors, in the order of the pins page
    QStringList captions; // as the operator knows them
};

// Every pin that more than one output selector names ("není" shares nothing), lowest pin first.
std::vector<SharedPin> SharedOutputPins(const ControlSnapshot &controls);

// "Pin 5: STEP X, DIR Y" per shared pin, one a line.
QString SharedPinsText(const std::vector<SharedPin> &shared);

} // namespace kemrul
