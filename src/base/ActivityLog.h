#pragma once

#include <QString>

namespace kemrul {

// Appends "[hh:mm:ss] text" lines ending in CR LF; the first line of each run is "======".
// The file is opened, written, flushed and closed for every line. A log that cannot be written
// never stops an operation: the first failure of a run is told to the operator, later ones are silent.
class ActivityLog
{
public:
    explicit ActivityLog(QString path);
    void write(const QString &text);
    // The next line written is the first of a run (main window creation).
    void startRun();
    const QString &path() const { return m_path; }

private:
    QString m_path;
    bool m_firstLine = true;
    bool m_failureReported = false;
};

// The log in force for the process; WriteActivityLog writes nothing while none is installed.
void setActivityLog(ActivityLog *log);
ActivityLog *activityLog();
void WriteActivityLog(const QString &text);

} // namespace kemrul
