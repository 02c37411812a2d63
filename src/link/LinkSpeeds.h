#pragma once

#include <array>
#include <cstdint>

namespace kemrul {

// The link speeds offered, in the order of the port setup's speed buttons. The link runs at
// 921000, not 921600, as the button's caption says; the unit search shows 921600 for it.
struct SpeedChoice
{
    const char *button;
    std::uint32_t baudRate;
    std::uint32_t shownBySearch;
};

inline constexpr std::array<SpeedChoice, 7> SpeedChoices{{
    {"RBtn19200", 19200, 19200},
    {"RBtn38400", 38400, 38400},
    {"RBtn57600", 57600, 57600},
    {"RBtn115200", 115200, 115200},
    {"RBtn230400", 230400, 230400},
    {"RBtn460800", 460800, 460800},
    {"RBtn921000", 921000, 921600},
}};

// Speed when no speed button is selected.
constexpr std::uint32_t DefaultBaudRate = 115200;

} // namespace kemrul
