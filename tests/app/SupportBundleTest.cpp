/*
 * Tests WriteSupportBundle, which packs the activity log, the ports and last-port files, the
 * newest automatic backup, and generated about, versions and devices reports into a zip. It also
 * tests the kemrulctl support-bundle command that drives it. The fixture gives each test an empty
 * KEMRUL_HOME and output folder, and sets KEMRUL_USB_DEVICES and KEMRUL_COM2 so that the devices
 * report has known entries. Archives are read back with libarchive through unzip, and setModified
 * backdates files so that modification times steer the choice of backup.
 */
#include "app/SupportBundle.h"
#include "base/Error.h"
#include "support/CtlRun.h"
#include "support/FullDisk.h"
#include "support/ScopedEnv.h"
#include "support/WriteFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using kemrul::test::FileSizeLimit;
using kemrul::test::ScopedEnv;
using kemrul::test::writeFile;

// The files of a zip archive, read back with the library's reader.
QMap<QString, QByteArray> unzip(const QString &path, bool *readable = nullptr)
{
    QMap<QString, QByteArray> files;
    archive *in = archive_read_new();
    archive_read_support_format_zip(in);
    // A file that will not open leaves ok false, so the header loop is skipped and an empty map
    // comes back.
    bool ok = archive_read_open_filename(in, QFile::encodeName(path).constData(), 16384) == ARCHIVE_OK;
    archive_entry *entry = nullptr;
    while (ok) {
        const int r = archive_read_next_header(in, &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            ok = false;
            break;
        }
        QByteArray content;
        char buffer[4096];
        la_ssize_t got = 0;
        // archive_read_data returns 0 at the end of an entry and a negative value on error, so ok
        // stays true only when the entry was read to its end.
        while ((got = archive_read_data(in, buffer, sizeof buffer)) > 0)
            content.append(buffer, got);
        ok = got == 0;
        // The entry is inserted even after a failed data read, holding whatever was read so far.
        files.insert(QString::fromUtf8(archive_entry_pathname_utf8(entry)), content);
    }
    archive_read_free(in);
    // readable is optional; callers that pass none look only at the returned files.
    if (readable)
        *readable = ok;
    return files;
}

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

class SupportBundleTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QTemporaryDir out;
    ScopedEnv homeEnv{"KEMRUL_HOME", home.path().toUtf8()};
    // Two device names fill the USB list; the devices report must mark the first as accepted and
    // list the second with no status.
    ScopedEnv usbEnv{"KEMRUL_USB_DEVICES", QByteArray("ONDRIX USB-232=/dev/null;Some bridge=/dev/null")};
    // COM2 is mapped to a path that does not exist, so the report shows it as not there.
    ScopedEnv comEnv{"KEMRUL_COM2", QByteArray("/dev/kemrul-test-unit")};
    QString def() const { return home.path() + QStringLiteral("/def"); }
};

TEST_F(SupportBundleTest, TheArchiveHoldsTheLogThePortFilesAndTheNewestAutomaticBackup)
{
    ASSERT_TRUE(QDir().mkpath(def() + QStringLiteral("/backups")));
    writeFile(home.path() + QStringLiteral("/kemrulconfig.log"), "======\r\n[10:00:00] KemrulConfig start\r\n");
    writeFile(def() + QStringLiteral("/ports"), "COM1=/dev/ttyS4\r\n");
    writeFile(def() + QStringLiteral("/lastport"), "PORT=COM1\r\nBAUD=115200\r\n");
    const QDateTime now = QDateTime::currentDateTime();
    struct Backup
    {
        const char *name;
        int ageSeconds;
    };
    // The operator's own file is the newest, but it is no automatic backup.
    const Backup backups[] = {{"ZO64-1234-20261201-100000.kset", 3000},
                              {"ZO64-1234-20261202-100000.kset", 100},
                              {"DA104-77-20261130-100000.kset", 2000},
                              {"mine.kset", 10}};
    // All ages are taken from one now: the second ZO64 file, 100 seconds old, is the newest
    // automatic backup, and mine.kset at 10 seconds is passed over.
    for (const Backup &b : backups) {
        const QString path = writeFile(def() + QStringLiteral("/backups/") + QLatin1String(b.name), QByteArray("Model=") + b.name);
        setModified(path, now.addSecs(-b.ageSeconds));
    }

    const QString zip = out.path() + QStringLiteral("/bundle.zip");
    const QStringList names = kemrul::WriteSupportBundle(zip, QStringLiteral("kemrulctl"));
    bool readable = false;
    const QMap<QString, QByteArray> files = unzip(zip, &readable);
    ASSERT_TRUE(readable);
    // QMap keys come back sorted, so this order is alphabetical and not the order in which the
    // bundle writes its entries.
    EXPECT_EQ(QStringList(files.keys()), (QStringList{"about.txt", "def/backups/ZO64-1234-20261202-100000.kset",
                                                      "def/lastport", "def/ports", "devices.txt",
                                                      "kemrulconfig.log", "versions.txt"}));
    // names holds one entry for each archive member.
    EXPECT_EQ(names.size(), files.size());
    EXPECT_EQ(files["kemrulconfig.log"], QByteArray("======\r\n[10:00:00] KemrulConfig start\r\n"));
    EXPECT_EQ(files["def/ports"], QByteArray("COM1=/dev/ttyS4\r\n"));
    EXPECT_EQ(files["def/lastport"], QByteArray("PORT=COM1\r\nBAUD=115200\r\n"));
    EXPECT_EQ(files["def/backups/ZO64-1234-20261202-100000.kset"], QByteArray("Model=ZO64-1234-20261202-100000.kset"));

    const QString versions = QString::fromUtf8(files["versions.txt"]);
    // KEMRUL_VERSION comes from the build, and the program name passed in appears in brackets
    // after it.
    EXPECT_TRUE(versions.contains(QStringLiteral("Kemrul Config " KEMRUL_VERSION " (kemrulctl)"))) << versions.toStdString();
    EXPECT_TRUE(versions.contains(QStringLiteral("Qt ") + QLatin1String(qVersion()))) << versions.toStdString();
    EXPECT_TRUE(versions.contains(QStringLiteral("Kernel: linux"))) << versions.toStdString();

    const QString devices = QString::fromUtf8(files["devices.txt"]);
    // The last expected line ends in a newline, so "Some bridge" must be listed with nothing after
    // its name.
    for (const char *line : {"  COM1 = /dev/ttyS4", "  COM2 = /dev/kemrul-test-unit (not there)",
                             "  \"ONDRIX USB-232\" (accepted)", "  \"Some bridge\"\n"})
        EXPECT_TRUE(devices.contains(QString::fromUtf8(line))) << line << "\n" << devices.toStdString();
}

TEST_F(SupportBundleTest, MissingFilesAreNamedAndTheRestIsWritten)
{
    // A FIFO where the last-port file belongs must not hold the bundle up.
    ASSERT_TRUE(QDir().mkpath(def()));
    // Opening a FIFO for reading blocks until a writer appears; the bundle must note it as not a
    // regular file and carry on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(def() + QStringLiteral("/lastport")).constData(), 0600), 0);

    const QString zip = out.path() + QStringLiteral("/bundle.zip");
    kemrul::WriteSupportBundle(zip, QStringLiteral("kemrulconfig"));
    const QMap<QString, QByteArray> files = unzip(zip);
    // Only the three generated reports remain, and each missing input gets a line in about.txt
    // instead.
    EXPECT_EQ(QStringList(files.keys()), (QStringList{"about.txt", "devices.txt", "versions.txt"}));
    const QString about = QString::fromUtf8(files["about.txt"]);
    for (const char *line : {"kemrulconfig.log: ", "def/ports: ", "def/lastport: ", "def/backups: no automatic backup"})
        EXPECT_TRUE(about.contains(QString::fromUtf8(line))) << line << "\n" << about.toStdString();
    EXPECT_TRUE(about.contains(QStringLiteral("/def/lastport (not a regular file)"))) << about.toStdString();
    EXPECT_TRUE(about.contains(QStringLiteral("/def/ports (not there)"))) << about.toStdString();
}

TEST_F(SupportBundleTest, AFailedWriteLeavesTheOldFileWholeAndSaysWhy)
{
    const QString zip = out.path() + QStringLiteral("/bundle.zip");
    writeFile(zip, "old bundle");
    // Incompressible, so the archive cannot fit under the limit.
    QByteArray log;
    for (int i = 0; i < 4096; ++i)
        log += char(QRandomGenerator::global()->generate());
    writeFile(home.path() + QStringLiteral("/kemrulconfig.log"), log);

    const QString below = zip + QStringLiteral("/inside.zip"); // below a file: no one can write there
    // Both paths must fail: zip because the archive cannot fit under the size limit, and below
    // because its parent is a file.
    for (const QString &path : {zip, below}) {
        SCOPED_TRACE(path.toStdString());
        try {
            // full lives inside the try block, so the limit is lifted before the old file is read
            // back.
            const FileSizeLimit full(1024);
            kemrul::WriteSupportBundle(path, QStringLiteral("kemrulctl"));
            ADD_FAILURE() << "no error";
        } catch (const kemrul::Error &e) {
            // The message must name the path and be followed by a reason in brackets.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Diagnostiku nelze zapsat: ") + path + QStringLiteral(" ("))) << e.text().toStdString();
        }
    }
    QFile old(zip);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old bundle"));
    // Only the old bundle.zip may remain in out, so a failed write must not leave its temporary
    // file behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bundle.zip"}) << "no leftovers";
}

TEST_F(SupportBundleTest, KemrulctlWritesTheBundleAndExitsOneWhenItCannot)
{
    writeFile(home.path() + QStringLiteral("/kemrulconfig.log"), "======\r\n");
    const QString zip = out.path() + QStringLiteral("/ctl.zip");
    // On success, the first output line starts with the 16-character prefix "support bundle: ".
    const kemrul::test::CtlRun written = kemrul::test::kemrulctl({QStringLiteral("support-bundle"), zip});
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_EQ(written.out.value(0).left(16), QStringLiteral("support bundle: "));
    EXPECT_EQ(unzip(zip).value(QStringLiteral("kemrulconfig.log")), QByteArray("======\r\n"));

    const kemrul::test::CtlRun failed = kemrul::test::kemrulctl({QStringLiteral("support-bundle"), zip + QStringLiteral("/x.zip")});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_TRUE(failed.err.contains(QStringLiteral("Diagnostiku nelze zapsat"))) << failed.err.toStdString();

    // A missing path argument gives exit code 2, which sets it apart from the 1 of a failed write.
    EXPECT_EQ(kemrul::test::kemrulctl({QStringLiteral("support-bundle")}).exitCode, 2);
}

} // namespace
