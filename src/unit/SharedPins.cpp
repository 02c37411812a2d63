#include "unit/SharedPins.h"

#include "unit/RegisterMap.h"

#include <map>

namespace kemrul {

namespace {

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
    {"CboxPinSpindle", "Vřeteno"},
    {"CboxPinSpindlePWM", "PWM vřetene"},
    {"CboxPinLaser", "Laser"},
    {"CboxPinCool", "Chlazení"},
    {"CboxPinAirBlow", "Ofuk"},
    {"CboxPinZBreake", "Brzda Z"},
    {"CboxPinCoverLock", "Kryt stroje"},
    {"CboxPinToolClamp", "Upnutí nástroje"},
    {"CboxPinToolCover", "Kryt nástrojů"},
    {"CboxPinEnable", "Povolení driverů"},
    {"CboxPinChargePump", "Nabíjecí pumpa"},
};

} // namespace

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
        shared.captions << QString::fromUtf8(s.caption);
    }
    std::vector<SharedPin> out;
    for (const auto &[pin, shared] : byPin) {
        if (shared.controls.size() > 1)
            out.push_back(shared);
    }
    return out;
}

QString SharedPinsText(const std::vector<SharedPin> &shared)
{
    QStringList lines;
    for (const SharedPin &s : shared)
        lines << QStringLiteral("Pin %1: %2").arg(s.pin).arg(s.captions.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

} // namespace kemrul
