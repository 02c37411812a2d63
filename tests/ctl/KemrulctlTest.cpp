/*
 * Runs the kemrulctl tool as a child process against a simulated unit (UnitProcess) and checks its
 * exit code, stdout lines and stderr text. Each test starts a unit with options that shape its
 * replies (id, inputs, stray bytes, CR LF, silence, address, model identity), waits for ready(),
 * then passes unit.link() as --port. A completed transaction prints one "command = reply" line per
 * exchange and then a time line. A missing reply exits 1 with no time line, and usage errors exit
 * 2 with text on stderr only. The read transaction identifies the unit first and then reads a
 * register list chosen by the reported model.
 */
#include "support/CtlRun.h"
#include "support/UnitProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kemrul::test::CtlRun;
using kemrul::test::kemrulctl;

using kemrul::test::UnitProcess;

// The closing line of a completed transaction: a whole number of microseconds and nothing else on
// the line.
const QRegularExpression kTimeLine(QStringLiteral("^time: \\d+us$"));

TEST(Kemrulctl, AnsweredTransactionsPrintEveryExchangeAndTheTime)
{
    // The stav case below expects these inputs back as I1 = 0,01 and I2 = 0,02.
    UnitProcess unit({"--id", "87654321", "--inputs", "0201"});
    ASSERT_TRUE(unit.ready());

    struct Case
    {
        const char *word;
        QStringList lines;
    };
    // Each word lists the exchanges it prints, in order: check sends Q and then ?, search sends
    // only ?, and every reply shown starts with "0,".
    const Case cases[] = {
        {"check", {"Q = 0,87654321", "? = 0,ZO64MPG"}},
        {"stav", {"I1 = 0,01", "I2 = 0,02"}},
        {"search", {"? = 0,ZO64MPG"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", c.word});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // One line more than the exchanges: the time line. A dropped or extra exchange changes the
        // count, so the slices below are not taken.
        ASSERT_EQ(r.out.size(), c.lines.size() + 1);
        EXPECT_EQ(r.out.mid(0, c.lines.size()), c.lines);
        EXPECT_TRUE(kTimeLine.match(r.out.last()).hasMatch()) << r.out.last().toStdString();
    }
}

TEST(Kemrulctl, RepliesWithControlBytesStayOneLineEach)
{
    // Stray bytes 00 80 A5 FF before every reply, and CR LF endings.
    UnitProcess unit({"--garbage", "--crlf"});
    ASSERT_TRUE(unit.ready());

    const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", "check"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Two exchanges plus the time line. Joining with '|' shows whether a CR produced an extra or
    // split line.
    ASSERT_EQ(r.out.size(), 3) << r.out.join(QLatin1Char('|')).toStdString();
    // The printed form of the stray bytes: 00 and 80 become the text escapes \x00 and \x80, while
    // A5 and FF appear as the characters U+00A5 and U+00FF, so none of them breaks a line.
    const QString stray = QStringLiteral("\\x00\\x80") + QChar(0xA5) + QChar(0xFF);
    EXPECT_EQ(r.out[0], QStringLiteral("Q = ") + stray + QStringLiteral("0,12345678"));
    EXPECT_EQ(r.out[1], QStringLiteral("? = ") + stray + QStringLiteral("0,ZO64MPG"));
    EXPECT_TRUE(kTimeLine.match(r.out[2]).hasMatch()) << r.out[2].toStdString();

    // The stray bytes hide the model: the identity named on stderr shows them the same way.
    const CtlRun read = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", "read"});
    EXPECT_EQ(read.exitCode, 1);
    // The expected text ends in ")\n", so the quoted reply closes a parenthesised message on
    // stderr.
    EXPECT_TRUE(read.err.contains(QStringLiteral("\"?\" = ") + stray + QStringLiteral("0,ZO64MPG)\n"))) << read.err.toStdString();
}

TEST(Kemrulctl, OperatorPortNamesGoThroughThePortMap)
{
    UnitProcess unit({});
    ASSERT_TRUE(unit.ready());
    // kemrulctl resolves an operator port name such as COM5 through the variable KEMRUL_COM5. The
    // test points that variable at the unit's link and keeps the rest of the system environment.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KEMRUL_COM5"), unit.link());

    const CtlRun r = kemrulctl({"--port", "COM5", "--timeout", "500", "transact", "search"}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.value(0), QStringLiteral("? = 0,ZO64MPG"));
}

TEST(Kemrulctl, AMissingReplyExitsOneAndNamesTheCommand)
{
    // The unit stays silent on "?", so check gets the reply to Q but not to the second exchange.
    UnitProcess unit({"--silent", "?"});
    ASSERT_TRUE(unit.ready());

    const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", "check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QStringList({"Q = 0,12345678"})); // no time line: the transaction did not complete
    // stderr names the unanswered command in double quotes.
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"?\""))) << r.err.toStdString();
}

TEST(Kemrulctl, ThePrefixAddressesTheUnit)
{
    // This unit answers only requests addressed to 3.
    UnitProcess unit({"--address", "3"});
    ASSERT_TRUE(unit.ready());

    // With no --prefix the unit ignores the request, so no exchange is printed and the exit code
    // is 1, not 2.
    const CtlRun other = kemrulctl({"--port", unit.link(), "transact", "search"});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(other.out.isEmpty());

    // The prefix "!3" addresses unit 3, so the same search now gets its reply.
    const CtlRun addressed = kemrulctl({"--port", unit.link(), "--prefix", "!3", "--timeout", "500", "transact", "search"});
    EXPECT_EQ(addressed.exitCode, 0) << addressed.err.toStdString();
    EXPECT_EQ(addressed.out.value(0), QStringLiteral("? = 0,ZO64MPG"));
}

TEST(Kemrulctl, APortThatCannotBeOpenedExitsOne)
{
    QTemporaryDir dir;
    // The path is inside an empty temporary folder, so it names no device. Failing to open it is a
    // runtime failure (1), not a usage error (2).
    const CtlRun r = kemrulctl({"--port", dir.path() + QStringLiteral("/none"), "transact", "check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(r.err.isEmpty());
}

TEST(Kemrulctl, UsageErrorsExitTwoWithTextOnStderrOnly)
{
    // Malformed command lines: no command, a missing or extra word, an unknown or wrongly cased
    // transaction, write, an empty port, a baud of zero or non-numeric or too large, a negative or
    // non-integer timeout, a port of USB, an option with no value, an unknown option. No unit is
    // started, so each must fail before a port is used.
    const QStringList cases[] = {
        {},
        {"transact"},
        {"check"},
        {"send", "check"},
        {"transact", "check", "extra"},
        {"transact", "bogus"},
        {"transact", "Check"},
        {"transact", "write"},
        {"--port", "", "transact", "read"},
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
        // trimmed() so stderr holding only whitespace does not count as a message.
        EXPECT_FALSE(r.err.trimmed().isEmpty());
    }
}

// The identification exchanges for a unit started without --id (id 12345678) whose model identity
// is ZI66.
const QStringList kIdentification{"Q = 0,12345678", "? = 0,ZI66"};
// A byte read reply: "0," followed by exactly two uppercase hex digits.
const QRegularExpression kByteReply(QStringLiteral("^0,[0-9A-F]{2}$"));

// The commands of "command = reply" lines, each reply checked for the shape of a byte read.
QStringList byteReadCommands(const QStringList &lines)
{
    QStringList commands;
    for (const QString &line : lines) {
        // The split is on " = " with its spaces, so a reply that itself contains " = " gives more
        // than two parts and fails the check.
        const QStringList parts = line.split(QStringLiteral(" = "));
        EXPECT_EQ(parts.size(), 2) << line.toStdString();
        EXPECT_TRUE(kByteReply.match(parts.value(1)).hasMatch()) << line.toStdString();
        // The command is kept even when a check fails, so the caller's list comparison still
        // reports what was sent.
        commands << parts.value(0);
    }
    return commands;
}

TEST(Kemrulctl, ReadIdentifiesThenReadsTheModelsList)
{
    // The second argument sets the model name that the unit returns to "?".
    UnitProcess unit({}, QStringLiteral("ZI66"));
    ASSERT_TRUE(unit.ready());

    const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", "read"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Two identification lines, six byte reads for this model, and the time line.
    ASSERT_EQ(r.out.size(), 2 + 6 + 1) << r.out.join('\n').toStdString();
    EXPECT_EQ(r.out.mid(0, 2), kIdentification);
    // Order is checked too: ERFD is read between ER04 and ER05.
    EXPECT_EQ(byteReadCommands(r.out.mid(2, 6)), QStringList({"ER01", "ER02", "ER03", "ER04", "ERFD", "ER05"}));
    EXPECT_TRUE(kTimeLine.match(r.out.last()).hasMatch()) << r.out.last().toStdString();
    // A successful read writes nothing to stderr.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(Kemrulctl, ReadListLengthFollowsTheIdentifiedModel)
{
    struct Case
    {
        const char *model;
        int readLines;
        const char *first;
        const char *last;
    };
    const Case cases[] = {
        {"ZO64", 6, "ER01", "ER05"},     // MPG only when the identity says so
        {"ZO64MPG", 29, "ER01", "ER0C"},
        {"DO114 V2", 29, "ER01", "ER0C"}, // always with MPG
        {"DA104", 37, "ER60", "ER91"},    // pin map in place of outputs and polarity
    };
    // Reads may be ER, EFR or EUR plus a two-digit hex register. The reply may be any non-blank
    // text after "0,", which is looser than the byte shape used for ZI66.
    const QRegularExpression exchange(QStringLiteral("^E[FU]?R[0-9A-F]{2} = 0,\\S*$"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        UnitProcess unit({}, QString::fromLatin1(c.model));
        ASSERT_TRUE(unit.ready());

        const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", "read"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // 2 identification lines + the model's read count + the time line; for example, ZO64MPG
        // gives 2 + 29 + 1 = 32.
        ASSERT_EQ(r.out.size(), 2 + c.readLines + 1) << r.out.join('\n').toStdString();
        EXPECT_EQ(r.out[1], QStringLiteral("? = 0,") + QLatin1String(c.model));
        const QStringList reads = r.out.mid(2, c.readLines);
        for (const QString &line : reads)
            EXPECT_TRUE(exchange.match(line).hasMatch()) << line.toStdString();
        // The first and last reads pin which list was chosen. DA104 starts at ER60, while the
        // others start at ER01.
        EXPECT_TRUE(reads.first().startsWith(QLatin1String(c.first) + QLatin1String(" = ")));
        EXPECT_TRUE(reads.last().startsWith(QLatin1String(c.last) + QLatin1String(" = ")));
        EXPECT_TRUE(kTimeLine.match(r.out.last()).hasMatch()) << r.out.last().toStdString();
    }
}

TEST(Kemrulctl, ReadStopsAtTheFirstMissingReply)
{
    struct Case
    {
        const char *silent;
        QStringList identification;
        QStringList reads;
    };
    const Case cases[] = {
        {"ERFD", kIdentification, {"ER01", "ER02", "ER03", "ER04"}},
        {"?", {"Q = 0,12345678"}, {}}, // the identification itself goes unanswered
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.silent);
        UnitProcess unit({"--silent", c.silent}, QStringLiteral("ZI66"));
        ASSERT_TRUE(unit.ready());

        const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "300", "transact", "read"});
        EXPECT_EQ(r.exitCode, 1);
        // No time line: the transaction did not complete.
        ASSERT_EQ(r.out.size(), c.identification.size() + c.reads.size()) << r.out.join('\n').toStdString();
        // With ERFD silent, reads stop after ER04, and ER05 is never sent. With "?" silent, only
        // the Q line appears.
        EXPECT_EQ(r.out.mid(0, c.identification.size()), c.identification);
        EXPECT_EQ(byteReadCommands(r.out.mid(c.identification.size())), c.reads);
        // The message names the silent command; for example: no reply to "ERFD".
        EXPECT_TRUE(r.err.contains(QStringLiteral("no reply to \"%1\"").arg(QLatin1String(c.silent))))
            << r.err.toStdString();
    }
}

TEST(Kemrulctl, ReadOfAnUnknownUnitExitsOneBeforeReading)
{
    // The model name is compared exactly, case included.
    for (const char *identity : {"XY99", "zi66"}) {
        SCOPED_TRACE(identity);
        UnitProcess unit({}, QString::fromLatin1(identity));
        ASSERT_TRUE(unit.ready());

        const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", "read"});
        EXPECT_EQ(r.exitCode, 1);
        // Both identification exchanges are printed before the refusal, and no read is attempted.
        EXPECT_EQ(r.out, QStringList({"Q = 0,12345678", QStringLiteral("? = 0,") + QLatin1String(identity)}));
        EXPECT_TRUE(r.err.contains(QStringLiteral("no known unit answered the identification"))) << r.err.toStdString();
    }
}

TEST(Kemrulctl, WriteIsRefusedWithAMessage)
{
    UnitProcess unit({});
    ASSERT_TRUE(unit.ready());

    const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "transact", "write"});
    // Refused as a usage error even with a working unit attached: no exchange is printed.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("transact write needs settings to write; use: kemrulctl restore FILE")))
        << r.err.toStdString();
}

TEST(Kemrulctl, HelpAndVersionGoToStdoutAndSucceed)
{
    const CtlRun help = kemrulctl({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Help goes to stdout and names the transact command and its read transaction.
    EXPECT_TRUE(help.out.join('\n').contains(QStringLiteral("transact")));
    EXPECT_TRUE(help.out.join('\n').contains(QStringLiteral("read")));
    EXPECT_TRUE(help.err.isEmpty());

    const CtlRun version = kemrulctl({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // KEMRUL_VERSION is joined to the literal by string-literal concatenation, so the build must
    // define it as a string literal.
    EXPECT_EQ(version.out, QStringList({QStringLiteral("kemrulctl " KEMRUL_VERSION)}));
}

} // namespace
