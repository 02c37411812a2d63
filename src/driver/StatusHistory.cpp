#include "driver/StatusHistory.h"

#include <QCoreApplication>
#include <QDir>

namespace kemrul {

void StatusHistory::add(const DriverStatusPoll &poll)
{
    m_samples.push_back({poll.timeMs, poll.value("LbsgResult"), poll.value("LbCSAct"), poll.value("LbTStep")});
    while (!m_samples.empty() && m_samples.front().timeMs < poll.timeMs - m_spanMs)
        m_samples.pop_front();
}

bool StatusRecorder::start(const QString &path, QString &error)
{
    stop();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        error = QCoreApplication::translate("kemrul::StatusHistory", "Nelze vytvořit soubor %1: %2").arg(QDir::toNativeSeparators(path), m_file.errorString());
        return false;
    }
    m_lines = 0;
    return writeLine(DriverStatusCsvHeader(), error);
}

bool StatusRecorder::add(const DriverStatusPoll &poll, QString &error)
{
    if (!recording())
        return false;
    if (!writeLine(DriverStatusCsvLine(poll), error))
        return false;
    ++m_lines;
    return true;
}

void StatusRecorder::stop()
{
    if (m_file.isOpen())
        m_file.close();
}

bool StatusRecorder::writeLine(const QString &line, QString &error)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // Written through at once: what was recorded survives a crash of the program.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        error = QCoreApplication::translate("kemrul::StatusHistory", "Zápis do souboru %1 selhal: %2").arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
        stop();
        return false;
    }
    return true;
}

} // namespace kemrul
