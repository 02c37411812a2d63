// The one writer and the one reader check: a full disk keeps the old file, a FIFO or a device
// never hangs or spins a reader, a huge file is refused before it is loaded.
#include "base/FileAccess.h"
#include "base/TextLines.h"

#include "support/FullDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kemrul {
namespace {

// An unreadable file yields "<missing>", so it can never equal expected content, not even empty
// content.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(ReplaceFile, WritesTheWholeContentAndReplacesTheOld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    QString reason;
    ASSERT_TRUE(replaceFile(path, "old\r\n", reason)) << reason.toStdString();
    // Replacing an existing file with a larger one; the check reads every byte back.
    ASSERT_TRUE(replaceFile(path, QByteArray(100000, 'x'), reason)) << reason.toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray(100000, 'x'));
}

// Writes past the limit fail with EFBIG, as on a full disk: before the fix the file became
// empty (or cut) and the write counted as done.
TEST(ReplaceFile, AFullDiskKeepsThePreviousFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    QString reason;
    ASSERT_TRUE(replaceFile(path, "the old content\r\n", reason));
    // From one byte over the 16-byte limit to far past it, every write must fail.
    for (const int size : {17, 5000, 70000}) {
        SCOPED_TRACE(size);
        {
            // The limit lives only inside these braces, so the read-back checks below run after it
            // has gone out of scope.
            const test::FileSizeLimit limit(16);
            ASSERT_TRUE(limit.active());
            reason.clear();
            EXPECT_FALSE(replaceFile(path, QByteArray(size, 'n'), reason));
        }
        EXPECT_EQ(reason, QStringLiteral("File too large"));
        EXPECT_EQ(bytesOf(path), QByteArray("the old content\r\n"));
        // Only a.txt remains: a failed write leaves no extra or hidden file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
    }
}

class StrangeFiles : public ::testing::Test
{
protected:
    // Builds a FIFO, links to it and to /dev/zero, a sparse file one byte over MaxReadFileBytes,
    // and a small regular file with two CRLF lines.
    void SetUp() override
    {
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(fifo, linkToFifo));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linkToZero));
        QFile big(huge);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(MaxReadFileBytes + 1)); // sparse: costs no disk
        QFile plain(regular);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("A=1\r\nB=2\r\n");
    }

    // dir comes first because the path members below are initialised from it in declaration order.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    const QString linkToFifo = dir.filePath("link-to-fifo");
    const QString linkToZero = dir.filePath("link-to-zero");
    const QString huge = dir.filePath("huge");
    const QString regular = dir.filePath("regular");
};

TEST_F(StrangeFiles, OnlyRegularFilesWithinTheCapAreOpened)
{
    struct Case
    {
        QString path;
        QString reason; // empty: opened
    };
    // A directory gets the same refusal as a FIFO or device; a missing file gets the system's own
    // message.
    const QString notAFile = QStringLiteral("není to obyčejný soubor");
    const Case cases[] = {
        {regular, {}},
        {fifo, notAFile},
        {linkToFifo, notAFile},
        {QStringLiteral("/dev/zero"), notAFile},
        {linkToZero, notAFile},
        {dir.path(), notAFile},
        {huge, QStringLiteral("soubor je větší než 16 MiB")},
        {dir.filePath("absent"), QStringLiteral("No such file or directory")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile file(c.path);
        QString reason;
        EXPECT_EQ(openRegularFile(file, reason), c.reason.isEmpty());
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(file.isOpen(), c.reason.isEmpty());
        // isRegularFile checks only the kind of file, so the huge file passes it; the size cap is
        // applied by openRegularFile.
        EXPECT_EQ(isRegularFile(c.path), c.reason.isEmpty() || c.path == huge);
    }
}

TEST_F(StrangeFiles, TheLineReaderRefusesThemAtOnce)
{
    // The FIFO has no writer, so a blocking open or read on it would never return. Each path must
    // fail with a reason and add no lines.
    for (const QString &path : {fifo, linkToFifo, linkToZero, huge}) {
        SCOPED_TRACE(path.toStdString());
        QStringList lines;
        QString reason;
        EXPECT_FALSE(readTextLines(path, lines, 255, &reason));
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_FALSE(reason.isEmpty());
    }
    QStringList lines;
    EXPECT_TRUE(readTextLines(regular, lines));
    // CRLF endings are dropped from each line.
    EXPECT_EQ(lines, (QStringList{"A=1", "B=2"}));
}

} // namespace
} // namespace kemrul
