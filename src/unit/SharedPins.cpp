/*
 * Finds connector pins that more than one output function of a unit with assignable pins is set
 * to, and formats them for the operator. SharedOutputPins reads each selector's item from the
 * snapshot, turns it into a pin, groups the selectors by pin and keeps only pins named more than
 * once. SharedPinsText turns that list into message lines.
 */
#include "unit/SharedPins.h"

#include "unit/RegisterMap.h"

#include <QCoreApplication>

#include <map>

namespace kemrul {

namespace {

// A pin selector's control name and its caption; captions marked for translation are translated
// when used, and translate returns unmarked ones such as "STEP X" unchanged.
struct OutputSelector
{
    const char *control;
    const char *caption;
};

// The output selectors of the pins page, in its order.
constexpr OutputSelector kOutputSelectors[] = {
    {"CboxPinClkX", "STEP X"},
    {"CboxPinDirX", "DIR X"},
    {"CboxPinClkY", "STEP Y"},
    {"CboxPinDirY", "DIR Y"},
    {"CboxPinClkZ", "STEP Z"},
    {"CboxPinDirZ", "DIR Z"},
    {"CboxPinClkA", "STEP A"},
    {"CboxPinDirA", "DIR A"},
    {"CboxPinSpindle", QT_TRANSLATE_NOOP("kemrul::SharedPins", "Vřeteno")},
    {"CboxPinSpindlePWM", QT_TRANSLATE_NOOP("kemrul::SharedPins", "PWM vřetene")},
    {"CboxPinLaser", "Laser"},
    {"CboxPinCool", QT_TRANSLATE_NOOP("kemrul::SharedPins", "Chlazení")},
    {"CboxPinAirBlow", QT_TRANSLATE_NOOP("kemrul::SharedPins", "Ofuk")},
    {"CboxPinZBreake", QT_TRANSLATE_NOOP("kemrul::SharedPins", "Brzda Z")},
    {"CboxPinCoverLock", QT_TRANSLATE_NOOP("kemrul::SharedPins", "Kryt stroje")},
    {"CboxPinToolClamp", QT_TRANSLATE_NOOP("kemrul::SharedPins", "Upnutí nástroje")},
    {"CboxPinToolCover", QT_TRANSLATE_NOOP("kemrul::SharedPins", "Kryt nástrojů")},
    {"CboxPinEnable", QT_TRANSLATE_NOOP("kemrul::SharedPins", "Povolení driverů")},
    {"CboxPinChargePump", QT_TRANSLATE_NOOP("kemrul::SharedPins", "Nabíjecí pumpa")},
};

} // namespace

// The map keeps pins sorted, so the result is lowest pin first, with selectors in table order. A
// pin of 0 or less belongs to nobody and is skipped. Example: CboxPinClkX and CboxPinDirY both on
// pin 5 give one entry, pin 5 with captions "STEP X" and "DIR Y".
std::vector<SharedPin> SharedOutputPins(const ControlSnapshot &controls)
{
    std::map<int, SharedPin> byPin;
    for (const OutputSelector &s : kOutputSelectors) {
        const int pin = IndexToOutputPin(controls.item(QLatin1String(s.control)));
        if (pin <= 0)
            continue;
        SharedPin &shared = byPin[pin];
        shared.pin = pin;
        shared.controls << QLatin1String(s.control);
        shared.captions << QCoreApplication::translate("kemrul::SharedPins", s.caption);
    }
    std::vector<SharedPin> out;
    for (const auto &[pin, shared] : byPin) {
        if (shared.controls.size() > 1)
            out.push_back(shared);
    }
    return out;
}

// An empty list gives an empty string.
QString SharedPinsText(const std::vector<SharedPin> &shared)
{
    QStringList lines;
    for (const SharedPin &s : shared)
        lines << QStringLiteral("Pin %1: %2").arg(s.pin).arg(s.captions.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

} // namespace kemrul
