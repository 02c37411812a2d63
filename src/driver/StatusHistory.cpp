#include "driver/StatusHistory.h"

#include "base/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    // Opening a FIFO for writing waits for a reader: only a regular file or a new one is taken.
    if (QFileInfo::exists(path) && !isRegularFile(path)) {
        error = QCoreApplication::translate("kemrul::StatusHistory", "Nelze vytvořit soubor %1: %2").arg(QDir::toNativeSeparators(path), notRegularFileReason());
        return false;
    }
    // Unbuffered: each line is one write, and a failed one leaves nothing behind to be flushed later.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered)) {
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
    const qint64 before = m_file.size();
    // Written through at once: what was recorded survives a crash of the program.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        error = QCoreApplication::translate("kemrul::StatusHistory", "Zápis do souboru %1 selhal: %2").arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
        // A full disk may take part of the line: cut it off, so the file still reads as CSV.
        m_file.resize(before);
        stop();
        return false;
    }
    return true;
}

} // namespace kemrul
