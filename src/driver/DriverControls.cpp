/*
 * Tables that tell the driver dialog how to show each register field. A control name maps to a
 * caption and a list kind, a two-character code maps to a register page, and each list kind yields
 * its entries, either as fixed strings translated on request or built by a function. A field value
 * and an entry position are the same number for every list except SGT. SGT's list runs from -64 to
 * +63 while the field stores 7-bit two's complement, and `driverListPosition`/`driverListValue`
 * convert between the two. A few captions change with another field's value (HSTRT and HEND under
 * CHM = 1). Current and delay entries are computed with integer arithmetic and printed through
 * `thousandths`, so the shown decimals are exact. Every lookup is a linear scan that answers null,
 * empty or -1 when nothing matches.
 */
#include "driver/DriverControls.h"

#include "driver/DriverRegisters.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kemrul {

namespace {

using L = DriverList;

// Looked up by exact control name through `driverControlRow`. Rows with `L::None` are check boxes
// or edits with no entry list.
constexpr DriverControlRow ControlRows[] = {
    {"ChBGConfbit0", "recalibrate", L::None},
    {"ChBGConfbit1", "faststandstill", L::None},
    {"ChBGConfbit2", "en_pwm_mode (stealthchop)", L::None},
    {"ChBGConfbit3", "multistep_filt", L::None},
    {"ChBGConfbit4", "shaft", L::None},
    {"ChBGConfbit5", "diag0_error", L::None},
    {"ChBGConfbit6", "diag0_otpw", L::None},
    {"ChBGConfbit7", "diag0_stall/step", L::None},
    {"ChBGConfbit8", "diag1_stall/dir", L::None},
    {"ChBGConfbit9", "diag1_index", L::None},
    {"ChBGConfbit10", "diag1_onstate", L::None},
    {"ChBGConfbit11", "diag1_steps_skipped", L::None},
    {"ChBGConfbit12", "diag0_int_pushpull", L::None},
    {"ChBGConfbit13", "diag1_poscomp_pushpull", L::None},
    {"ChBGConfbit14", "small_hysteresis", L::None},
    {"ChBGConfbit15", "stop_enable", L::None},
    {"ChBGConfbit16", "direct_mode", L::None},
    {"ChBGConfbit17", "test_mode", L::None},
    {"Cboxs2vslevel", "S2VS_LEVEL", L::Numbers0To15},
    {"Cboxs2glevel", "S2G_LEVEL", L::Numbers0To15},
    {"CboxShortFilter", "SHORTFILTER", L::ShortFilter},
    {"CboxShortDelay", "shortdelay", L::ShortDelay},
    {"cboxihold", "IHOLD", L::Current},
    {"cboxirun", "IRUN", L::Current},
    {"Cboxiholddelay", "IHOLDDELAY", L::HoldDelay},
    {"CboxTpowerdown", "TPOWERDOWN", L::PowerDown},
    {"Edittpmwthrs", "TPWMTHRS", L::None},
    {"EditTCoolThrs", "TCoolThrs", L::None},
    {"EditTHigh", "THigh", L::None},
    {"CboxToff", "TOFF", L::Numbers0To15},
    {"CboxHstrt", "HSTRT", L::Numbers0To7},
    {"CboxHEND", "HEND", L::Hend},
    {"CboxCHM", "CHM", L::Chm},
    {"CboxTBL", "TBL", L::Tbl},
    {"Cboxtpfd", "TPFD", L::Tpfd},
    {"cboxmres", "MRES", L::MRes},
    {"ChBoxVhighfs", "VHIGHFS", L::None},
    {"ChBoxdisfdcc", "DISFDCC", L::None},
    {"ChBoxFD3", "FD3", L::None},
    {"chboxdiss2vs", "DISS2VS", L::None},
    {"chboxdiss2g", "DISS2G", L::None},
    {"chboxdedge", "DEDGE", L::None},
    {"chboxintpol", "INTPOL", L::None},
    {"ChBoxVHighChm", "VHighChm", L::None},
    {"CBoxSemin", "SEMIN", L::Numbers0To15},
    {"CboxSeup", "SEUP", L::SeUp},
    {"CBoxSeMax", "SEMAX", L::Numbers0To15},
    {"CboxSedn", "SEDN", L::SeDn},
    {"CboxSeImin", "SEIMIN", L::SeIMin},
    {"CboxSgt", "SGT", L::Sgt},
    {"CboxSfilt", "SFILT", L::SFilt},
    {"CboxPwmOfs", "PWM_OFS", L::Numbers0To255},
    {"CBoxPwmGrad", "PWM_GRAD", L::Numbers0To255},
    {"CboxPwmFreq0", "PWM_FREQ", L::PwmFreq},
    {"CboxFreewheel", "FREEWHEEL", L::FreeWheel},
    {"CboxPwmReg", "PWM_REG", L::PwmReg},
    {"CboxPwmLim", "PWM_LIM", L::Numbers0To15},
    {"ChBoxPwmAutograd", "pwm_autograd", L::None},
    {"ChBoxPwmAutoscale", "pwm_autoscale", L::None},
};

// Looked up by the two-character code in the first column through `driverPageRow`.
constexpr DriverPageRow PageRows[] = {
    {"00", "0x00 (GCONF)", "GCONF", "0x00="},
    {"09", "0x09 (SHORT_CONF)", "Short Conf", "0x09="},
    {"10", "0x10 (IHOLD IRUN)", "IHold IRun", "0x10="},
    {"11", "0x11 (TPOWERDOWN)", "TPowerDown", "0x11="},
    {"13", "0x13 (TPWMTHRS)", "TPWMTHRS", "0x13="},
    {"14", "0x14 (TCOOLTHRS)", "TCoolThrs", "0x14="},
    {"15", "0x15 (THIGH)", "THIGH", "0x15="},
    {"6C", "0x6C (CHOPCONF)", "ChopConf", "0x6C="},
    {"6D", "0x6D (COOLCONF)", "CoolConf", "0x6D"},
    {"70", "0x70 (PWMCONF)", "PwmConf", "0x70="},
};

// Inclusive of `last`, so `numbers(7)` gives 8 entries, "0" through "7".
QStringList numbers(int last)
{
    QStringList entries;
    for (int n = 0; n <= last; ++n)
        entries << QString::number(n);
    return entries;
}

// Thousandths as a decimal text with three places ("2.063"); exact, so no binary fraction
// decides how a half rounds.
QString thousandths(std::int64_t value)
{
    // The fraction is zero-padded to three digits: -2063 gives "-2.063", and 5 gives "0.005".
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const std::int64_t magnitude = value < 0 ? -value : value;
    return sign + QStringLiteral("%1.%2").arg(magnitude / 1000).arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

// Tenths of a milliampere per step of the current scale: 4.4 A / 32 = 137.5 mA.
constexpr std::int64_t CurrentStepTenthMilliamps = 1375;
// Microseconds per step of the hold delay and the power-down delay: 2^18 clocks at 12 MHz.
constexpr std::int64_t DelayStepMicroseconds = 21800;

// Rounds tenths to whole units, halves away from zero.
std::int64_t roundTenths(std::int64_t tenths)
{
    // 20625 tenths gives (20625 + 5) / 10 = 2063. -15 gives -((15 + 5) / 10) = -2.
    return tenths < 0 ? -((-tenths + 5) / 10) : (tenths + 5) / 10;
}

QString delayText(std::int64_t steps)
{
    // The product is in microseconds, so shown in thousandths it reads as milliseconds: 1 step
    // gives 21800 µs, which is "21.800".
    return thousandths(steps * DelayStepMicroseconds);
}

QStringList currents()
{
    QStringList entries;
    for (int n = 0; n <= 31; ++n)
        entries << QStringLiteral("%1 (%2 A peak)").arg(n).arg(DriverCurrentText(n));
    return entries;
}

QStringList holdDelays()
{
    // Entry 0 is written out as "0 (0 ms)" rather than "0.000" from `delayText`. The list has 16
    // entries, 0 through 15.
    QStringList entries{QStringLiteral("0 (0 ms)")};
    for (int n = 1; n <= 15; ++n)
        entries << QStringLiteral("%1 (%2 ms)").arg(n).arg(delayText(n));
    return entries;
}

// The driver waits n steps, so 0 powers down at once.
QStringList powerDowns()
{
    // Same form as the hold delays, but with 256 entries, 0 through 255.
    QStringList entries{QStringLiteral("0 (0 ms)")};
    for (int n = 1; n <= 255; ++n)
        entries << QStringLiteral("%1 (%2 ms)").arg(n).arg(delayText(n));
    return entries;
}

// The chip reads SGT as a signed 7-bit number; the list runs from the most sensitive -64 to +63.
constexpr int SgtLowest = -64;
constexpr int SgtHighest = 63;

// 128 entries. Positives carry a "+", while zero and negatives use plain numbers: "-64" … "0",
// "+1" … "+63".
QStringList stallThresholds()
{
    QStringList entries;
    for (int v = SgtLowest; v <= SgtHighest; ++v)
        entries << (v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v));
    return entries;
}

// A row has either `fixed` strings or a `build` function. When `build` is set it wins, and `fixed`
// is empty.
struct ListRow
{
    DriverList list;
    std::vector<const char *> fixed;
    QStringList (*build)();
    // The field value an entry writes is its position plus this, modulo the number of entries:
    // SGT's -64 at position 0 writes 64, its 7-bit two's complement.
    int valueShift = 0;
};

// The lambdas capture nothing, so they convert to the plain function pointer `build` expects. Only
// the Sgt row sets `valueShift`, to 64. `L::None` has no row.
const ListRow ListRows[] = {
    {L::Numbers0To7, {}, [] { return numbers(7); }},
    {L::Numbers0To15, {}, [] { return numbers(15); }},
    {L::Numbers0To255, {}, [] { return numbers(255); }},
    {L::ShortFilter, {"100 nS", "1 uS", "2 uS", "3 uS"}, nullptr},
    {L::ShortDelay, {"0 (750ns normal)", "1 (1500ns high)"}, nullptr},
    {L::Current, {}, currents},
    {L::HoldDelay, {}, holdDelays},
    {L::PowerDown, {}, powerDowns},
    {L::Hend, {"0 (-3)", "1 (-2)", "2 (-1)", "3 (0)", "4 (+1)", "5 (+2)", "6 (+3)", "7 (+4)", "8 (+5)", "9 (+6)",
               "10 (+7)", "11 (+8)", "12 (+9)", "13 (+10)", "14 (+11)", "15 (+12)"}, nullptr},
    {L::Chm, {"Spread cycle", "Constat off time"}, nullptr},
    {L::Tbl, {"0 (16 clk)", "1 (24 clk)", "2 (36 clk)", "3 (54 clk)"}, nullptr},
    {L::Tpfd, {"Disable", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}, nullptr},
    {L::MRes, {"0 (1/256)", "1 (1/128)", "2 (1/64)", "3 (1/32)", "4 (1/16)", "5 (1/8)", "6 (1/4)", "7 (1/2)",
               "8 (1/1)"}, nullptr},
    {L::SeUp, {"0 (1)", "1 (2)", "2 (4)", "3 (8)"}, nullptr},
    {L::SeDn, {"0 (32)", "1 (8)", "2 (2)", "3 (1)"}, nullptr},
    {L::SeIMin, {"0 (1/2)", "1 (1/4)"}, nullptr},
    {L::Sgt, {}, stallThresholds, -SgtLowest},
    {L::SFilt, {"Standard", "Filtered"}, nullptr},
    {L::PwmFreq, {"0 (2/1024 fclk)", "1 (2/683 fclk)", "2 (2/512 fclk)", "3 (2/410 fclk)"}, nullptr},
    {L::FreeWheel, {"0 (normal op)", "1 (freewheeling)", "2 (Short to LS)", "3 (Short to HS)"}, nullptr},
    {L::PwmReg, {QT_TRANSLATE_NOOP("kemrul::DriverControls", "0 (nepouzivat)"), "1 (0.5)", "2 (1)", "3 (1.5)", "4 (2)",
                 "5 (2.5)", "6 (3)", "7 (3.5)", "8 (4)",
                 "9 (4.5)", "10 (5)", "11 (5.5)", "12 (6)", "13 (6.5)", "14 (7)", "15 (7.5)"}, nullptr},
};

// Returns null for `L::None` and any kind not in `ListRows`.
const ListRow *listRow(DriverList list)
{
    for (const ListRow &row : ListRows)
        if (row.list == list)
            return &row;
    return nullptr;
}

int entryCount(const ListRow &row)
{
    // For built lists this constructs the whole list each call; for power-down that is 256
    // strings.
    return row.build ? int(row.build().size()) : int(row.fixed.size());
}

// Captions that follow another field: with CHM = 1 the chip reads HSTRT and HEND as TFD and
// OFFSET.
struct CaptionByMode
{
    const char *control;
    DriverField when;
    std::int32_t equals;
    const char *caption;
};
constexpr CaptionByMode ModeCaptions[] = {
    {"CboxHstrt", DriverField::Chm, 1, QT_TRANSLATE_NOOP("kemrul::DriverControls", "TFD (s FD3)")},
    {"CboxHEND", DriverField::Chm, 1, "OFFSET"},
};

} // namespace

// Raw values outside 0 to count-1 have no entry and give -1.
int driverListPosition(DriverList list, std::int32_t value)
{
    const ListRow *row = listRow(list);
    if (!row)
        return -1;
    const int count = entryCount(*row);
    if (value < 0 || value >= count)
        return -1;
    // The double modulo keeps the result non-negative, since C++ `%` keeps the dividend's sign.
    // For SGT, with a count of 128: raw 64 gives position 0 ("-64"); raw 0 gives (-64 % 128 + 128)
    // % 128 = 64 ("0"); raw 127 gives 63 ("-1"); raw 63 gives 127 ("+63").
    return ((value - row->valueShift) % count + count) % count;
}

// Unknown or unshifted lists return the position unchanged, without any range check. For SGT,
// position 0 writes 64 and position 127 writes (127 + 64) % 128 = 63.
std::int32_t driverListValue(DriverList list, int position)
{
    const ListRow *row = listRow(list);
    if (!row || row->valueShift == 0)
        return position;
    const int count = entryCount(*row);
    return (position + row->valueShift) % count;
}

// The first matching mode row wins. The alternative caption is translated, while the row's own
// caption is returned untranslated.
QString driverControlCaption(const DriverControlRow &row, const DriverAxisConfig &config)
{
    for (const CaptionByMode &mode : ModeCaptions)
        if (std::strcmp(mode.control, row.control) == 0 && config.field(mode.when) == mode.equals)
            return QCoreApplication::translate("kemrul::DriverControls", mode.caption);
    return QString::fromUtf8(row.caption);
}

QString DriverCurrentText(std::int32_t scale)
{
    // Scale 0 gives 1375 tenths, which rounds to 138 mA and reads "0.138". Halves always round
    // upward here, because the product is never negative for scale ≥ 0.
    return thousandths(roundTenths(CurrentStepTenthMilliamps * (std::int64_t(scale) + 1)));
}

QString DriverRmsCurrentText(std::int32_t scale)
{
    // Computed in long double, then rounded to whole milliamperes. Scale 14 gives 20625 / √2 ≈
    // 14584.1 tenths, which is 1458 mA, shown as "1.458".
    const long double tenthMilliamps = (long double)CurrentStepTenthMilliamps * ((long double)scale + 1) / std::sqrt(2.0L);
    return thousandths(std::llround(tenthMilliamps / 10));
}

const QString DriverTerminalPageCaption = QStringLiteral("Terminal");

// Exact, case-sensitive comparison against the table's Latin-1 control names.
const DriverControlRow *driverControlRow(const QString &control)
{
    for (const DriverControlRow &row : ControlRows)
        if (control == QLatin1String(row.control))
            return &row;
    return nullptr;
}

// Built lists come back as composed, without translation. Fixed entries are translated in the
// `kemrul::DriverControls` context. Unknown kinds and `L::None` give an empty list.
QStringList driverListEntries(DriverList list)
{
    const ListRow *row = listRow(list);
    if (!row)
        return {};
    if (row->build)
        return row->build();
    QStringList entries;
    for (const char *entry : row->fixed)
        entries << QCoreApplication::translate("kemrul::DriverControls", entry);
    return entries;
}

// The code must match exactly, including letter case: "6C" is found, "6c" is not.
const DriverPageRow *driverPageRow(const QString &code)
{
    for (const DriverPageRow &row : PageRows)
        if (code == QLatin1String(row.code))
            return &row;
    return nullptr;
}

} // namespace kemrul
