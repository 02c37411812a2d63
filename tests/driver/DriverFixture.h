#pragma once

#include "base/ActivityLog.h"
#include "base/Prompter.h"
#include "driver/DriverRegisters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kemrul::test {

// A temporary application folder with its definitions folder and activity log, a recording
// prompter, and the run's four driver records zeroed.
class DriverFixture : public ::testing::Test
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
        ASSERT_TRUE(QDir().mkpath(defFolder()));
        setActivityLog(&log);
        driverConfigs() = DriverConfigTable{};
    }
    void TearDown() override
    {
        setActivityLog(nullptr);
        driverConfigs() = DriverConfigTable{};
        if (hadHome)
            qputenv("KEMRUL_HOME", oldHome);
        else
            qunsetenv("KEMRUL_HOME");
    }

    QString defFolder() const { return dir.filePath(QStringLiteral("def")); }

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
    // Event texts of the log, without the run's first line and the time stamps.
    QStringList logEvents() const
    {
        QStringList events;
        for (const QString &l : QString::fromUtf8(content(log.path())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (l != QLatin1String("======"))
                events << l.mid(11);
        return events;
    }
};

} // namespace kemrul::test
