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
      m_host(std::make_unique<sim::PtyHost>(std::move(config))),
      m_variable("KEMRUL_COM" + QByteArray::number(comNumber), m_host->devicePath().toLocal8Bit())
{
}

SimUnit::~SimUnit()
{
    // The unit goes first; KEMRUL_COMn gets its old value after it.
    m_host.reset();
}

} // namespace kemrul::test
