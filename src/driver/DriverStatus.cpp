/*
 * Turns replies from the driver's status registers into panel changes and per-axis poll records,
 * and writes those records as CSV and as readable text. PollDriverStatusOnce asks each register of
 * StatusPollCodes with "IR". DecodeStatusReply spreads each reply over every StatusPanelRows row
 * with that code, and ApplyStatusReply folds the result into the poll's value array, indexed by
 * row. Once all registers have been read, the TSTEP value, when present, decides stallGuardArmed
 * through StallGuardArmed. The CSV header, the CSV lines and the readable line all walk
 * StatusPanelRows and the value array in the same index order, so the columns line up.
 */
#include "driver/DriverStatus.h"

#include "base/Conversions.h"
#include "driver/DriverRegisters.h"
#include "driver/DriverTransfer.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace kemrul {

const QString StatusGstatCode = QStringLiteral("01");
const QString StatusGstatClearValue = QStringLiteral("00000007");

namespace {

// For a StepWindow row, the twenty digits start StepWindowEndGap places before the end of the
// digit string, counted from 1.
constexpr int StepWindowLength = 20;
constexpr int StepWindowEndGap = 21;
const QString AllOnes = QStringLiteral("FFFFFFFF");

// Binary digit text goes through hexadecimal text to an integer, so digitsValue("1010") gives 10.
std::int64_t digitsValue(const QString &digits)
{
    return HexTextToInt(BinTextToHexText(digits));
}

std::int64_t rowValue(const StatusRow &row, const QString &padded)
{
    // padded holds bit 31 at index 0, so bit n sits at index 31 - n. Example: CS Actual, bits
    // 20..16, reads width 5 from index 11.
    const int width = row.high - row.low + 1;
    const std::int64_t raw = digitsValue(padded.mid(31 - row.high, width));
    // Two's complement by width: PWM SCALE AUTO has bits 24..16, width 9, so raw 511 is at least
    // 256 and becomes 511 - 512 = -1.
    if (row.source == StatusSource::SignedBits && raw >= (std::int64_t(1) << (width - 1)))
        return raw - (std::int64_t(1) << width);
    return raw;
}

} // namespace

int statusRowIndex(const char *control)
{
    // A linear strcmp search over the rows; the index found is the one DriverStatusPoll::values
    // uses.
    for (std::size_t i = 0; i < StatusRowCount; ++i)
        if (std::strcmp(StatusPanelRows[i].control, control) == 0)
            return int(i);
    return -1;
}

StatusChange DecodeStatusReply(const QString &code, const QString &reply)
{
    StatusChange change;
    if (reply.isEmpty())
        return change;
    const QString valueText = DriverReplyValue(reply);
    // All ones is tested on the value text before any conversion, in either letter case.
    change.allOnes = valueText.compare(AllOnes, Qt::CaseInsensitive) == 0;
    const QString digits = change.allOnes ? QString() : HexTextToBinText(valueText);
    // Zeros pad the left side to 32 places, so indexing by 31 - high works whatever the number of
    // digits. `length` keeps the unpadded count for the TSTEP window.
    const QString padded = digits.rightJustified(32, QLatin1Char('0'));
    const int length = int(digits.size());

    for (std::size_t i = 0; i < StatusRowCount; ++i) {
        const StatusRow &row = StatusPanelRows[i];
        // One reply feeds every row that shares its code, so "6F" alone updates fourteen rows.
        if (code != QLatin1String(row.code))
            continue;
        const QString control = QLatin1String(row.control);
        if (change.allOnes) {
            if (isStatusLamp(row))
                change.lamps.push_back({control, false});
            else
                change.figures.push_back({control, StatusFigureUnknown});
            continue;
        }
        switch (row.source) {
        case StatusSource::Bit: {
            const bool lit = padded[31 - row.high] == QLatin1Char('1');
            change.lamps.push_back({control, lit});
            change.values.push_back({i, lit ? 1 : 0});
            break;
        }
        case StatusSource::Bits:
        case StatusSource::SignedBits: {
            const std::int64_t value = rowValue(row, padded);
            change.figures.push_back({control, QString::number(value)});
            change.values.push_back({i, value});
            break;
        }
        case StatusSource::StepWindow:
            // No digits to show: the figure stays as it was.
            if (length > 0) {
                // Worked numbers: 32 digits give start 11 and take indices 10 to 29, leaving the
                // last two. 21 digits or fewer give start 1 and take at most the first twenty, so
                // 10 digits are taken whole.
                const int start = std::max(1, length - StepWindowEndGap);
                const std::int64_t value = digitsValue(digits.mid(start - 1, StepWindowLength));
                change.figures.push_back({control, QString::number(value)});
                change.values.push_back({i, value});
            }
            break;
        }
    }
    return change;
}

std::optional<std::int64_t> DriverStatusPoll::value(const char *control) const
{
    const int index = statusRowIndex(control);
    // An unknown control name gives nullopt, the same as a row that has no value yet.
    return index < 0 ? std::nullopt : values[std::size_t(index)];
}

void ApplyStatusReply(DriverStatusPoll &poll, const QString &code, const QString &reply, const StatusChange &change)
{
    // A silent or all-ones register adds no values, so its rows keep what the poll held (nullopt
    // for a fresh poll) and valid() becomes false.
    if (reply.isEmpty())
        poll.silentCodes.push_back(code);
    if (change.allOnes)
        poll.allOnesCodes.push_back(code);
    for (const StatusChange::Value &v : change.values)
        poll.values[v.row] = v.value;
}

bool StallGuardArmed(const DriverAxisConfig &config, std::int64_t tstep)
{
    const std::int64_t coolThreshold = config.field(DriverField::TCoolThrs);
    const std::int64_t high = config.field(DriverField::THigh);
    const bool stealth = config.flag(DriverField::EnPwmMode) && tstep >= config.field(DriverField::TPwmThrs);
    // Example: TCOOLTHRS 500, THIGH 100 and en_pwm_mode off: TSTEP 300 arms it, while 600 or 100
    // does not. With en_pwm_mode on and TPWMTHRS 200, TSTEP 300 counts as stealthChop and does not
    // arm.
    return !stealth && tstep <= coolThreshold && tstep > high;
}

bool ClearDriverStatusFlags(DriverHost &host, int axis)
{
    // DriverExchangeLine gives an optional reply; no reply at all counts as not accepted.
    const auto reply = DriverExchangeLine(host, DriverCommand(axis, QStringLiteral("IW"), StatusGstatCode, StatusGstatClearValue));
    return reply && ConfirmsWrite(*reply);
}

DriverStatusPoll PollDriverStatusOnce(DriverHost &host, int axis, const DriverAxisConfig &config)
{
    DriverStatusPoll poll;
    // timeMs stays 0 here for the caller to set.
    poll.axis = axis;
    for (const char *codeText : StatusPollCodes) {
        const QString code = QLatin1String(codeText);
        const QString reply = DriverExchange(host, DriverCommand(axis, QStringLiteral("IR"), code));
        ApplyStatusReply(poll, code, reply, DecodeStatusReply(code, reply));
    }
    // TSTEP is missing when its register was silent, answered all ones or gave no digits, and
    // stallGuardArmed then stays unknown.
    if (const auto tstep = poll.value("LbTStep"))
        poll.stallGuardArmed = StallGuardArmed(config, *tstep);
    return poll;
}

QString DriverStatusCsvHeader()
{
    QStringList columns{QStringLiteral("time_ms"), QStringLiteral("axis")};
    for (const StatusRow &row : StatusPanelRows)
        columns << QLatin1String(row.key);
    // The two trailing columns follow the order DriverStatusCsvLine writes, and a row added to
    // StatusPanelRows adds a column to both at once.
    columns << QStringLiteral("stallguard_armed") << QStringLiteral("valid");
    return columns.join(QLatin1Char(','));
}

namespace {

QString knownOr(const std::optional<std::int64_t> &value, const QString &unknown)
{
    return value ? QString::number(*value) : unknown;
}

QString flagOr(const std::optional<bool> &value, const QString &unknown)
{
    return value ? QString::number(*value ? 1 : 0) : unknown;
}

} // namespace

QString DriverStatusCsvLine(const DriverStatusPoll &poll)
{
    // poll.axis indexes DriverAxisLetters unchecked.
    QStringList columns{QString::number(poll.timeMs), QString(QLatin1Char(DriverAxisLetters[poll.axis]))};
    for (const auto &value : poll.values)
        columns << knownOr(value, QString());
    // An unknown value or flag leaves its column empty.
    columns << flagOr(poll.stallGuardArmed, QString()) << QString::number(poll.valid() ? 1 : 0);
    return columns.join(QLatin1Char(','));
}

QString DriverStatusLine(const DriverStatusPoll &poll)
{
    QStringList parts{QString(QLatin1Char(DriverAxisLetters[poll.axis]))};
    for (std::size_t i = 0; i < StatusRowCount; ++i)
        parts << QLatin1String(StatusPanelRows[i].key) + QLatin1Char('=') + knownOr(poll.values[i], QStringLiteral("?"));
    parts << QStringLiteral("stallguard_armed=") + flagOr(poll.stallGuardArmed, QStringLiteral("?"));
    // Faults come last, one entry per silent or all-ones register code.
    for (const QString &code : poll.silentCodes)
        parts << QStringLiteral("no-reply=") + code;
    for (const QString &code : poll.allOnesCodes)
        parts << QStringLiteral("invalid=") + code;
    return parts.join(QLatin1Char(' '));
}

} // namespace kemrul
