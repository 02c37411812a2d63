/*
 * Holds the register and field tables and converts between a record's fields and its 32-bit
 * images. Both tables are indexed by their enumeration, which a compile-time check enforces, so
 * looking up a row by id is a plain array access. Packing walks each register's field rows in
 * table order, starting from the current image, and then applies the register's mask. Unpacking
 * copies an image in and extracts every field of that register from it. The text forms hand the
 * digits to the conversion helpers: bit 31 first for display and hexadecimal, bit 0 first for
 * files.
 */
#include "driver/DriverRegisters.h"

#include "base/Conversions.h"
#include "base/Error.h"

#include <QCoreApplication>

namespace kemrul {

namespace {

using R = DriverRegister;
using F = DriverField;
using K = DriverFieldKind;

// Rows must stay in DriverRegister order, because driverRegisterRow indexes by enum value. GCONF's
// packMask 0x0003FFFF keeps only bits 0..17, where its eighteen flag fields sit.
constexpr std::array<DriverRegisterRow, DriverRegisterCount> kRegisters{{
    {R::GCONF, 0x00, "00", "GCONF", 0x0003FFFFu},
    {R::SHORT_CONF, 0x09, "09", "SHORT_CONF", 0xFFFFFFFFu},
    {R::IHOLD_IRUN, 0x10, "10", "IHOLD_IRUN", 0xFFFFFFFFu},
    {R::TPOWERDOWN, 0x11, "11", "TPOWERDOWN", 0xFFFFFFFFu},
    {R::COOLCONF, 0x6D, "6D", "COOLCONF", 0xFFFFFFFFu},
    {R::PWMCONF, 0x70, "70", "PWMCONF", 0xFFFFFFFFu},
    {R::CHOPCONF, 0x6C, "6C", "CHOPCONF", 0xFFFFFFFFu},
    {R::TCOOLTHRS, 0x14, "14", "TCOOLTHRS", 0xFFFFFFFFu},
    {R::TPWMTHRS, 0x13, "13", "TPWMTHRS", 0xFFFFFFFFu},
    {R::THIGH, 0x15, "15", "THIGH", 0xFFFFFFFFu},
}};

// The same registers sorted by code. TPWMTHRS (0x13) comes before TCOOLTHRS (0x14), although the
// enum lists them the other way round.
constexpr std::array<DriverRegister, DriverRegisterCount> kByCode{
    R::GCONF, R::SHORT_CONF, R::IHOLD_IRUN, R::TPOWERDOWN, R::TPWMTHRS,
    R::TCOOLTHRS, R::THIGH, R::CHOPCONF, R::COOLCONF, R::PWMCONF,
};

// Names the zeroClearsImage column where a row sets it.
constexpr bool Whole = true; // zeroClearsImage

// Within each register, rows are listed by ascending lowBit, and each zeroClearsImage field sits
// at bit 0 and comes first. Packing depends on this order, because a later row rewrites its own
// bits after an earlier row has cleared them or spilled into them. MRes spans four bits but its
// range is only 0..8.
constexpr std::array<DriverFieldRow, DriverFieldCount> kFields{{
    {F::Recalibrate, "Recalibrate", R::GCONF, 0, 1, K::Flag, 1, false, "ChBGConfbit0"},
    {F::FastStandStill, "FastStandStill", R::GCONF, 1, 1, K::Flag, 1, false, "ChBGConfbit1"},
    {F::EnPwmMode, "EnPwmMode", R::GCONF, 2, 1, K::Flag, 1, false, "ChBGConfbit2"},
    {F::MultiStep, "MultiStep", R::GCONF, 3, 1, K::Flag, 1, false, "ChBGConfbit3"},
    {F::Shaft, "Shaft", R::GCONF, 4, 1, K::Flag, 1, false, "ChBGConfbit4"},
    {F::Diag0Error, "Diag0Error", R::GCONF, 5, 1, K::Flag, 1, false, "ChBGConfbit5"},
    {F::Diag0otpw, "Diag0otpw", R::GCONF, 6, 1, K::Flag, 1, false, "ChBGConfbit6"},
    {F::Diag0StallStep, "Diag0StallStep", R::GCONF, 7, 1, K::Flag, 1, false, "ChBGConfbit7"},
    {F::Diag1StallDir, "Diag1StallDir", R::GCONF, 8, 1, K::Flag, 1, false, "ChBGConfbit8"},
    {F::Diag1Index, "Diag1Index", R::GCONF, 9, 1, K::Flag, 1, false, "ChBGConfbit9"},
    {F::Diag1OnState, "Diag1OnState", R::GCONF, 10, 1, K::Flag, 1, false, "ChBGConfbit10"},
    {F::Diag1StepsSkipped, "Diag1StepsSkipped", R::GCONF, 11, 1, K::Flag, 1, false, "ChBGConfbit11"},
    {F::Diag0IntPushPull, "Diag0IntPushPull", R::GCONF, 12, 1, K::Flag, 1, false, "ChBGConfbit12"},
    {F::Diag1PoscompPushpull, "Diag1PoscompPushpull", R::GCONF, 13, 1, K::Flag, 1, false, "ChBGConfbit13"},
    {F::SmallHysteresis, "SmallHysteresis", R::GCONF, 14, 1, K::Flag, 1, false, "ChBGConfbit14"},
    {F::StopEnable, "StopEnable", R::GCONF, 15, 1, K::Flag, 1, false, "ChBGConfbit15"},
    {F::DirectMode, "DirectMode", R::GCONF, 16, 1, K::Flag, 1, false, "ChBGConfbit16"},
    {F::TestMode, "TestMode", R::GCONF, 17, 1, K::Flag, 1, false, "ChBGConfbit17"},

    {F::S2VSLEVEL, "S2VSLEVEL", R::SHORT_CONF, 0, 4, K::Number, 15, Whole, "Cboxs2vslevel"},
    {F::S2GLEVEL, "S2GLEVEL", R::SHORT_CONF, 8, 4, K::Number, 15, false, "Cboxs2glevel"},
    {F::ShortFilter, "ShortFilter", R::SHORT_CONF, 16, 2, K::Number, 3, false, "CboxShortFilter"},
    {F::ShortDelay, "ShortDelay", R::SHORT_CONF, 18, 1, K::ZeroOne, 1, false, "CboxShortDelay"},

    {F::IHold, "IHold", R::IHOLD_IRUN, 0, 5, K::Number, 31, Whole, "cboxihold"},
    {F::IRun, "IRun", R::IHOLD_IRUN, 8, 5, K::Number, 31, false, "cboxirun"},
    {F::IHoldDelay, "IHoldDelay", R::IHOLD_IRUN, 16, 4, K::Number, 15, false, "Cboxiholddelay"},

    {F::TPowerDown, "TPowerDown", R::TPOWERDOWN, 0, 8, K::Number, 255, Whole, "CboxTpowerdown"},

    {F::SeMin, "SeMin", R::COOLCONF, 0, 4, K::Number, 15, Whole, "CBoxSemin"},
    {F::SeUp, "SeUp", R::COOLCONF, 5, 2, K::Number, 3, false, "CboxSeup"},
    {F::SeMax, "SeMax", R::COOLCONF, 8, 4, K::Number, 15, false, "CBoxSeMax"},
    {F::SeDn, "SeDn", R::COOLCONF, 13, 2, K::Number, 3, false, "CboxSedn"},
    {F::SeIMin, "SeIMin", R::COOLCONF, 15, 1, K::ZeroOne, 1, false, "CboxSeImin"},
    {F::SGT, "SGT", R::COOLCONF, 16, 7, K::Number, 127, false, "CboxSgt"},
    {F::SFilt, "SFilt", R::COOLCONF, 24, 1, K::ZeroOne, 1, false, "CboxSfilt"},

    // PwmOfs sits at bit 0 too, but a 0 clears only its own bits.
    {F::PwmOfs, "PwmOfs", R::PWMCONF, 0, 8, K::Number, 255, false, "CboxPwmOfs"},
    {F::PwmGrad, "PwmGrad", R::PWMCONF, 8, 8, K::Number, 255, false, "CBoxPwmGrad"},
    {F::PwmFreq, "PwmFreq", R::PWMCONF, 16, 2, K::Number, 3, false, "CboxPwmFreq0"},
    {F::PwmAutoScale, "PwmAutoScale", R::PWMCONF, 18, 1, K::Flag, 1, false, "ChBoxPwmAutoscale"},
    {F::PwmAutoGrad, "PwmAutoGrad", R::PWMCONF, 19, 1, K::Flag, 1, false, "ChBoxPwmAutograd"},
    {F::FreeWheel, "FreeWheel", R::PWMCONF, 20, 2, K::Number, 3, false, "CboxFreewheel"},
    {F::PwmReg, "PwmReg", R::PWMCONF, 24, 4, K::Number, 15, false, "CboxPwmReg"},
    {F::PwmLim, "PwmLim", R::PWMCONF, 28, 4, K::Number, 15, false, "CboxPwmLim"},

    {F::Toff, "Toff", R::CHOPCONF, 0, 4, K::Number, 15, Whole, "CboxToff"},
    {F::Hstrt, "Hstrt", R::CHOPCONF, 4, 3, K::Number, 7, false, "CboxHstrt"},
    {F::Hend, "Hend", R::CHOPCONF, 7, 4, K::Number, 15, false, "CboxHEND"},
    {F::Fd3, "Fd3", R::CHOPCONF, 11, 1, K::Flag, 1, false, "ChBoxFD3"},
    {F::DisFdcc, "DisFdcc", R::CHOPCONF, 12, 1, K::Flag, 1, false, "ChBoxdisfdcc"},
    {F::Chm, "Chm", R::CHOPCONF, 14, 1, K::ZeroOne, 1, false, "CboxCHM"},
    {F::Tbl, "Tbl", R::CHOPCONF, 15, 2, K::Number, 3, false, "CboxTBL"},
    {F::VHighFS, "VHighFS", R::CHOPCONF, 18, 1, K::Flag, 1, false, "ChBoxVhighfs"},
    {F::VHighChm, "VHighChm", R::CHOPCONF, 19, 1, K::Flag, 1, false, "ChBoxVHighChm"},
    {F::Tpfd, "Tpfd", R::CHOPCONF, 20, 4, K::Number, 15, false, "Cboxtpfd"},
    {F::MRes, "MRes", R::CHOPCONF, 24, 4, K::Number, 8, false, "cboxmres"},
    {F::IntPol, "IntPol", R::CHOPCONF, 28, 1, K::Flag, 1, false, "chboxintpol"},
    {F::DEdge, "DEdge", R::CHOPCONF, 29, 1, K::Flag, 1, false, "chboxdedge"},
    {F::DisS2G, "DisS2G", R::CHOPCONF, 30, 1, K::Flag, 1, false, "chboxdiss2g"},
    {F::Diss2Vs, "Diss2Vs", R::CHOPCONF, 31, 1, K::Flag, 1, false, "chboxdiss2vs"},

    {F::TCoolThrs, "TCoolThrs", R::TCOOLTHRS, 0, 32, K::Threshold, DriverThresholdMax, false, "EditTCoolThrs"},
    {F::TPwmThrs, "TPwmThrs", R::TPWMTHRS, 0, 32, K::Threshold, DriverThresholdMax, false, "Edittpmwthrs"},
    {F::THigh, "THigh", R::THIGH, 0, 32, K::Threshold, DriverThresholdMax, false, "EditTHigh"},
}};

// Checked at compile time, so moving a row without its enumerator stops the build instead of
// making lookups return the wrong row.
constexpr bool rowsInEnumOrder()
{
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (static_cast<std::size_t>(kFields[i].id) != i)
            return false;
    for (std::size_t i = 0; i < kRegisters.size(); ++i)
        if (static_cast<std::size_t>(kRegisters[i].id) != i)
            return false;
    return true;
}
static_assert(rowsInEnumOrder(), "table rows must follow their enumeration");

// Builds a mask of width bits starting at lowBit. Width 32 is handled separately because shifting
// 1u by 32 is undefined. For example, bitsOf(8, 5) is 0x00001F00.
constexpr std::uint32_t bitsOf(int lowBit, int width)
{
    return (width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u)) << lowBit;
}

// A value's binary digits, padded to the field's width, go upwards from its lowest bit; digits
// of a value wider than its field land above it, but never past bit 31.
std::uint32_t placeNumber(std::uint32_t image, const DriverFieldRow &row, std::int32_t value)
{
    // Negative values are placed by magnitude, so -3 packs like 3, and INT32_MIN becomes
    // 0x80000000.
    const std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    int digits = row.width;
    // The digit count grows past width up to the highest set bit. IRun (lowBit 8, width 5) with
    // 40, binary 101000, gets 6 digits and also sets bit 13.
    for (int bit = row.width; bit < 32; ++bit)
        if (magnitude >> bit)
            digits = bit + 1;
    // Every digit is written, and zero digits clear their bits, so a small value clears the upper
    // bits of its field: IHold 3 gives bits 0..4 = 00011. Digits that would land above bit 31 are
    // dropped.
    for (int k = 0; k < digits && row.lowBit + k < 32; ++k) {
        const std::uint32_t mask = 1u << (row.lowBit + k);
        image = (magnitude >> k) & 1u ? image | mask : image & ~mask;
    }
    return image;
}

// Returns the image with one field's value applied. The incoming image matters for every kind
// except Threshold.
std::uint32_t packField(std::uint32_t image, const DriverFieldRow &row, std::int32_t value)
{
    switch (row.kind) {
    case K::Threshold:
        // A threshold is the whole register, so the value replaces the image outright.
        return static_cast<std::uint32_t>(value);
    case K::Flag:
        return value ? image | bitsOf(row.lowBit, 1) : image & ~bitsOf(row.lowBit, 1);
    case K::Number:
    case K::ZeroOne:
        // Zero clears the field's own bits, or the whole image for a zeroClearsImage field. That
        // field packs first in its register, so later fields put their bits back and only
        // uncovered bits, such as bits 5..7 of IHOLD_IRUN, stay cleared.
        if (value == 0)
            return row.zeroClearsImage ? 0u : image & ~bitsOf(row.lowBit, row.width);
        return placeNumber(image, row, value);
    }
    return image;
}

std::int32_t unpackField(std::uint32_t image, const DriverFieldRow &row)
{
    // A threshold returns the whole image as int32. Other kinds return their own bits shifted
    // down, so a flag comes out as 0 or 1.
    if (row.kind == K::Threshold)
        return static_cast<std::int32_t>(image);
    return static_cast<std::int32_t>((image & bitsOf(row.lowBit, row.width)) >> row.lowBit);
}

QString binaryDigits(std::uint32_t image)
{
    return IntToBinDigits(image, 31);
}

} // namespace

void CheckDriverAxis(int axis)
{
    // Any axis outside 0..DriverAxisCount-1 is an Error, so callers never index past the four
    // records.
    if (axis < 0 || axis >= DriverAxisCount)
        throw Error(QCoreApplication::translate("kemrul::DriverRegisters", "Osa mimo rozsah 0 až 3: %1").arg(axis));
}

const std::array<DriverRegisterRow, DriverRegisterCount> &driverRegisterRows()
{
    return kRegisters;
}

const DriverRegisterRow &driverRegisterRow(DriverRegister reg)
{
    // Indexes directly by enum value, which is valid because rowsInEnumOrder holds.
    return kRegisters[static_cast<std::size_t>(reg)];
}

const DriverRegisterRow *driverRegisterByCode(std::uint8_t code)
{
    // Linear search over the register rows; a code that no row holds gives null.
    for (const auto &row : kRegisters)
        if (row.code == code)
            return &row;
    return nullptr;
}

const std::array<DriverRegister, DriverRegisterCount> &driverRegistersByCode()
{
    return kByCode;
}

const std::array<DriverFieldRow, DriverFieldCount> &driverFieldRows()
{
    return kFields;
}

const DriverFieldRow &driverFieldRow(DriverField field)
{
    return kFields[static_cast<std::size_t>(field)];
}

const DriverFieldRow *driverFieldByName(const QString &name)
{
    // Exact, case-sensitive comparison. The definition reader uses its own upper-case key list
    // instead.
    for (const auto &row : kFields)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

const DriverFieldRow *driverFieldByControl(const QString &control)
{
    for (const auto &row : kFields)
        if (control == QLatin1String(row.control))
            return &row;
    return nullptr;
}

DriverConfigTable &driverConfigs()
{
    // Value-initialised on first use, so every CfgId, image and field starts at 0.
    static DriverConfigTable table{};
    return table;
}

DriverAxisConfig &driverConfig(int axis)
{
    CheckDriverAxis(axis);
    return driverConfigs()[static_cast<std::size_t>(axis)];
}

void PackDriverRegisters(DriverAxisConfig &config)
{
    // Registers are packed in DriverRegister order, each starting from its current image. Bits
    // that no field touches keep their value unless a zeroClearsImage field is 0 or packMask drops
    // them.
    for (const auto &reg : kRegisters) {
        std::uint32_t image = config.image(reg.id);
        // Fields of this register in table order; kFields explains why that order matters.
        for (const auto &row : kFields)
            if (row.reg == reg.id)
                image = packField(image, row, config.field(row.id));
        // A GCONF image with bit 20 set loses that bit here, because packMask keeps only bits
        // 0..17.
        config.image(reg.id) = image & reg.packMask;
    }
}

void PackDriverRegisters(int axis)
{
    PackDriverRegisters(driverConfig(axis));
}

bool UnpackRegisterImage(DriverAxisConfig &config, DriverRegister reg, std::uint32_t value)
{
    // Validation runs before any write, so a rejected value leaves the image and the fields
    // untouched. Only threshold rows are checked.
    for (const auto &row : kFields)
        if (row.reg == reg && row.kind == K::Threshold && value > static_cast<std::uint32_t>(row.maxValue))
            return false;
    config.image(reg) = value;
    // Fields receive raw bits without a range check, so MRes bits 1111 unpack as 15 although its
    // range ends at 8.
    for (const auto &row : kFields)
        if (row.reg == reg)
            config.field(row.id) = unpackField(value, row);
    return true;
}

bool UnpackRegisterImage(int axis, DriverRegister reg, std::uint32_t value)
{
    return UnpackRegisterImage(driverConfig(axis), reg, value);
}

bool driverFieldAccepts(const DriverFieldRow &row, std::int64_t value)
{
    // Takes int64 so values parsed beyond int32 are compared without being cut down first. The
    // range is inclusive, so IRun accepts 0 and 31 but not 32 or -1.
    return value >= 0 && value <= row.maxValue;
}

QString DisplayBinaryText(std::uint32_t image)
{
    return binaryDigits(image);
}

QString HexText(std::uint32_t image)
{
    // Converts the same bit-31-first digit string that DisplayBinaryText returns.
    return BinTextToHexText(binaryDigits(image));
}

QString FileBinaryText(std::uint32_t image)
{
    FlagArray flags{};
    // flags[i] holds bit i, so the text starts with bit 0: image 1 gives "1" followed by 31 zeros.
    for (int i = 0; i < 32; ++i)
        flags[static_cast<std::size_t>(i)] = (image >> i) & 1u;
    return FlagsToBitText(flags);
}

} // namespace kemrul
