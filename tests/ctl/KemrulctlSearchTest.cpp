// kemrulctl search against the simulated unit in its own process.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// kemrul-unitsim serving on a symlink in a temporary folder, stopped with the object.
class Unit
{
public:
    explicit Unit(const QStringList &extra)
    {
        m_link = m_dir.path() + QStringLiteral("/unit");
        m_process.start(QStringLiteral(KEMRUL_UNITSIM_PATH), QStringList{"--model", "DO114 V2", "--link", m_link} + extra);
        m_ready = m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000);
    }
    ~Unit()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    bool ready() const { return m_ready; }
    QString link() const { return m_link; }

private:
    QTemporaryDir m_dir;
    QString m_link;
    QProcess m_process;
    bool m_ready = false;
};

struct SearchRun
{
    int exitCode = -1;
    QStringList out;
    QStringList err;
};

// COM1..COM8 lead nowhere and no USB device is listed unless `set` says otherwise.
SearchRun search(const QStringList &set, const QStringList &extra = {})
{
    QTemporaryDir empty;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KEMRUL_HOME"), empty.path());
    env.insert(QStringLiteral("KEMRUL_USB_DEVICES"), QString());
    for (int n = 1; n <= 8; ++n)
        env.insert(QStringLiteral("KEMRUL_COM%1").arg(n), empty.path() + QStringLiteral("/none%1").arg(n));
    for (const QString &kv : set)
        env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KEMRUL_CTL_PATH), QStringList{"--timeout", "50"} + extra + QStringList{"search"});
    SearchRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

TEST(KemrulctlSearch, FindsAUnitOnCom3At115200OnThe27thAttempt)
{
    Unit unit({"--baud", "115200"});
    ASSERT_TRUE(unit.ready());
    const SearchRun r = search({QStringLiteral("KEMRUL_COM3=") + unit.link()});
    EXPECT_EQ(r.exitCode, 0) << r.err.join('\n').toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("COM3, Baud: 115200, Adresa:0 - DO114 V2")});
    ASSERT_EQ(r.err.size(), 27) << r.err.join('\n').toStdString();
    EXPECT_EQ(r.err.first(), QStringLiteral("COM1 19200 !0"));
    EXPECT_EQ(r.err.last(), QStringLiteral("COM3 115200 !0"));
}

TEST(KemrulctlSearch, FindsAUnitBehindAStandInBridgeBeforeAnySerialPort)
{
    Unit unit({"--baud", "57600", "--address", "1"});
    ASSERT_TRUE(unit.ready());
    const SearchRun r = search({QStringLiteral("KEMRUL_USB_DEVICES=FT232R USB UART=/nowhere;Vistan QDX=") + unit.link()});
    EXPECT_EQ(r.exitCode, 0) << r.err.join('\n').toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("USB, Baud: 57600, Adresa:1 - DO114 V2")});
    ASSERT_EQ(r.err.size(), 7 + 3);
    EXPECT_EQ(r.err.first(), QStringLiteral("USB Vistan QDX 19200 !0"));
    EXPECT_EQ(r.err.last(), QStringLiteral("USB Vistan QDX 57600 !1"));
}

TEST(KemrulctlSearch, NothingOnMissingPortsIsToldAndExitsOne)
{
    const SearchRun r = search({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    ASSERT_EQ(r.err.size(), 448 + 1) << r.err.mid(440).join('\n').toStdString();
    EXPECT_EQ(r.err[447], QStringLiteral("COM8 921600 !7"));
    EXPECT_TRUE(r.err.last().contains(QString::fromUtf8("Žádná jednotka nebyla nalezena")));
}

} // namespace
