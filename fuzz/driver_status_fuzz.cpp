// Driver status replies for every polled register: lamps and figures name controls of the
// panel table, figures are decimal (signed where the register is) or the unknown mark, and the
// decode is the same every time.
#include "FuzzSupport.h"

#include "driver/DriverStatus.h"

using namespace kemrul;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    if (size < 1)
        return 0;
    const QString code = QLatin1String(StatusPollCodes[data[0] % StatusPollCodes.size()]);
    const QString reply = fuzz::text(data + 1, size - 1);
    const StatusChange change = DecodeStatusReply(code, reply);
    if (reply.isEmpty())
        FUZZ_CHECK(change.lamps.empty() && change.figures.empty());

    const auto known = [](const QString &control) {
        for (const StatusRow &row : StatusPanelRows)
            if (control == QLatin1String(row.control))
                return true;
        return false;
    };
    for (const auto &lamp : change.lamps)
        FUZZ_CHECK(known(lamp.control));
    for (const auto &figure : change.figures) {
        FUZZ_CHECK(known(figure.control));
        // Signed figures (PWM SCALE AUTO) carry a minus sign before their digits.
        const QString magnitude = figure.text.startsWith(QLatin1Char('-')) ? figure.text.mid(1) : figure.text;
        bool digits = !magnitude.isEmpty();
        for (QChar c : magnitude)
            digits = digits && c.isDigit();
        FUZZ_CHECK(digits || figure.text == StatusFigureUnknown);
    }
    const StatusChange again = DecodeStatusReply(code, reply);
    FUZZ_CHECK(again.lamps.size() == change.lamps.size() && again.figures.size() == change.figures.size());
    return 0;
}
