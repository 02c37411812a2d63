/*
 * Tests the helpers from base/Conversions.h: hex, binary and integer texts, the arithmetic text
 * evaluator, fixed-point formatting, key=value splitting, flag bit texts and the 255-unit
 * short-text cuts. Tests on the Conversions fixture install a RecordingPrompter through
 * ScopedPrompter, so any box a helper raises is captured as a kind and a text instead of shown.
 * Table-driven tests clear the recorder before each call, then assert the exact message count.
 * Overflow is expected to throw Error rather than prompt, and several tests end by asserting that
 * nothing was recorded at all.
 */
#include "base/Conversions.h"

#include "base/Error.h"
#include "base/Prompter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace kemrul;

namespace {

// Thirty-one ones is 2^31-1, the largest int32; thirty-two ones is 0xFFFFFFFF, the largest uint32.
const QString Ones31(31, QLatin1Char('1'));
const QString Ones32(32, QLatin1Char('1'));
const QString Zeros32(32, QLatin1Char('0'));

// Text with a NUL, Czech letters and a character outside the basic plane.
QString hostileText()
{
    // Only the leading "1a" is a valid digit pair; the NUL, three Czech letters and the surrogate
    // pair add six UTF-16 units, so the text is eight units long.
    QString t = QStringLiteral("1a");
    t += QChar(0);
    t += QStringLiteral("čřž");
    t += QString::fromUcs4(U"\U0001F600");
    return t;
}

class Conversions : public ::testing::Test
{
protected:
    RecordingPrompter prompts;
    // Members are built in declaration order, so prompts exists before guard takes it and outlives
    // guard on teardown.
    ScopedPrompter guard{prompts};
};

} // namespace

TEST_F(Conversions, HexTextToBinText)
{
    struct Case { const char *in; const char *out; bool message; };
    // Each hex digit becomes four bits with leading zeros dropped: "1a" is 0001 1010, giving
    // "11010", and "000" collapses to "0". Empty input gives empty output with no box; any non-hex
    // character, a space or a sign gives empty text plus one Plain box.
    const Case cases[] = {
        {"0", "0", false},
        {"000", "0", false},
        {"1a", "11010", false},
        {"F0", "11110000", false},
        {"0001", "1", false},
        {"", "", false},
        {"12G4", "", true},
        {"1 2", "", true},
        {"-1", "", true},
    };
    for (const Case &c : cases) {
        prompts.clear();
        EXPECT_EQ(HexTextToBinText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
        // ASSERT stops the test here, so messages[0] below is never read from an empty list.
        ASSERT_EQ(prompts.messages.size(), c.message ? 1u : 0u) << c.in;
        if (c.message) {
            EXPECT_EQ(prompts.messages[0].kind, MessageKind::Plain);
            EXPECT_EQ(prompts.messages[0].text, "This is not hexadecimal number");
        }
    }
}

TEST_F(Conversions, BinTextToHexText)
{
    struct Case { const char *in; const char *out; bool message; };
    // Bits are grouped in fours from the right: "10000" is 1 and 0000, giving "10"; "11010" gives
    // "1A". Eight digits make two full groups, so "00000001" keeps its leading zero digit as "01".
    const Case cases[] = {
        {"", "", false},
        {"1", "1", false},
        {"10000", "10", false},
        {"00000001", "01", false},
        {"11010", "1A", false},
        {"1111111111111111", "FFFF", false},
        {"102", "", true},
        {"1 0", "", true},
    };
    for (const Case &c : cases) {
        prompts.clear();
        EXPECT_EQ(BinTextToHexText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
        ASSERT_EQ(prompts.messages.size(), c.message ? 1u : 0u) << c.in;
        if (c.message) {
            EXPECT_EQ(prompts.messages[0].kind, MessageKind::Plain);
            EXPECT_EQ(prompts.messages[0].text, "This is not binary number");
        }
    }
}

TEST_F(Conversions, HexAndBinaryRoundTripOverEveryByte)
{
    for (int v = 0; v < 256; ++v) {
        const QString hex = ByteToHex2(static_cast<std::uint8_t>(v));
        // IntToBinDigits(v, 7) writes eight digits, so the hex text has two digits and can match
        // ByteToHex2's zero-padded form.
        EXPECT_EQ(BinTextToHexText(IntToBinDigits(static_cast<std::uint32_t>(v), 7)), hex);
        EXPECT_EQ(HexTextToInt(hex), v);
        EXPECT_EQ(BinTextToInt(HexTextToBinText(hex)), static_cast<std::uint32_t>(v));
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Conversions, BinTextToIntStrict)
{
    struct Case { QString in; std::int32_t out; bool message; };
    // "0" plus thirty ones is 31 digits worth 2^30-1 = 1073741823. A failure raises an Information
    // box, unlike the Plain boxes of the hex and binary text converters.
    const Case cases[] = {
        {"0000", 0, false},
        {"abc", 0, false},           // no "1": nothing is checked
        {"", 0, false},
        {"101", 5, false},
        {"1x", 0, true},
        {"x1", 0, true},
        {Ones31, 2147483647, false},
        {"0" + Ones31.left(30), 1073741823, false},
    };
    for (const Case &c : cases) {
        prompts.clear();
        EXPECT_EQ(BinTextToIntStrict(c.in), c.out) << c.in.toStdString();
        ASSERT_EQ(prompts.messages.size(), c.message ? 1u : 0u) << c.in.toStdString();
        if (c.message) {
            EXPECT_EQ(prompts.messages[0].kind, MessageKind::Information);
            EXPECT_EQ(prompts.messages[0].text, "It is not a binary number");
        }
    }
    // 32 digits: the weight of the first one is taken even for a "0".
    EXPECT_THROW(BinTextToIntStrict(Ones32), Error);
    EXPECT_THROW(BinTextToIntStrict("0" + Ones31), Error);
    // Three hundred digits also end in Error, not in a wrapped or cut value.
    EXPECT_THROW(BinTextToIntStrict(QString(300, QLatin1Char('1'))), Error);
}

TEST_F(Conversions, BinTextToInt)
{
    // Unlike the strict reader, the result is unsigned and no box is raised. The 300-unit case has
    // 268 zeros before 32 ones: leading zeros at weights of 2^32 and above do not overflow.
    struct Case { QString in; std::uint32_t out; };
    const Case cases[] = {
        {"0000", 0},
        {"", 0},
        {"0101", 5},
        {"1x1", 5},                     // other characters are zeros in their place
        {Ones32, 0xFFFFFFFFu},
        {"1" + QString(31, QLatin1Char('0')), 0x80000000u},
        {QString(268, QLatin1Char('0')) + Ones32, 0xFFFFFFFFu},
        {"x" + Ones32, 0xFFFFFFFFu},     // a non-"1" worth 2^32 adds nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(BinTextToInt(c.in), c.out) << c.in.toStdString();
    // The leading "1" sits at weight 2^32, which a uint32 cannot hold.
    EXPECT_THROW(BinTextToInt("1" + Ones32), Error);
    EXPECT_THROW(BinTextToInt(QString(300, QLatin1Char('1'))), Error);
}

TEST_F(Conversions, HexTextToInt)
{
    struct Case { QString in; std::int32_t out; };
    // Case is ignored, and a non-hex character counts as a zero digit: "1G" is 1*16 + 0 = 16. In
    // the hostile text "1" and "a" are the two highest of eight digits, giving 0x1A000000. Zeros
    // before the number, even 292 of them, never overflow.
    const Case cases[] = {
        {"ff", 255},
        {"FF", 255},
        {"1G", 16},
        {"", 0},
        {"7FFFFFFF", 2147483647},
        {"0,1F", 31},                   // a whole reply: status and comma count nothing
        {QString(292, QLatin1Char('0')) + "7FFFFFFF", 2147483647},
        {"zz" + QString(8, QLatin1Char('0')), 0},
        {hostileText(), 0x1A000000}, // "1a" then six non-hex characters (a surrogate pair counts two)
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexTextToInt(c.in), c.out) << c.in.toStdString();

    // Every value from 0x80000000 up exceeds int32, including nine-digit "123456789".
    const char *overflows[] = {"80000000", "FFFFFFFF", "100000000", "123456789", "1000000000000000"};
    for (const char *in : overflows)
        EXPECT_THROW(HexTextToInt(QString::fromLatin1(in)), Error) << in;
    EXPECT_THROW(HexTextToInt(QString(300, QLatin1Char('F'))), Error);
}

TEST_F(Conversions, IntToBinTextAndDigits)
{
    // The sign is dropped: -5 gives "101". Zero gives 32 zeros rather than one digit. -2147483647
    // gives 31 ones, but the int32 minimum throws.
    EXPECT_EQ(IntToBinText(5), "101");
    EXPECT_EQ(IntToBinText(-5), "101");
    EXPECT_EQ(IntToBinText(0), Zeros32);
    EXPECT_EQ(IntToBinText(2147483647), Ones31);
    EXPECT_EQ(IntToBinText(-2147483647), Ones31);
    EXPECT_THROW(IntToBinText(std::numeric_limits<std::int32_t>::min()), Error);

    // Arguments (value, n) give the n+1 lowest bits: (5, 7) gives eight digits, and (0x1F, 2)
    // keeps only the low three, "111". A negative n gives empty text, and n of 32 or more throws.
    EXPECT_EQ(IntToBinDigits(5, 7), "00000101");
    EXPECT_EQ(IntToBinDigits(0x1F, 2), "111");
    EXPECT_EQ(IntToBinDigits(1, 0), "1");
    EXPECT_EQ(IntToBinDigits(0xFFFFFFFFu, 31), Ones32);
    EXPECT_EQ(IntToBinDigits(0x80000000u, 31), "1" + QString(31, QLatin1Char('0')));
    EXPECT_EQ(IntToBinDigits(5, -1), "");
    EXPECT_EQ(IntToBinDigits(5, std::numeric_limits<int>::min()), "");
    EXPECT_THROW(IntToBinDigits(5, 32), Error);
    EXPECT_THROW(IntToBinDigits(5, std::numeric_limits<int>::max()), Error);
}

TEST_F(Conversions, ByteToHex2AndPowerOfTwo)
{
    // Always two uppercase digits. PowerOfTwo gives 1 for every exponent up to 0; 30 is the
    // largest that fits an int, and 31 throws.
    EXPECT_EQ(ByteToHex2(0), "00");
    EXPECT_EQ(ByteToHex2(10), "0A");
    EXPECT_EQ(ByteToHex2(255), "FF");

    EXPECT_EQ(PowerOfTwo(0), 1);
    EXPECT_EQ(PowerOfTwo(-5), 1);
    EXPECT_EQ(PowerOfTwo(std::numeric_limits<int>::min()), 1);
    EXPECT_EQ(PowerOfTwo(1), 2);
    EXPECT_EQ(PowerOfTwo(30), 1073741824);
    EXPECT_THROW(PowerOfTwo(31), Error);
    EXPECT_THROW(PowerOfTwo(std::numeric_limits<int>::max()), Error);
}

TEST_F(Conversions, OverflowErrorsCarryACzechTextNamingTheInput)
{
    // The overflow text holds a Czech word and the input, so whoever catches it can name the text
    // that failed.
    try {
        HexTextToInt("80000000");
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.text().contains("Přetečení")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("80000000"));
    }
    try {
        // Fewer than 32 characters throws, and the text names the 32 it needed.
        BitTextToFlags("0101");
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.text().contains("32")) << e.text().toStdString();
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Conversions, EvalNumberText)
{
    struct Case { QString in; int rule; bool ok; long double value; };
    // Operators apply left to right with no precedence: "1+2*3" is (1+2)*3 = 9. A comma is the
    // decimal sign, and text after a space is ignored ("10 mm") while "5a" fails. SignPositive
    // accepts 0 and "-0" but not "1-2", whose result is -1. The divisor cases put the smallest
    // accepted divisor between 0,0000009 and 0,000001.
    const Case cases[] = {
        {"2*3+1", SignAny, true, 7},
        {"1+2*3", SignAny, true, 9},
        {"-5*2", SignAny, true, -10},
        {"3,5", SignAny, true, 3.5L},
        {"10 mm", SignAny, true, 10},
        {"12/4", SignAny, true, 3},
        {"1E3", SignAny, true, 1000},
        {"2e2/4", SignAny, true, 50},
        {"007", SignAny, true, 7},
        {".5", SignAny, true, 0.5L},
        {"5.", SignAny, true, 5},
        {"5/0,000001", SignAny, true, 5000000},
        {"-0", SignPositive, true, 0},
        {"0", SignPositive, true, 0},
        {"0", SignNegative, true, 0},
        {"-5*2", SignNegative, true, -10},
        {" 5", SignAny, false, 0},
        {"+5", SignAny, false, 0},
        {"5-", SignAny, false, 0},
        {"--5", SignAny, false, 0},
        {"5/0", SignAny, false, 0},
        {"5/-1", SignAny, false, 0},
        {"5/0,0000009", SignAny, false, 0},
        {"1E-3", SignAny, false, 0},
        {"", SignAny, false, 0},
        {".", SignAny, false, 0},
        {"1E", SignAny, false, 0},
        {"1..2", SignAny, false, 0},
        {"0x10", SignAny, false, 0},
        {"inf", SignAny, false, 0},
        {"nan", SignAny, false, 0},
        {"INF", SignAny, false, 0},
        {"1e5000", SignAny, false, 0},
        {"1e4000*1e4000", SignAny, false, 0},
        {"5a", SignAny, false, 0},
        {"1-2", SignPositive, false, 0},
        {"-5*2", SignPositive, false, 0},
        {"2", SignNegative, false, 0},
        {hostileText(), SignAny, false, 0},
    };
    for (const Case &c : cases) {
        // Sentinel only: value is compared just when both the call and the case succeed.
        long double value = -999;
        const bool ok = EvalNumberText(c.in, c.rule, false, value);
        EXPECT_EQ(ok, c.ok) << c.in.toStdString() << " rule " << c.rule;
        if (ok && c.ok) {
            // The tolerance scales with 1 + |expected|: for 5000000 it is about 5e-6.
            EXPECT_NEAR(double(value), double(c.value), 1e-12 * (1 + std::fabs(double(c.value)))) << c.in.toStdString();
        }
    }
    EXPECT_TRUE(prompts.messages.empty()) << "no box without the show flag";
}

TEST_F(Conversions, EvalNumberTextShowsTheCallersTextOnFailureOnly)
{
    long double value = 0;
    // With the show flag, a failure gives one Error box quoting the caller's whole text, trailing
    // "x/" included.
    EXPECT_FALSE(EvalNumberText("12,5 x/", SignNegative, true, value));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(prompts.messages[0].text, "Špatné číslo: 12,5 x/");

    prompts.clear();
    EXPECT_TRUE(EvalNumberText("12,5", SignPositive, true, value));
    EXPECT_EQ(value, 12.5L);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Conversions, EvalNumberTextReadsOnlyTheShortText)
{
    long double value = 0;
    // A 300-character number: only its first 255 digits count.
    EXPECT_TRUE(EvalNumberText(QString(300, QLatin1Char('1')), SignAny, false, value));
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_GT(value, 1e254L);
    EXPECT_LT(value, 1e255L);
    // An operator past the cut is not seen.
    EXPECT_TRUE(EvalNumberText(QString(255, QLatin1Char('0')) + "+x", SignAny, false, value));
    EXPECT_EQ(value, 0);
}

TEST_F(Conversions, FirstOperatorPos)
{
    // The result is the 1-based position of the first operator, or 0 when none is seen; a leading
    // minus counts, so "-5" gives 1. An operator at position 256 is past the cut and gives 0.
    EXPECT_EQ(FirstOperatorPos("12"), 0);
    EXPECT_EQ(FirstOperatorPos(""), 0);
    EXPECT_EQ(FirstOperatorPos("-5"), 1);
    EXPECT_EQ(FirstOperatorPos("2*3+1"), 2);
    EXPECT_EQ(FirstOperatorPos("10/2"), 3);
    EXPECT_EQ(FirstOperatorPos(QString(254, QLatin1Char('1')) + "+"), 255);
    EXPECT_EQ(FirstOperatorPos(QString(255, QLatin1Char('1')) + "+"), 0);
}

TEST_F(Conversions, FormatFixed)
{
    // Six decimals, right-aligned to eleven characters; wider numbers are not truncated, as
    // "12345.500000" shows.
    struct Case { long double in; const char *fixed6; };
    const Case cases[] = {
        {1.5L, "   1.500000"},
        {-1.5L, "  -1.500000"},
        {12345.5L, "12345.500000"},
        {0, "   0.000000"},
        {123456789.25L, "123456789.250000"},
        // Not a number at all: a word the operator can read, aligned as the numbers are.
        {std::numeric_limits<long double>::infinity(), "        INF"},
        {-std::numeric_limits<long double>::infinity(), "       -INF"},
        {std::numeric_limits<long double>::quiet_NaN(), "        NAN"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFixed6(c.in), c.fixed6) << c.fixed6;
    // 1e300 prints as 301 integer digits, a point and six decimals: 308 characters.
    EXPECT_EQ(FormatFixed6(1e300L).size(), 301 + 7);
}

TEST_F(Conversions, SplitKeyValue)
{
    // Both parts are uppercased, but only in ASCII: "čas" gives "čAS". The line splits at the
    // first "=", and any later "=" stays in the value. Control characters, DEL and C1 codes are
    // stripped from the ends, inner spaces are kept. With keyCap 4, "  abcdef" yields "AB", so the
    // leading spaces count against the cap.
    struct Case { QString line; int keyCap; int valueCap; const char *key; const char *value; };
    const Case cases[] = {
        {"clkx=2", 255, 255, "CLKX", "2"},
        {"  [abc]  ", 255, 255, "[ABC]", "untouched"},
        {"\t[abc]\r", 255, 255, "[ABC]", "untouched"},
        {QString(QChar(0)) + "\x01\x1b[a b]\x7f\x1f", 255, 255, "[A B]", "untouched"},
        {QString(QChar(0x85)) + "[abc]" + QChar(0x9F), 255, 255, "[ABC]", "untouched"},
        {"=5", 255, 255, "", "5"},
        {"  =5", 255, 255, "", "5"},
        {"key = value ", 255, 255, "KEY ", " VALUE "},
        {"a=b=c", 255, 255, "A", "B=C"},
        {"port=com3", 255, 255, "PORT", "COM3"},
        {"čas=ž", 255, 255, "čAS", "ž"},
        {"  abcdef=123456", 4, 3, "AB", "123"},
        {"abcdef", 3, 255, "ABC", "untouched"},
        {"", 255, 255, "", "untouched"},
        // A cut never leaves half of a surrogate pair.
        {QString::fromUtf8("ab\xF0\x9D\x84\x9E=c\xF0\x9D\x84\x9E"), 3, 2, "AB", "C"},
        {QString::fromUtf8("ab\xF0\x9D\x84\x9E"), 3, 255, "AB", "untouched"},
    };
    for (const Case &c : cases) {
        // The presets show that the key is always overwritten, even with empty text, while a line
        // without "=" leaves the value as it was.
        QString key = "old";
        QString value = "untouched";
        SplitKeyValue(c.line, key, value, c.keyCap, c.valueCap);
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.line.toStdString();
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.line.toStdString();
    }
}

TEST_F(Conversions, SplitKeyValueCutsTheLongLineBeforeLookingForTheSign)
{
    // The "=" sits at character 256: the short line has none.
    QString key;
    QString value = "untouched";
    SplitKeyValue(QString(255, QLatin1Char('k')) + "=1", key, value);
    EXPECT_EQ(key, QString(255, QLatin1Char('K')));
    EXPECT_EQ(value, "untouched");
}

TEST_F(Conversions, FlagsAndBitText)
{
    FlagArray flags{};
    // Flag 0 is the leftmost character and flag 31 the rightmost.
    flags[0] = true;
    flags[5] = true;
    flags[31] = true;
    const QString bits = FlagsToBitText(flags);
    EXPECT_EQ(bits, "10000100000000000000000000000001");
    EXPECT_EQ(BitTextToFlags(bits), flags);

    // Only the first 32 characters count; anything but "1" clears a flag.
    const FlagArray fromLong = BitTextToFlags(bits.left(31) + "x" + QString(8, QLatin1Char('1')));
    FlagArray expected = flags;
    expected[31] = false;
    EXPECT_EQ(fromLong, expected);

    EXPECT_THROW(BitTextToFlags(QString(31, QLatin1Char('1'))), Error);
    EXPECT_THROW(BitTextToFlags(""), Error);
    // The first 32 units are the eight of the hostile text and 24 ones; only its "1" at index 0
    // sets a flag.
    EXPECT_EQ(FlagsToBitText(BitTextToFlags(hostileText() + Ones32)),
              "1" + QString(7, QLatin1Char('0')) + QString(24, QLatin1Char('1')));
}

TEST_F(Conversions, ReverseAndUpperText)
{
    EXPECT_EQ(ReverseText(""), "");
    EXPECT_EQ(ReverseText("abc"), "cba");
    const QString face = QString::fromUcs4(U"\U0001F600");
    // Reversal keeps the surrogate pair in order, so the emoji survives. The 300-unit case shows
    // that ReverseText does not cut.
    EXPECT_EQ(ReverseText("a" + face + "č"), "č" + face + "a");
    EXPECT_EQ(ReverseText(QString(300, QLatin1Char('x'))).size(), 300);

    EXPECT_EQ(UpperShortText("abc xyz 09"), "ABC XYZ 09");
    EXPECT_EQ(UpperShortText("čřž é"), "čřž é");
    // UpperShortText cuts to 255 units and, like SplitKeyValue, uppercases ASCII only; NUL stays
    // in place.
    EXPECT_EQ(UpperShortText(QString(300, QLatin1Char('a'))), QString(255, QLatin1Char('A')));
    const QString withNul = UpperShortText(hostileText());
    EXPECT_EQ(withNul.size(), hostileText().size());
    EXPECT_EQ(withNul.left(2), "1A");
    EXPECT_EQ(withNul[2], QChar(0));
}

TEST_F(Conversions, ShortTextNeverSplitsASurrogatePair)
{
    const QString face = QString::fromUcs4(U"\U0001F600");
    const QString text = QString(254, QLatin1Char('a')) + face;
    // Cutting 256 units at 255 would split the pair, so the pair is dropped. With 253 letters the
    // pair ends at unit 255 and is kept whole.
    EXPECT_EQ(ShortText(text), QString(254, QLatin1Char('a')));
    EXPECT_EQ(ShortText(QString(253, QLatin1Char('a')) + face + "b").size(), 255);
}

TEST_F(Conversions, HostileTextsNeverCrashAndGetNoMessageWhereNoneIsDue)
{
    // The evaluator fails on all of these. Non-digit characters count as zeros for the hex and
    // binary readers, so nothing throws, and SplitKeyValue caps both parts at 255.
    const QString texts[] = {hostileText(), QString(300, QChar(0)), QString(300, QChar(0x010D)),
                             QString(1000, QLatin1Char('-')), QString(1000, QLatin1Char('='))};
    for (const QString &t : texts) {
        long double v = 0;
        EXPECT_FALSE(EvalNumberText(t, SignAny, false, v));
        EXPECT_NO_THROW(HexTextToInt(t));
        EXPECT_NO_THROW(BinTextToInt(t));
        EXPECT_NO_THROW(ReverseText(t));
        QString key;
        QString value;
        SplitKeyValue(t, key, value);
        EXPECT_LE(key.size(), 255);
        EXPECT_LE(value.size(), 255);
    }
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(HexTextToBinText(hostileText()), "");
    EXPECT_EQ(BinTextToHexText(hostileText()), "");
    // Each text converter raises one box for the hostile text, so there are exactly two.
    EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST(MidText, NeverHalvesACharacter)
{
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    struct Case
    {
        QString text;
        int position;
        int maxChars;
        QString result;
    };
    // Position and count are in UTF-16 units, and a pair is taken whole or not at all: from 2, a
    // count of 1 gives "". Starting at 3, the low half, gives "cd", and (1, 2) stops before the
    // high half, giving "b". Position -1 with 3 keeps only the units that exist, "ab".
    const Case cases[] = {
        {"abcdef", 2, 3, "cde"},
        {"abcdef", 4, 20, "ef"},
        {"abcdef", 9, 2, ""},
        {"ab" + clef + "cd", 2, 2, clef},
        {"ab" + clef + "cd", 2, 1, ""},
        {"ab" + clef + "cd", 3, 5, "cd"},
        {"ab" + clef + "cd", 1, 2, "b"},
        {"ab" + clef + "cd", -1, 3, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " @" + std::to_string(c.position) + " n" + std::to_string(c.maxChars));
        EXPECT_EQ(MidText(c.text, c.position, c.maxChars), c.result);
    }
}

