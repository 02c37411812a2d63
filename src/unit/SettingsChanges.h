#pragma once

#include "unit/SettingsFile.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kemrul {

struct StoredParameter;

// One value the controls hold that the unit (or the file being edited) does not.
struct SettingChange
{
    QString key;
    QString control;  // the control that shows it; empty for a line of a settings section
    SettingKind kind = SettingKind::Text;
    int row = -1;     // GridColumn: the grid row of the one cell that differs
    int column = -1;
    QString heldValue; // what the unit or the file holds
    QString nowValue;  // what the controls hold
};

// The values that differ between `held` and the controls now: one per control, one per cell of
// the input grid, one per section line. `sectionNow` are the section's lines as held now.
std::vector<SettingChange> ChangedSettings(const SettingsFile &held, const ControlSnapshot &now,
                                           const RunState &capabilities,
                                           const std::vector<SettingLine> &sectionNow = {});

// The settings of two files of one model that differ, in the first file's order: unitValue is
// the first file's value, fileValue the second's. Throws Error when the files belong to units
// of another model or equipment.
std::vector<SettingDifference> FileDifferences(const SettingsFile &first, const SettingsFile &second);

// The rows of the write list that carry these settings keys (a grid column also rides on its
// high byte's row, the PWM frequency on both of its registers).
std::vector<const StoredParameter *> RowsCarrying(const QStringList &keys, const RunState &capabilities);

// The keys of `keys` that a unit with these capabilities has neither among its controls nor
// among `sectionKeys`.
QStringList UnknownSettingKeys(const QStringList &keys, const RunState &capabilities, const QStringList &sectionKeys);

// `file` with the lines of `keys` taken from `from`, the others as they are.
SettingsFile WithValuesOf(const SettingsFile &file, const SettingsFile &from, const QStringList &keys);

} // namespace kemrul
