#pragma once

#include "driver/DriverRegisters.h"
#include "files/DefinitionFiles.h"
#include "unit/UiSteps.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kemrul {

constexpr DefinitionFormat MachineDefinitionFormat{".machdef", "Machine definition"};

// One line of the file: which axis has the motor of which configuration number.
struct MachineMotorLine
{
    const char *key; // compared upper-cased
    int axis;
};

const MachineMotorLine *machineMotorLines();
int machineMotorLineCount();

// Exactly four lines, "MotorX=" ... "MotorA=" with each axis's CfgId.
QStringList MachineDefinitionText(const DriverConfigTable &configs);
void WriteMachineDefinition(const QString &path, const DriverConfigTable &configs);

struct MachineMotor
{
    int axis;
    std::int32_t cfgId;
};

// The motors a file names, in file order (a repeated key appears twice; the later one wins
// when they are loaded in order). A missing file shows "Soubor <path> nenalezen" and gives
// nothing; a number beyond 32 bits rejects the whole file with an Error naming the line.
std::optional<std::vector<MachineMotor>> ReadMachineMotors(const QString &path);

class DriverHost;
class UnitWindow;

// Loads a machine definition: each axis it names gets the driver definition whose first line
// carries its number, and shows that motor's name; a number no definition carries leaves its
// axis as it was. The drivers page summary follows. Neither packs nor shows the driver dialog.
void LoadMachineDefinition(UnitWindow &window, const QString &path);

// OK of the motor picker: the driver definition at `path` into the axis, packed and shown in the
// driver dialog (when there is a host), the file's name in the axis's motor label, the summary
// refreshed. An empty path (nothing selected) leaves the record as it is and empties the label.
void LoadMotorDefinition(UnitWindow &window, DriverHost *host, int axis, const QString &path);

// The drivers page summary of every axis: run and hold current, microstep resolution (an MRes
// outside 0..8 leaves its label as it is).
UiSteps DriverLabelSteps(const DriverConfigTable &configs);

} // namespace kemrul
