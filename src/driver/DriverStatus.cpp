#include "driver/DriverStatus.h"

#include "base/Conversions.h"

namespace kemrul {

namespace {

constexpr int ValueTextStart = 2;
constexpr int ValueTextLength = 8;
constexpr int StepWindowLength = 20;
constexpr int StepWindowEndGap = 21;

QString figureText(const QString &digits)
{
    return QString::number(HexTextToInt(BinTextToHexText(digits)));
}

} // namespace

StatusChange DecodeStatusReply(const QString &code, const QString &reply)
{
    StatusChange change;
    if (reply.isEmpty())
        return change;
    const QString digits = HexTextToBinText(reply.mid(ValueTextStart, ValueTextLength));
    const QString padded = digits.rightJustified(32, QLatin1Char('0'));
    const int length = int(digits.size());

    for (const StatusRow &row : StatusPanelRows) {
        if (code != QLatin1String(row.code))
            continue;
        const QString control = QLatin1String(row.control);
        switch (row.source) {
        case StatusSource::Bit:
            change.lamps.push_back({control, padded[31 - row.high] == QLatin1Char('1')});
            break;
        case StatusSource::DigitFromLeft:
            change.lamps.push_back({control, length > row.high && digits[row.high - 1] == QLatin1Char('1')});
            break;
        case StatusSource::Bits:
            change.figures.push_back({control, figureText(padded.mid(31 - row.high, row.high - row.low + 1))});
            break;
        case StatusSource::StepWindow:
            // No digits to show: the figure stays as it was.
            if (length > 0) {
                const int start = std::max(1, length - StepWindowEndGap);
                change.figures.push_back({control, figureText(digits.mid(start - 1, StepWindowLength))});
            }
            break;
        }
    }
    return change;
}

} // namespace kemrul
