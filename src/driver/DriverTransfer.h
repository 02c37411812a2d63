#pragma once

#include "driver/DriverRegisters.h"
#include "protocol/Transaction.h"

#include <QString>
#include <QStringList>
#include <optional>

// Register traffic between the utility, the unit's memory and the axis drivers: one command
// line each, over the link in use.
namespace kemrul {

class DriverHost;
class Link;

// Verbs: "IR"/"IW" reach the driver, "ER"/"EW" the copy kept in the unit.
// "!0M" + axis letter + verb + code [+ "," + eight hexadecimal digits] + CR.
QString DriverCommand(int axis, const QString &verb, const QString &code, const QString &value = QString());

// The unit keeps the axis's CfgId under this code beside the registers.
extern const QString DriverCfgIdCode; // "50"
// What "ER" answers for a value never stored.
extern const QString DriverNothingStored; // "FFFFFFFF"

// One driver transfer: every store made while a report lives counts, and the unit's refusals
// and silences are told once, in one "Chyba ulozeni" box naming the commands, when the
// outermost report ends, instead of one box per command. A report that does not tell leaves
// its failures to its owner (the save names them with its own).
class DriverStoreReport
{
public:
    explicit DriverStoreReport(bool tellAtEnd = true);
    ~DriverStoreReport();
    DriverStoreReport(const DriverStoreReport &) = delete;
    DriverStoreReport &operator=(const DriverStoreReport &) = delete;

    // The stores since this report began.
    DriverStoreOutcome outcome() const;

private:
    int m_firstSent;
    int m_firstFailure;
    bool m_tell;
};

// The value of a reply line: its characters 3 to 10 (fewer when the line is shorter).
QString DriverReplyValue(const QString &reply);

// Drain what waits, send the command twice, read after each send; the second line wins, the
// first stands in when the second read times out. Nothing when neither read got a line.
std::optional<QString> DriverExchangeLine(DriverHost &host, const QString &command);
// The same as text: empty when no line came.
QString DriverExchange(DriverHost &host, const QString &command);

// Writes the register's image into the axis's driver ("IW"). Sends nothing when no port is
// open; "Chyba ulozeni" when the unit did not confirm it. True when the reply began with "0,".
bool WriteDriverRegister(DriverHost &host, int axis, DriverRegister reg);

// Stores the axis's CfgId ("EW50" first) and its ten registers in the unit: eleven commands,
// all sent even after a failure; one "Chyba ulozeni" box names those the unit did not confirm.
// Sends nothing when no port is open. True when every reply began with "0,".
bool SaveDriverConfigToUnit(DriverHost &host, int axis);

// The axes of `axes` (bit 0 for X .. bit 3 for A), as a write of the settings begins, in one
// report that does not tell.
DriverStoreOutcome SaveDriverConfigsToUnit(DriverHost &host, unsigned axes = 0xF);

// Fills the axis's record from the unit's copy ("ER"). A register the unit never stored, or
// whose exchange got no line, stays as it was; so does a threshold beyond twenty bits. True
// when every exchange got a line.
bool LoadDriverConfigFromUnit(DriverHost &host, int axis);

// The load with the loading mark set, then the axis shown in the dialog and its motor name.
// True when every exchange got a line.
bool ReloadDriverAxis(DriverHost &host, int axis);

} // namespace kemrul
