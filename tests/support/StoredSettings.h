#pragma once

// What each model keeps in the unit's store, written out from the unit's documentation and not
// taken from the register map: a round trip that compares by this list fails when a setting
// drops out of the map's rows, where one that walked the rows would drop it from the save and
// from the check alike.

#include "unit/UiSteps.h"

#include <QString>
#include <QStringList>

#include <iterator>
#include <tuple>
#include <vector>

namespace kemrul::test {

struct StoredSetting
{
    enum class Held { Item, Text, Checked, Cell };
    const char *control;
    Held held;
    const char *readCommand; // the read-list entry that carries it
    int row = 0;             // Cell: grid row and column
    int column = 0;
};

using Held = StoredSetting::Held;

// Units without assignable pins: outputs, PWM, brake delay; polarity register 05 follows.
inline const StoredSetting kOutputSettings[] = {
    {"OUT1", Held::Item, "ER01"}, {"OUT2", Held::Item, "ER02"}, {"OUT3", Held::Item, "ER03"},
    {"PWM", Held::Item, "ER04"},  {"BreakDelay", Held::Text, "ERFD"},
};
inline const StoredSetting kPolarityFormatA[] = {
    {"DIRXpolarity", Held::Item, "ER05"},       {"DIRYpolarity", Held::Item, "ER05"},          {"DIRZpolarity", Held::Item, "ER05"},
    {"DIRApolarity", Held::Item, "ER05"},       {"RadioPolarityNormal", Held::Checked, "ER05"}, {"RadioPolarityInverze", Held::Checked, "ER05"},
};
inline const StoredSetting kPolarityFormatB[] = {
    {"CLKXpolarity", Held::Item, "ER05"}, {"CLKYpolarity", Held::Item, "ER05"}, {"CLKZpolarity", Held::Item, "ER05"},
    {"CLKApolarity", Held::Item, "ER05"}, {"DIRXpolarity", Held::Item, "ER05"}, {"DIRYpolarity", Held::Item, "ER05"},
    {"DIRZpolarity", Held::Item, "ER05"}, {"DIRApolarity", Held::Item, "ER05"},
};
inline const StoredSetting kMpgSettings[] = {
    {"MpgUsage", Held::Item, "ER06"},      {"StartNum", Held::Item, "ER07"},      {"LoLimitX", Held::Text, "EFR10"},
    {"LoLimitY", Held::Text, "EFR14"},     {"LoLimitZ", Held::Text, "EFR18"},     {"HiLimitX", Held::Text, "EFR20"},
    {"HiLimitY", Held::Text, "EFR24"},     {"HiLimitZ", Held::Text, "EFR28"},     {"GearX", Held::Text, "EFR30"},
    {"GearY", Held::Text, "EFR34"},        {"GearZ", Held::Text, "EFR38"},        {"MpgAcc", Held::Text, "EFR40"},
    {"MpgMaxSpeed", Held::Text, "EFR44"},  {"TimeOver", Held::Text, "EUR48"},     {"DefSpinSpeed", Held::Text, "EUR4C"},
    {"RefSpeedX", Held::Text, "EFR50"},    {"RefSpeedY", Held::Text, "EFR54"},    {"RefSpeedZ", Held::Text, "EFR58"},
};
// Output pin combos of the pin-assignable unit, each with the polarity group beside it (if any).
struct PinSetting
{
    const char *combo;
    const char *polarity;
    const char *readCommand;
};
inline constexpr PinSetting kOutputPinSettings[] = {
    {"CboxPinClkX", "CLKXpolarity", "ER60"}, {"CboxPinClkY", "CLKYpolarity", "ER61"},
    {"CboxPinClkZ", "CLKZpolarity", "ER62"}, {"CboxPinClkA", "CLKApolarity", "ER63"},
    {"CboxPinDirX", "DIRXpolarity", "ER64"}, {"CboxPinDirY", "DIRYpolarity", "ER65"},
    {"CboxPinDirZ", "DIRZpolarity", "ER66"}, {"CboxPinDirA", "DIRApolarity", "ER67"},
    {"CboxPinSpindle", "RbtnSpindlePolarity", "ER68"}, {"CboxPinLaser", nullptr, "ER69"},
    {"CboxPinCool", nullptr, "ER6A"},        {"CboxPinAirBlow", nullptr, "ER6B"},
    {"CboxPinCoverLock", nullptr, "ER6D"},   {"CboxPinToolClamp", nullptr, "ER6E"},
    {"CboxPinToolCover", nullptr, "ER6C"},   {"CboxPinChargePump", nullptr, "ER70"},
    {"CboxPinSpindlePWM", "RbtnSpindlePWMPolarity", "ER71"}, {"CboxPinEnable", nullptr, "ER72"},
    {"CboxPinZBreake", nullptr, "ER73"},
};
inline constexpr PinSetting kInputPinSettings[] = {
    {"CboxPinRefX", nullptr, "ER80"}, {"CboxPinRefY", nullptr, "ER81"},   {"CboxPinRefZ", nullptr, "ER82"},
    {"CboxPinRefA", nullptr, "ER83"}, {"CboxPinIn4", nullptr, "ER84"},    {"CboxPinIn5", nullptr, "ER85"},
    {"CboxPinIn6", nullptr, "ER86"},  {"CboxPinIn7", nullptr, "ER87"},    {"CboxPinIn8", nullptr, "ER88"},
    {"CboxPinIn9", nullptr, "ER89"},  {"CboxPinIn10", nullptr, "ER8A"},   {"CboxPinIn11", nullptr, "ER8B"},
    {"CboxPinIn12", nullptr, "ER8C"}, {"CboxPinIn13", nullptr, "ER8D"},
};

// What each identity stores.
struct ModelStore
{
    const char *model; // the identity after "0,"
    bool outputs;      // no assignable pins: outputs, PWM, brake delay, polarity
    bool mpg;
    bool pins;
    bool polarityFormatB;
};
inline constexpr ModelStore kModelStores[] = {
    {"ZO64", true, false, false, false},   {"ZO64MPG", true, true, false, false}, {"ZI66", true, false, false, false},
    {"RI74", true, false, false, false},   {"RI74MPG", true, true, false, false}, {"DU76", true, false, false, false},
    {"KT84", true, false, false, false},   {"DI94", true, false, false, false},   {"DI94MPG", true, true, false, false},
    {"DA104", false, false, true, false},  {"DO114", true, true, false, true},    {"ZA124", true, false, false, true},
    {"KT134", true, false, false, true},
};

template <std::size_t N>
void addPins(std::vector<StoredSetting> &out, const PinSetting (&pins)[N])
{
    for (const PinSetting &p : pins) {
        out.push_back({p.combo, Held::Item, p.readCommand});
        if (p.polarity)
            out.push_back({p.polarity, Held::Item, p.readCommand});
    }
}

// Every stored setting of a model (by identity, "ZO64MPG"); empty for an unknown one.
inline std::vector<StoredSetting> storedSettingsOf(const QString &model)
{
    std::vector<StoredSetting> out;
    const ModelStore *store = nullptr;
    for (const ModelStore &m : kModelStores) {
        if (model == QLatin1String(m.model))
            store = &m;
    }
    if (!store)
        return out;
    if (store->outputs) {
        out.insert(out.end(), std::begin(kOutputSettings), std::end(kOutputSettings));
        if (store->polarityFormatB)
            out.insert(out.end(), std::begin(kPolarityFormatB), std::end(kPolarityFormatB));
        else
            out.insert(out.end(), std::begin(kPolarityFormatA), std::end(kPolarityFormatA));
    }
    if (store->mpg) {
        out.insert(out.end(), std::begin(kMpgSettings), std::end(kMpgSettings));
        // The input table: column 4 "Povoleno" in 08 (inputs 0..7) and 09 (14, 15), column 3
        // "Polarita" in 0A and 0B.
        for (const auto &[column, low, high] : {std::tuple{4, "ER08", "ER09"}, std::tuple{3, "ER0A", "ER0B"}}) {
            for (int row = 1; row <= 10; ++row)
                out.push_back({"StrGridVstupy", Held::Cell, row <= 8 ? low : high, row, column});
        }
    }
    if (store->pins) {
        addPins(out, kOutputPinSettings);
        addPins(out, kInputPinSettings);
        out.push_back({"CboxPWMfreq", Held::Item, "ER90"});
    }
    if (store->mpg || store->pins)
        out.push_back({"AxisLink", Held::Item, "ER0C"});
    return out;
}

// One stored setting as the controls hold it: "control=value".
inline QString storedValue(const ControlSnapshot &c, const StoredSetting &s)
{
    const QString name = QLatin1String(s.control);
    switch (s.held) {
    case Held::Item: return QStringLiteral("%1=%2").arg(name).arg(c.item(name));
    case Held::Text: return QStringLiteral("%1=%2").arg(name, c.textOf(name));
    case Held::Checked: return QStringLiteral("%1=%2").arg(name).arg(c.isChecked(name));
    case Held::Cell: return QStringLiteral("%1[%2][%3]=%4").arg(name).arg(s.row).arg(s.column).arg(c.cell(name, s.row, s.column));
    }
    return {};
}

inline QStringList storedValues(const ControlSnapshot &c, const std::vector<StoredSetting> &settings)
{
    QStringList out;
    for (const StoredSetting &s : settings)
        out << storedValue(c, s);
    return out;
}

} // namespace kemrul::test
