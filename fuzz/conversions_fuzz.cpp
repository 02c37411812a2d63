// Every conversion helper on arbitrary text, with round trips and a plain reference for the
// hexadecimal and binary forms.
#include "FuzzSupport.h"

#include "base/Conversions.h"
#include "base/Error.h"

#include <cmath>

using namespace kemrul;

namespace {

// Accepts only ASCII characters found in the set. NUL is rejected separately because strchr also
// matches the terminating NUL of the set. Empty text passes, which is why the callers test isEmpty
// themselves.
bool allOf(const QString &t, const char *set)
{
    for (QChar c : t)
        if (c.unicode() > 127 || !std::strchr(set, static_cast<char>(c.unicode())) || c.unicode() == 0)
            return false;
    return true;
}

// Leaves at least one character, so "000" becomes "0" and "00A" becomes "A".
QString withoutLeadingZeros(QString t)
{
    while (t.size() > 1 && t[0] == QLatin1Char('0'))
        t.remove(0, 1);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    const QString t = fuzz::text(data, size);
    const bool hex = !t.isEmpty() && allOf(t, "0123456789abcdefABCDEF");
    const bool bin = !t.isEmpty() && allOf(t, "01");

    // Hexadecimal to binary digits and back names the same value.
    const QString b = HexTextToBinText(t);
    // HexTextToBinText must return empty exactly when the text is not non-empty hexadecimal.
    FUZZ_CHECK(b.isEmpty() == !hex);
    if (hex) {
        FUZZ_CHECK(allOf(b, "01"));
        // Both sides are compared without leading zeros and in upper case, so padding and letter
        // case do not count against the round trip.
        FUZZ_CHECK(withoutLeadingZeros(BinTextToHexText(b)) == withoutLeadingZeros(t.toUpper()));
    }
    const QString h = BinTextToHexText(t);
    FUZZ_CHECK(h.isEmpty() == !bin);
    if (bin)
        FUZZ_CHECK(h.size() == (t.size() + 3) / 4);

    try {
        const std::int32_t v = BinTextToIntStrict(t);
        FUZZ_CHECK(v >= 0);
    } catch (const Error &) {
        // BinTextToIntStrict may throw only on texts of 32 or more characters; any value it
        // returns must not be negative.
        FUZZ_CHECK(t.size() >= 32);
    }
    try {
        const std::uint32_t v = BinTextToInt(t);
        if (bin && t.size() <= 32)
            FUZZ_CHECK(IntToBinDigits(v, t.size() - 1) == t);
    } catch (const Error &) {
    }
    try {
        const std::int32_t v = HexTextToInt(t);
        FUZZ_CHECK(v >= 0);
        if (hex && t.size() <= 8)
            FUZZ_CHECK(static_cast<std::uint32_t>(v) == t.toUInt(nullptr, 16));
    } catch (const Error &) {
        // A throw is allowed for non-hex text, or for hex with at least 8 digits once leading
        // zeros are removed.
        FUZZ_CHECK(!hex || withoutLeadingZeros(t).size() >= 8);
    }

    // Values from the bytes: binary digits of |v|, two-digit bytes, the 32-flag text.
    if (size >= 4) {
        std::int32_t v = 0;
        std::memcpy(&v, data, 4);
        // INT32_MIN is skipped because -v would overflow.
        if (v != INT32_MIN) {
            const QString digits = IntToBinText(v);
            FUZZ_CHECK(BinTextToInt(digits) == static_cast<std::uint32_t>(v < 0 ? -v : v));
        }
        FUZZ_CHECK(HexTextToInt(ByteToHex2(data[0])) == data[0]);
        FlagArray flags{};
        for (int i = 0; i < 32; ++i)
            flags[i] = (v >> i) & 1;
        FUZZ_CHECK(BitTextToFlags(FlagsToBitText(flags)) == flags);
        // x is v in thousandths, so v = 1234 gives 1.234. The 0.0006 tolerance leaves room for
        // rounding to six decimals.
        const long double x = static_cast<long double>(v) / 1000.0L;
        const QString fixed = FormatFixed6(x);
        FUZZ_CHECK(std::fabs(fixed.trimmed().toDouble() - static_cast<double>(x)) < 0.0006);
        FUZZ_CHECK(fixed.size() >= 11);
    }
    try {
        const FlagArray flags = BitTextToFlags(t);
        for (int i = 0; i < 32; ++i)
            FUZZ_CHECK(flags[i] == (t[i] == QLatin1Char('1')));
    } catch (const Error &) {
        // BitTextToFlags may throw only for texts shorter than 32 characters. Otherwise flag i is
        // set exactly when character i is '1'.
        FUZZ_CHECK(t.size() < 32);
    }

    // Text helpers keep whole characters.
    const QString shortText = ShortText(t);
    FUZZ_CHECK(shortText.size() <= ShortTextLength && t.startsWith(shortText));
    // Reversing twice must give the text back, unless it holds an unpaired surrogate.
    FUZZ_CHECK(ReverseText(ReverseText(t)) == t || !fuzz::wholeCharacters(t));
    const QString upper = UpperShortText(t);
    FUZZ_CHECK(upper.size() == shortText.size());
    if (fuzz::wholeCharacters(t)) {
        FUZZ_CHECK(fuzz::wholeCharacters(shortText));
        FUZZ_CHECK(fuzz::wholeCharacters(ReverseText(t)));
        // The cut length size % 300 ranges from 0 to 299, so short and long cuts are both tried.
        FUZZ_CHECK(fuzz::wholeCharacters(CutText(t, size % 300)));
    }
    for (QChar c : upper)
        FUZZ_CHECK(c.unicode() < u'a' || c.unicode() > u'z');
    const int op = FirstOperatorPos(t);
    // The position may equal the text length. When it is above 0, the character just before it
    // must be one of + - * /.
    FUZZ_CHECK(op >= 0 && op <= t.size());
    if (op > 0)
        FUZZ_CHECK(QStringLiteral("+-*/").contains(t[op - 1]));
    return 0;
}
