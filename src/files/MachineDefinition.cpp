/*
 * Machine definitions bind each of the four axes to a motor by its configuration number. Writing
 * takes each axis's CfgId from the driver table. Reading collects axis and number pairs; loading
 * then looks up the driver definition file for each number, reads it into that axis's record and
 * names the motor in the window. The motor picker loads a single driver definition directly. After
 * either load, the drivers page summary is rebuilt from the records by DriverLabelSteps.
 */
#include "files/MachineDefinition.h"

#include "base/Conversions.h"
#include "driver/DriverControls.h"
#include "driver/DriverDefinition.h"
#include "driver/DriverHost.h"
#include "unit/UnitWindow.h"

#include <QFileInfo>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace kemrul {

namespace {

// The key order here is the written line order, and each key's axis indexes the driver table.
constexpr MachineMotorLine kLines[] = {
    {"MotorX", 0},
    {"MotorY", 1},
    {"MotorZ", 2},
    {"MotorA", 3},
};

// Microstep resolution by MRes code.
constexpr const char *kMicrosteps[] = {"1/256", "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1"};

QString currentText(std::int32_t scale)
{
    return DriverCurrentText(scale) + QStringLiteral(" [A peak]");
}

QString axisControl(const char *stem, int axis)
{
    // The stem is followed by the axis's entry in DriverAxisLetters, so axis 2 gets that table's
    // third letter.
    return QLatin1String(stem) + QLatin1Char(DriverAxisLetters[axis]);
}

} // namespace

const MachineMotorLine *machineMotorLines()
{
    return kLines;
}

int machineMotorLineCount()
{
    return static_cast<int>(std::size(kLines));
}

QStringList MachineDefinitionText(const DriverConfigTable &configs)
{
    QStringList text;
    for (const auto &line : kLines)
        text << QLatin1String(line.key) + QLatin1Char('=')
                    + QString::number(configs[static_cast<std::size_t>(line.axis)].CfgId);
    return text;
}

void WriteMachineDefinition(const QString &path, const DriverConfigTable &configs)
{
    WriteDefinitionLines(path, MachineDefinitionText(configs));
}

std::optional<std::vector<MachineMotor>> ReadMachineMotors(const QString &path)
{
    if (!DefinitionFileExists(path))
        return std::nullopt;
    std::vector<MachineMotor> motors;
    ForEachDefinitionLine(path, [&](const QString &text, int number) {
        // A line without '=' is skipped, as is a line whose key matches no table entry or whose
        // value the number test refuses.
        if (!text.contains(QLatin1Char('=')))
            return;
        QString key;
        QString value;
        SplitKeyValue(text, key, value);
        for (const auto &line : kLines) {
            if (key != QString::fromLatin1(line.key).toUpper())
                continue;
            long double evaluated = 0;
            if (!EvalNumberText(value, SignAny, false, evaluated))
                return;
            // Fractions are cut toward zero before the range test: 3.9 gives 3 and -2.5 gives -2.
            const long double whole = std::trunc(evaluated);
            // Also catches what is no finite number at all.
            if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
                RejectDefinitionLine(path, number, text);
            // Reached only within range, since RejectDefinitionLine throws; each line ends the
            // table search at its first matching key.
            motors.push_back({line.axis, static_cast<std::int32_t>(whole)});
            return;
        }
    });
    return motors;
}

void LoadMachineDefinition(UnitWindow &window, const QString &path)
{
    const auto motors = ReadMachineMotors(path);
    if (!motors)
        return;
    // The label texts gathered here are applied together once every named axis has been read.
    UiSteps names;
    for (const MachineMotor &motor : *motors) {
        // The file as the folder spells it: a name rebuilt from it could miss "Velky2.MOTDEF".
        const QString file = FindMotorFile(motor.cfgId);
        if (file.isEmpty())
            continue;
        // Overwrites the axis's record in place; a later line for the same axis overwrites it
        // again.
        ReadDriverDefinition(file, driverConfig(motor.axis));
        names.push_back(UiStep::setText(axisControl("LbMotor", motor.axis), QFileInfo(file).completeBaseName()));
    }
    window.apply(names);
    window.UpdateDriverLabels();
}

void LoadMotorDefinition(UnitWindow &window, DriverHost *host, int axis, const QString &path)
{
    {
        // The block holds the mark through reading, packing, showing and the label step, and
        // releases it before the summary refresh.
        ScopedMark loading(driverMarks().loading);
        if (!path.isEmpty()) {
            ReadDriverDefinition(path, driverConfig(axis));
            PackDriverRegisters(axis);
        }
        if (host)
            host->ShowDriverConfig(axis);
        window.apply({UiStep::setText(axisControl("LbMotor", axis),
                                      path.isEmpty() ? QString() : QFileInfo(path).completeBaseName())});
    }
    window.UpdateDriverLabels();
}

UiSteps DriverLabelSteps(const DriverConfigTable &configs)
{
    UiSteps steps;
    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        const DriverAxisConfig &config = configs[static_cast<std::size_t>(axis)];
        steps.push_back(UiStep::setText(axisControl("LbIrun", axis), currentText(config.field(DriverField::IRun))));
        steps.push_back(UiStep::setText(axisControl("LbIhold", axis), currentText(config.field(DriverField::IHold))));
        const std::int32_t mres = config.field(DriverField::MRes);
        // MRes indexes the nine-entry table, so 4 shows "1/16", while 9 or -1 adds no step.
        if (mres >= 0 && mres < static_cast<std::int32_t>(std::size(kMicrosteps)))
            steps.push_back(UiStep::setText(axisControl("LbMres", axis), QLatin1String(kMicrosteps[mres])));
    }
    return steps;
}

} // namespace kemrul
