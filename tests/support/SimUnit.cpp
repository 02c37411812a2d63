#include "support/SimUnit.h"

namespace kemrul::test {

namespace {

sim::UnitConfig withIdentity(const QByteArray &identity)
{
    sim::UnitConfig config;
    config.identity = identity;
    return config;
}

} // namespace

SimUnit::SimUnit(const QByteArray &identity, int comNumber) : SimUnit(withIdentity(identity), comNumber) {}

SimUnit::SimUnit(sim::UnitConfig config, int comNumber)
    : m_comNumber(comNumber),
      m_variable("KEMRUL_COM" + QByteArray::number(comNumber)),
      m_oldValue(qgetenv(m_variable.constData())),
      m_hadOldValue(qEnvironmentVariableIsSet(m_variable.constData())),
      m_host(std::make_unique<sim::PtyHost>(std::move(config)))
{
    qputenv(m_variable.constData(), m_host->devicePath().toLocal8Bit());
}

SimUnit::~SimUnit()
{
    m_host.reset();
    if (m_hadOldValue)
        qputenv(m_variable.constData(), m_oldValue);
    else
        qunsetenv(m_variable.constData());
}

} // namespace kemrul::test
