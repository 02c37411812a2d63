// Every file the utility writes, on a full file system: the previous file stays whole, the error
// names the file and the system's reason, and nothing reports success. Two ways to a full
// disk: a file size limit (any user; writes fail with EFBIG) and, as root, a small tmpfs filled
// to its last block (ENOSPC).

#include "app/LastPort.h"
#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "base/Error.h"
#include "driver/DriverDefinition.h"
#include "files/MachineDefinition.h"
#include "files/PinDefinition.h"
#include "link/Async.h"
#include "support/CtlRun.h"
#include "support/FullDisk.h"
#include "support/ScopedEnv.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"
#include "tests/link/ui/SerialDeviceChoice.h"
#include "unit/AutomaticBackup.h"
#include "unit/SettingsFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace kemrul;

namespace {

const QByteArray OldContent = "the operator's file as it was\r\n";

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

SettingsFile someSettings()
{
    SettingsFile file;
    file.model = QStringLiteral("ZO64");
    file.identity = QStringLiteral("ZO64MPG");
    file.id = QStringLiteral("12345678");
    file.created = QStringLiteral("2026-01-01T00:00:00Z");
    file.program = QStringLiteral("kemrulconfig");
    for (int i = 0; i < 40; ++i)
        file.settings.push_back({QStringLiteral("Key%1").arg(i), QStringLiteral("%1").arg(i * 7), 0});
    return file;
}

// One writer: the file it replaces (relative to the folder) and the write itself.
struct Writer
{
    const char *what;
    const char *file;
    std::function<void(const QString &folder)> write;
};

const Writer Writers[] = {
    {"settings file", "unit.kset", [](const QString &folder) { WriteSettingsFile(folder + "/unit.kset", someSettings()); }},
    {"driver definition", "motor.motdef",
     [](const QString &folder) { WriteDriverDefinition(folder + "/motor.motdef", DriverAxisConfig{}); }},
    {"pin definition", "pins.pindef", [](const QString &folder) { WritePinDefinition(folder + "/pins.pindef", ControlSnapshot{}); }},
    {"machine definition", "stroj.machdef",
     [](const QString &folder) { WriteMachineDefinition(folder + "/stroj.machdef", DriverConfigTable{}); }},
    {"last port", "def/lastport",
     [](const QString &folder) {
         const test::ScopedEnv home("KEMRUL_HOME", QFile::encodeName(folder));
         RunState state;
         state.PortName = QStringLiteral("COM3");
         state.BaudRate = 115200;
         WriteLastPort(state);
     }},
    // "Jiné zařízení…" of the port setup: what the operator is told counts as the error.
    {"port map", "def/ports",
     [](const QString &folder) {
         const test::ScopedEnv home("KEMRUL_HOME", QFile::encodeName(folder));
         RecordingPrompter told;
         const ScopedPrompter telling(told);
         RunState state;
         QWidget mainWindow;
         PortSetupDialog dialog(state, &mainWindow, [] {});
         dialog.serialDevices = [] {
             return QList<SerialDeviceEntry>{{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS0"), QString(), QString()}};
         };
         test::assignInTheChooser(dialog, 0, 3);
         dialog.BtnOtherDeviceClick();
         if (!told.texts().isEmpty())
             throw Error(told.texts().join(QLatin1Char('\n')));
     }},
};

// Runs every writer over its previous file in `folder`, the disk made full by `fill`, and
// checks the outcome. `reason` is what the system says for the full disk.
void everyWriterOnAFullDisk(const QString &folder, const std::function<void()> &fill, const std::function<void()> &unfill,
                            const char *reason)
{
    QDir().mkpath(folder + "/def");
    for (const Writer &w : Writers) {
        SCOPED_TRACE(w.what);
        const QString path = folder + "/" + w.file;
        put(path, OldContent);
        fill();
        QString error;
        try {
            w.write(folder);
        } catch (const Error &e) {
            error = e.text();
        }
        unfill();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(reason))) << error.toStdString();
        EXPECT_EQ(bytesOf(path), OldContent);
        // No half-written temporary file is left behind either.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).filter(QFileInfo(path).fileName()),
                  QStringList{QFileInfo(path).fileName()});
    }
}

class FullDisk : public ::testing::Test
{
protected:
    test::UiEnvironment env;
};

TEST_F(FullDisk, EveryWriterOverAFileSizeLimit)
{
    QTemporaryDir dir;
    std::unique_ptr<test::FileSizeLimit> limit;
    everyWriterOnAFullDisk(
        dir.path(), [&] { limit = std::make_unique<test::FileSizeLimit>(16); }, [&] { limit.reset(); }, "File too large");
}

TEST_F(FullDisk, EveryWriterOnAFullTmpfs)
{
    test::FullTmpfs disk;
    if (!disk.mounted()) {
        std::printf("[ SKIPPED  ] full tmpfs: %s\n", qPrintable(disk.skipReason()));
        GTEST_SKIP() << disk.skipReason().toStdString();
    }
    everyWriterOnAFullDisk(
        disk.path(), [&] { disk.fill(); }, [&] { QFile::remove(disk.path() + "/.filler"); }, "No space left on device");
}

// The automatic backup before a save: on a full disk no empty backup counts as written, the
// operator is asked, and none of the fifty good backups goes.
TEST_F(FullDisk, AnAutomaticBackupThatCannotBeWrittenDeletesNoOldOne)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("backups");
    QDir().mkpath(folder);
    for (int i = 0; i < KeptBackups; ++i)
        put(QStringLiteral("%1/ZO64-12345678-20250101-0000%2.kset").arg(folder).arg(i, 2, 10, QLatin1Char('0')),
            OldContent + QByteArray::number(i));
    {
        const test::FileSizeLimit limit(16);
        EXPECT_THROW(WriteAutomaticBackup(someSettings(), folder, QDateTime::currentDateTime()), Error);
    }
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), KeptBackups) << left.join(' ').toStdString();
    for (int i = 0; i < KeptBackups; ++i)
        EXPECT_EQ(bytesOf(folder + "/" + left[i]), OldContent + QByteArray::number(i));

    // With room again, the new one is written, read back, and the oldest makes way for it.
    const QString written = WriteAutomaticBackup(someSettings(), folder, QDateTime::currentDateTime());
    EXPECT_TRUE(bytesOf(written).contains("Key39=273")) << bytesOf(written).toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), KeptBackups);
}

// The window's save on a full disk: the question comes, and answered no, nothing is sent.
TEST_F(FullDisk, TheWindowAsksBeforeSavingWithoutABackup)
{
    test::SimUnit unit("ZO64MPG");
    ProgramWindows windows = createProgramWindows({});
    windows.term->startUpReplyTimeoutMs = 300;
    windows.term->runStartUp();
    ASSERT_TRUE(windows.term->state().UnitIdentified);
    env.prompter.clear();
    unit->clearReceivedLines();
    env.prompter.answers = {false};
    {
        const test::FileSizeLimit limit(16);
        windows.term->BtnSend1->click();
    }
    ASSERT_EQ(env.prompter.questions.size(), 1u);
    EXPECT_TRUE(env.prompter.questions[0].contains(QStringLiteral("File too large"))) << env.prompter.questions[0].toStdString();
    EXPECT_FALSE(env.prompter.texts().contains(QStringLiteral("Uložení proběhlo v pořádku")));
    for (const QByteArray &line : unit->receivedLines())
        EXPECT_FALSE(line.mid(2).startsWith("EW")) << line.toStdString();
    const QStringList backups = QDir(env.definitionsFolder() + "/backups").entryList(QDir::Files);
    EXPECT_TRUE(backups.isEmpty()) << backups.join(' ').toStdString();
    windows.reset();
    AsyncClose();
}

// kemrulctl backup over an existing file on a full disk: no success line, exit 1, the old file.
TEST_F(FullDisk, KemrulctlBackupOverAnExistingFile)
{
    test::SimUnit unit("ZO64MPG");
    QTemporaryDir dir;
    const QString file = dir.filePath("unit.kset");
    put(file, OldContent);
    test::CtlRun r;
    {
        // The program inherits it. Room for Qt's port lock file, not for the settings.
        const test::FileSizeLimit limit(512);
        r = test::kemrulctl({"--port", unit.devicePath(), "--timeout", "500", "backup", file});
    }
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.filter("backup:").isEmpty()) << r.out.join('\n').toStdString();
    EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString() << r.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.err.contains("File too large")) << r.err.toStdString();
    EXPECT_EQ(bytesOf(file), OldContent);
}

} // namespace
