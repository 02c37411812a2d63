/*
 * Maps the run's driver records to and from the settings file's key/value lines, and checks single
 * values before they are taken. Each axis gives one CfgId line and one hexadecimal image line per
 * register. linesOf always builds them in the same order, so keys, held and readFromUnit list the
 * same keys and differ only in where the values come from. apply writes a file's values straight
 * into the run's records. readFromUnit borrows those records as a buffer for the unit's answers
 * and puts the old contents back afterwards. Every entry point does nothing, or returns empty,
 * unless the model flags name the DU76 family.
 */
#include "driver/DriverSettings.h"

#include "driver/DriverRegisters.h"
#include "driver/DriverTransfer.h"

#include <QCoreApplication>

#include <limits>

namespace kemrul {

namespace {

const QString kCfgId = QStringLiteral("CfgId");

QString axisPrefix(int axis)
{
    // With letter X for axis 0 this gives "DriverX."; axis indexes DriverAxisLetters unchecked, so
    // it must lie in 0 to DriverAxisCount - 1.
    return QStringLiteral("Driver") + QLatin1Char(DriverAxisLetters[axis]) + QLatin1Char('.');
}

bool hasDrivers(const RunState &capabilities)
{
    // Only the DU76 family flag counts, and every public method below checks it before touching
    // keys or records.
    return capabilities.ModelFlags.has(ModelFamily::DU76);
}

// The axis and the part after "DriverX."; axis -1 when the key is no driver key.
int splitKey(const QString &key, QString &part)
{
    // The first axis whose prefix matches wins; when none matches, `part` keeps whatever it held
    // before.
    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        if (key.startsWith(axisPrefix(axis))) {
            part = key.mid(axisPrefix(axis).size());
            return axis;
        }
    }
    return -1;
}

const DriverRegisterRow *registerOf(const QString &part)
{
    // A linear search in driverRegistersByCode order compares the text after the prefix with each
    // register's code text. The pointer returned refers to the row that driverRegisterRow hands
    // back.
    for (const DriverRegister reg : driverRegistersByCode()) {
        if (part == QLatin1String(driverRegisterRow(reg).codeText))
            return &driverRegisterRow(reg);
    }
    return nullptr;
}

bool isHexImage(const QString &value)
{
    // Exactly eight characters, upper case only: "0000000A" passes, while "0000000a" and "A" are
    // refused.
    if (value.size() != 8)
        return false;
    for (const QChar c : value) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

std::vector<SettingLine> linesOf(const DriverConfigTable &table)
{
    std::vector<SettingLine> lines;
    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        const DriverAxisConfig &config = table[static_cast<std::size_t>(axis)];
        // CfgId comes first for each axis, then the register images in code order; the third
        // member of every line is 0.
        lines.push_back({axisPrefix(axis) + kCfgId, QString::number(config.CfgId), 0});
        for (const DriverRegister reg : driverRegistersByCode())
            lines.push_back({axisPrefix(axis) + QLatin1String(driverRegisterRow(reg).codeText), HexText(config.image(reg)), 0});
    }
    return lines;
}

} // namespace

unsigned DriverAxesNamed(const QStringList &keys)
{
    unsigned axes = 0;
    QString part;
    for (const QString &key : keys) {
        // Example: keys "DriverX.CfgId" and "DriverX.00" both give axis 0 and the result 1, and
        // keys without a driver prefix add nothing.
        if (const int axis = splitKey(key, part); axis >= 0)
            axes |= 1u << axis;
    }
    return axes;
}

QStringList DriverSettings::keys(const RunState &capabilities) const
{
    QStringList out;
    if (!hasDrivers(capabilities))
        return out;
    // The list is built from a default table because only the keys are wanted, so it does not
    // depend on what the records hold.
    for (const SettingLine &line : linesOf(DriverConfigTable{}))
        out << line.key;
    return out;
}

QString DriverSettings::valueProblem(const QString &key, const QString &value) const
{
    QString part;
    if (splitKey(key, part) < 0)
        return QCoreApplication::translate("kemrul::DriverSettings", "neznámý klíč");
    if (part == kCfgId) {
        bool ok = false;
        // Only canonical decimal text passes. The round trip through QString::number refuses
        // "012", "+12" and " 12". toLongLong refuses empty text and anything beyond the 64-bit
        // range before the int32 limit is checked.
        const qlonglong number = value.toLongLong(&ok);
        // The unit keeps the number's magnitude only.
        if (ok && number >= 0 && number <= std::numeric_limits<std::int32_t>::max() && QString::number(number) == value)
            return {};
        return QCoreApplication::translate("kemrul::DriverSettings", "očekáváno celé číslo 0 až %1").arg(std::numeric_limits<std::int32_t>::max());
    }
    const DriverRegisterRow *row = registerOf(part);
    if (!row)
        return QCoreApplication::translate("kemrul::DriverSettings", "neznámý registr");
    if (!isHexImage(value))
        return QCoreApplication::translate("kemrul::DriverSettings", "očekáváno osm šestnáctkových číslic 0-9, A-F");
    // The trial unpack goes into a throwaway config, so checking a value never changes the run's
    // records; a false return becomes the threshold message.
    DriverAxisConfig scratch;
    if (!UnpackRegisterImage(scratch, row->id, value.toUInt(nullptr, 16)))
        return QCoreApplication::translate("kemrul::DriverSettings", "hodnota je větší než %1").arg(DriverThresholdMax);
    return {};
}

std::vector<SettingLine> DriverSettings::held(const RunState &capabilities) const
{
    return hasDrivers(capabilities) ? linesOf(driverConfigs()) : std::vector<SettingLine>{};
}

void DriverSettings::apply(const SettingsFile &file, const RunState &capabilities)
{
    if (!hasDrivers(capabilities))
        return;
    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        DriverAxisConfig &config = driverConfig(axis);
        // Text that does not parse becomes 0 through toInt here and toUInt below, so each CfgId
        // and register image is set from whatever text the file gives.
        config.CfgId = file.valueOf(axisPrefix(axis) + kCfgId).toInt();
        for (const DriverRegister reg : driverRegistersByCode()) {
            const QString value = file.valueOf(axisPrefix(axis) + QLatin1String(driverRegisterRow(reg).codeText));
            // The result of UnpackRegisterImage is not looked at here; valueProblem is where a
            // too-large image is reported.
            UnpackRegisterImage(config, reg, value.toUInt(nullptr, 16));
        }
    }
}

bool DriverSettings::readFromUnit(const RunState &capabilities, std::vector<SettingLine> &lines)
{
    lines.clear();
    if (!hasDrivers(capabilities))
        return true;
    // Only what the unit answers counts: a value it never stored reads as zero, and the records
    // of the run stay as they were.
    const DriverConfigTable kept = driverConfigs();
    // The records are emptied first, so a register the unit leaves unanswered lists as zero rather
    // than as the run's old value.
    driverConfigs() = DriverConfigTable{};
    bool answered = true;
    for (int axis = 0; axis < DriverAxisCount; ++axis)
        answered = LoadDriverConfigFromUnit(m_host, axis) && answered;
    lines = linesOf(driverConfigs());
    // Restoring `kept` after taking the lines leaves the run's records exactly as they were before
    // the read, whatever the unit answered.
    driverConfigs() = kept;
    return answered;
}

} // namespace kemrul
