#pragma once

// Shared set-up of the window tests: a home folder of their own with the activity log in it,
// a recording prompter, and no device behind COM1 .. COM8 unless a SimUnit claims one, nor any
// USB device unless a test lists one with setUsbDevices.

#include "app/ui/Translation.h"
#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Prompter.h"
#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kemrul::test {

class UiEnvironment
{
public:
    UiEnvironment()
    {
        m_variables.push_back(std::make_unique<ScopedEnv>("KEMRUL_HOME", m_dir.path().toLocal8Bit()));
        for (int n = 1; n <= 8; ++n) {
            m_variables.push_back(std::make_unique<ScopedEnv>(
                "KEMRUL_COM" + QByteArray::number(n), m_dir.path().toLocal8Bit() + "/no-such-port-" + QByteArray::number(n)));
        }
        m_variables.push_back(std::make_unique<ScopedEnv>(UsbDevicesVariable, QByteArray("")));
        m_log = std::make_unique<ActivityLog>(paths::activityLogPath());
        setActivityLog(m_log.get());
    }

    ~UiEnvironment() { setActivityLog(nullptr); }

    UiEnvironment(const UiEnvironment &) = delete;
    UiEnvironment &operator=(const UiEnvironment &) = delete;

    // "description=path;..." behind the USB layer.
    void setUsbDevices(const QByteArray &entries) const { qputenv(UsbDevicesVariable, entries); }

    QString home() const { return m_dir.path(); }
    QString definitionsFolder() const { return m_dir.path() + QStringLiteral("/def"); }
    QString lastPortPath() const { return definitionsFolder() + QStringLiteral("/lastport"); }

    void writeLastPort(const QByteArray &content) const
    {
        QDir().mkpath(definitionsFolder());
        QFile f(lastPortPath());
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    }

    QByteArray lastPort() const { return readAll(lastPortPath()); }

    // Log lines without their time stamps ("======" stays as it is).
    QStringList logLines() const
    {
        QStringList lines;
        const QString text = QString::fromUtf8(readAll(paths::activityLogPath()));
        for (QString line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1Char('[')) && line.indexOf(QStringLiteral("] ")) > 0)
                line = line.mid(line.indexOf(QStringLiteral("] ")) + 2);
            lines << line;
        }
        return lines;
    }

    RecordingPrompter prompter;

    // A file's bytes; empty when it cannot be read.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    static constexpr const char *UsbDevicesVariable = "KEMRUL_USB_DEVICES";

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<ScopedEnv>> m_variables;
    std::unique_ptr<ActivityLog> m_log;
    ScopedPrompter m_scopedPrompter{prompter};
};

// For tests that put the windows into another language: the next test starts in Czech again,
// whether this one passed or not.
class TranslationTest : public ::testing::Test
{
protected:
    ~TranslationTest() override { removeTranslation(); }
};

} // namespace kemrul::test
