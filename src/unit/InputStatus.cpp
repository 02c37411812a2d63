#include "unit/InputStatus.h"

#include <optional>

namespace kemrul {

namespace {

constexpr const char *InputGrid = "StrGridVstupy";
constexpr int StatusColumn = 1;
constexpr int InputRows = 10; // inputs 0..7, 14, 15 in rows 1..10, bit n in row n + 1

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Low byte of a reply's value: the text after the status and comma, hexadecimal digits only.
// However long the text, its last two digits decide, so no length can overflow.
std::optional<std::uint8_t> replyByte(const QString &reply)
{
    const QString digits = reply.mid(2);
    if (digits.isEmpty())
        return std::nullopt;
    unsigned value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c.unicode());
        if (d < 0)
            return std::nullopt;
        value = ((value << 4) | static_cast<unsigned>(d)) & 0xFFu;
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

std::uint16_t decodeInputStatus(const QStringList &replyList)
{
    const auto low = replyByte(replyList.value(0));
    const auto high = replyByte(replyList.value(1));
    if (!low || !high)
        return 0;
    return static_cast<std::uint16_t>((*high << 8) | *low);
}

UiSteps inputStatusSteps(std::uint16_t value)
{
    UiSteps steps;
    steps.reserve(InputRows);
    for (int bit = 0; bit < InputRows; ++bit)
        steps.push_back(UiStep::setCell(InputGrid, bit + 1, StatusColumn,
                                        (value >> bit) & 1u ? QStringLiteral("1") : QStringLiteral("0")));
    return steps;
}

} // namespace kemrul
