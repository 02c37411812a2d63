#pragma once

#include <QString>
#include <cstdint>

namespace kemrul {

class Link;

// What the driver transfers need of the windows around them. The main window implements it;
// kemrulctl and tests implement it over plain data.
class DriverHost
{
public:
    virtual ~DriverHost() = default;
    // The link in use, serial or USB; null when there is none.
    virtual Link *driverLink() = 0;
    // PortOpen of the run-time values.
    virtual bool portOpen() = 0;
    // Puts the axis's record into the driver dialog's controls (nothing without a dialog).
    virtual void ShowDriverConfig(int axis) { (void)axis; }
    // Caption of the axis's motor label on the main window's drivers page.
    virtual void showMotorName(int axis, const QString &name) { (void)axis; (void)name; }

    // Reply time-outs: each read that drains stale lines before an exchange, each read of an
    // exchange, and the reply to a write. Tests on a busy machine give their simulated unit
    // longer reads; the drain stays short, as every exchange pays it once in full.
    std::uint32_t drainTimeoutMs = 10;
    std::uint32_t exchangeTimeoutMs = 10;
    std::uint32_t storeTimeoutMs = 50;
};

// Marks that other driver work looks at. `busy`: a write to the driver or the unit is under way,
// so the status poll starts no exchange. `loading`: the dialog's change handling writes nothing
// back into the records while they are being filled.
struct DriverMarks
{
    bool busy = false;
    bool loading = false;
};
DriverMarks &driverMarks();

// Sets a mark for its lifetime and puts back what was there before, on every path out.
class ScopedMark
{
public:
    explicit ScopedMark(bool &mark) : m_mark(mark), m_previous(mark) { m_mark = true; }
    ~ScopedMark() { m_mark = m_previous; }
    ScopedMark(const ScopedMark &) = delete;
    ScopedMark &operator=(const ScopedMark &) = delete;

private:
    bool &m_mark;
    bool m_previous;
};

} // namespace kemrul
