// Input status against a plain reference: each reply's text after two characters is a
// hexadecimal number whose low byte counts; anything else makes the whole status 0.
#include "FuzzSupport.h"

#include "unit/InputStatus.h"

using namespace kemrul;

namespace {

std::optional<unsigned> referenceByte(const QString &reply)
{
    const QString digits = reply.mid(2);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits)
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(c))
            return std::nullopt;
    return digits.right(2).toUInt(nullptr, 16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    const QStringList replies = fuzz::lines(data, size);
    const std::uint16_t value = decodeInputStatus(replies);
    std::uint16_t expected = 0;
    if (replies.size() >= 2) {
        const auto low = referenceByte(replies[0]);
        const auto high = referenceByte(replies[1]);
        if (low && high)
            expected = static_cast<std::uint16_t>(*high * 256 + *low);
    }
    FUZZ_CHECK(value == expected);

    int cells = 0;
    for (const UiStep &step : inputStatusSteps(value)) {
        if (step.kind != UiStep::Kind::SetCell)
            continue;
        ++cells;
        FUZZ_CHECK(step.text == QLatin1String("0") || step.text == QLatin1String("1"));
    }
    FUZZ_CHECK(cells == 10);
    return 0;
}
