/*
 * Compares the values held in a settings file with those in the window's controls or in another
 * file, and maps settings keys back to the register rows that carry them. The keys compared come
 * from SettingControls for the given capabilities, so a key the unit lacks is never compared;
 * section lines are compared by key separately. SettingsFile::valueOf returns an empty string for
 * a key the file lacks, so a missing line shows as a change from empty.
 */
#include "unit/SettingsChanges.h"

#include "unit/RegisterMap.h"

#include <algorithm>

namespace kemrul {

namespace {

// Digit i of a column's value belongs to grid row kGridFirstRow + i.
constexpr int kGridFirstRow = 1;

} // namespace

std::vector<SettingChange> ChangedSettings(const SettingsFile &held, const ControlSnapshot &now,
                                           const RunState &capabilities, const std::vector<SettingLine> &sectionNow)
{
    std::vector<SettingChange> out;
    for (const SettingControl &c : SettingControls(capabilities)) {
        const QString before = held.valueOf(c.key);
        const QString after = SettingValue(c, now);
        if (before == after)
            continue;
        if (c.kind != SettingKind::GridColumn) {
            out.push_back({c.key, c.control, c.kind, -1, -1, before, after});
            continue;
        }
        // A column is one line of the file but ten cells to the operator.
        for (int i = 0; i < std::max(before.size(), after.size()); ++i) {
            const QString b = before.mid(i, 1);
            const QString a = after.mid(i, 1);
            if (a != b)
                out.push_back({c.key, c.control, c.kind, kGridFirstRow + i, c.column, b, a});
        }
    }
    for (const SettingLine &line : sectionNow) {
        const QString before = held.valueOf(line.key);
        if (before != line.value)
            out.push_back({line.key, QString(), SettingKind::Text, -1, -1, before, line.value});
    }
    return out;
}

std::vector<SettingDifference> FileDifferences(const SettingsFile &first, const SettingsFile &second)
{
    // Checks that the second file would fit a unit with the first file's identity. The "0," prefix
    // puts the identity in reply form, which CheckSettingsFitUnit expects. Only the first file's
    // lines are walked, so a key found only in the second file is not reported.
    CheckSettingsFitUnit(second, CapabilitiesOfIdentity(first.identity), QStringLiteral("0,") + first.identity);
    std::vector<SettingDifference> out;
    for (const SettingLine &line : first.settings) {
        const QString other = second.valueOf(line.key);
        if (other != line.value)
            out.push_back({line.key, line.value, other});
    }
    return out;
}

std::vector<const StoredParameter *> RowsCarrying(const QStringList &keys, const RunState &capabilities)
{
    std::vector<const StoredParameter *> rows;
    const std::vector<const StoredParameter *> all = ReadRows(capabilities);
    for (const SettingControl &c : SettingControls(capabilities)) {
        if (!keys.contains(c.key))
            continue;
        for (const StoredParameter *row : all) {
            // A row matches when it is the control's own row or shares its control name. For a
            // grid column the row must also have the same column, so the high-byte rows of other
            // columns stay out.
            const bool same = row == c.row
                              || (row->control && c.control == QLatin1String(row->control)
                                  && (c.kind != SettingKind::GridColumn || row->column == c.column));
            // Skips duplicates, keeping the order in which rows were first found.
            if (same && std::find(rows.begin(), rows.end(), row) == rows.end())
                rows.push_back(row);
        }
    }
    return rows;
}

QStringList UnknownSettingKeys(const QStringList &keys, const RunState &capabilities, const QStringList &sectionKeys)
{
    // Known keys are the section keys plus every control key for these capabilities; the input
    // order of the unknown keys is kept.
    QStringList known = sectionKeys;
    for (const SettingControl &c : SettingControls(capabilities))
        known << c.key;
    QStringList unknown;
    for (const QString &key : keys) {
        if (!known.contains(key))
            unknown << key;
    }
    return unknown;
}

SettingsFile WithValuesOf(const SettingsFile &file, const SettingsFile &from, const QStringList &keys)
{
    SettingsFile out = file;
    // Only lines already in `file` change; a key absent from `file` is not added, and a key absent
    // from `from` sets the line's value to empty.
    for (SettingLine &line : out.settings) {
        if (keys.contains(line.key))
            line.value = from.valueOf(line.key);
    }
    return out;
}

} // namespace kemrul
