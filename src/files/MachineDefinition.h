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

// The drivers page summary of every axis: run and hold current, microstep resolution (an MRes
// outside 0..8 leaves its label as it is).
UiSteps DriverLabelSteps(const DriverConfigTable &configs);

} // namespace kemrul
