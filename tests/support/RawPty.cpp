/*
 * Drives a pseudo-terminal pair with POSIX calls. The master is opened nonblocking, granted and
 * unlocked, and then the slave is opened by its name and kept. The test side sends and receives
 * through the master, polling against deadlines. Byte counts and filling use the kept slave, and
 * line settings are read back from the master through termios2. When the master fails, master-side
 * calls do nothing or return empty.
 */
#include "support/RawPty.h"

// termios2 for the real speed, also the custom ones; <termios.h> would clash with it.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kemrul::test {

namespace {

// A poll interrupted by a signal is retried with the full timeout. The result is true only when
// poll reported one of the requested events, so a timeout, an error or a bare hang-up gives false.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0 && (p.revents & events);
    }
}

int msLeft(std::chrono::steady_clock::time_point deadline)
{
    // Clamped at zero, so a passed deadline makes poll return at once instead of getting a
    // negative timeout, which would wait forever.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

RawPty::RawPty()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0)
        return;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
}

RawPty::~RawPty()
{
    closeMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

void RawPty::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // On a full master it waits up to 200 ms for room. If no room comes, or on any other
        // error, the remaining bytes are dropped.
        if (n < 0 && errno == EAGAIN && waitFor(m_master, POLLOUT, 200))
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

int RawPty::deviceBytesWaiting() const
{
    int count = 0;
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &count) != 0)
        return 0;
    return count;
}

bool RawPty::waitUntilDeviceHolds(int count, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Checks every half millisecond. A missing slave or a failed ioctl counts as zero waiting, so
    // the wait runs to its deadline.
    while (deviceBytesWaiting() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(500);
    }
    return true;
}

QByteArray RawPty::receive(int count, int timeoutMs)
{
    QByteArray got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_master >= 0 && got.size() < count) {
        if (!waitFor(m_master, POLLIN, msLeft(deadline)))
            break;
        char buf[512];
        // Reads no more than is still needed, so extra bytes stay for the next call: with count 3
        // and 5 bytes sent, 2 remain.
        const ssize_t n = ::read(m_master, buf, std::min<size_t>(sizeof buf, static_cast<size_t>(count - got.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(buf, static_cast<qsizetype>(n));
    }
    return got;
}

QByteArray RawPty::receiveAll(int quietMs)
{
    QByteArray got;
    // Each chunk that arrives restarts the quiet window, so a line that never stays quiet for
    // quietMs keeps this loop going.
    while (m_master >= 0 && waitFor(m_master, POLLIN, quietMs)) {
        char buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(buf, static_cast<qsizetype>(n));
    }
    return got;
}

unsigned RawPty::outputSpeed() const
{
    struct termios2 t {};
    if (m_master < 0 || ::ioctl(m_master, TCGETS2, &t) != 0)
        return 0;
    // The kernel fills c_ospeed for standard and custom (BOTHER) rates alike.
    return t.c_ospeed;
}

bool RawPty::twoStopBits() const
{
    struct termios2 t {};
    return m_master >= 0 && ::ioctl(m_master, TCGETS2, &t) == 0 && (t.c_cflag & CSTOPB);
}

int RawPty::fillDeviceOutput()
{
    const QByteArray filler(4096, 'x');
    int total = 0;
    // The kernel frees room in steps: full means no room for a while, not one refused write.
    for (;;) {
        const ssize_t n = ::write(m_slave, filler.constData(), static_cast<size_t>(filler.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0) {
            total += static_cast<int>(n);
            continue;
        }
        // Returns once the slave stays unwritable for 100 ms. The total counts only the bytes the
        // kernel accepted.
        if (!waitFor(m_slave, POLLOUT, 100))
            return total;
    }
}

void RawPty::closeMaster()
{
    if (m_master >= 0) {
        ::close(m_master);
        // Reset to -1 so that a second call, and the destructor after it, do not close the
        // descriptor again.
        m_master = -1;
    }
}

} // namespace kemrul::test
