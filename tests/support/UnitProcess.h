#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace kemrul::test {

// kemrul-unitsim serving on a symlink in a temporary folder, stopped with the object.
class UnitProcess
{
public:
    explicit UnitProcess(const QStringList &extra, const QString &model = QStringLiteral("ZO64MPG"))
    {
        m_link = m_dir.path() + QStringLiteral("/unit");
        m_process.start(QStringLiteral(KEMRUL_UNITSIM_PATH), QStringList{"--model", model, "--link", m_link} + extra);
        // The device path line comes once the pty is served.
        m_ready = m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000);
    }
    ~UnitProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    bool ready() const { return m_ready; }
    QString link() const { return m_link; }

private:
    QTemporaryDir m_dir;
    QString m_link;
    QProcess m_process;
    bool m_ready = false;
};

} // namespace kemrul::test
