/*
 * Maps each option control, by name, to the activity-log line of each of its items, and writes
 * that line when a selection changes. optionGroupNames lists the controls in table order.
 * optionLogLine checks the item range, finds the group by exact name and returns its line.
 * LogOptionChange adds the CurrentOperation check and skips empty lines before calling
 * WriteActivityLog.
 */
#include "unit/OptionGroups.h"

#include "base/ActivityLog.h"

#include <iterator>

namespace kemrul {

namespace {

// Slots past a group's initialiser are null, so OUT1 item 9 or AxisLink item 4 yields no line.
// RadioPolarityInverze and RadioPolarityNormal give a line only for item 1.
constexpr OptionGroup kOptionGroups[] = {
    {"CLKXpolarity", {"ClkX pol:rising", "ClkX pol:falling"}},
    {"CLKYpolarity", {"ClkY pol:rising", "ClkY pol:falling"}},
    {"CLKZpolarity", {"ClkZ pol:rising", "ClkZ pol:falling"}},
    {"CLKApolarity", {"ClkA pol:rising", "ClkA pol:falling"}},
    {"DIRXpolarity", {"DirX pol:rising", "DirX pol:falling"}},
    {"DIRYpolarity", {"DirY pol:rising", "DirY pol:falling"}},
    {"DIRZpolarity", {"DirZ pol:rising", "DirZ pol:falling"}},
    {"DIRApolarity", {"DirA pol:rising", "DirA pol:falling"}},
    {"RbtnSpindlePWMPolarity", {"PWM spindle pol:rising", "PWM spindle pol:falling"}},
    {"RbtnSpindlePolarity", {"Spindle pol:rising", "Spindle pol:falling"}},
    {"RadioPolarityInverze", {nullptr, "ClkXYZA pol:rising"}},
    {"RadioPolarityNormal", {nullptr, "ClkXYZA pol:falling"}},
    {"PWM", {"PWM type:linear", "PWM type:curved"}},
    {"OUT1",
     {"OUT1 nepouzito nebo vreteno", "OUT1 laser", "OUT1 chlazeni", "OUT1 ofuk", "OUT1 kryt stroje",
      "OUT1 uvolneni nastroje", "OUT1 kryt nastroju", "OUT1 brzda", "OUT1 sign. INTA"}},
    {"OUT2",
     {"OUT2 nepouzito", "OUT2 laser", "OUT2 chlazeni", "OUT2 ofuk", "OUT2 kryt stroje", "OUT2 uvolneni nastroje",
      "OUT2 kryt nastroju", "OUT2 brzda", "OUT2 sign. INTA"}},
    // The tenth item has no code; it still says what was chosen.
    {"OUT3",
     {"OUT3 nepouzito", "OUT3 laser", "OUT3 chlazeni", "OUT3 ofuk", "OUT3 kryt stroje", "OUT3 uvolneni nastroje",
      "OUT3 kryt nastroju", "OUT3 brzda", "OUT3 sign. INTA", "OUT3 chyba polohy"}},
    {"AxisLink", {"Axis A = A", "Axis A = X", "Axis A = Y", "Axis A = Z"}},
    {"RgroupComSpd", {"Com spd range:19200-115200", "Com spd range:115200-921600"}},
    {"MpgStep", {"MPG step 0.01 - 1", "MPG step 0.001 - 0.1"}},
    {"RadioGroup2", {"MPG type 4", "MPG type 6"}},
    {"MpgUsage", {"MPG off", "MPG on, limits on", "MPG on, limits off"}},
};

} // namespace

QStringList optionGroupNames()
{
    QStringList names;
    for (const auto &group : kOptionGroups)
        names << QString::fromLatin1(group.control);
    return names;
}

QString optionLogLine(const QString &control, int item)
{
    // Every group has the same ten-slot array, so one bound covers all of them: items below 0 or
    // above 9 return empty before anything indexes the array.
    if (item < 0 || item >= static_cast<int>(std::size(kOptionGroups[0].lines)))
        return {};
    // The search is linear and stops at the first group whose name matches exactly, case included.
    // Example: optionLogLine("PWM", 1) returns "PWM type:curved", and an unknown control returns
    // empty.
    for (const auto &group : kOptionGroups) {
        if (control == QLatin1String(group.control))
            return group.lines[item] ? QString::fromUtf8(group.lines[item]) : QString();
    }
    return {};
}

void LogOptionChange(const RunState &state, const QString &control, int item)
{
    // While CurrentOperation holds any text, nothing is logged, even for a valid item.
    if (!state.CurrentOperation.isEmpty())
        return;
    const QString line = optionLogLine(control, item);
    if (!line.isEmpty())
        WriteActivityLog(line);
}

} // namespace kemrul
