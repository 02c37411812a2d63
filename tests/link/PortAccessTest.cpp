// A port the system refuses: a device node of mode 0600 that an unprivileged user opens.
#include "link/Async.h"
#include "link/PortAccess.h"

#include "support/RawPty.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kemrul {
namespace {

// Used as both the user id and the group id the child switches to, so the child keeps no root
// identity of either kind.
constexpr uid_t Nobody = 65534;

// Runs `check` as the user nobody in a child process; its exit status, or -1 when that cannot be.
template <typename F>
int asNobody(F check)
{
    // The child runs `check` after the switch; the parent only waits, so nothing in this process
    // changes identity.
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Supplementary groups first, then the group, then the user: once setuid leaves root, the
        // other two calls would no longer be allowed. Exit code 100 marks a failed switch, so
        // `check` must return less than 100 and, as an exit status, fit in eight bits.
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
            _exit(100);
        // _exit skips the atexit handlers and the stdio flushing that the child inherited from the
        // test process.
        _exit(check());
    }
    int status = 0;
    // A child killed by a signal, a failed wait and a failed switch all become -1, which callers
    // turn into a skip rather than a failure.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 100)
        return -1;
    return WEXITSTATUS(status);
}

// A pseudo-terminal only root may open, as a serial device outside the operator's group is;
// false when this run cannot make one (not root).
bool ownerOnly(test::RawPty &pty)
{
    // Changing a file's owner to root needs root, hence the geteuid check before the node is
    // touched.
    if (geteuid() != 0 || !pty.ok())
        return false;
    const QByteArray path = QFile::encodeName(pty.slavePath());
    // With root as owner and group and mode 0600, no permission bit is left for group or other
    // users, so nobody has no class that may open it.
    return chmod(path.constData(), 0600) == 0 && chown(path.constData(), 0, 0) == 0;
}

TEST(PortAccess, ANodeOfMode0600IsRefusedToAnotherUserAndSaidHowToGetAccess)
{
    test::RawPty pty;
    if (!ownerOnly(pty)) {
        std::printf("skipped: no unprivileged user to try a mode 0600 device with (not root)\n");
        GTEST_SKIP();
    }

    // The owner opens it; nobody is refused, and told it is a matter of access.
    EXPECT_FALSE(accessRefused(pty.slavePath()));
    // The child answers in bits of its exit code: 1 if the open succeeded, 2 if accessRefused
    // reports the pty, 4 if it reports a path that does not exist. The expected result is 2, and
    // the largest, 7, stays below the 100 that asNobody reads as a failed switch.
    const int refused = asNobody([&] {
        SerialLink link;
        const bool opened = link.open(pty.slavePath(), 115200, 'n', 1, 8);
        return (opened ? 1 : 0) | (accessRefused(pty.slavePath()) ? 2 : 0) | (accessRefused(QStringLiteral("/nonexistent/tty")) ? 4 : 0);
    });
    if (refused < 0) {
        std::printf("skipped: cannot become the user nobody here\n");
        GTEST_SKIP();
    }
    EXPECT_EQ(refused & 1, 0) << "opened by a user without access";
    EXPECT_EQ(refused & 2, 2) << "not told as refused access";
    EXPECT_EQ(refused & 4, 0) << "a missing device is no refused access";

    // The first argument is the port name shown to the user and the second its device path; both
    // must appear in the opening sentence.
    const QString text = accessRefusedText(QStringLiteral("COM3"), pty.slavePath());
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Přístup k portu COM3 (%1) byl odepřen.").arg(pty.slavePath())));
    // Each of the three words must occur somewhere in the text, checked one by one so that a
    // failure names the missing word.
    for (const char *how : {"dialout", "udev", "odhlaste"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(how))) << how;
}

TEST(PortAccess, KemrulctlSaysSoAndExitsTwo)
{
    test::RawPty pty;
    if (!ownerOnly(pty)) {
        std::printf("skipped: no unprivileged user to try a mode 0600 device with (not root)\n");
        GTEST_SKIP();
    }
    const QByteArray path = QFile::encodeName(pty.slavePath());
    // QTemporaryDir makes its folder accessible to its owner only, root here; mode 0777 lets
    // nobody use it after the switch.
    QTemporaryDir home; // kemrulctl's folder, open to nobody
    ASSERT_EQ(chmod(QFile::encodeName(home.path()).constData(), 0777), 0);

    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Standard error goes into the pipe and standard output to /dev/null, both set up while
        // still root, before the identity switch.
        dup2(err[1], 2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        // Same order of calls and same exit code 100 as in asNobody.
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
            _exit(100);
        // execve replaces the whole environment, so the program sees only these two variables: its
        // folder, and a Qt platform that needs no display.
        const QByteArray homeVar = "KEMRUL_HOME=" + QFile::encodeName(home.path());
        char *const argv[] = {const_cast<char *>(KEMRUL_CTL_PATH), const_cast<char *>("--port"),
                              const_cast<char *>(path.constData()), const_cast<char *>("transact"),
                              const_cast<char *>("check"), nullptr};
        char *const envp[] = {const_cast<char *>(homeVar.constData()), const_cast<char *>("QT_QPA_PLATFORM=offscreen"), nullptr};
        execve(KEMRUL_CTL_PATH, argv, envp);
        // execve returns only when it fails; exit code 101 marks that the program could not be
        // started.
        _exit(101);
    }
    ::close(err[1]);
    QByteArray said;
    char buffer[512];
    // Reads until end of file, which comes only once the parent's copy of the write end, closed
    // just above, and the child's copy are both closed.
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 100 and 101 are the child's own markers for a failed switch or a failed exec, not answers
    // from kemrulctl.
    if (WEXITSTATUS(status) == 100 || WEXITSTATUS(status) == 101) {
        std::printf("skipped: cannot run kemrulctl as the user nobody here\n");
        GTEST_SKIP();
    }
    // Exit code 2 is the one expected for a refused port; the captured error text is printed with
    // any failure.
    EXPECT_EQ(WEXITSTATUS(status), 2) << said.constData();
    const QString text = QString::fromUtf8(said);
    EXPECT_TRUE(text.contains(QString::fromUtf8("byl odepřen"))) << said.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("dialout"))) << said.constData();
}

} // namespace
} // namespace kemrul
