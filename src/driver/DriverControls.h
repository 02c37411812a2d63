#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace kemrul {

struct DriverAxisConfig;

// The entries of the dialog's lists; a field's value is the position of its entry.
enum class DriverList {
    None, // check boxes and threshold edits
    Numbers0To7,
    Numbers0To15,
    Numbers0To255,
    ShortFilter,
    ShortDelay,
    Current,
    HoldDelay,
    PowerDown,
    Hend,
    Chm,
    Tbl,
    Tpfd,
    MRes,
    SeUp,
    SeDn,
    SeIMin,
    Sgt,
    SFilt,
    PwmFreq,
    FreeWheel,
    PwmReg,
};

// How the dialog shows one field: its control (the field table's control name), the caption
// beside it (check boxes carry it themselves) and its list.
struct DriverControlRow
{
    const char *control;
    const char *caption;
    DriverList list;
};

// Null when the dialog has no such control.
const DriverControlRow *driverControlRow(const QString &control);
QStringList driverListEntries(DriverList list);
// The position of the entry that shows a field value (-1 when none), and the field value an
// entry writes. The same number except where a list runs in another order than the raw bits
// (SGT: -64 ... +63, each writing its 7-bit two's complement), so files keep the raw bits.
int driverListPosition(DriverList list, std::int32_t value);
std::int32_t driverListValue(DriverList list, int position);
// The caption beside a control, as the chip reads the field under the record's other settings.
QString driverControlCaption(const DriverControlRow &row, const DriverAxisConfig &config);

// Register pages: the caption in the page list, the group box caption and the code label.
struct DriverPageRow
{
    const char *code;
    const char *pageCaption;
    const char *groupCaption;
    const char *codeLabel;
};
const DriverPageRow *driverPageRow(const QString &code);

extern const QString DriverTerminalPageCaption; // "Terminal"

// A sentence or two on what the field does, for its tooltip; empty when none.
QString driverControlTooltip(const QString &control);
// Whether an RMS figure stands beside the control (the current lists).
bool driverControlShowsRms(const QString &control);
// RMS amperes of a current scale value: the peak / √2, three decimals.
QString DriverRmsCurrentText(std::int32_t scale);

// Peak amperes of a current scale value (0..31 in the chip): 4.4 A × (scale + 1) / 32 with
// three decimals, halves rounded up ("2.063" for 14).
QString DriverCurrentText(std::int32_t scale);

} // namespace kemrul
