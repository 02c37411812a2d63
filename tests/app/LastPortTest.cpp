/*
 * Tests the last-port file in the definitions folder under KEMRUL_HOME: reading PORT and BAUD
 * lines into a RunState, writing exactly two lines back, and keeping the old file when a write
 * fails. The fixture points KEMRUL_HOME at a temporary folder, creates its def folder, sends the
 * activity log there and records prompts. Each test can then compare the logged events and confirm
 * that no message was shown. ReadOnlyMount covers the read-only case where permission bits alone
 * do not stop a write.
 */
#include "app/LastPort.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Prompter.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <optional>

using namespace kemrul;

namespace {

// A folder bound read-only onto itself for as long as the object lives; inactive where this
// process may not mount.
class ReadOnlyMount
{
public:
    // Linux ignores MS_RDONLY on the first bind call, so the read-only flag needs a second remount
    // step; if that fails, the bind is detached again, so m_active is true only while a read-only
    // bind is in place.
    explicit ReadOnlyMount(const QString &folder) : m_path(QFile::encodeName(folder))
    {
        if (mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        m_active = true;
        if (mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            umount2(m_path.constData(), MNT_DETACH);
            m_active = false;
        }
    }
    ~ReadOnlyMount()
    {
        // MNT_DETACH unmounts lazily, so the bind goes even while a handle into the folder is
        // still open.
        if (m_active)
            umount2(m_path.constData(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;
    bool active() const { return m_active; }

private:
    QByteArray m_path;
    bool m_active = false;
};

class LastPortFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Members initialise in declaration order: dir must exist before home takes its path and
    // before log is placed inside it.
    test::ScopedEnv home{"KEMRUL_HOME", QFile::encodeName(dir.path())};
    ActivityLog log{dir.filePath("kemrulconfig.log")};
    RecordingPrompter prompts;
    ScopedPrompter guard{prompts};

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dir.filePath("def")));
        // lastPortPath() lies in def, which must exist before put() can open a file there; the log
        // is set here and cleared in TearDown so nothing writes to it after dir is removed.
        setActivityLog(&log);
    }
    void TearDown() override { setActivityLog(nullptr); }

    void put(const QByteArray &content)
    {
        QFile f(lastPortPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray fileContent(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Event texts of the log, without the mark line and the time stamps.
    QStringList logEvents() const
    {
        QStringList events;
        // Log lines end in CR LF, and each event line starts with an 11-character time stamp such
        // as "[10:00:00] ", which mid(11) strips.
        for (const QString &l : QString::fromUtf8(fileContent(log.path())).split("\r\n", Qt::SkipEmptyParts))
            if (l != "======")
                events << l.mid(11);
        return events;
    }
};

} // namespace

TEST_F(LastPortFile, LivesInTheDefinitionsFolder)
{
    EXPECT_EQ(lastPortPath(), dir.path() + "/def/lastport");
    EXPECT_FALSE(lastPortExists());
    put("PORT=COM2\r\n");
    EXPECT_TRUE(lastPortExists());
}

// What the reader takes from a file; a value it cannot use keeps what the state had
// (COM1 and 19200 here), and only a file that was there is logged.
TEST_F(LastPortFile, ReadsPortAndSpeedAndKeepsWhatItCannotUse)
{
    struct Case
    {
        const char *content; // nullptr: no file
        const char *port;
        std::uint32_t baud;
    };
    // Each row starts from PORT COM1, as the no-file row shows, and BAUD 19200. A BAUD value is
    // taken only when it is decimal digits, blanks around them allowed, that fit in 32 bits:
    // 4294967295 and 00057600 pass, while 4294967296, signs, fractions and empty values keep
    // 19200.
    const Case cases[] = {
        {"port=com3\r\nbaud=57600\r\n", "COM3", 57600}, // small letters come back in capitals
        {"# comment\nPORT=COM1\nBAUD=9600\r\nPORT=USB\nother=1\nBAUD=921000", "USB", 921000}, // in order, either ending
        {"PORT=\r\nBAUD=57600\r\n", "COM1", 57600},
        {nullptr, "COM1", 19200},
        {"PORT=COM4\r\nBAUD=abc\r\n", "COM4", 19200},
        {"PORT=COM4\r\nBAUD=-5\r\n", "COM4", 19200},
        {"PORT=COM4\r\nBAUD=+5\r\n", "COM4", 19200},
        {"PORT=COM4\r\nBAUD=\r\n", "COM4", 19200},
        {"PORT=COM4\r\nBAUD=12x\r\n", "COM4", 19200},
        {"PORT=COM4\r\nBAUD=1.5\r\n", "COM4", 19200},
        {"PORT=COM4\r\nBAUD=4294967296\r\n", "COM4", 19200},
        {"PORT=COM4\r\nBAUD=99999999999999999999999\r\n", "COM4", 19200},
        {"PORT=COM4\r\nBAUD=4294967295\r\n", "COM4", 4294967295u},
        {"PORT=COM4\r\nBAUD= 38400 \r\n", "COM4", 38400}, // blanks around a value are forgiven
        {"PORT=COM4\r\nBAUD=0\r\n", "COM4", 0},
        {"PORT=COM4\r\nBAUD=00057600\r\n", "COM4", 57600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        // Both files are removed for each row, so one row's file and log lines cannot leak into
        // the next.
        QFile::remove(lastPortPath());
        QFile::remove(log.path());
        if (c.content)
            put(c.content);
        RunState state;
        state.BaudRate = 19200;
        ReadLastPort(state);
        EXPECT_EQ(state.PortName, QLatin1String(c.port));
        EXPECT_EQ(state.BaudRate, c.baud);
        // The log line carries the values after reading, so a rejected BAUD is logged as 19200.
        EXPECT_EQ(logEvents(), c.content ? QStringList{QStringLiteral("LastPort Read. Port:%1 Baud:%2").arg(c.port).arg(c.baud)}
                                         : QStringList{});
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LastPortFile, WritesExactlyTwoLinesAndReadsThemBack)
{
    // The EXTRA line shows that a write replaces the whole file rather than editing its PORT and
    // BAUD lines.
    put("PORT=COM7\r\nBAUD=9600\r\nEXTRA=1\r\n");
    RunState state;
    state.PortName = "COM3";
    state.BaudRate = 57600;
    WriteLastPort(state);
    EXPECT_EQ(fileContent(lastPortPath()), "PORT=COM3\r\nBAUD=57600\r\n");
    EXPECT_EQ(logEvents(), QStringList{"lastPort Write. Port:COM3 Baud:57600"});

    RunState back;
    ReadLastPort(back);
    EXPECT_EQ(back.PortName, "COM3");
    EXPECT_EQ(back.BaudRate, 57600u);
}

TEST_F(LastPortFile, AFailedWriteThrowsAndLeavesWhatWasThere)
{
    // A folder where the file should be: the replacement cannot be put in its place.
    ASSERT_TRUE(QDir().mkpath(lastPortPath()));
    {
        QFile keep(lastPortPath() + "/keep");
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    }
    RunState state;
    try {
        WriteLastPort(state);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(lastPortPath()))) << e.text().toStdString();
    }
    EXPECT_TRUE(QFile::exists(lastPortPath() + "/keep"));
    // QDir::Hidden also lists dot-named files, so an empty list means the failed write left
    // nothing beside its target.
    EXPECT_EQ(QDir(dir.filePath("def")).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "no temporary file left";
    // A write that did not finish logs nothing.
    EXPECT_TRUE(logEvents().isEmpty());
}

TEST_F(LastPortFile, AReadOnlyFolderKeepsTheOldFileWhole)
{
    put("PORT=COM5\r\nBAUD=19200\r\n");
    const QString def = dir.filePath("def");
    // Tests real writability by creating and removing a file rather than trusting the permission
    // bits.
    const auto writable = [&def] {
        QFile probe(def + "/probe");
        return probe.open(QIODevice::WriteOnly) && probe.remove();
    };
    // Leaves the owner read and search rights only, so entries stay readable but an ordinary user
    // cannot create new ones.
    ASSERT_TRUE(QFile::setPermissions(def, QFile::ReadOwner | QFile::ExeOwner));
    std::optional<ReadOnlyMount> readOnly;
    if (writable()) {
        // Root writes into read-only folders: only a read-only mount stops it.
        QFile::setPermissions(def, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Write permission is given back first, so the read-only state rests on the mount alone.
        readOnly.emplace(def);
        if (!readOnly->active())
            GTEST_SKIP() << "this user writes into read-only folders and may not mount one";
        ASSERT_FALSE(writable());
    }
    RunState state;
    state.PortName = "COM6";
    EXPECT_THROW(WriteLastPort(state), Error);
    // The mount is released and write permission restored before the file is read back, so that
    // QTemporaryDir can also delete the folder afterwards.
    readOnly.reset();
    QFile::setPermissions(def, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(fileContent(lastPortPath()), "PORT=COM5\r\nBAUD=19200\r\n");
}
