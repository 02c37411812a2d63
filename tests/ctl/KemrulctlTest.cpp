#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CtlRun
{
    int exitCode = -1;
    QStringList out; // stdout lines
    QString err;
};

// kemrul-unitsim serving on a symlink in a temporary folder, stopped with the object.
class UnitProcess
{
public:
    explicit UnitProcess(const QStringList &extra)
    {
        m_link = m_dir.path() + QStringLiteral("/unit");
        m_process.start(QStringLiteral(KEMRUL_UNITSIM_PATH),
                        QStringList{"--model", "ZO64MPG", "--link", m_link} + extra);
        // The device path line comes once the pty is served.
        m_ready = m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000);
    }
    ~UnitProcess()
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

CtlRun kemrulctl(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KEMRUL_CTL_PATH), args);
    CtlRun r;
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

const QRegularExpression kTimeLine(QStringLiteral("^time: \\d+us$"));

TEST(Kemrulctl, AnsweredTransactionsPrintEveryExchangeAndTheTime)
{
    UnitProcess unit({"--id", "87654321", "--inputs", "0201"});
    ASSERT_TRUE(unit.ready());

    struct Case
    {
        const char *word;
        QStringList lines;
    };
    const Case cases[] = {
        {"check", {"Q = 0,87654321", "? = 0,ZO64MPG"}},
        {"stav", {"I1 = 0,01", "I2 = 0,02"}},
        {"search", {"? = 0,ZO64MPG"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", c.word});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(r.out.size(), c.lines.size() + 1);
        EXPECT_EQ(r.out.mid(0, c.lines.size()), c.lines);
        EXPECT_TRUE(kTimeLine.match(r.out.last()).hasMatch()) << r.out.last().toStdString();
    }
}

TEST(Kemrulctl, OperatorPortNamesGoThroughThePortMap)
{
    UnitProcess unit({});
    ASSERT_TRUE(unit.ready());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KEMRUL_COM5"), unit.link());

    const CtlRun r = kemrulctl({"--port", "COM5", "--timeout", "500", "transact", "search"}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.value(0), QStringLiteral("? = 0,ZO64MPG"));
}

TEST(Kemrulctl, AMissingReplyExitsOneAndNamesTheCommand)
{
    UnitProcess unit({"--silent", "?"});
    ASSERT_TRUE(unit.ready());

    const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", "check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QStringList({"Q = 0,12345678"})); // no time line: the transaction did not complete
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"?\""))) << r.err.toStdString();
}

TEST(Kemrulctl, ThePrefixAddressesTheUnit)
{
    UnitProcess unit({"--address", "3"});
    ASSERT_TRUE(unit.ready());

    const CtlRun other = kemrulctl({"--port", unit.link(), "transact", "search"});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(other.out.isEmpty());

    const CtlRun addressed = kemrulctl({"--port", unit.link(), "--prefix", "!3", "--timeout", "500", "transact", "search"});
    EXPECT_EQ(addressed.exitCode, 0) << addressed.err.toStdString();
    EXPECT_EQ(addressed.out.value(0), QStringLiteral("? = 0,ZO64MPG"));
}

TEST(Kemrulctl, APortThatCannotBeOpenedExitsOne)
{
    QTemporaryDir dir;
    const CtlRun r = kemrulctl({"--port", dir.path() + QStringLiteral("/none"), "transact", "check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(r.err.isEmpty());
}

TEST(Kemrulctl, UsageErrorsExitTwoWithTextOnStderrOnly)
{
    const QStringList cases[] = {
        {},
        {"transact"},
        {"check"},
        {"send", "check"},
        {"transact", "check", "extra"},
        {"transact", "bogus"},
        {"transact", "Check"},
        {"transact", "read"},
        {"transact", "write"},
        {"--baud", "0", "transact", "check"},
        {"--baud", "fast", "transact", "check"},
        {"--baud", "99999999999", "transact", "check"},
        {"--timeout", "-1", "transact", "check"},
        {"--timeout", "1e3", "transact", "check"},
        {"--port", "", "transact", "check"},
        {"--port", "USB", "transact", "check"},
        {"--baud"},
        {"--colour", "transact", "check"},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CtlRun r = kemrulctl(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.trimmed().isEmpty());
    }
}

TEST(Kemrulctl, ReadAndWriteSayTheyAreNotAvailableYet)
{
    for (const char *word : {"read", "write"}) {
        const CtlRun r = kemrulctl({"transact", word});
        EXPECT_TRUE(r.err.contains(QStringLiteral("not available yet"))) << r.err.toStdString();
    }
}

TEST(Kemrulctl, HelpAndVersionGoToStdoutAndSucceed)
{
    const CtlRun help = kemrulctl({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.join('\n').contains(QStringLiteral("transact")));
    EXPECT_TRUE(help.err.isEmpty());

    const CtlRun version = kemrulctl({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringList({QStringLiteral("kemrulctl " KEMRUL_VERSION)}));
}

} // namespace
