#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace kemrul {

// Colours of the status lamps (0xRRGGBB).
constexpr int StatusLampLit = 0xFFFF00;   // yellow
constexpr int StatusLampUnlit = 0xC0C0C0; // silver
// What a figure shows before its register has answered once.
inline const QString StatusFigureUnknown = QStringLiteral("---");

// How a status row takes its value from the binary digits B of a reply.
enum class StatusSource {
    Bit,         // lamp: bit `high` of the value (B padded to 32 digits)
    DigitFromLeft, // lamp: digit `high` of B counted from the left, lit only when B is longer than that
    Bits,        // figure: bits `high` down to `low` of the value
    StepWindow,  // figure: twenty digits of B ending one before its last, the TSTEP rule
};

// One control of the status panel "STAV" and where its state comes from.
struct StatusRow
{
    const char *control;
    const char *caption;
    const char *code; // the register's two-character code
    StatusSource source;
    int high;
    int low;
};

inline constexpr std::array<StatusRow, 23> StatusPanelRows{{
    {"ShStandStill", "StandStill", "6F", StatusSource::Bit, 31, 31},
    {"ShOpenLoadB", "OpenLoad B", "6F", StatusSource::Bit, 30, 30},
    {"ShOpenLoadA", "Open Load A", "6F", StatusSource::Bit, 29, 29},
    {"ShShortToGndB", "Short to Ground B", "6F", StatusSource::Bit, 28, 28},
    {"ShShortToGndA", "Short to Ground A", "6F", StatusSource::Bit, 27, 27},
    {"ShOverTPreW", "Overtemp prew", "6F", StatusSource::Bit, 26, 26},
    {"ShOverT", "Overtemp", "6F", StatusSource::Bit, 25, 25},
    {"ShStTallGuard", "Stall Guard2", "6F", StatusSource::Bit, 24, 24},
    {"ShFsActive", "FS active", "6F", StatusSource::Bit, 15, 15},
    {"ShStealth", "Stealth", "6F", StatusSource::Bit, 14, 14},
    {"ShShortToVssB", "Short to Supply B", "6F", StatusSource::Bit, 13, 13},
    {"ShShortToVssA", "Short to Supply A", "6F", StatusSource::Bit, 12, 12},
    {"LbsgResult", "SG Result", "6F", StatusSource::Bits, 8, 0},
    {"LbCSAct", "CS Actual", "6F", StatusSource::Bits, 7, 0},
    {"LbTStep", "TSTEP", "12", StatusSource::StepWindow, 0, 0},
    {"ShReset", "Reset", "01", StatusSource::Bit, 0, 0},
    {"ShDrvErr", "Drv_err", "01", StatusSource::Bit, 1, 1},
    {"ShUvCp", "Uv_cp", "01", StatusSource::Bit, 2, 2},
    {"ShStatusSg", "Status_sg", "35", StatusSource::DigitFromLeft, 13, 13},
    {"LbPwmScaleSum", "PWM SCALE SUM", "71", StatusSource::Bits, 7, 0},
    {"LbPwmScaleAuto", "PWM SCALE AUTO", "71", StatusSource::Bits, 31, 16},
    {"LbPwmOfsAuto", "PWM OFS AUTO", "72", StatusSource::Bits, 7, 0},
    {"LbPwmGradAuto", "PWM GRAD AUTO", "72", StatusSource::Bits, 31, 16},
}};

// The status registers in the order one poll reads them.
inline constexpr std::array<const char *, 6> StatusPollCodes{{"6F", "12", "01", "35", "71", "72"}};

inline bool isStatusLamp(const StatusRow &row)
{
    return row.source == StatusSource::Bit || row.source == StatusSource::DigitFromLeft;
}

// What one status reply changes on the panel: lamps by control name, figures by control name
// with their decimal texts. Controls missing from the lists keep what they show.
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
    std::vector<Lamp> lamps;
    std::vector<Figure> figures;
};

// Decodes the reply line to "IR" + code for the panel. An empty reply changes nothing. A value
// that is not hexadecimal (reported through the prompter) reads as no digits: lamps go unlit,
// bit figures show 0, and TSTEP keeps its figure.
StatusChange DecodeStatusReply(const QString &code, const QString &reply);

} // namespace kemrul
