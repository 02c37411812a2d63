#pragma once

#include "base/RunState.h"
#include "unit/UiSteps.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kemrul {

// How wide a stored parameter is, which picks its read and write commands.
enum class ParamWidth { Byte, Number, Unsigned };

// When a parameter is in the lists: NotPin = every unit without assignable pins, Mpg = HasMpg,
// Pin = PinAssignable, MpgOrPin = either.
enum class ParamModels { NotPin, Mpg, Pin, MpgOrPin };

enum class ParamEncoding {
    OutputCode,       // item -> output function code
    PwmType,          // item -> FF / 01
    BrakeDelay,       // BrakeDelayValue, two decimal digits
    Polarity,         // register 05, format A or B
    MpgUsage,         // item -> FF / 02 / 01
    StartNum,         // item -> FF / 03..07
    NumberText,       // the edit's text, unchanged
    InputBitsLow,     // grid column, inputs 0..7 in bits 0..7
    InputBitsHigh,    // grid column, inputs 14 and 15 in bits 6 and 7
    AxisLink,         // item -> FF / 01..03
    PolarisedAxisPin, // STEP/DIR pin byte with polarity in bit 7, logged on read
    PolarisedPin,     // spindle pin byte with polarity in bit 7
    OutputPin,        // plain output pin byte
    InputPin,         // input pin byte
    Unused,           // read with the others, never decoded or written
    PwmFreqLow,       // CboxPWMfreq divider, low byte
    PwmFreqHigh,      // CboxPWMfreq divider, high byte
};

// One row of the stored-parameter table. `partner` is the polarity group beside a pin combo;
// `column` the grid column of the input-table bytes.
struct StoredParameter
{
    std::uint8_t address;
    ParamWidth width;
    ParamModels models;
    ParamEncoding encoding;
    const char *control;
    const char *partner;
    int column;
};

// The whole table, in the order of the read list.
const StoredParameter *storedParameters();
int storedParameterCount();

// The rows the read list of a unit with these capabilities carries, in order (a row may
// appear twice when a unit were both MPG and pin). Entry i of the read list is row i.
std::vector<const StoredParameter *> ReadRows(const RunState &state);

// Pin tables. Output pins 1..9, 14, 16, 17; input pins 10..13, 15; 0 for none.
int IndexToOutputPin(int index);
int OutputPinToIndex(int pin);
int IndexToInputPin(int index);
int InputPinToIndex(int pin);
// Items of the pin selectors, in index order: "není" and then the pin numbers.
QStringList OutputPinItems();
QStringList InputPinItems();

// Byte codes of the option groups (item index -> code); -1 when the item has none.
int OptionCode(ParamEncoding encoding, int item);
// Item whose code this is; -1 when none has it.
int OptionItemOfCode(ParamEncoding encoding, int code);

// PWM frequency table: register-90 and register-91 bytes of an item; false when none.
bool PwmFrequencyBytes(int item, std::uint8_t &low, std::uint8_t &high);
int PwmFrequencyCount();
// Items of CboxPWMfreq, in index order ("50 Hz" ... "16 kHz").
QStringList PwmFrequencyItems();

// True when register 05 is in format B (the per-axis STEP and DIR bits).
bool PolarityFormatB(const RunState &state);

// The polarity groups of format B, bit 0 first.
extern const char *const PolarityGroupsFormatB[8];
// The DIR groups of format A, bit 0 first.
extern const char *const DirGroupsFormatA[4];

// A typed whole number: optional leading blanks and sign, then decimal digits. `whole` says the
// text is nothing else; `value` is formed by the leading sign and digits up to the first other
// character (0 when none), saturated far beyond any bound so that no length of digits overflows.
struct WholeNumber
{
    bool whole = false;
    long long value = 0;
};
WholeNumber ParseWholeNumber(const QString &text);

// Commands the "read" transaction sends.
QStringList BuildReadList(const RunState &state);

// Commands the "write" transaction sends, from the controls as they are. Fills PolarityBits on
// a format-B unit. Throws Error when an input-table cell makes a byte above 255 (nothing sent).
// With `only`, the commands of those rows alone, in write-list order.
QStringList BuildWriteList(const ControlSnapshot &controls, RunState &state,
                           const std::vector<const StoredParameter *> *only = nullptr);

// The first input-table cell the write list would take that is not a single "0" or "1", named
// for the operator by its input number and column heading; empty when every cell is a bit.
// BuildWriteList takes such a cell as binary digits, which shifts the other bits of its byte.
QString InputGridFault(const ControlSnapshot &controls);

// Clamps the numeric edits the snapshot holds; SetText steps for the texts that change. An
// invalid gear keeps its text after the "Špatné číslo: " message.
UiSteps NormaliseSettings(const ControlSnapshot &controls);

// What NormaliseSettings makes of one numeric edit's text, without any message. False when the
// edit is not one it clamps, or for a gear text that is no valid number.
bool NormalisedEditText(const QString &edit, const QString &text, QString &result);

} // namespace kemrul
