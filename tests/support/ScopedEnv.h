#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace kemrul::test {

// Sets (or clears, for a null value) an environment variable, and puts back what it was, set
// or not, when it goes.
class ScopedEnv
{
public:
    ScopedEnv(const QByteArray &name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name.constData())), m_old(qgetenv(name.constData()))
    {
        if (value.isNull())
            qunsetenv(m_name.constData());
        else
            qputenv(m_name.constData(), value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name.constData(), m_old);
        else
            qunsetenv(m_name.constData());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace kemrul::test
