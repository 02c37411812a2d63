#pragma once

#include "driver/DriverStatus.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>

// What the status panel keeps of past polls: the plot's last minute and the CSV recording.
namespace kemrul {

// The figures the plot draws, per poll; a figure is missing when its register gave none.
struct StatusSample
{
    std::int64_t timeMs = 0;
    std::optional<std::int64_t> sgResult;
    std::optional<std::int64_t> csActual;
    std::optional<std::int64_t> tstep;
};

// The samples of the last `spanMs`, oldest first. Fed by the poll that runs anyway: no traffic
// of its own.
class StatusHistory
{
public:
    static constexpr std::int64_t DefaultSpanMs = 60000;
    explicit StatusHistory(std::int64_t spanMs = DefaultSpanMs) : m_spanMs(spanMs) {}

    // Adds the poll at `poll.timeMs` and forgets what is older than the span before it.
    void add(const DriverStatusPoll &poll);
    void clear() { m_samples.clear(); }
    const std::deque<StatusSample> &samples() const { return m_samples; }
    std::int64_t spanMs() const { return m_spanMs; }

private:
    std::int64_t m_spanMs;
    std::deque<StatusSample> m_samples;
};

// Records every poll to a CSV file as it comes: the header when it starts, one flushed line per
// poll, so a crash keeps every line written before it.
class StatusRecorder
{
public:
    // Starts a new file (replacing one of that name). False, with `error` set, when it cannot
    // be created or the header cannot be written.
    bool start(const QString &path, QString &error);
    // Appends the poll; false, with `error` set, when the line could not be written (the
    // recording then stops).
    bool add(const DriverStatusPoll &poll, QString &error);
    void stop();
    bool recording() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    int lines() const { return m_lines; }

private:
    bool writeLine(const QString &line, QString &error);

    QFile m_file;
    int m_lines = 0;
};

} // namespace kemrul
