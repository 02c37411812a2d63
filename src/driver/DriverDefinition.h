#pragma once

#include "driver/DriverRegisters.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Driver (motor) definition files "*.motdef": one axis's configuration as key=value lines.
namespace kemrul {

class DriverHost;

// The motor name when no definition file matches (translated in context "kemrul::DriverDefinition").
extern const char *const UnknownMotorName;          // "neznámý"
// Title and filter (to be translated in context "kemrul::DriverDefinition" where shown) and
// extension of the file dialogs that save and load a definition.
extern const char *const DriverDefinitionSaveTitle; // "Uložit nastavení"
extern const char *const DriverDefinitionFilter;    // "Drv definition (*.motdef)|*.motdef"
extern const QString DriverDefinitionExtension;    // ".motdef"

// The file lines of a record, without line endings, in the order they are written.
QStringList DriverDefinitionLines(const DriverAxisConfig &config);

// Writes the record (lines ended by CR LF), replacing the file atomically, then logs
// "Driver Config Write (<fileName>)". A failure is an Error and leaves an earlier file whole.
void WriteDriverDefinition(const QString &fileName, const DriverAxisConfig &config);

// Reads a file into the record: keys anywhere in the file without regard to case, the last line
// of a key wins, missing keys keep their fields. Values outside a field's range and malformed
// "BinReg" lines are ignored and named in one activity-log line. A missing file changes nothing;
// a file that cannot be read is an Error. The images are the "BinReg" lines; callers that want
// the fields to decide pack afterwards. `ignoredKeys`, when given, receives the ignored keys too.
void ReadDriverDefinition(const QString &fileName, DriverAxisConfig &config, QStringList *ignoredKeys = nullptr);

// The name the save dialog's choice is written to: ".motdef" appended unless the name holds it.
QString DriverDefinitionSaveName(const QString &chosen);

// The CfgId of an axis whose motor is not known; no definition file is ever found for it.
constexpr std::int32_t NoMotorCfgId = 0;
// Asked before a definition is saved with NoMotorCfgId (context "kemrul::DriverDefinition").
extern const char *const NoMotorCfgIdQuestion;

// The path of the first definition file, by file name order, whose first line is "CfgId=" with
// this number, as the folder spells it; empty when none (always for NoMotorCfgId).
QString FindMotorFile(std::int32_t number, const QString &folder);
QString FindMotorFile(std::int32_t number); // the definitions folder
// That file's name without folder and extension; UnknownMotorName, in the operator's language,
// when none.
QString FindMotorName(std::int32_t number, const QString &folder);
QString FindMotorName(std::int32_t number); // the definitions folder

// The axis's motor label from its CfgId.
void ShowMotorName(DriverHost &host, int axis);

} // namespace kemrul
