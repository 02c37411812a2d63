// EvalNumberText: the sign rule holds on success, the text ends at its first blank, "," reads
// as ".", plain digits read as their value, and only a caller that asks gets a message.
#include "FuzzSupport.h"

#include "base/Conversions.h"

#include <cmath>

using namespace kemrul;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    if (size < 1)
        return 0;
    const int rule = static_cast<int>(data[0] % 3) - 1;
    const QString t = fuzz::text(data + 1, size - 1);

    long double value = 0;
    const int before = fuzz::messagesShown();
    const bool ok = EvalNumberText(t, rule, false, value);
    FUZZ_CHECK(fuzz::messagesShown() == before);
    if (ok) {
        FUZZ_CHECK(std::isfinite(value));
        if (rule == SignPositive)
            FUZZ_CHECK(value >= 0);
        if (rule == SignNegative)
            FUZZ_CHECK(value <= 0);
    }

    long double again = 0;
    if (!t.contains(QLatin1Char(' ')) && !t.isEmpty()) {
        FUZZ_CHECK(EvalNumberText(t + QStringLiteral(" mm+*"), rule, false, again) == ok);
        if (ok)
            FUZZ_CHECK(again == value);
    }
    QString comma = t;
    comma.replace(QLatin1Char('.'), QLatin1Char(','));
    long double viaComma = 0;
    const bool okComma = EvalNumberText(comma, rule, false, viaComma);
    FUZZ_CHECK(okComma == ok);
    if (ok)
        FUZZ_CHECK(viaComma == value);

    bool digitsOnly = !t.isEmpty() && t.size() <= 15;
    for (QChar c : t)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digitsOnly && rule != SignNegative) {
        FUZZ_CHECK(ok);
        FUZZ_CHECK(value == static_cast<long double>(t.toLongLong()));
    }

    const int shown = fuzz::messagesShown();
    EvalNumberText(t, rule, true, again);
    FUZZ_CHECK(fuzz::messagesShown() == shown + (ok ? 0 : 1));
    return 0;
}
