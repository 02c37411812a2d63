/*
 * Saves and loads the unit window's pin assignment as a definition file. One table sets the
 * written line order, each key's selector control and how its value maps to that selector. Pin
 * numbers go through the output and input pin conversions, while polarities and the PWM frequency
 * store the item index itself. Writing walks the table, adding blanks and a fixed name line.
 * Reading turns each recognised key into a select-item step and rejects the whole file at the
 * first value that passes the number test but is not a usable whole number.
 */
#include "files/PinDefinition.h"

#include "base/Conversions.h"
#include "files/DefinitionFiles.h"
#include "unit/RegisterMap.h"

#include <iterator>
#include <optional>

namespace kemrul {

namespace {

using K = PinValueKind;

// Blank rows only put empty lines between groups when writing; Name and Blank rows are never
// matched when reading.
constexpr PinDefinitionLine kLines[] = {
    {"Name", nullptr, K::Name},
    {nullptr, nullptr, K::Blank},
    {"ClkX", "CboxPinClkX", K::OutputPin},
    {"ClkY", "CboxPinClkY", K::OutputPin},
    {"ClkZ", "CboxPinClkZ", K::OutputPin},
    {"ClkA", "CboxPinClkA", K::OutputPin},
    {nullptr, nullptr, K::Blank},
    {"ClkXPolarity", "CLKXpolarity", K::Polarity},
    {"ClkYPolarity", "CLKYpolarity", K::Polarity},
    {"ClkZPolarity", "CLKZpolarity", K::Polarity},
    {"ClkAPolarity", "CLKApolarity", K::Polarity},
    {nullptr, nullptr, K::Blank},
    {"DirX", "CboxPinDirX", K::OutputPin},
    {"DirY", "CboxPinDirY", K::OutputPin},
    {"DirZ", "CboxPinDirZ", K::OutputPin},
    {"DirA", "CboxPinDirA", K::OutputPin},
    {nullptr, nullptr, K::Blank},
    {"DirXPolarity", "DIRXpolarity", K::Polarity},
    {"DirYPolarity", "DIRYpolarity", K::Polarity},
    {"DirZPolarity", "DIRZpolarity", K::Polarity},
    {"DirAPolarity", "DIRApolarity", K::Polarity},
    {nullptr, nullptr, K::Blank},
    {"RefX", "CboxPinRefX", K::InputPin},
    {"RefY", "CboxPinRefY", K::InputPin},
    {"RefZ", "CboxPinRefZ", K::InputPin},
    {"RefA", "CboxPinRefA", K::InputPin},
    {nullptr, nullptr, K::Blank},
    {"Spindle", "CboxPinSpindle", K::OutputPin},
    {"SpindlePwm", "CboxPinSpindlePWM", K::OutputPin},
    {"PwmFreq", "CboxPWMfreq", K::PwmFrequency},
    {nullptr, nullptr, K::Blank},
    {"SpindlePolarity", "RbtnSpindlePolarity", K::Polarity},
    {"SpindlePwmPolarity", "RbtnSpindlePWMPolarity", K::Polarity},
    {nullptr, nullptr, K::Blank},
    {"Laser", "CboxPinLaser", K::OutputPin},
    {"Cool", "CboxPinCool", K::OutputPin},
    {"AirBlow", "CboxPinAirBlow", K::OutputPin},
    {"ZBreake", "CboxPinZBreake", K::OutputPin},
    {"MachineCover", "CboxPinCoverLock", K::OutputPin},
    {"ToolClamp", "CboxPinToolClamp", K::OutputPin},
    {"ToolCover", "CboxPinToolCover", K::OutputPin},
    {"DriverEnable", "CboxPinEnable", K::OutputPin},
    {"ChargePump", "CboxPinChargePump", K::OutputPin},
    {nullptr, nullptr, K::Blank},
    {"In4", "CboxPinIn4", K::InputPin},
    {"In5", "CboxPinIn5", K::InputPin},
    {"In6", "CboxPinIn6", K::InputPin},
    {"In7", "CboxPinIn7", K::InputPin},
    {"In8", "CboxPinIn8", K::InputPin},
    {"In9", "CboxPinIn9", K::InputPin},
    {"In10", "CboxPinIn10", K::InputPin},
    {"In11", "CboxPinIn11", K::InputPin},
    {"In12", "CboxPinIn12", K::InputPin},
    {"In13", "CboxPinIn13", K::InputPin},
};

// Written as the value of the Name line; a Name line in a file being read is ignored.
constexpr const char *kNameValue = "Custom";
constexpr int kLargestPin = 255;
// "Vzestupná"/"Sestupná" and "Kladná"/"Záporná".
constexpr int kPolarityItemCount = 2;

int storedValue(const PinDefinitionLine &line, const ControlSnapshot &controls)
{
    const int item = controls.item(QLatin1String(line.control));
    switch (line.kind) {
    // The selected item of a pin selector is turned into the pin number that goes to the file.
    case K::OutputPin: return IndexToOutputPin(item);
    case K::InputPin: return IndexToInputPin(item);
    default: return item;
    }
}

// The selector item a stored value selects, the value already a whole number.
int itemOf(const PinDefinitionLine &line, int value)
{
    switch (line.kind) {
    case K::OutputPin: return OutputPinToIndex(value);
    case K::InputPin: return InputPinToIndex(value);
    // A polarity above 1 selects the last item, so 5 selects item 1.
    case K::Polarity: return value < kPolarityItemCount ? value : kPolarityItemCount - 1;
    // A frequency code past the end of the list gives -1.
    case K::PwmFrequency: return value < PwmFrequencyCount() ? value : -1;
    default: return -1;
    }
}

bool takesValue(PinValueKind kind)
{
    return kind != K::Name && kind != K::Blank;
}

// A plain decimal whole number that fits 32 bits; "-0" is one, as the number test lets it by.
std::optional<int> plainWholeNumber(const QString &text)
{
    // Only an optional leading minus followed by ASCII digits counts, so "+5", " 5" and "1.0" give
    // nothing.
    int i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The check runs after each digit, so "2147483647" passes while "2147483648" gives
        // nothing, with either sign.
        if (value > 0x7FFFFFFF)
            return std::nullopt;
    }
    return static_cast<int>(text.startsWith(QLatin1Char('-')) ? -value : value);
}

const PinDefinitionLine *lineOfKey(const QString &key)
{
    for (const auto &line : kLines) {
        // The caller's key is compared with the table key upper-cased, so it must already be in
        // upper case to match.
        if (takesValue(line.kind) && key == QString::fromLatin1(line.key).toUpper())
            return &line;
    }
    return nullptr;
}

} // namespace

const PinDefinitionLine *pinDefinitionLines()
{
    return kLines;
}

int pinDefinitionLineCount()
{
    return static_cast<int>(std::size(kLines));
}

QStringList PinDefinitionText(const ControlSnapshot &controls)
{
    QStringList text;
    for (const auto &line : kLines) {
        if (line.kind == K::Blank)
            text << QString();
        else if (line.kind == K::Name)
            text << QLatin1String(line.key) + QLatin1Char('=') + QLatin1String(kNameValue);
        else
            text << QLatin1String(line.key) + QLatin1Char('=') + QString::number(storedValue(line, controls));
    }
    return text;
}

void WritePinDefinition(const QString &path, const ControlSnapshot &controls)
{
    WriteDefinitionLines(path, PinDefinitionText(controls));
}

UiSteps ReadPinDefinition(const QString &path, QStringList *unlisted)
{
    if (!DefinitionFileExists(path))
        return {};
    UiSteps steps;
    ForEachDefinitionLine(path, [&](const QString &text, int number) {
        QString key;
        QString value;
        SplitKeyValue(text, key, value);
        const PinDefinitionLine *line = lineOfKey(key);
        if (!line)
            return;
        long double evaluated = 0;
        // A value the number test refuses skips the line quietly; a value it passes must also be a
        // plain decimal whole number, and a pin at most 255, or the whole file is rejected naming
        // that line.
        if (!EvalNumberText(value, SignPositive, false, evaluated))
            return;
        const std::optional<int> whole = plainWholeNumber(value);
        const bool pin = line->kind == K::OutputPin || line->kind == K::InputPin;
        if (!whole || (pin && *whole > kLargestPin))
            RejectDefinitionLine(path, number, text);
        // Rejection throws, so *whole always holds a value here.
        const int item = itemOf(*line, *whole);
        // A nonzero pin that maps to item 0 is still selected as item 0; the caller also gets
        // "key=value" to report, such as "ClkX=99".
        if (unlisted && pin && *whole != 0 && item == 0)
            *unlisted << QLatin1String(line->key) + QLatin1Char('=') + value;
        // Steps follow file order, so a repeated key's later line is applied last.
        steps.push_back(UiStep::selectItem(QLatin1String(line->control), item));
    });
    return steps;
}

} // namespace kemrul
