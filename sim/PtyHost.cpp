/*
 * Puts a UnitSim behind the master side of a pseudo-terminal and serves it from a background
 * thread. serve polls the master and a stop pipe; each batch of bytes read goes to
 * UnitSim::receive under m_mutex, and the reply chunks that come back are written out after their
 * delays, with the mutex released. m_mutex guards m_unit, which the thread and the public methods
 * share through withUnit, and m_linesChanged wakes waitForLines after each batch. The destructor
 * writes one byte into the stop pipe, which ends both serve's poll and any pause in progress, then
 * joins the thread, removes its own symlink, flushes the store and closes every descriptor.
 */
#include "sim/PtyHost.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kemrul::sim {

namespace {

// A hung-up master (no slave open) polls ready at once; this keeps the loop from spinning.
constexpr int HangupSleepMs = 5;
// Upper bound on one poll in serve and in writeAll: writeAll gives up on a reply after 100 ms with
// no room on the master.
constexpr int PollTimeoutMs = 100;

// The message uses errno as it is when this is called, which is why the stale-file case sets errno
// to EEXIST just before calling it.
[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Resets the descriptor to -1, so a second call for the same descriptor does nothing.
void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

// Deferred store writes make storeChanged only mark the store dirty; bytesArrived and the
// destructor do the actual file writes.
PtyHost::PtyHost(UnitConfig config, const QString &linkPath) : m_unit(std::move(config))
{
    // The reply goes out before the store file is rewritten, so a slow disk cannot delay it.
    m_unit.setDeferredStoreWrites(true);

    // Non-blocking, so a read or write on the master never stalls the serving thread; writeAll
    // retries on EAGAIN.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0)
        fail("posix_openpt");
    // The slave device cannot be opened until grantpt and unlockpt have succeeded on the master.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        closeFd(m_master);
        fail("grantpt/unlockpt");
    }
    // The slave's path, for example a name under /dev/pts, is the path the utility opens when no
    // link is made.
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        closeFd(m_master);
        fail("ptsname_r");
    }
    m_devicePath = QString::fromLocal8Bit(name);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);

    // Mode changes on the master act on the slave: raw, so no echo or CR translation ever
    // touches the bytes, whoever opens the slave.
    termios t{};
    // If the mode cannot be read, the terminal is left in whatever mode it had.
    if (::tcgetattr(m_master, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_master, TCSANOW, &t);
    }

    // The read end is polled by serve and pause; the destructor writes to the write end to stop
    // both.
    if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        closeFd(m_master);
        fail("pipe2");
    }

    if (!linkPath.isEmpty()) {
        const QByteArray link = QFile::encodeName(linkPath);
        struct stat st {};
        // An existing path that is not a symlink is refused with EEXIST rather than deleted; an
        // existing symlink is removed and made again.
        if (::lstat(link.constData(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                closeFd(m_master);
                closeFd(m_stopPipe[0]);
                closeFd(m_stopPipe[1]);
                errno = EEXIST;
                fail(link.constData());
            }
            ::unlink(link.constData());
        }
        if (::symlink(name, link.constData()) != 0) {
            closeFd(m_master);
            closeFd(m_stopPipe[0]);
            closeFd(m_stopPipe[1]);
            fail(link.constData());
        }
        m_linkPath = linkPath;
    }

    // The thread starts only after every step that can throw, so a failed constructor never leaves
    // a running thread to join.
    m_thread = std::thread([this] { serve(); });
}

PtyHost::~PtyHost()
{
    const char stop = 1;
    // The write is retried only when interrupted; the byte stays unread, so the stop pipe stays
    // readable for every later poll.
    while (::write(m_stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    if (m_thread.joinable())
        m_thread.join();
    if (!m_linkPath.isEmpty()) {
        // Only our own link: another host may have replaced it meanwhile.
        const QByteArray link = QFile::encodeName(m_linkPath);
        char target[256] = {};
        // readlink does not terminate the text, so the buffer is zeroed and only the n bytes it
        // returns are compared with the slave path.
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n > 0 && QString::fromLocal8Bit(target, int(n)) == m_devicePath)
            ::unlink(link.constData());
    }
    {
        // Runs after the thread has joined, so any store change the thread left deferred still
        // reaches the file.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_unit.flushStore();
    }
    closeFd(m_master);
    closeFd(m_stopPipe[0]);
    closeFd(m_stopPipe[1]);
}

QList<QByteArray> PtyHost::receivedLines()
{
    // Like the three setters below, this holds m_mutex only for the one call into the unit.
    return withUnit([](UnitSim &u) { return u.receivedLines(); });
}

void PtyHost::clearReceivedLines()
{
    withUnit([](UnitSim &u) { u.clearReceivedLines(); });
}

void PtyHost::setInputs(std::uint16_t inputs)
{
    withUnit([inputs](UnitSim &u) { u.setInputs(inputs); });
}

void PtyHost::setFaults(const UnitFaults &faults)
{
    withUnit([&faults](UnitSim &u) { u.setFaults(faults); });
}

bool PtyHost::waitForLines(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked again on every wake-up, so a notify that brings too few lines
    // simply keeps it waiting until the deadline.
    return m_linesChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_unit.receivedLines().size() >= count; });
}

std::uint32_t PtyHost::lineSpeed() const
{
    // Read through the master; a speed set on the slave is reported here, custom rates included.
    return terminalLineSpeed(m_master);
}

bool PtyHost::pause(int ms)
{
    if (ms <= 0)
        return true;
    // Sleeps by polling the stop pipe, so a stop request ends the wait at once.
    pollfd stop{m_stopPipe[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The time left is recomputed on each pass, so an early return from poll only shortens the
        // next wait: with ms 50 and a poll that ends after 30 ms, the next poll waits 20.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return true;
        const int r = ::poll(&stop, 1, int(left));
        if (r > 0)
            return false;
    }
}

void PtyHost::writeAll(const QByteArray &bytes)
{
    int done = 0;
    while (done < bytes.size()) {
        // Nobody listening: a real line would lose the bytes too, and they must not greet
        // the next opener of the port.
        pollfd p{m_master, POLLOUT, 0};
        // A hang-up, an error, or no room within PollTimeoutMs drops whatever part of the reply is
        // still unwritten.
        if (::poll(&p, 1, PollTimeoutMs) <= 0 || (p.revents & (POLLHUP | POLLERR)))
            return;
        const ssize_t n = ::write(m_master, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        // A partial write moves the offset forward, and the loop writes the rest.
        done += int(n);
    }
}

void PtyHost::bytesArrived(const QByteArray &bytes)
{
    // Read before taking the lock; the unit drops lines whose speed does not match its own.
    const std::uint32_t speed = terminalLineSpeed(m_master);
    std::vector<WireChunk> reply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reply = m_unit.receive(bytes, speed);
    }
    // Notified after the lock is released, so waitForLines can take the lock at once.
    m_linesChanged.notify_all();
    for (const WireChunk &chunk : reply) {
        // Each chunk waits its own delay before it goes out; a stop during the wait abandons the
        // rest of the reply and this flush, which the destructor then does instead.
        if (!pause(chunk.delayMs))
            return;
        writeAll(chunk.bytes);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The store file is written only after the whole reply is on the line.
    m_unit.flushStore();
}

void PtyHost::serve()
{
    char buffer[512];
    for (;;) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        const int r = ::poll(fds, 2, PollTimeoutMs);
        // Any poll error other than an interrupted call ends the serving thread for good.
        if (r < 0 && errno != EINTR)
            return;
        // Any event on the stop pipe ends the thread, even if bytes are waiting on the master.
        if (fds[1].revents)
            return;
        bool hungUp = (fds[0].revents & (POLLHUP | POLLERR)) != 0;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                bytesArrived(QByteArray(buffer, int(n)));
                // After a successful read the loop goes straight back to poll, skipping the
                // hang-up check.
                continue;
            }
            // A read that fails with EIO is taken as a hang-up, the same as POLLHUP or POLLERR.
            hungUp = hungUp || (n < 0 && errno == EIO);
        }
        if (hungUp) {
            // The port was closed: a half-received command dies with it.
            withUnit([](UnitSim &u) { u.hangUp(); });
            // If a stop arrives during this sleep, the thread ends.
            if (!pause(HangupSleepMs))
                return;
        }
    }
}

} // namespace kemrul::sim
