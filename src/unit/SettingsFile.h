#pragma once

#include "base/RunState.h"
#include "unit/UiSteps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace kemrul {

struct StoredParameter;

// How one control keeps its value in a settings file.
enum class SettingKind {
    Item,       // radio group or combo box: item index, -1 for no selection
    Text,       // edit: its text as normalisation leaves it
    Checked,    // the lone STEP-edge radio buttons: 1 falling edge, 0 rising
    GridColumn, // a column of the input grid: ten digits 0/1, rows 1..10
};

// One control that a model's read list fills, with the key it has in the file.
struct SettingControl
{
    QString key;
    SettingKind kind;
    QString control;
    int column = 0;     // GridColumn
    int itemCount = 0;  // Item: indexes 0 .. itemCount-1 (and -1) can be stored
    const StoredParameter *row = nullptr;
};

// The controls the read list of a unit with these capabilities fills, in read-list order.
std::vector<SettingControl> SettingControls(const RunState &capabilities);

// The value of one setting as the controls hold it, as a file would keep it.
QString SettingValue(const SettingControl &setting, const ControlSnapshot &controls);

struct SettingLine
{
    QString key;
    QString value;
    int line = 0; // line number in the file it came from; 0 when built from controls
};

// A settings file (*.kset): head lines and one Control=value line per setting control.
struct SettingsFile
{
    QString model;    // identifier of the model table ("ZO64")
    QString identity; // the reply to "?" without its status and comma
    QString id;       // the reply to "Q" without its status and comma
    QString created;  // ISO 8601
    QString program;  // name and version of the program that wrote it
    std::vector<SettingLine> settings;

    QString valueOf(const QString &key) const;
};

// Lines of a settings file that a subsystem above the unit keeps (the integrated drivers'
// registers): the file is checked, written and compared through it without knowing them.
class SettingsSection
{
public:
    virtual ~SettingsSection() = default;
    // The keys a unit with these capabilities has, in file order; none when it has nothing of it.
    virtual QStringList keys(const RunState &capabilities) const = 0;
    // Why the value cannot stand under the key; empty when it can.
    virtual QString valueProblem(const QString &key, const QString &value) const = 0;
    // The lines of what the subsystem holds now.
    virtual std::vector<SettingLine> held(const RunState &capabilities) const = 0;
    // Puts the file's lines into the subsystem.
    virtual void apply(const SettingsFile &file, const RunState &capabilities) = 0;
    // The lines as the unit holds them, read without changing what the subsystem holds; false
    // when a reply was missing.
    virtual bool readFromUnit(const RunState &capabilities, std::vector<SettingLine> &lines) = 0;
};

// The capabilities the head's identity gives (HasMpg, PinAssignable, the model flag), as
// identification would set them; UnitIdentified false when it names no model.
RunState CapabilitiesOfIdentity(const QString &identity);

// A unit name for messages: the model, with "MPG" when the model's MPG is optional and present.
QString UnitName(const RunState &capabilities, const QString &identity);

// The settings of these controls as a file, for the unit that answered `identityReply` ("0,"...)
// and `idReply`, followed by the lines of a section. `created` stays empty: SettingsFileText
// fills in the time when it is written.
SettingsFile SettingsFromControls(const ControlSnapshot &controls, const RunState &capabilities,
                                  const QString &idReply, const QString &identityReply,
                                  const std::vector<SettingLine> &sectionLines = {});

// The steps that put the file's values into the controls, in read-list order; with `only`, the
// values of those keys alone.
UiSteps StepsOfSettings(const SettingsFile &file, const RunState &capabilities, const QStringList *only = nullptr);

// The text of the file, lines ending in CR LF. An empty `created` becomes the current time.
QByteArray SettingsFileText(const SettingsFile &file);

// Writes the file atomically; throws Error naming the file when it cannot.
void WriteSettingsFile(const QString &path, const SettingsFile &file);

// Reads a file strictly: a missing head line, an unknown or repeated key, a value its control
// cannot take, a missing setting, bytes that are no UTF-8 text or an over-long file are each an
// Error naming the file and the line. Nothing of a rejected file is returned.
// Without a section, a file whose unit has section lines is refused (its keys are unknown).
SettingsFile ReadSettingsFile(const QString &path, const SettingsSection *section = nullptr);
SettingsFile ParseSettingsText(const QByteArray &text, const QString &fileName, const SettingsSection *section = nullptr);

// Throws Error when the file belongs to another model (or the same model with another MPG
// equipment) than the identified unit; `identityReply` is the unit's reply to "?".
void CheckSettingsFitUnit(const SettingsFile &file, const RunState &unit, const QString &identityReply);

// A control whose value in the unit differs from the file.
struct SettingDifference
{
    QString key;
    QString unitValue;
    QString fileValue;
};

// The controls whose value in `unit` (controls read back from the unit) differs from the file,
// then the section lines (as the unit holds them) that do.
std::vector<SettingDifference> SettingsDifferences(const SettingsFile &file, const ControlSnapshot &unit,
                                                   const RunState &capabilities,
                                                   const std::vector<SettingLine> &unitSectionLines = {});

// `OUT1: unit "2" file "3"` per difference (command line).
QStringList DifferenceLines(const std::vector<SettingDifference> &differences);

} // namespace kemrul
