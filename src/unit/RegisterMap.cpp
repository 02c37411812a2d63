/*
 * Maps the unit's stored parameters to its read and write commands and to the window's controls.
 * One table gives each register its width, the units that carry it, its encoding and its control.
 * ReadRows picks rows from the RunState capabilities, and BuildReadList and BuildWriteList turn
 * that same row sequence into commands, so entry i of a read list and of its replies belongs to
 * row i. Small lookup tables convert between combo items and pin numbers, option codes and PWM
 * divider bytes. NormaliseSettings and NormalisedEditText clamp the numeric edits to fixed bounds.
 */
#include "unit/RegisterMap.h"

#include "base/Conversions.h"
#include "base/Error.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kemrul {

namespace {

using W = ParamWidth;
using M = ParamModels;
using E = ParamEncoding;

// In the order of the read list. Register 0C sits after the pin inputs so that one walk gives
// both the MPG block (where it ends the block) and the pin block (before the PWM divider).
constexpr StoredParameter kStoredParameters[] = {
    {0x01, W::Byte, M::NotPin, E::OutputCode, "OUT1", nullptr, 0},
    {0x02, W::Byte, M::NotPin, E::OutputCode, "OUT2", nullptr, 0},
    {0x03, W::Byte, M::NotPin, E::OutputCode, "OUT3", nullptr, 0},
    {0x04, W::Byte, M::NotPin, E::PwmType, "PWM", nullptr, 0},
    {0xFD, W::Byte, M::NotPin, E::BrakeDelay, "BreakDelay", nullptr, 0},
    {0x05, W::Byte, M::NotPin, E::Polarity, nullptr, nullptr, 0},
    {0x06, W::Byte, M::Mpg, E::MpgUsage, "MpgUsage", nullptr, 0},
    {0x07, W::Byte, M::Mpg, E::StartNum, "StartNum", nullptr, 0},
    {0x10, W::Number, M::Mpg, E::NumberText, "LoLimitX", nullptr, 0},
    {0x14, W::Number, M::Mpg, E::NumberText, "LoLimitY", nullptr, 0},
    {0x18, W::Number, M::Mpg, E::NumberText, "LoLimitZ", nullptr, 0},
    {0x20, W::Number, M::Mpg, E::NumberText, "HiLimitX", nullptr, 0},
    {0x24, W::Number, M::Mpg, E::NumberText, "HiLimitY", nullptr, 0},
    {0x28, W::Number, M::Mpg, E::NumberText, "HiLimitZ", nullptr, 0},
    {0x30, W::Number, M::Mpg, E::NumberText, "GearX", nullptr, 0},
    {0x34, W::Number, M::Mpg, E::NumberText, "GearY", nullptr, 0},
    {0x38, W::Number, M::Mpg, E::NumberText, "GearZ", nullptr, 0},
    {0x40, W::Number, M::Mpg, E::NumberText, "MpgAcc", nullptr, 0},
    {0x44, W::Number, M::Mpg, E::NumberText, "MpgMaxSpeed", nullptr, 0},
    {0x48, W::Unsigned, M::Mpg, E::NumberText, "TimeOver", nullptr, 0},
    {0x4C, W::Unsigned, M::Mpg, E::NumberText, "DefSpinSpeed", nullptr, 0},
    {0x50, W::Number, M::Mpg, E::NumberText, "RefSpeedX", nullptr, 0},
    {0x54, W::Number, M::Mpg, E::NumberText, "RefSpeedY", nullptr, 0},
    {0x58, W::Number, M::Mpg, E::NumberText, "RefSpeedZ", nullptr, 0},
    {0x08, W::Byte, M::Mpg, E::InputBitsLow, "StrGridVstupy", nullptr, 4},
    {0x09, W::Byte, M::Mpg, E::InputBitsHigh, "StrGridVstupy", nullptr, 4},
    {0x0A, W::Byte, M::Mpg, E::InputBitsLow, "StrGridVstupy", nullptr, 3},
    {0x0B, W::Byte, M::Mpg, E::InputBitsHigh, "StrGridVstupy", nullptr, 3},
    {0x60, W::Byte, M::Pin, E::PolarisedAxisPin, "CboxPinClkX", "CLKXpolarity", 0},
    {0x61, W::Byte, M::Pin, E::PolarisedAxisPin, "CboxPinClkY", "CLKYpolarity", 0},
    {0x62, W::Byte, M::Pin, E::PolarisedAxisPin, "CboxPinClkZ", "CLKZpolarity", 0},
    {0x63, W::Byte, M::Pin, E::PolarisedAxisPin, "CboxPinClkA", "CLKApolarity", 0},
    {0x64, W::Byte, M::Pin, E::PolarisedAxisPin, "CboxPinDirX", "DIRXpolarity", 0},
    {0x65, W::Byte, M::Pin, E::PolarisedAxisPin, "CboxPinDirY", "DIRYpolarity", 0},
    {0x66, W::Byte, M::Pin, E::PolarisedAxisPin, "CboxPinDirZ", "DIRZpolarity", 0},
    {0x67, W::Byte, M::Pin, E::PolarisedAxisPin, "CboxPinDirA", "DIRApolarity", 0},
    {0x68, W::Byte, M::Pin, E::PolarisedPin, "CboxPinSpindle", "RbtnSpindlePolarity", 0},
    {0x69, W::Byte, M::Pin, E::OutputPin, "CboxPinLaser", nullptr, 0},
    {0x6A, W::Byte, M::Pin, E::OutputPin, "CboxPinCool", nullptr, 0},
    {0x6B, W::Byte, M::Pin, E::OutputPin, "CboxPinAirBlow", nullptr, 0},
    {0x6D, W::Byte, M::Pin, E::OutputPin, "CboxPinCoverLock", nullptr, 0},
    {0x6E, W::Byte, M::Pin, E::OutputPin, "CboxPinToolClamp", nullptr, 0},
    {0x6C, W::Byte, M::Pin, E::OutputPin, "CboxPinToolCover", nullptr, 0},
    {0x70, W::Byte, M::Pin, E::OutputPin, "CboxPinChargePump", nullptr, 0},
    {0x71, W::Byte, M::Pin, E::PolarisedPin, "CboxPinSpindlePWM", "RbtnSpindlePWMPolarity", 0},
    {0x72, W::Byte, M::Pin, E::OutputPin, "CboxPinEnable", nullptr, 0},
    {0x73, W::Byte, M::Pin, E::OutputPin, "CboxPinZBreake", nullptr, 0},
    {0x74, W::Byte, M::Pin, E::Unused, nullptr, nullptr, 0},
    {0x80, W::Byte, M::Pin, E::InputPin, "CboxPinRefX", nullptr, 0},
    {0x81, W::Byte, M::Pin, E::InputPin, "CboxPinRefY", nullptr, 0},
    {0x82, W::Byte, M::Pin, E::InputPin, "CboxPinRefZ", nullptr, 0},
    {0x83, W::Byte, M::Pin, E::InputPin, "CboxPinRefA", nullptr, 0},
    {0x84, W::Byte, M::Pin, E::InputPin, "CboxPinIn4", nullptr, 0},
    {0x85, W::Byte, M::Pin, E::InputPin, "CboxPinIn5", nullptr, 0},
    {0x86, W::Byte, M::Pin, E::InputPin, "CboxPinIn6", nullptr, 0},
    {0x87, W::Byte, M::Pin, E::InputPin, "CboxPinIn7", nullptr, 0},
    {0x88, W::Byte, M::Pin, E::InputPin, "CboxPinIn8", nullptr, 0},
    {0x89, W::Byte, M::Pin, E::InputPin, "CboxPinIn9", nullptr, 0},
    {0x8A, W::Byte, M::Pin, E::InputPin, "CboxPinIn10", nullptr, 0},
    {0x8B, W::Byte, M::Pin, E::InputPin, "CboxPinIn11", nullptr, 0},
    {0x8C, W::Byte, M::Pin, E::InputPin, "CboxPinIn12", nullptr, 0},
    {0x8D, W::Byte, M::Pin, E::InputPin, "CboxPinIn13", nullptr, 0},
    {0x0C, W::Byte, M::MpgOrPin, E::AxisLink, "AxisLink", nullptr, 0},
    {0x90, W::Byte, M::Pin, E::PwmFreqLow, "CboxPWMfreq", nullptr, 0},
    {0x91, W::Byte, M::Pin, E::PwmFreqHigh, "CboxPWMfreq", nullptr, 0},
};

// Command prefixes for one width; the address follows as two hex digits, and a write adds a comma
// and the value. For example, a Number row at 0x10 reads as "EFR10" and writes as "EFW10," plus
// the edit text.
struct CommandForm
{
    ParamWidth width;
    const char *read;
    const char *write;
};

constexpr CommandForm kCommandForms[] = {
    {W::Byte, "ER", "EW"},
    {W::Number, "EFR", "EFW"},
    {W::Unsigned, "EUR", "EUW"},
};

// Item index -> connector pin; index 0 is "není".
constexpr int kOutputPins[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 16, 17};
constexpr int kInputPins[] = {0, 10, 11, 12, 13, 15};

// Output function codes of OUT1..OUT3 by item; code 07 is not used and OUT3's tenth item
// ("Chyba polohy") has none.
constexpr int kOutputCodes[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09};
// Item 0 of each of these four groups is sent as FF. The other items follow list order, except
// MpgUsage, where items 1 and 2 give 02 and 01.
constexpr int kPwmTypeCodes[] = {0xFF, 0x01};
constexpr int kMpgUsageCodes[] = {0xFF, 0x02, 0x01};
constexpr int kStartNumCodes[] = {0xFF, 0x03, 0x04, 0x05, 0x06, 0x07};
constexpr int kAxisLinkCodes[] = {0xFF, 0x01, 0x02, 0x03};

// Ties an encoding to its item-to-code array; codeTable takes the count from the array size, so
// editing an array cannot leave the count stale.
struct CodeTable
{
    ParamEncoding encoding;
    const int *codes;
    int count;
};

template <std::size_t N>
constexpr CodeTable codeTable(ParamEncoding e, const int (&codes)[N])
{
    return {e, codes, static_cast<int>(N)};
}

// Encodings missing here (pins, numbers, polarity, input bits, PWM bytes) have no option codes:
// OptionCode gives -1 and OptionItemOfCode gives -1 for them.
constexpr CodeTable kCodeTables[] = {
    codeTable(E::OutputCode, kOutputCodes),
    codeTable(E::PwmType, kPwmTypeCodes),
    codeTable(E::MpgUsage, kMpgUsageCodes),
    codeTable(E::StartNum, kStartNumCodes),
    codeTable(E::AxisLink, kAxisLinkCodes),
};

// 200000 / frequency, rounded down: low byte to register 90, high byte to 91.
struct PwmFrequency
{
    const char *text;
    std::uint8_t low;
    std::uint8_t high;
};

// Worked example: 200000 / 50 = 4000 = 0x0FA0, so low A0 and high 0F; 200000 / 6000 = 33.3,
// rounded down to 33 = 0x21, high 00.
constexpr PwmFrequency kPwmFrequencies[] = {
    {"50 Hz", 0xA0, 0x0F},   {"250 Hz", 0x20, 0x03}, {"800 Hz", 0xFA, 0x00}, {"1.6 kHz", 0x7D, 0x00},
    {"2.5 kHz", 0x50, 0x00}, {"4 kHz", 0x32, 0x00},  {"6 kHz", 0x21, 0x00},  {"8 kHz", 0x19, 0x00},
    {"10 kHz", 0x14, 0x00},  {"12 kHz", 0x10, 0x00}, {"14 kHz", 0x0E, 0x00}, {"16 kHz", 0x0C, 0x00},
};

// Whole-number edits of NormaliseSettings, in their order, with their bounds.
struct WholeNumberBounds
{
    const char *edit;
    int lower;
    int upper;
};

// Bounds are inclusive. NormaliseSettings emits its steps in this order, and the lower limits may
// not go above 0.
constexpr WholeNumberBounds kWholeNumberEdits[] = {
    {"HiLimitX", 1, 10000},   {"HiLimitY", 1, 10000},   {"HiLimitZ", 1, 10000},
    {"LoLimitX", -10000, 0},  {"LoLimitY", -10000, 0},  {"LoLimitZ", -10000, 0},
    {"RefSpeedX", 1, 100},    {"RefSpeedY", 1, 100},    {"RefSpeedZ", 1, 100},
    {"DefSpinSpeed", 1, 1000}, {"TimeOver", 1, 2000},    {"MpgMaxSpeed", 1, 2000},
    {"MpgAcc", 1, 10000},
};

constexpr const char *kGearEdits[] = {"GearX", "GearY", "GearZ"};
// Gears are decimal numbers and get clamped as long double, unlike the whole-number edits above.
constexpr long double kGearLower = 1;
constexpr long double kGearUpper = 9999;

// The selection that puts 1 into a polarity bit is item 0 of its group.
constexpr int kPolarityBitItem = 0;
// Format A byte: bits 5 to 7 are always set, bit 4 follows RadioPolarityNormal, and bits 0 to 3
// come from DirGroupsFormatA.
constexpr int kFormatAFixedBits = 0xE0;
constexpr int kFormatAFallingEdgeBit = 0x10;

// Each of the three ParamWidth values has an entry, so the fallback to the Byte form is not
// reached for them.
const CommandForm &commandForm(ParamWidth width)
{
    for (const auto &form : kCommandForms) {
        if (form.width == width)
            return form;
    }
    return kCommandForms[0];
}

// Returns a pointer into the static table, which stays valid for the program's life; nullptr when
// the encoding has no codes.
const CodeTable *codeTableOf(ParamEncoding encoding)
{
    for (const auto &table : kCodeTables) {
        if (table.encoding == encoding)
            return &table;
    }
    return nullptr;
}

// Index 0, a negative index and one past the end all give pin 0 (none). For example, kOutputPins
// index 10 gives pin 14.
template <std::size_t N>
int indexToPin(const int (&pins)[N], int index)
{
    return index >= 1 && index < static_cast<int>(N) ? pins[index] : 0;
}

// The search starts at 1, so pin 0 and any pin not in the table map to index 0. For example,
// output pin 16 gives 11 and input pin 15 gives 5.
template <std::size_t N>
int pinToIndex(const int (&pins)[N], int pin)
{
    for (int i = 1; i < static_cast<int>(N); ++i) {
        if (pins[i] == pin)
            return i;
    }
    return 0;
}

QString hexByte(int value)
{
    return ByteToHex2(static_cast<std::uint8_t>(value));
}

// NotPin rows never pass here because ReadRows collects them separately. MpgOrPin rows pass in
// either walk, so register 0C appears twice for a unit that is both HasMpg and PinAssignable.
bool inRows(const StoredParameter &row, bool mpgPass, bool pinPass)
{
    switch (row.models) {
    case M::NotPin: return false;
    case M::Mpg: return mpgPass;
    case M::Pin: return pinPass;
    case M::MpgOrPin: return true;
    }
    return false;
}

// Byte of one input-table register from a grid column. Low: rows 8..1 (inputs 7..0); high:
// rows 10 and 9 (inputs 15 and 14) over six zero bits.
std::uint8_t inputTableByte(const ControlSnapshot &controls, const StoredParameter &row)
{
    QString digits;
    const QString grid = QString::fromLatin1(row.control);
    if (row.encoding == E::InputBitsLow) {
        // Digits go most significant first: row 8 comes first so that input 7 lands in bit 7. For
        // example, rows 8..1 = 0,0,0,0,0,1,0,1 give "00000101" = 5 (inputs 2 and 0); high cells
        // "1","0" give "10000000" = 0x80.
        for (int r = 8; r >= 1; --r)
            digits += controls.cell(grid, r, row.column);
    } else {
        digits = controls.cell(grid, 10, row.column) + controls.cell(grid, 9, row.column) + QStringLiteral("000000");
    }
    // A cell longer than one character pushes a "1" past bit 7: the byte cannot hold it.
    const int firstOne = digits.indexOf(QLatin1Char('1'));
    // Counting from the first '1' lets extra leading zeros through. For example, a cell "00" in
    // row 8 makes nine digits but keeps its first '1' within the last eight, while a cell "10"
    // there puts the '1' nine places from the end and throws.
    if (firstOne >= 0 && digits.size() - firstOne > 8)
        throw Error(QCoreApplication::translate("kemrul::RegisterMap", "Vstupy: hodnota %1 (registr %2) je mimo rozsah 0 až 255")
                        .arg(CutText(digits, 40), hexByte(row.address)));
    return static_cast<std::uint8_t>(BinTextToInt(digits));
}

// The combo item goes through the output pin table and the partner group's item 1 adds bit 7. For
// example, item 10 gives pin 14 = 0x0E, and with the partner at item 1 the byte is 0x8E.
std::uint8_t polarisedPinByte(const ControlSnapshot &controls, const StoredParameter &row)
{
    int value = IndexToOutputPin(controls.item(QString::fromLatin1(row.control)));
    if (controls.item(QString::fromLatin1(row.partner)) == 1)
        value += 0x80;
    return static_cast<std::uint8_t>(value);
}

// Format B: group i sets bit i when at item 0, and each bit's weight (or 0) is also stored in
// state.PolarityBits. For example, CLKX and DIRX at item 0 give 0x01 + 0x10 = 0x11. Format A
// example: radio checked, DIRX and DIRZ at item 0 give 0xE0 + 0x10 + 0x01 + 0x04 = 0xF5.
std::uint8_t polarityByte(const ControlSnapshot &controls, RunState &state)
{
    if (PolarityFormatB(state)) {
        int sum = 0;
        for (int bit = 0; bit < 8; ++bit) {
            const bool set = controls.item(QString::fromLatin1(PolarityGroupsFormatB[bit])) == kPolarityBitItem;
            state.PolarityBits[static_cast<std::size_t>(bit)] = set ? static_cast<std::uint8_t>(1u << bit) : 0;
            sum += state.PolarityBits[static_cast<std::size_t>(bit)];
        }
        return static_cast<std::uint8_t>(sum);
    }
    int value = kFormatAFixedBits;
    if (controls.isChecked(QStringLiteral("RadioPolarityNormal")))
        value += kFormatAFallingEdgeBit;
    for (int bit = 0; bit < 4; ++bit) {
        if (controls.item(QString::fromLatin1(DirGroupsFormatA[bit])) == kPolarityBitItem)
            value += 1 << bit;
    }
    return static_cast<std::uint8_t>(value);
}

// The value text after "EW.." / "EFW.." / "EUW.."; false when the row writes nothing.
bool writeValue(const StoredParameter &row, const ControlSnapshot &controls, RunState &state, QStringList &out)
{
    // Rows without a control (register 05 and the unused register) get an empty name, which their
    // cases never read.
    const QString control = row.control ? QString::fromLatin1(row.control) : QString();
    const QString head = QString::fromLatin1(commandForm(row.width).write) + hexByte(row.address) + QLatin1Char(',');
    switch (row.encoding) {
    case E::OutputCode:
    case E::PwmType:
    case E::MpgUsage:
    case E::StartNum:
    case E::AxisLink: {
        const int code = OptionCode(row.encoding, controls.item(control));
        // A row whose item has no code is left out of the write list. Examples are no selection
        // (-1) or OUT3's tenth item, index 9, past the nine codes.
        if (code < 0)
            return false;
        out << head + hexByte(code);
        return true;
    }
    case E::BrakeDelay:
        // Decimal, not hex, zero-padded to two digits: 5 gives "05". A field width does not
        // truncate, so 100 would give three digits.
        out << head + QStringLiteral("%1").arg(state.BrakeDelayValue, 2, 10, QLatin1Char('0'));
        return true;
    case E::Polarity:
        out << head + hexByte(polarityByte(controls, state));
        return true;
    case E::NumberText:
        out << head + controls.textOf(control);
        return true;
    case E::InputBitsLow:
    case E::InputBitsHigh:
        out << head + hexByte(inputTableByte(controls, row));
        return true;
    case E::PolarisedAxisPin:
    case E::PolarisedPin:
        out << head + hexByte(polarisedPinByte(controls, row));
        return true;
    case E::OutputPin:
        out << head + hexByte(IndexToOutputPin(controls.item(control)));
        return true;
    case E::InputPin:
        out << head + hexByte(IndexToInputPin(controls.item(control)));
        return true;
    // Both frequency rows read the same combo and each sends its own half; an item outside the
    // table drops both commands.
    case E::PwmFreqLow:
    case E::PwmFreqHigh: {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        if (!PwmFrequencyBytes(controls.item(control), low, high))
            return false;
        out << head + hexByte(row.encoding == E::PwmFreqLow ? low : high);
        return true;
    }
    case E::Unused:
        return false;
    }
    return false;
}

} // namespace

const char *const PolarityGroupsFormatB[8] = {"CLKXpolarity", "CLKYpolarity", "CLKZpolarity", "CLKApolarity",
                                              "DIRXpolarity", "DIRYpolarity", "DIRZpolarity", "DIRApolarity"};
const char *const DirGroupsFormatA[4] = {"DIRXpolarity", "DIRYpolarity", "DIRZpolarity", "DIRApolarity"};

const StoredParameter *storedParameters()
{
    return kStoredParameters;
}

int storedParameterCount()
{
    return static_cast<int>(std::size(kStoredParameters));
}

// Three walks in a fixed order: the non-pin registers, then the MPG rows, then the pin rows. The
// pointers point into the static table, so they stay valid and BuildWriteList can match `only` by
// identity.
std::vector<const StoredParameter *> ReadRows(const RunState &state)
{
    std::vector<const StoredParameter *> rows;
    if (!state.PinAssignable) {
        for (const auto &row : kStoredParameters) {
            if (row.models == M::NotPin)
                rows.push_back(&row);
        }
    }
    if (state.HasMpg) {
        for (const auto &row : kStoredParameters) {
            if (inRows(row, true, false))
                rows.push_back(&row);
        }
    }
    if (state.PinAssignable) {
        for (const auto &row : kStoredParameters) {
            if (inRows(row, false, true))
                rows.push_back(&row);
        }
    }
    return rows;
}

int IndexToOutputPin(int index)
{
    return indexToPin(kOutputPins, index);
}

int OutputPinToIndex(int pin)
{
    return pinToIndex(kOutputPins, pin);
}

int IndexToInputPin(int index)
{
    return indexToPin(kInputPins, index);
}

int InputPinToIndex(int pin)
{
    return pinToIndex(kInputPins, pin);
}

// Example: StartNum item 2 gives 0x04. A missing table, a negative item or an item past the end
// gives -1.
int OptionCode(ParamEncoding encoding, int item)
{
    const CodeTable *table = codeTableOf(encoding);
    if (!table || item < 0 || item >= table->count)
        return -1;
    return table->codes[item];
}

// Returns the first matching index. For example, AxisLink code 0xFF gives item 0, and code 0x07
// under OutputCode gives -1.
int OptionItemOfCode(ParamEncoding encoding, int code)
{
    const CodeTable *table = codeTableOf(encoding);
    if (!table)
        return -1;
    for (int i = 0; i < table->count; ++i) {
        if (table->codes[i] == code)
            return i;
    }
    return -1;
}

// On false, `low` and `high` are left as the caller had them.
bool PwmFrequencyBytes(int item, std::uint8_t &low, std::uint8_t &high)
{
    if (item < 0 || item >= PwmFrequencyCount())
        return false;
    low = kPwmFrequencies[item].low;
    high = kPwmFrequencies[item].high;
    return true;
}

int PwmFrequencyCount()
{
    return static_cast<int>(std::size(kPwmFrequencies));
}

QStringList PwmFrequencyItems()
{
    QStringList items;
    for (const auto &f : kPwmFrequencies)
        items << QString::fromUtf8(f.text);
    return items;
}

namespace {
// The list keeps the pin array's index order, so combo item i shows pins[i]. Item 0 is the
// translated label for none rather than the number 0.
template <std::size_t N>
QStringList pinItems(const int (&pins)[N])
{
    QStringList items{QCoreApplication::translate("kemrul::RegisterMap", "není")};
    for (std::size_t i = 1; i < N; ++i)
        items << QString::number(pins[i]);
    return items;
}
} // namespace

QStringList OutputPinItems()
{
    return pinItems(kOutputPins);
}

QStringList InputPinItems()
{
    return pinItems(kInputPins);
}

bool PolarityFormatB(const RunState &state)
{
    return state.ModelFlags.has(ModelFamily::DO114) || state.ModelFlags.has(ModelFamily::ZA124);
}

// Examples: "  -12" gives whole and -12; "12a" gives not whole and 12; "" or "+" gives not whole
// and 0; twenty nines give whole and 10^12. The magnitude never passes 10^12, so magnitude * 10 +
// 9 stays far inside long long.
WholeNumber ParseWholeNumber(const QString &text)
{
    // Far above every bound, far below overflow.
    constexpr long long kSaturation = 1000000000000LL;
    WholeNumber result;
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const int firstDigit = i;
    long long magnitude = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        magnitude = std::min(kSaturation, magnitude * 10 + (text[i].unicode() - '0'));
        ++i;
    }
    // Whole needs at least one digit and digits running to the end of the text, so trailing blanks
    // make it false.
    result.whole = i > firstDigit && i == n;
    result.value = negative ? -magnitude : magnitude;
    return result;
}

// One command per ReadRows entry. For example, row 0x48 (Unsigned) gives "EUR48".
QStringList BuildReadList(const RunState &state)
{
    QStringList list;
    for (const StoredParameter *row : ReadRows(state))
        list << QString::fromLatin1(commandForm(row->width).read) + hexByte(row->address);
    return list;
}

// Walks every input-table row of the whole table, not just ReadRows, and checks rows 1..8 for low
// bytes and 9..10 for high bytes. An empty cell counts as a fault. Column 0 of the row gives the
// input number, and row 0 of the column gives the heading.
QString InputGridFault(const ControlSnapshot &controls)
{
    for (int i = 0; i < storedParameterCount(); ++i) {
        const StoredParameter &row = storedParameters()[i];
        if (row.encoding != E::InputBitsLow && row.encoding != E::InputBitsHigh)
            continue;
        const QString grid = QString::fromLatin1(row.control);
        const int first = row.encoding == E::InputBitsLow ? 1 : 9;
        const int last = row.encoding == E::InputBitsLow ? 8 : 10;
        for (int r = first; r <= last; ++r) {
            const QString cell = controls.cell(grid, r, row.column);
            if (cell == QLatin1String("0") || cell == QLatin1String("1"))
                continue;
            return QCoreApplication::translate("kemrul::RegisterMap",
                                               "Tabulka vstupů: vstup %1, %2 = „%3“. Povoleno je jen 0 nebo 1.")
                .arg(controls.cell(grid, r, 0), controls.cell(grid, 0, row.column), CutText(cell, 40));
        }
    }
    return {};
}

// Follows ReadRows order, so the writes mirror the read list, and a row listed twice (0C) is
// written twice. If inputTableByte throws, the partly built local list is discarded and nothing is
// returned.
QStringList BuildWriteList(const ControlSnapshot &controls, RunState &state, const std::vector<const StoredParameter *> *only)
{
    QStringList list;
    for (const StoredParameter *row : ReadRows(state)) {
        if (!only || std::find(only->begin(), only->end(), row) != only->end())
            writeValue(*row, controls, state, list);
    }
    return list;
}

namespace {

// The upper bound is checked first. A whole, in-range text stays exactly as typed, sign and
// leading blanks included (" +5"). Otherwise the parsed value is clamped and printed. For
// HiLimitX, "20000" gives "10000", "abc" gives "1" and "12mm" gives "12".
QString normalisedWholeNumber(const WholeNumberBounds &edit, const QString &text)
{
    const WholeNumber number = ParseWholeNumber(text);
    if (number.value > edit.upper)
        return QString::number(edit.upper);
    if (number.value < edit.lower)
        return QString::number(edit.lower);
    return number.whole ? text : QString::number(number.value);
}

// False when EvalNumberText rejects the text, and whether it reports is up to showMessage.
// Otherwise the value is clamped to 1..9999 and formatted with FormatFixed6, then trimmed.
bool normalisedGear(const QString &text, bool showMessage, QString &result)
{
    long double value = 0;
    if (!EvalNumberText(text.trimmed(), SignPositive, showMessage, value))
        return false;
    // NaN fails every comparison: it ends at the lower bound.
    if (!(value >= kGearLower))
        value = kGearLower;
    else if (value > kGearUpper)
        value = kGearUpper;
    result = FormatFixed6(value).trimmed();
    return true;
}

} // namespace

// Whole-number edits always succeed; gear edits succeed only for a valid number; any other edit
// name gives false.
bool NormalisedEditText(const QString &edit, const QString &text, QString &result)
{
    for (const auto &bounds : kWholeNumberEdits) {
        if (edit == QLatin1String(bounds.edit)) {
            result = normalisedWholeNumber(bounds, text);
            return true;
        }
    }
    for (const char *gear : kGearEdits) {
        if (edit == QLatin1String(gear))
            return normalisedGear(text, false, result);
    }
    return false;
}

UiSteps NormaliseSettings(const ControlSnapshot &controls)
{
    // An edit the snapshot does not hold is one the model has not (a restore's store holds only
    // the model's own): nothing to clamp, nothing to complain about.
    UiSteps steps;
    for (const auto &edit : kWholeNumberEdits) {
        const QString name = QString::fromLatin1(edit.edit);
        if (!controls.text.contains(name))
            continue;
        const QString text = controls.textOf(name);
        const QString result = normalisedWholeNumber(edit, text);
        if (result != text)
            steps.push_back(UiStep::setText(name, result));
    }
    for (const char *gear : kGearEdits) {
        const QString name = QString::fromLatin1(gear);
        if (!controls.text.contains(name))
            continue;
        const QString text = controls.textOf(name);
        QString result;
        // Gears pass showMessage = true, so an invalid gear text is reported and gets no step,
        // keeping its text.
        if (normalisedGear(text, true, result) && result != text)
            steps.push_back(UiStep::setText(name, result));
    }
    return steps;
}

} // namespace kemrul
