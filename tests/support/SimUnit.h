#pragma once

#include "sim/PtyHost.h"
#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace kemrul::test {

// A simulated unit on a pseudo-terminal, reachable as "COMn" for the life of the object:
//
//     kemrul::test::SimUnit unit("DO114 V2");          // COM1 -> the unit's device
//     AsyncOpen("COM1", 115200, 'n', 1, 8);            // the utility's own serial link
//     unit->setInputs(0x0201);                         // PtyHost calls through ->
//     EXPECT_EQ(unit->receivedLines().front(), "!0Q");
//
// Sets KEMRUL_COMn to the slave device and restores the variable's old value on destruction.
class SimUnit
{
public:
    explicit SimUnit(const QByteArray &identity = "ZO64MPG", int comNumber = 1);
    explicit SimUnit(sim::UnitConfig config, int comNumber = 1);
    ~SimUnit();
    SimUnit(const SimUnit &) = delete;
    SimUnit &operator=(const SimUnit &) = delete;

    sim::PtyHost &host() { return *m_host; }
    sim::PtyHost *operator->() { return m_host.get(); }
    QString devicePath() const { return m_host->devicePath(); }
    QString portName() const { return QStringLiteral("COM%1").arg(m_comNumber); }

private:
    int m_comNumber;
    std::unique_ptr<sim::PtyHost> m_host;
    ScopedEnv m_variable; // KEMRUL_COMn, set from the host's device
};

} // namespace kemrul::test
