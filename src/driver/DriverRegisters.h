#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The integrated stepper drivers' register model: ten writable registers per axis, their bit
// fields as one table of descriptors, one generic pack and unpack walking it, and the text forms
// of a register image. Plain data; the dialog, the transfers and the definition files share it.
namespace kemrul {

constexpr int DriverAxisCount = 4;
constexpr char DriverAxisLetters[DriverAxisCount] = {'X', 'Y', 'Z', 'A'};

// In record order, which is also the order of packing.
enum class DriverRegister { GCONF, SHORT_CONF, IHOLD_IRUN, TPOWERDOWN, COOLCONF, PWMCONF, CHOPCONF, TCOOLTHRS, TPWMTHRS, THIGH };
constexpr int DriverRegisterCount = 10;

struct DriverRegisterRow
{
    DriverRegister id;
    std::uint8_t code;     // register address in the driver
    const char *codeText;  // two upper-case hexadecimal digits, as in commands and captions
    const char *name;
    std::uint32_t packMask; // bits that survive packing (GCONF keeps only its eighteen flags)
};

// One row per register, indexed by DriverRegister.
const std::array<DriverRegisterRow, DriverRegisterCount> &driverRegisterRows();
const DriverRegisterRow &driverRegisterRow(DriverRegister reg);
// Null when no writable register has this code.
const DriverRegisterRow *driverRegisterByCode(std::uint8_t code);

// Register codes in ascending order ("00", "09", "10", "11", "13", "14", "15", "6C", "6D", "70"):
// the dialog's pages and the order of storing in the unit.
const std::array<DriverRegister, DriverRegisterCount> &driverRegistersByCode();

enum class DriverFieldKind {
    Number,    // several bits, edited through a list
    ZeroOne,   // one bit held as the number 0 or 1, edited through a two-entry list
    Flag,      // one bit held as a boolean, edited through a check box
    Threshold, // the whole register
};

// Every field, in table order (register after register, in packing order).
enum class DriverField {
    // GCONF
    Recalibrate, FastStandStill, EnPwmMode, MultiStep, Shaft, Diag0Error, Diag0otpw, Diag0StallStep,
    Diag1StallDir, Diag1Index, Diag1OnState, Diag1StepsSkipped, Diag0IntPushPull, Diag1PoscompPushpull,
    SmallHysteresis, StopEnable, DirectMode, TestMode,
    // SHORT_CONF
    S2VSLEVEL, S2GLEVEL, ShortFilter, ShortDelay,
    // IHOLD_IRUN
    IHold, IRun, IHoldDelay,
    // TPOWERDOWN
    TPowerDown,
    // COOLCONF
    SeMin, SeUp, SeMax, SeDn, SeIMin, SGT, SFilt,
    // PWMCONF
    PwmOfs, PwmGrad, PwmFreq, PwmAutoScale, PwmAutoGrad, FreeWheel, PwmReg, PwmLim,
    // CHOPCONF
    Toff, Hstrt, Hend, Fd3, DisFdcc, Chm, Tbl, VHighFS, VHighChm, Tpfd, MRes, IntPol, DEdge, DisS2G, Diss2Vs,
    // thresholds
    TCoolThrs, TPwmThrs, THigh,
};
constexpr int DriverFieldCount = static_cast<int>(DriverField::THigh) + 1;

struct DriverFieldRow
{
    DriverField id;
    const char *name;       // also the definition-file key
    DriverRegister reg;
    std::uint8_t lowBit;
    std::uint8_t width;
    DriverFieldKind kind;
    std::int32_t maxValue;  // values 0..maxValue are the field's range
    // A bit-0 field packed as 0 clears the whole image (uncovered bits included) first.
    bool zeroClearsImage;
    const char *control;    // list, check box or edit of the dialog
};

// One row per field, indexed by DriverField.
const std::array<DriverFieldRow, DriverFieldCount> &driverFieldRows();
const DriverFieldRow &driverFieldRow(DriverField field);
// Case-sensitive lookups by name and by control name; null when none.
const DriverFieldRow *driverFieldByName(const QString &name);
const DriverFieldRow *driverFieldByControl(const QString &control);

// Thresholds are 20-bit counts in the driver.
constexpr std::int32_t DriverThresholdMax = 1048575;

// One axis's driver configuration: the motor definition number and the ten registers, each as
// its 32-bit image and as its fields. Flags are held as 0 and 1.
struct DriverAxisConfig
{
    std::int32_t CfgId = 0;
    std::array<std::uint32_t, DriverRegisterCount> images{};
    std::array<std::int32_t, DriverFieldCount> fields{};

    std::uint32_t &image(DriverRegister reg) { return images[static_cast<std::size_t>(reg)]; }
    std::uint32_t image(DriverRegister reg) const { return images[static_cast<std::size_t>(reg)]; }
    std::int32_t &field(DriverField f) { return fields[static_cast<std::size_t>(f)]; }
    std::int32_t field(DriverField f) const { return fields[static_cast<std::size_t>(f)]; }
    bool flag(DriverField f) const { return field(f) != 0; }
    void setFlag(DriverField f, bool on) { field(f) = on ? 1 : 0; }

    bool operator==(const DriverAxisConfig &o) const
    {
        return CfgId == o.CfgId && images == o.images && fields == o.fields;
    }
    bool operator!=(const DriverAxisConfig &o) const { return !(*this == o); }
};

// The four records of the run (X, Y, Z, A), zeroed at start. Every driver operation works on
// them in place.
using DriverConfigTable = std::array<DriverAxisConfig, DriverAxisCount>;
DriverConfigTable &driverConfigs();
// An Error for an axis outside 0..3.
void CheckDriverAxis(int axis);
// Axis 0..3; anything else is an Error.
DriverAxisConfig &driverConfig(int axis);

// Recomputes all ten images from the fields.
void PackDriverRegisters(DriverAxisConfig &config);
void PackDriverRegisters(int axis);

// Sets the register's image to the value and its fields from it. A threshold beyond
// DriverThresholdMax is not taken: image and field stay, and the result is false.
bool UnpackRegisterImage(DriverAxisConfig &config, DriverRegister reg, std::uint32_t value);
bool UnpackRegisterImage(int axis, DriverRegister reg, std::uint32_t value);

// Whether the value lies in the field's range.
bool driverFieldAccepts(const DriverFieldRow &row, std::int64_t value);

// Text forms of an image: 32 binary digits bit 31 first (shown), eight upper-case hexadecimal
// digits (shown and sent), 32 binary digits bit 0 first (definition files).
QString DisplayBinaryText(std::uint32_t image);
QString HexText(std::uint32_t image);
QString FileBinaryText(std::uint32_t image);

} // namespace kemrul
