/*
 * Tests the activity log file. ActivityLog appends UTF-8 lines ending in CR LF to a single path,
 * writes a "======" mark line before the first event of each run, and creates nothing until an
 * event is written. A write failure is reported through the installed prompter once per run and
 * never throws; startRun begins a new run. The fixture gives each test a fresh temporary folder
 * and records its prompts.
 */
#include "base/ActivityLog.h"

#include "base/Prompter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

class ActivityLogFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("kemrulconfig.log");
    RecordingPrompter prompts;
    ScopedPrompter guard{prompts};

    QByteArray content() const
    {
        QFile f(path);
        // If the file cannot be opened the result is empty, so lines() fails its ending check
        // instead of reading nothing silently.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Lines split at CR LF; the file must end with one and hold no lone LF or CR.
    QStringList lines() const
    {
        const QByteArray c = content();
        EXPECT_TRUE(c.endsWith("\r\n"));
        EXPECT_EQ(c.count('\n'), c.count("\r\n"));
        EXPECT_EQ(c.count('\r'), c.count("\r\n"));
        // Splitting at CR LF leaves an empty last element after the final terminator, and
        // removeLast drops it.
        QStringList l = QString::fromUtf8(c).split("\r\n");
        l.removeLast();
        return l;
    }
};

void expectEvent(const QString &line, const QString &text)
{
    // Each event line begins with an 11-character "[hh:mm:ss] " stamp, so the text is compared
    // from index 11 onward.
    static const QRegularExpression stamp(R"(^\[\d\d:\d\d:\d\d\] )");
    EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    EXPECT_EQ(line.mid(11), text);
}

} // namespace

TEST_F(ActivityLogFile, TwoRunsAppendToOneFileEachBeginningWithTheMarkLine)
{
    {
        ActivityLog first(path);
        EXPECT_FALSE(QFile::exists(path)) << "nothing is written before the first event";
        first.write("KemrulConfig start");
        first.write("Kemrul config end");
    }
    ActivityLog second(path);
    second.write("KemrulConfig start");
    // The second object writes its own mark at l[3], and startRun adds another at l[5] before the
    // next event, giving three mark lines in all.
    second.startRun();
    second.write("Čtení: žluťoučký kůň");

    const QStringList l = lines();
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[0], "======");
    expectEvent(l[1], "KemrulConfig start");
    expectEvent(l[2], "Kemrul config end");
    EXPECT_EQ(l[3], "======");
    expectEvent(l[4], "KemrulConfig start");
    EXPECT_EQ(l[5], "======");
    expectEvent(l[6], "Čtení: žluťoučký kůň"); // UTF-8 on disk, read back as such
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ActivityLogFile, KeepsTheEarlierContentOfTheFile)
{
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old line\r\n");
    }
    ActivityLog log(path);
    log.write("x");
    const QStringList l = lines();
    // The old line stays first, the run's mark follows it, and "x" is l[2].
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], "old line");
    EXPECT_EQ(l[1], "======");
}

TEST_F(ActivityLogFile, AFailureIsToldOncePerRunAndNeverStopsTheCaller)
{
    const QString missingFolder = dir.filePath("missing");
    // The folder does not exist, so every write fails until it is created.
    ActivityLog log(missingFolder + "/kemrulconfig.log");
    EXPECT_NO_THROW(log.write("one"));
    EXPECT_NO_THROW(log.write("two"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("Nelze zapsat do záznamu činnosti: "));
    EXPECT_TRUE(prompts.messages[0].text.contains(QDir::toNativeSeparators(log.path())));

    log.startRun();
    log.write("three");
    EXPECT_EQ(prompts.messages.size(), 2u) << "a new run tells the operator again";

    // Once the file can be written, the run still begins with its mark line.
    ASSERT_TRUE(QDir().mkpath(missingFolder));
    // After mkpath the writes succeed; the first one puts the run's mark line first in the new
    // file, and no further message is given.
    log.write("four");
    log.write("five");
    QFile f(log.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // This text is split without removing the last element, so the trailing empty string counts
    // among the four: the mark, two events and the empty string.
    const QStringList l = QString::fromUtf8(f.readAll()).split("\r\n");
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], "======");
    expectEvent(l[1], "four");
    expectEvent(l[2], "five");
    EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(ActivityLogFile, WriteActivityLogGoesToTheInstalledLogOnly)
{
    // With no log installed, WriteActivityLog writes nothing; after setActivityLog(nullptr) it
    // writes nothing again, so only "here" follows the mark line.
    EXPECT_NO_THROW(WriteActivityLog("nowhere"));
    ActivityLog log(path);
    setActivityLog(&log);
    EXPECT_EQ(activityLog(), &log);
    WriteActivityLog("here");
    setActivityLog(nullptr);
    WriteActivityLog("nowhere again");

    const QStringList l = lines();
    ASSERT_EQ(l.size(), 2);
    expectEvent(l[1], "here");
}
