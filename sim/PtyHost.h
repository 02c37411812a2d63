#pragma once

#include "sim/UnitSim.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kemrul::sim {

// Puts a simulated unit on a pseudo-terminal: the utility opens the slave device like a serial
// port, the host serves the master from a background thread. The slave may be opened and
// closed any number of times while the host runs.
class PtyHost
{
public:
    // `linkPath` non-empty: a symlink to the slave device is made there (a stale symlink is
    // replaced) and removed again on destruction. Throws std::runtime_error when no pty can be had.
    explicit PtyHost(UnitConfig config = {}, const QString &linkPath = {});
    ~PtyHost();
    PtyHost(const PtyHost &) = delete;
    PtyHost &operator=(const PtyHost &) = delete;

    QString devicePath() const { return m_devicePath; }
    QString linkPath() const { return m_linkPath; }
    // The path the utility should open: the symlink when there is one.
    QString portPath() const { return m_linkPath.isEmpty() ? m_devicePath : m_linkPath; }

    // Runs f(UnitSim &) under the host's lock and returns its result. f must not call the host.
    template<class F>
    auto withUnit(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_unit);
    }

    QList<QByteArray> receivedLines();
    void clearReceivedLines();
    void setInputs(std::uint16_t inputs);
    void setFaults(const UnitFaults &faults);

    // Waits until at least `count` non-empty lines have arrived; false on time-out.
    bool waitForLines(int count, int timeoutMs);

    // Line speed the utility last set on the slave (0 before anything is known).
    std::uint32_t lineSpeed() const;

private:
    void serve();
    void bytesArrived(const QByteArray &bytes);
    bool pause(int ms); // false when asked to stop meanwhile
    void writeAll(const QByteArray &bytes);

    mutable std::mutex m_mutex;
    std::condition_variable m_linesChanged;
    UnitSim m_unit;
    int m_master = -1;
    int m_stopPipe[2] = {-1, -1};
    QString m_devicePath;
    QString m_linkPath;
    std::thread m_thread;
};

// Speed set on the terminal behind `fd` (either side of a pty), custom rates included; 0 if unknown.
std::uint32_t terminalLineSpeed(int fd);

} // namespace kemrul::sim
