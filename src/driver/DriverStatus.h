#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kemrul {

struct DriverAxisConfig;
class DriverHost;

// Colours of the status lamps (0xRRGGBB).
constexpr int StatusLampLit = 0xFFFF00;   // yellow
constexpr int StatusLampUnlit = 0xC0C0C0; // silver
// What a figure shows before its register has answered once, and after it answered all ones.
inline const QString StatusFigureUnknown = QStringLiteral("---");

// How a status row takes its value from the 32-bit value of a reply.
enum class StatusSource {
    Bit,        // lamp: bit `high`
    Bits,       // figure: bits `high` down to `low`, unsigned
    SignedBits, // figure: bits `high` down to `low`, two's complement
    StepWindow, // figure: twenty binary digits ending one before the last, the TSTEP rule
};

// One control of the status panel "STAV": where its state comes from, as the driver chip lays
// out its status registers. `key` names the value in kemrulctl's lines and the CSV records.
struct StatusRow
{
    const char *control;
    const char *caption;
    const char *code; // the register's two-character code
    StatusSource source;
    int high;
    int low;
    const char *key;
};

inline constexpr std::array<StatusRow, 23> StatusPanelRows{{
    {"ShStandStill", "StandStill", "6F", StatusSource::Bit, 31, 31, "stst"},
    {"ShOpenLoadB", "OpenLoad B", "6F", StatusSource::Bit, 30, 30, "olb"},
    {"ShOpenLoadA", "Open Load A", "6F", StatusSource::Bit, 29, 29, "ola"},
    {"ShShortToGndB", "Short to Ground B", "6F", StatusSource::Bit, 28, 28, "s2gb"},
    {"ShShortToGndA", "Short to Ground A", "6F", StatusSource::Bit, 27, 27, "s2ga"},
    {"ShOverTPreW", "Overtemp prew", "6F", StatusSource::Bit, 26, 26, "otpw"},
    {"ShOverT", "Overtemp", "6F", StatusSource::Bit, 25, 25, "ot"},
    {"ShStTallGuard", "Stall Guard2", "6F", StatusSource::Bit, 24, 24, "stallguard"},
    {"ShFsActive", "FS active", "6F", StatusSource::Bit, 15, 15, "fsactive"},
    {"ShStealth", "Stealth", "6F", StatusSource::Bit, 14, 14, "stealth"},
    {"ShShortToVssB", "Short to Supply B", "6F", StatusSource::Bit, 13, 13, "s2vsb"},
    {"ShShortToVssA", "Short to Supply A", "6F", StatusSource::Bit, 12, 12, "s2vsa"},
    {"LbsgResult", "SG Result", "6F", StatusSource::Bits, 9, 0, "sg_result"},
    {"LbCSAct", "CS Actual", "6F", StatusSource::Bits, 20, 16, "cs_actual"},
    {"LbTStep", "TSTEP", "12", StatusSource::StepWindow, 0, 0, "tstep"},
    {"ShReset", "Reset", "01", StatusSource::Bit, 0, 0, "reset"},
    {"ShDrvErr", "Drv_err", "01", StatusSource::Bit, 1, 1, "drv_err"},
    {"ShUvCp", "Uv_cp", "01", StatusSource::Bit, 2, 2, "uv_cp"},
    {"ShStatusSg", "Status_sg", "35", StatusSource::Bit, 13, 13, "status_sg"},
    {"LbPwmScaleSum", "PWM SCALE SUM", "71", StatusSource::Bits, 7, 0, "pwm_scale_sum"},
    {"LbPwmScaleAuto", "PWM SCALE AUTO", "71", StatusSource::SignedBits, 24, 16, "pwm_scale_auto"},
    {"LbPwmOfsAuto", "PWM OFS AUTO", "72", StatusSource::Bits, 7, 0, "pwm_ofs_auto"},
    {"LbPwmGradAuto", "PWM GRAD AUTO", "72", StatusSource::Bits, 31, 16, "pwm_grad_auto"},
}};
constexpr std::size_t StatusRowCount = StatusPanelRows.size();

// The status registers in the order one poll reads them.
inline constexpr std::array<const char *, 6> StatusPollCodes{{"6F", "12", "01", "35", "71", "72"}};
// GSTAT: its flags latch in the chip until a 1 is written to each of them.
extern const QString StatusGstatCode;        // "01"
extern const QString StatusGstatClearValue;  // "00000007"

inline bool isStatusLamp(const StatusRow &row)
{
    return row.source == StatusSource::Bit;
}
// Index of the row in StatusPanelRows by its control name; -1 when none.
int statusRowIndex(const char *control);

// What one status reply changes on the panel: lamps by control name, figures by control name
// with their decimal texts, and the values by row. Controls missing from the lists keep what
// they show.
struct StatusChange
{
    struct Lamp
    {
        QString control;
        bool lit;
    };
    struct Figure
    {
        QString control;
        QString text;
    };
    struct Value
    {
        std::size_t row; // index into StatusPanelRows
        std::int64_t value;
    };
    std::vector<Lamp> lamps;
    std::vector<Figure> figures;
    std::vector<Value> values;
    // The register answered all ones: a fault of the link, not real flags. Its lamps go
    // unlit, its figures show StatusFigureUnknown and it gives no values.
    bool allOnes = false;
};

// Decodes the reply line to "IR" + code for the panel. An empty reply changes nothing. A value
// that is not hexadecimal (reported through the prompter) reads as no digits: lamps go unlit,
// bit figures show 0, and TSTEP keeps its figure.
StatusChange DecodeStatusReply(const QString &code, const QString &reply);

// One whole poll of an axis, decoded: a plain record that the panel, kemrulctl's lines, the
// CSV records and a JSON writer all walk. A value is missing when its register did not answer
// or answered all ones.
struct DriverStatusPoll
{
    std::int64_t timeMs = 0; // since the recording or the command started
    int axis = 0;
    std::array<std::optional<std::int64_t>, StatusRowCount> values{};
    std::vector<QString> silentCodes;  // registers that gave no reply
    std::vector<QString> allOnesCodes; // registers that answered FFFFFFFF
    // Whether stallGuard2 and coolStep are in effect at the polled TSTEP; unknown without it.
    std::optional<bool> stallGuardArmed;

    bool valid() const { return silentCodes.empty() && allOnesCodes.empty(); }
    std::optional<std::int64_t> value(const char *control) const;
};

// Adds one register's reply to the poll.
void ApplyStatusReply(DriverStatusPoll &poll, const QString &code, const QString &reply, const StatusChange &change);

// Whether stallGuard2 and coolStep are in effect, as the driver decides it from its step time
// TSTEP and the axis's settings: TCOOLTHRS ≥ TSTEP > THIGH, and not in stealthChop (en_pwm_mode
// with TSTEP ≥ TPWMTHRS).
bool StallGuardArmed(const DriverAxisConfig &config, std::int64_t tstep);

// Writes a 1 to each GSTAT flag of the axis's driver ("IW01,00000007" through DriverExchange),
// which clears what the chip latched. True when the unit accepted it (a reply beginning "0,").
bool ClearDriverStatusFlags(DriverHost &host, int axis);

// Polls the six status registers of the axis through DriverExchange, in the dialog's order.
DriverStatusPoll PollDriverStatusOnce(DriverHost &host, int axis, const DriverAxisConfig &config);

// CSV: a header line and one line per poll (time in ms, axis letter, every lamp as 0/1 and
// every figure, empty when unknown, then whether stallGuard is armed and whether the poll was
// valid). No line ending.
QString DriverStatusCsvHeader();
QString DriverStatusCsvLine(const DriverStatusPoll &poll);
// One readable line: "X stst=1 olb=0 ... sg_result=120 ...", "?" for an unknown value, and
// what was wrong at the end.
QString DriverStatusLine(const DriverStatusPoll &poll);

} // namespace kemrul
