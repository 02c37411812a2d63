#pragma once

#include <QByteArray>
#include <QString>

namespace kemrul::test {

// A pseudo-terminal for link tests: the code under test opens slavePath() as its serial
// device, the test plays the unit on the master side.
class RawPty
{
public:
    RawPty();
    ~RawPty();
    RawPty(const RawPty &) = delete;
    RawPty &operator=(const RawPty &) = delete;

    bool ok() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Bytes to the device side, as a unit would send them. Never blocks for long: when the
    // device side stops taking bytes the rest is dropped after a short wait.
    void send(const QByteArray &bytes);
    // Bytes waiting on the device side, not yet taken by the code under test.
    int deviceBytesWaiting() const;
    // Waits until at least `count` bytes wait on the device side (the kernel hands bytes
    // over a moment after the master's write returns).
    bool waitUntilDeviceHolds(int count, int timeoutMs);
    // What the device side wrote: reads until `count` bytes came or `timeoutMs` passed.
    QByteArray receive(int count, int timeoutMs);
    // Everything that arrives until the line stays quiet for `quietMs`.
    QByteArray receiveAll(int quietMs);

    // Line settings the device side applied, read through the master.
    unsigned outputSpeed() const;
    bool twoStopBits() const;

    // The unit stops taking bytes: the device side writes filler ('x') until the line holds no
    // more. Returns how many bytes went in.
    int fillDeviceOutput();

    // The unit goes away: the device side then sees a hang-up.
    void closeMaster();

private:
    int m_master = -1;
    int m_slave = -1; // kept open so the line survives the link's close and reopen
    QString m_slavePath;
};

} // namespace kemrul::test
