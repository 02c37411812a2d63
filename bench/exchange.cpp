// Time of one exchange of the "check" transaction with the simulated unit on a pseudo-terminal,
// beside the floor (the same bytes written and the reply read with plain write/poll/read on the
// same device) and beside pyserial doing the same, all three alternating in rounds against one
// unit. The ratios show what the serial link and the engine add to the line itself, and how
// that compares with a common serial library.
#include "link/Async.h"
#include "protocol/Transaction.h"
#include "sim/PtyHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rounds = 5;
constexpr int TransactionsPerRound = 200;
constexpr int WarmUp = 20;
const QByteArray Frames[] = {"!0Q\r", "!0?\r"}; // what "check" sends with the default prefix

struct Host : kemrul::TransactionHost
{
    kemrul::Link *link = nullptr;
    QString commandPrefix() override { return QStringLiteral("!0"); }
    kemrul::Link *linkInUse() override { return link; }
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Per exchange, microseconds; false when the unit did not answer.
bool engineRound(kemrul::TransactionEngine &engine, kemrul::RunState &state, int count, std::vector<double> &out)
{
    for (int i = 0; i < count; ++i) {
        state.CurrentOperation = QStringLiteral("check");
        engine.RunTransaction();
        if (engine.ReplyList.size() != 2)
            return false;
        out.push_back(static_cast<double>(engine.lastElapsedUs) / 2.0);
    }
    return true;
}

bool rawExchange(int fd, const QByteArray &frame)
{
    if (::write(fd, frame.constData(), static_cast<size_t>(frame.size())) != frame.size())
        return false;
    char buffer[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        if (std::find(buffer, buffer + n, '\r') != buffer + n)
            return true;
    }
}

bool rawRound(int fd, int count, std::vector<double> &out)
{
    for (int i = 0; i < count; ++i) {
        for (const QByteArray &frame : Frames) {
            const auto start = Clock::now();
            if (!rawExchange(fd, frame))
                return false;
            out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    return true;
}

// Debian's interpreter, where python3-serial installs; none gives an empty result.
bool pyserialRound(const QString &device, int count, std::vector<double> &out)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KEMRUL_PYSERIAL_SCRIPT), device, QString::number(WarmUp), QString::number(count)});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return false;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            out.push_back(line.toDouble());
    return true;
}

int openRaw(const QString &path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B115200);
    ::tcsetattr(fd, TCSANOW, &t);
    return fd;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kemrul::sim::PtyHost unit;
    const QString device = unit.devicePath();

    kemrul::RunState state;
    state.ReplyTimeoutMs = 1000;
    Host host;
    kemrul::TransactionEngine engine(state, host);
    std::vector<double> engineUs, rawUs, pyUs, discard;
    bool withPyserial = QFileInfo::exists(QStringLiteral("/usr/bin/python3"));

    // Alternate the two in rounds so that a change in machine load hits both alike.
    for (int round = 0; round < Rounds; ++round) {
        kemrul::SerialLink link;
        if (!link.open(device, 115200, 'n', 1, 8)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(device));
            return 1;
        }
        host.link = &link;
        if (!engineRound(engine, state, WarmUp, discard) || !engineRound(engine, state, TransactionsPerRound, engineUs)) {
            std::fprintf(stderr, "the unit did not answer the engine\n");
            return 1;
        }
        link.close();

        const int fd = openRaw(device);
        if (fd < 0 || !rawRound(fd, WarmUp, discard) || !rawRound(fd, TransactionsPerRound, rawUs)) {
            std::fprintf(stderr, "the unit did not answer the raw round trip\n");
            return 1;
        }
        ::close(fd);

        if (withPyserial && !pyserialRound(device, TransactionsPerRound, pyUs)) {
            std::fprintf(stderr, "pyserial: skipped (python3-serial missing or the unit did not answer it)\n");
            withPyserial = false;
            pyUs.clear();
        }
    }

    const double engineMedian = median(engineUs);
    const double rawMedian = median(rawUs);
    std::printf("\"check\" over a pseudo-terminal to the simulated unit, %zu exchanges each\n", engineUs.size());
    std::printf("%-34s %10s %10s\n", "", "median us", "p90 us");
    std::printf("%-34s %10.1f %10.1f\n", "engine + serial link, per exchange", engineMedian, percentile(engineUs, 0.9));
    std::printf("%-34s %10.1f %10.1f\n", "raw write/poll/read (floor)", rawMedian, percentile(rawUs, 0.9));
    if (!pyUs.empty())
        std::printf("%-34s %10.1f %10.1f\n", "pyserial, per exchange", median(pyUs), percentile(pyUs, 0.9));
    std::printf("ratio engine / floor: %.2f\n", rawMedian > 0 ? engineMedian / rawMedian : 0.0);
    if (!pyUs.empty())
        std::printf("ratio pyserial / engine: %.2f\n", engineMedian > 0 ? median(pyUs) / engineMedian : 0.0);
    return 0;
}
