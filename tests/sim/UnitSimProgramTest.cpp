/*
 * Runs the stand-alone unit simulator as a child process and reads the device path it prints as
 * its first output line. The tests reach the simulator through the symlink it was told to create.
 * The ask helper opens the device raw, writes one CR-ended command and collects bytes until the CR
 * or a deadline. The tests check that the store file survives a restart, that fault options change
 * the replies, and that bad arguments end with exit code 2.
 */
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Sends one command to the device at `path` and returns the reply line without its CR.
QByteArray ask(const QString &path, const QByteArray &command, int timeoutMs = 1000)
{
    // O_NONBLOCK together with 50 ms polls lets the loop check its deadline between bytes.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return "<no device>";
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    const QByteArray frame = command + '\r';
    QByteArray got;
    // The reply is read only if the whole frame was written.
    if (::write(fd, frame.constData(), std::size_t(frame.size())) == frame.size()) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!got.endsWith('\r') && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            char c;
            if (::poll(&p, 1, 50) > 0 && ::read(fd, &c, 1) == 1)
                got.append(c);
        }
    }
    ::close(fd);
    // A complete reply loses its CR. Anything else is wrapped, so silence shows as "<no reply: >"
    // and partial bytes stay visible.
    return got.endsWith('\r') ? got.chopped(1) : "<no reply: " + got + ">";
}

// Starts the program and waits for the device path it prints.
QString start(QProcess &program, const QStringList &arguments)
{
    // Returns an empty string if the program does not start or prints nothing within 5 s.
    // Otherwise it takes the first output line, trimmed.
    program.start(KEMRUL_UNITSIM_PATH, arguments);
    if (!program.waitForStarted(5000) || !program.waitForReadyRead(5000))
        return {};
    return QString::fromLocal8Bit(program.readLine()).trimmed();
}

void stop(QProcess &program)
{
    // terminate asks the program to quit. A normal exit with code 0 is expected, and stderr is
    // shown if the code differs.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
}

} // namespace

TEST(UnitSimProgram, ServesOnItsLinkAndKeepsTheStoreAcrossRuns)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyUNIT");
    const QString store = dir.filePath("unit.store");
    const QStringList arguments = {"--model", "DO114 V2", "--id", "00000042", "--address", "2",
                                   "--link", link, "--store", store};
    {
        QProcess program;
        const QString device = start(program, arguments);
        ASSERT_TRUE(device.startsWith("/dev/")) << device.toStdString();
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), device);
        EXPECT_EQ(ask(link, "!2?"), "0,DO114 V2");
        EXPECT_EQ(ask(link, "!2Q"), "0,00000042");
        // The value written here comes back as 1500.000000 after the restart, read from the store
        // file.
        EXPECT_EQ(ask(link, "!2EFW44,1500"), "0,");
        stop(program);
        // Once the program has exited, its symlink is gone.
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
    QProcess program;
    ASSERT_FALSE(start(program, arguments).isEmpty());
    EXPECT_EQ(ask(link, "!2EFR44"), "0,1500.000000");
    stop(program);
}

TEST(UnitSimProgram, FaultOptionsReachTheUnit)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyUNIT");
    QProcess program;
    // --silent takes an exact command and a prefix with *, --garbage puts bytes before each reply,
    // and --silent-after 3 stops after three replies. So ER04, ? and Q are answered and the second
    // Q is not.
    ASSERT_FALSE(start(program, {"--model", "ZO64MPG", "--link", link, "--silent", "ER05", "EFR*",
                                 "--garbage", "--silent-after", "3"}).isEmpty());
    // Silence is expected, so a short time-out keeps the test quick.
    EXPECT_EQ(ask(link, "!0ER05", 150), "<no reply: >");
    EXPECT_EQ(ask(link, "!0EFR30", 150), "<no reply: >");
    EXPECT_EQ(ask(link, "!0ER04"), QByteArray("\x00\x80\xA5\xFF", 4) + "0,FF");
    EXPECT_EQ(ask(link, "!0?"), QByteArray("\x00\x80\xA5\xFF", 4) + "0,ZO64MPG");
    EXPECT_EQ(ask(link, "!0Q"), QByteArray("\x00\x80\xA5\xFF", 4) + "0,12345678");
    EXPECT_EQ(ask(link, "!0Q", 150), "<no reply: >");
    stop(program);
}

TEST(UnitSimProgram, UsageErrorsExitWithTwo)
{
    // Each list is a usage error: no model, no link, an address of 8, a delay that is not a
    // number, an unknown option, and --model with no value.
    const QStringList bad[] = {
        {"--link", "/tmp/x"},                                  // no model
        {"--model", "ZO64"},                                   // no link
        {"--model", "ZO64", "--link", "/tmp/x", "--address", "8"},
        {"--model", "ZO64", "--link", "/tmp/x", "--delay", "soon"},
        {"--model", "ZO64", "--link", "/tmp/x", "--bogus"},
        {"--model"},
    };
    for (const QStringList &arguments : bad) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess program;
        program.start(KEMRUL_UNITSIM_PATH, arguments);
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitCode(), 2);
        EXPECT_TRUE(program.readAllStandardError().contains("usage"));
    }
    // --help ends with code 0 and prints its usage, which includes --silent-after, to standard
    // output.
    QProcess help;
    help.start(KEMRUL_UNITSIM_PATH, {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--silent-after"));
}
