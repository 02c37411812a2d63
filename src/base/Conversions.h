#pragma once

#include <QString>
#include <array>
#include <cstdint>

// Conversions between the unit's text forms (hexadecimal, binary digits, key=value lines,
// typed numbers) and values. No state, no windows; four of them report malformed input through
// the prompter. Overflow and range errors throw kemrul::Error.
namespace kemrul {

// File lines, paths and the texts of several helpers are held to this many characters.
constexpr int ShortTextLength = 255;

// The text cut to its first `maxChars` UTF-16 units, one less where the cut would leave half a
// surrogate pair (which would not survive a write and read back).
QString CutText(const QString &text, int maxChars);
// The characters from `position` on, at most `maxChars` of them, never half of a surrogate pair:
// a pair the start would split belongs to what comes before it.
QString MidText(const QString &text, int position, int maxChars);

// The text cut to its first ShortTextLength characters (never leaving half a surrogate pair).
QString ShortText(const QString &text);

// 32 flags of a driver register, flag 0 first; flag i is character i+1 of its bit text.
using FlagArray = std::array<bool, 32>;

// Sign rule of EvalNumberText: any value, not below zero, not above zero.
constexpr int SignAny = 0;
constexpr int SignPositive = 1;
constexpr int SignNegative = -1;

// Hexadecimal (a-f accepted) to binary digits without leading zeros (at least one digit).
// A character outside 0-9, A-F: empty result and the plain box "This is not hexadecimal number".
QString HexTextToBinText(const QString &hex);

// Binary digits to upper-case hexadecimal, one digit per group of four, leading zeros kept.
// A character other than 0/1: empty result and the plain box "This is not binary number".
QString BinTextToHexText(const QString &bin);

// At most 31 binary digits to a signed value. No "1" at all: 0 without any check. Another
// character: information box "It is not a binary number", result 0. 32 or more digits: Error.
std::int32_t BinTextToIntStrict(const QString &bin);

// Binary digits to a 32-bit pattern; characters other than "1" count as 0. A "1" worth 2^32
// or more: Error.
std::uint32_t BinTextToInt(const QString &bin);

// Hexadecimal (a-f accepted) to a value up to 7FFFFFFF; other characters count as 0 but keep
// their place. A larger value is an Error.
std::int32_t HexTextToInt(const QString &hex);

// Binary digits of |value| without leading zeros; 0 gives thirty-two "0". INT32_MIN: Error.
QString IntToBinText(std::int32_t value);

// Bits topBit down to 0 of the value, topBit+1 digits; topBit below 0 gives an empty text,
// above 31 is an Error.
QString IntToBinDigits(std::uint32_t value, int topBit);

// Exactly two upper-case hexadecimal digits.
QString ByteToHex2(std::uint8_t value);

// 2^n; 1 for n <= 0; n >= 31 is an Error.
std::int32_t PowerOfTwo(int n);

// A typed number with + - * / applied strictly left to right ("," counts as ".", the text ends
// at its first blank), checked against the sign rule. On failure returns false and, when
// showMessage is set, shows the error box "Špatné číslo: " + text; `value` is then not to be used.
bool EvalNumberText(const QString &text, int signRule, bool showMessage, long double &value);

// 1-based position of the first of + - * / ; 0 when there is none.
int FirstOperatorPos(const QString &text);

// Fixed notation, 6 decimals, blanks in front up to 11 characters; never cut.
QString FormatFixed6(long double value);

// One key=value line, upper-cased. Without "=": key is the trimmed line and `value` is left
// untouched. With "=": key is the text before it without leading blanks (trailing blanks stay),
// value everything after it, untrimmed. Both are cut to their capacities.
void SplitKeyValue(const QString &line, QString &key, QString &value,
                   int keyCapacity = ShortTextLength, int valueCapacity = ShortTextLength);

// "1"/"0" per flag, flag 0 first, 32 characters.
QString FlagsToBitText(const FlagArray &flags);

// Flag i is set when character i+1 is "1"; characters after the 32nd are ignored. A text shorter
// than 32 characters is an Error.
FlagArray BitTextToFlags(const QString &text);

// The characters in reverse order (a surrogate pair stays one character).
QString ReverseText(const QString &text);

// Control characters as \xNN (two upper-case hexadecimal digits), everything else unchanged:
// a text from the unit stays one readable line.
QString VisibleControlChars(const QString &text);

// a-z to A-Z, everything else unchanged (no locale rules: "č" stays "č").
QString UpperShortText(const QString &text);

} // namespace kemrul
