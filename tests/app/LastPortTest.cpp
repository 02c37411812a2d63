#include "app/LastPort.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Prompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

class LastPortFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QByteArray oldHome = qgetenv("KEMRUL_HOME");
    bool hadHome = qEnvironmentVariableIsSet("KEMRUL_HOME");
    ActivityLog log{dir.filePath("kemrulconfig.log")};
    RecordingPrompter prompts;
    ScopedPrompter guard{prompts};

    void SetUp() override
    {
        qputenv("KEMRUL_HOME", QFile::encodeName(dir.path()));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("def")));
        setActivityLog(&log);
    }
    void TearDown() override
    {
        setActivityLog(nullptr);
        if (hadHome)
            qputenv("KEMRUL_HOME", oldHome);
        else
            qunsetenv("KEMRUL_HOME");
    }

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

TEST_F(LastPortFile, SmallLettersComeBackInCapitals)
{
    put("port=com3\r\nbaud=57600\r\n");
    RunState state;
    ReadLastPort(state);
    EXPECT_EQ(state.PortName, "COM3");
    EXPECT_EQ(state.BaudRate, 57600u);
    EXPECT_EQ(logEvents(), QStringList{"LastPort Read. Port:COM3 Baud:57600"});
}

TEST_F(LastPortFile, ReadsLinesInOrderWithEitherEnding)
{
    put("# comment\nPORT=COM1\nBAUD=9600\r\nPORT=USB\nother=1\nBAUD=921000");
    RunState state;
    ReadLastPort(state);
    EXPECT_EQ(state.PortName, "USB");
    EXPECT_EQ(state.BaudRate, 921000u);
}

TEST_F(LastPortFile, BadBaudValuesKeepTheSpeedThatWasThere)
{
    struct Case { const char *value; std::uint32_t expected; };
    const Case cases[] = {
        {"abc", 19200},
        {"-5", 19200},
        {"+5", 19200},
        {"", 19200},
        {"12x", 19200},
        {"1.5", 19200},
        {"4294967296", 19200},
        {"99999999999999999999999", 19200},
        {"4294967295", 4294967295u},
        {" 38400 ", 38400},     // blanks around a value are forgiven
        {"0", 0},
        {"00057600", 57600},
    };
    for (const Case &c : cases) {
        put(QByteArray("PORT=COM4\r\nBAUD=") + c.value + "\r\n");
        RunState state;
        state.BaudRate = 19200;
        ReadLastPort(state);
        EXPECT_EQ(state.BaudRate, c.expected) << c.value;
        EXPECT_EQ(state.PortName, "COM4") << c.value;
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LastPortFile, AnEmptyPortNameKeepsTheOneThatWasThere)
{
    put("PORT=\r\nBAUD=57600\r\n");
    RunState state;
    ReadLastPort(state);
    EXPECT_EQ(state.PortName, "COM1");
    EXPECT_EQ(state.BaudRate, 57600u);
}

TEST_F(LastPortFile, AMissingFileChangesNothingAndLogsNothing)
{
    RunState state;
    ReadLastPort(state);
    EXPECT_EQ(state.PortName, "COM1");
    EXPECT_EQ(state.BaudRate, 115200u);
    EXPECT_TRUE(logEvents().isEmpty());
}

TEST_F(LastPortFile, WritesExactlyTwoLinesAndReadsThemBack)
{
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
    EXPECT_EQ(QDir(dir.filePath("def")).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "no temporary file left";
    EXPECT_TRUE(logEvents().isEmpty());
}

TEST_F(LastPortFile, AReadOnlyFolderKeepsTheOldFileWhole)
{
    put("PORT=COM5\r\nBAUD=19200\r\n");
    const QString def = dir.filePath("def");
    ASSERT_TRUE(QFile::setPermissions(def, QFile::ReadOwner | QFile::ExeOwner));
    QFile probe(def + "/probe");
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(def, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    RunState state;
    state.PortName = "COM6";
    EXPECT_THROW(WriteLastPort(state), Error);
    QFile::setPermissions(def, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(fileContent(lastPortPath()), "PORT=COM5\r\nBAUD=19200\r\n");
}
