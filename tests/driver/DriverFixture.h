#pragma once

#include "base/AppPaths.h"
#include "driver/DriverRegisters.h"
#include "support/UiTestHelpers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kemrul::test {

// A home folder of the test's own with its definitions folder and activity log, a recording
// prompter, and the run's four driver records zeroed.
class DriverFixture : public ::testing::Test
{
protected:
    UiEnvironment env;
    RecordingPrompter &prompts = env.prompter;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(defFolder()));
        driverConfigs() = DriverConfigTable{};
    }
    void TearDown() override { driverConfigs() = DriverConfigTable{}; }

    QString defFolder() const { return env.definitionsFolder(); }

    QString put(const QString &name, const QByteArray &content)
    {
        const QString path = QDir(defFolder()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(content);
        return path;
    }
    static QByteArray content(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Event texts of the log, without the run's first line.
    QStringList logEvents() const
    {
        QStringList events = env.logLines();
        events.removeAll(QStringLiteral("======"));
        return events;
    }
    static void clearLog() { QFile::remove(paths::activityLogPath()); }
};

} // namespace kemrul::test
