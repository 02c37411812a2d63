#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace kemrul {

// The seven per-family model flags. KT84 and DA104 have none; KT134 shares ZA124's.
enum class ModelFamily { ZO64, ZI66, RI74, DU76, DI94, DO114, ZA124 };
constexpr int ModelFamilyCount = 7;

struct ModelFlagSet
{
    std::array<bool, ModelFamilyCount> on{};

    bool has(ModelFamily f) const { return on[static_cast<int>(f)]; }
    void set(ModelFamily f) { on[static_cast<int>(f)] = true; }
    void clear() { on.fill(false); }
    bool operator==(const ModelFlagSet &o) const { return on == o.on; }
};

// The run-time values every part of the utility reads. One instance, owned by the main window
// (or by kemrulctl); names follow the operator documentation.
struct RunState
{
    QString PortName = QStringLiteral("COM1"); // "COM1".."COM8" or "USB"
    std::uint32_t BaudRate = 115200;
    bool PortOpen = false;
    bool UnitIdentified = false;
    QString CurrentOperation;                  // "search", "stav", "check", "read", "write", "reset"
    std::uint32_t ReplyTimeoutMs = 50;
    bool ReplyReading = true;
    bool DebugMode = false;

    // Capability flags set by identification.
    bool HasMpg = false;
    bool PinAssignable = false;
    ModelFlagSet ModelFlags;

    // Kept between the read and the write of the polarity register and the brake delay.
    std::array<std::uint8_t, 8> PolarityBits{};
    int BrakeDelayValue = 0;

    QString SelectedUsbDevice;                 // description of the FTDI device to open
    int SelectedUsbIndex = -1;                 // its position in the device listing; -1: the first of that description
};

} // namespace kemrul
