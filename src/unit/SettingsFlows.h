#pragma once

#include "base/RunState.h"
#include "unit/UiSteps.h"

#include <QString>
#include <QStringList>

namespace kemrul {

class UnitWindow;

// "Načíst z QDX": identify, read every stored parameter into the controls, log each exchange,
// restore the input poll, normalise, and on a unit with integrated drivers reload them.
void ReadSettings(UnitWindow &window);

// What a save got done: whether the write transaction ran, and the commands of it the unit
// did not confirm (none after a complete, accepted save).
struct SaveOutcome
{
    bool sent = false;
    QStringList unconfirmed;
};

// "Uložit do QDX" (BtnSend1): normalise, identify, refuse an input-table cell that is not one
// bit, keep the last read as a backup, write every setting into the unit. `showOutcome` false
// leaves the report of a save that ran to the caller.
SaveOutcome SaveSettings(UnitWindow &window, bool showOutcome = true);

// Lines for a message box: the first twenty, then how many more there are.
QString ListedLines(const QStringList &lines);
// "Neuloženo", then the commands the unit did not confirm.
QString NotSavedText(const QStringList &unconfirmed);

// "Restart QDX" (reset).
void RestartUnit(UnitWindow &window);

// "Tovární nastavení" (Button1): the factory values into the controls, then IdentifyUnit and,
// on a unit with an MPG, the MPG usage rule.
// Nothing is sent to the unit.
void FactoryValues(UnitWindow &window);
// The factory values alone, in the order they are set.
UiSteps FactoryValueSteps();

// The BreakDelay text-changed rule. `brakeDelayValue` is RunState::BrakeDelayValue,
// `lastAccepted` the value put back after a text that is no whole number (both 0 at start).
// The window shows `message` (when not empty) through the prompter and, when `setText` is true,
// sets `text` into the edit, which runs the rule again to the same outcome.
struct BrakeDelayOutcome
{
    bool setText = false;
    QString text;
    QString message;
};
BrakeDelayOutcome BrakeDelayRule(const QString &text, int &brakeDelayValue, int &lastAccepted);

} // namespace kemrul
