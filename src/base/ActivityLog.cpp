/*
 * Appends timestamped lines to a log file, opening the file in append mode for each line so that
 * nothing stays open between writes. startRun resets two per-run flags. The next line that reaches
 * the file is preceded by the separator line, and the next failure is reported once through the
 * prompter. setActivityLog stores a process-wide pointer without taking ownership of the log, and
 * WriteActivityLog forwards to whatever log that pointer holds.
 */
#include "base/ActivityLog.h"

#include "base/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTime>

namespace kemrul {

ActivityLog::ActivityLog(QString path) : m_path(std::move(path)) {}

void ActivityLog::startRun()
{
    m_firstLine = true;
    m_failureReported = false;
}

void ActivityLog::write(const QString &text)
{
    QByteArray bytes;
    if (m_firstLine)
        bytes += "======\r\n";
    bytes += '[' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toUtf8() + "] ";
    bytes += text.toUtf8();
    bytes += "\r\n";

    QFile file(m_path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append);
    if (ok)
        ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // close() flushes as well, so checking error() after it also catches a failure that only shows
    // up at close.
    if (ok && file.error() == QFileDevice::NoError) {
        // The run's mark line goes out with the first line that actually reaches the file.
        m_firstLine = false;
        return;
    }
    if (!m_failureReported) {
        m_failureReported = true;
        prompter().message(MessageKind::Warning,
                           QCoreApplication::translate("kemrul::ActivityLog", "Nelze zapsat do záznamu činnosti: %1")
                               .arg(QDir::toNativeSeparators(m_path)));
    }
}

namespace {
ActivityLog *g_log = nullptr;
}

void setActivityLog(ActivityLog *log)
{
    g_log = log;
}

ActivityLog *activityLog()
{
    return g_log;
}

void WriteActivityLog(const QString &text)
{
    if (g_log)
        g_log->write(text);
}

} // namespace kemrul
