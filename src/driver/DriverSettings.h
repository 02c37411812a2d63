#pragma once

#include "unit/SettingsFile.h"

namespace kemrul {

class DriverHost;

// The integrated drivers' lines of a settings file (DU76): per axis its CfgId and the images of
// its ten registers, as the unit keeps them ("DriverX.CfgId=12", "DriverX.00=0000000A", ...).
// They live in the driver records of the run; a restore puts the file's values there and the
// save stores them in the unit before the write list.
class DriverSettings : public SettingsSection
{
public:
    explicit DriverSettings(DriverHost &host) : m_host(host) {}

    QStringList keys(const RunState &capabilities) const override;
    QString valueProblem(const QString &key, const QString &value) const override;
    std::vector<SettingLine> held(const RunState &capabilities) const override;
    void apply(const SettingsFile &file, const RunState &capabilities) override;
    bool readFromUnit(const RunState &capabilities, std::vector<SettingLine> &lines) override;

private:
    DriverHost &m_host;
};

// The axes whose driver lines are among these keys: bit 0 for X.
unsigned DriverAxesNamed(const QStringList &keys);

} // namespace kemrul
