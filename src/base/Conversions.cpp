/*
 * Converts between the unit's text forms (hexadecimal, binary digit strings, 32-flag bit texts,
 * key=value lines and typed arithmetic) and numeric values. One HexDigit table drives both
 * directions of the hexadecimal/binary conversions. Local helpers do ASCII-only upper-casing and
 * decimal parsing with std::from_chars, which ignores the locale. Malformed input to the
 * binary/hexadecimal text converters and to EvalNumberText is reported through the prompter and
 * yields an empty, zero or false result. Overflow and out-of-range arguments throw Error, carrying
 * the input shortened by ShortText. EvalNumberText evaluates its expression left to right, using
 * FirstOperatorPos to find operators and parseDecimal for each operand.
 */
#include "base/Conversions.h"

#include "base/Error.h"
#include "base/Prompter.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kemrul {

namespace {

// The sixteen hexadecimal digits and their four binary digits, used in both directions.
struct HexDigit
{
    char hex;
    const char *bits;
};

// Entry i holds digit value i, so hexValue can return the index and ByteToHex2 can index the table
// by nibble.
constexpr std::array<HexDigit, 16> HexDigits{{
    {'0', "0000"}, {'1', "0001"}, {'2', "0010"}, {'3', "0011"},
    {'4', "0100"}, {'5', "0101"}, {'6', "0110"}, {'7', "0111"},
    {'8', "1000"}, {'9', "1001"}, {'A', "1010"}, {'B', "1011"},
    {'C', "1100"}, {'D', "1101"}, {'E', "1110"}, {'F', "1111"},
}};

// Value of an upper-case hexadecimal digit, -1 for anything else.
int hexValue(QChar c)
{
    // Only upper-case letters match, so callers pass text through asciiUpper first.
    for (int i = 0; i < static_cast<int>(HexDigits.size()); ++i)
        if (c == QLatin1Char(HexDigits[i].hex))
            return i;
    return -1;
}

QChar asciiUpper(QChar c)
{
    const char16_t u = c.unicode();
    // Only a-z is shifted; QChar::toUpper would also change non-ASCII letters.
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - u'a' + u'A')) : c;
}

QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = asciiUpper(c);
    return out;
}

// Callers rely on this never returning, for example after a place or distance check.
[[noreturn]] void overflow(const QString &input)
{
    throw Error(QCoreApplication::translate("kemrul::Conversions", "Přetečení při převodu čísla: %1")
                    .arg(ShortText(input)));
}

bool isOperator(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Plain decimal: digits with an optional "." and fraction (".5" and "5." included, "." alone not),
// then an optional E or e with digits. No sign, blanks, hexadecimal, "inf" or "nan".
bool parseDecimal(const QString &text, long double &value)
{
    const int n = text.size();
    int i = 0;
    int mantissaDigits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    // Digits on both sides of the point are counted together: "." or an empty text fails here,
    // while ".5" and "5." pass.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        ++i;
        const int exponentStart = i;
        while (i < n && isDigit(text[i]))
            ++i;
        // The exponent needs at least one digit and takes no sign: "1E" fails here, and "1E-3"
        // fails at the next check because "-" is left over.
        if (i == exponentStart)
            return false;
    }
    if (i != n)
        return false;

    // Only ASCII is left; from_chars ignores the process locale (a Czech locale would want ",").
    const std::string ascii = text.toStdString();
    long double parsed = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    // Syntax is already checked; from_chars can still fail on range, as with "1E99999", which is
    // refused rather than stored as infinity.
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

QString formatFixed(long double value, int decimals, int width)
{
    QString out;
    if (std::isfinite(value)) {
        // Enough for the longest long double in fixed notation.
        std::array<char, 5200> buffer{};
        const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::fixed, decimals);
        if (r.ec == std::errc())
            out = QString::fromLatin1(buffer.data(), static_cast<int>(r.ptr - buffer.data()));
    } else {
        // Non-finite values are spelled out because to_chars is only used for finite ones.
        out = std::isnan(value) ? QStringLiteral("NAN") : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
    }
    // Padding only, never truncation: FormatFixed6(1.5) gives "1.500000" (8 characters) with 3
    // blanks in front, while a longer result is returned whole.
    if (out.size() < width)
        out.prepend(QString(width - out.size(), QLatin1Char(' ')));
    return out;
}

} // namespace

QString CutText(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // A negative maxChars gives an empty text.
    int n = std::max(maxChars, 0);
    // Example: maxChars 3 on "ab" followed by a surrogate pair (4 units) would end on the high
    // half, so only "ab" is returned.
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

QString MidText(const QString &text, int position, int maxChars)
{
    int from = std::max(position, 0);
    // Example: position 1 on a surrogate pair followed by "x" skips the low half and starts at
    // "x".
    if (from > 0 && from < text.size() && text[from].isLowSurrogate() && text[from - 1].isHighSurrogate())
        ++from;
    return CutText(text.mid(from), maxChars);
}

QString ShortText(const QString &text)
{
    return CutText(text, ShortTextLength);
}

QString HexTextToBinText(const QString &hex)
{
    const QString upper = asciiUpper(hex);
    QString bits;
    bits.reserve(upper.size() * 4);
    for (const QChar c : upper) {
        const int v = hexValue(c);
        if (v < 0) {
            prompter().message(MessageKind::Plain, QCoreApplication::translate("kemrul::Conversions",
                                                                               "This is not hexadecimal number"));
            // An empty input never reaches this branch and returns an empty text without a
            // message.
            return {};
        }
        bits += QLatin1String(HexDigits[v].bits);
    }
    int leading = 0;
    // Leading zeros go, but at least one digit stays: "0A" becomes "00001010", then "1010"; "00"
    // becomes "0".
    while (bits.size() - leading > 1 && bits[leading] == QLatin1Char('0'))
        ++leading;
    return bits.mid(leading);
}

QString BinTextToHexText(const QString &bin)
{
    for (const QChar c : bin)
        if (c != QLatin1Char('0') && c != QLatin1Char('1')) {
            prompter().message(MessageKind::Plain, QCoreApplication::translate("kemrul::Conversions",
                                                                               "This is not binary number"));
            return {};
        }
    // Left-pads to a multiple of four: "101" gets one zero, "0101", which gives "5". Every group
    // then matches a table entry because only 0 and 1 remain.
    const int pad = (4 - bin.size() % 4) % 4;
    const QString padded = QString(pad, QLatin1Char('0')) + bin;
    QString hex;
    hex.reserve(padded.size() / 4);
    for (int i = 0; i < padded.size(); i += 4) {
        const QStringView group = QStringView(padded).mid(i, 4);
        for (const HexDigit &d : HexDigits)
            if (group == QLatin1String(d.bits)) {
                hex += QLatin1Char(d.hex);
                break;
            }
    }
    return hex;
}

std::int32_t BinTextToIntStrict(const QString &bin)
{
    if (!bin.contains(QLatin1Char('1')))
        return 0;
    const int length = bin.size();
    std::int32_t result = 0;
    // Digit j (counted from 1) has weight 2^(length-j): "101" gives 4 + 0 + 1 = 5.
    for (int j = 1; j <= length; ++j) {
        const QChar c = bin[j - 1];
        if (c != QLatin1Char('0') && c != QLatin1Char('1')) {
            prompter().message(MessageKind::Information, QCoreApplication::translate("kemrul::Conversions",
                                                                                     "It is not a binary number"));
            return 0;
        }
        // The weight is taken even for a "0": 32 or more digits overflow here.
        const std::int32_t weight = PowerOfTwo(length - j);
        if (c == QLatin1Char('1'))
            result += weight; // distinct powers below 2^31: the sum stays below 2^31
    }
    return result;
}

std::uint32_t BinTextToInt(const QString &bin)
{
    int start = 0;
    while (start < bin.size() && bin[start] == QLatin1Char('0'))
        ++start;
    std::uint32_t result = 0;
    // The bit number is the distance from the last character, so any number of leading zeros
    // before the first "1" is harmless; a "1" at distance 32 or more throws.
    for (int i = bin.size() - 1; i >= start; --i) {
        if (bin[i] != QLatin1Char('1'))
            continue;
        const int distance = bin.size() - 1 - i;
        if (distance >= 32)
            overflow(bin);
        result |= std::uint32_t(1) << distance;
    }
    return result;
}

std::int32_t HexTextToInt(const QString &hex)
{
    const QString upper = asciiUpper(hex);
    std::int64_t sum = 0;
    for (int i = upper.size() - 1; i >= 0; --i) {
        const int digit = hexValue(upper[i]);
        // Zero and invalid characters (-1) add nothing but still take a place: "1G" reads as 0x10.
        // Nine digits such as "000000001" pass, because the zeros in places 1 to 8 are skipped
        // before the place check.
        if (digit <= 0)
            continue;
        const int place = upper.size() - 1 - i;
        // A digit beyond the eighth place would be weighted 0 by a 32-bit weight and silently
        // vanish; the value is too big for 31 bits anyway.
        if (place >= 8)
            overflow(hex);
        sum += std::int64_t(digit) << (4 * place);
        // The 64-bit sum catches a top digit above 7: "80000000" is 2^31, which exceeds INT32_MAX
        // and throws.
        if (sum > std::numeric_limits<std::int32_t>::max())
            overflow(hex);
    }
    return static_cast<std::int32_t>(sum);
}

QString IntToBinText(std::int32_t value)
{
    // Negating INT32_MIN would overflow int32, so it is refused before the magnitude is taken.
    if (value == std::numeric_limits<std::int32_t>::min())
        overflow(QString::number(value));
    // The sign is dropped: -5 gives "101".
    const std::uint32_t magnitude = static_cast<std::uint32_t>(value < 0 ? -value : value);
    const QString digits = IntToBinDigits(magnitude, 31);
    const int first = digits.indexOf(QLatin1Char('1'));
    return first < 0 ? digits : digits.mid(first);
}

QString IntToBinDigits(std::uint32_t value, int topBit)
{
    if (topBit < 0)
        return {};
    if (topBit > 31)
        throw Error(QCoreApplication::translate("kemrul::Conversions", "Číslo bitu mimo rozsah 0 až 31: %1")
                        .arg(topBit));
    QString out;
    out.reserve(topBit + 1);
    for (int bit = topBit; bit >= 0; --bit)
        out += (value >> bit) & 1u ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

QString ByteToHex2(std::uint8_t value)
{
    QString out;
    // value >> 4 is 0 to 15 for a byte, so both indexes stay inside the table.
    out += QLatin1Char(HexDigits[value >> 4].hex);
    out += QLatin1Char(HexDigits[value & 0x0F].hex);
    return out;
}

std::int32_t PowerOfTwo(int n)
{
    if (n <= 0)
        return 1;
    if (n >= 31)
        throw Error(QCoreApplication::translate("kemrul::Conversions", "Přetečení při výpočtu 2^%1").arg(n));
    return std::int32_t(1) << n;
}

bool EvalNumberText(const QString &text, int signRule, bool showMessage, long double &value)
{
    const QString original = ShortText(text);
    QString rest = original;
    // "," becomes "." before the cut at the first blank: "1,5 kg" is evaluated as "1.5".
    rest.replace(QLatin1Char(','), QLatin1Char('.'));
    const int blank = rest.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        rest.truncate(blank);

    auto fail = [&]() {
        if (showMessage)
            prompter().message(MessageKind::Error, QCoreApplication::translate("kemrul::Conversions", "Špatné číslo: %1")
                                                       .arg(original));
        return false;
    };

    value = 0;
    int p = FirstOperatorPos(rest);
    // With a leading "-", value stays 0 and the loop applies the minus as a subtraction: "-3*2"
    // gives (0-3)*2 = -6. A "-" followed by anything at any other position is parsed as a normal
    // first operand.
    if (!(p == 1 && rest[0] == QLatin1Char('-'))) {
        // FirstOperatorPos is 1-based, so the first operand is the p-1 characters before the
        // operator.
        const QString first = p == 0 ? rest : rest.left(p - 1);
        if (!parseDecimal(first, value))
            return fail();
    }
    // Trace of "2+3*4": value 2; op "+", rest "3*4", operand "3", value 5; op "*", rest "4", p 0,
    // operand 4, value 20. There is no precedence.
    while (p != 0) {
        const QChar op = rest[p - 1];
        rest.remove(0, p);
        p = FirstOperatorPos(rest);
        long double operand = 0;
        if (!parseDecimal(p == 0 ? rest : rest.left(p - 1), operand))
            return fail();
        if (op == QLatin1Char('*')) {
            value *= operand;
        } else if (op == QLatin1Char('+')) {
            value += operand;
        } else if (op == QLatin1Char('-')) {
            value -= operand;
        } else {
            // The operand is never negative because parseDecimal takes no sign, so this refuses
            // zero and any divisor below one millionth.
            if (operand < 0.000001L)
                return fail();
            value /= operand;
        }
        // An infinite result is no number the operator could have meant.
        if (!std::isfinite(value))
            return fail();
    }
    // Zero passes every sign rule.
    if ((signRule > 0 && value < 0) || (signRule < 0 && value > 0))
        return fail();
    return true;
}

int FirstOperatorPos(const QString &text)
{
    // Only the first ShortTextLength characters are searched, so an operator beyond them gives 0.
    const QString s = ShortText(text);
    for (int i = 0; i < s.size(); ++i)
        if (isOperator(s[i]))
            return i + 1;
    return 0;
}

QString FormatFixed6(long double value)
{
    return formatFixed(value, 6, 11);
}

void SplitKeyValue(const QString &line, QString &key, QString &value, int keyCapacity, int valueCapacity)
{
    // Capacities are clamped to 0..ShortTextLength, so a larger or negative request cannot exceed
    // or underflow the cut.
    keyCapacity = qBound(0, keyCapacity, ShortTextLength);
    valueCapacity = qBound(0, valueCapacity, ShortTextLength);
    // The line is cut to ShortTextLength before splitting, so an "=" beyond that position is not
    // seen and the line is treated as having none.
    const QString upper = UpperShortText(line);
    const int eq = upper.indexOf(QLatin1Char('='));
    if (eq < 0) {
        // trimmed() alone would keep NUL, ESC and the other controls that are no white space.
        const auto blankOrControl = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
        int first = 0;
        int end = upper.size();
        while (first < end && blankOrControl(upper[first]))
            ++first;
        while (end > first && blankOrControl(upper[end - 1]))
            --end;
        key = CutText(upper.mid(first, end - first), keyCapacity);
        return;
    }
    // The key is cut before its leading blanks are removed, so those blanks count against
    // keyCapacity.
    QString k = CutText(upper.left(eq), keyCapacity);
    int leading = 0;
    while (leading < k.size() && k[leading] == QLatin1Char(' '))
        ++leading;
    key = k.mid(leading);
    value = CutText(upper.mid(eq + 1), valueCapacity);
}

QString FlagsToBitText(const FlagArray &flags)
{
    QString out;
    out.reserve(32);
    for (const bool f : flags)
        out += f ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

FlagArray BitTextToFlags(const QString &text)
{
    if (text.size() < 32)
        throw Error(QCoreApplication::translate("kemrul::Conversions", "Text bitů je kratší než 32 znaků: %1")
                        .arg(ShortText(text)));
    FlagArray flags{};
    // Only characters 1 to 32 are read; the length check above guarantees they exist.
    for (int i = 31; i >= 0; --i)
        flags[i] = text[i] == QLatin1Char('1');
    return flags;
}

QString ReverseText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = text.size() - 1; i >= 0; --i) {
        // Only a low surrogate preceded by a high one is moved as a pair; a lone half is copied on
        // its own.
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
            out += text[i - 1];
            out += text[i];
            --i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString UpperShortText(const QString &text)
{
    return asciiUpper(ShortText(text));
}

QString VisibleControlChars(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // Other_Control covers U+0000 to U+001F and U+007F to U+009F, all at most two hexadecimal
        // digits, so the \xNN form is always exactly two digits.
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace kemrul
